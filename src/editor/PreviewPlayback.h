#pragma once
// What the editor state needs of the preview player: rebuild the preview of the current
// edit, and play, pause and seek it. The preview player implements this; the editor state
// numbers its rebuild requests and applies only the newest answer.

#include "core/ChoiceTypes.h"
#include "timeline/BackgroundSettings.h"
#include "timeline/CursorRecording.h"
#include "timeline/EditorTimeline.h"
#include "timeline/MagicZoomSegment.h"
#include "timeline/TransformSettings.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace zavoro::editor {

struct PreviewBuildRequest {
    timeline::EditorTimeline timeline;
    QString mainVideo;
    std::optional<QString> cameraVideo;
    std::optional<QString> microphoneAudio;
    core::RecordingType recordingType = core::RecordingType::screen;
    int projectFPS = 30;
    int previewFrameRate = 30;     // the "previewFPS" preference
    bool highDynamicRange = false; // the recording's colour mode is "hdr"
    timeline::TransformSettings transformSettings;
    timeline::BackgroundSettings backgroundSettings;
    std::optional<timeline::CursorRecording> cursorRecording;
    std::optional<QString> cursorImagesFolder;
    std::array<bool, 5> enhancements{}; // stabilization, denoise, auto-enhance, lens correction, sharpen
    std::array<double, 5> strengths{};  // in the same order
    timeline::VideoAspectRatio outputAspectRatio = timeline::VideoAspectRatio::landscape16x9;
    std::vector<timeline::MagicZoomSegment> segments;
    double renderScale = 1.0;
    double renderHeight = 480.0;
    bool showCameraOverlay = true;
    bool cameraAudioEnabled = true;
    bool fillScreen = false;
};

struct PreviewBuildOutcome {
    bool ok = false;
    QString error;                  // why the build failed (file names only, no folders)
    double mainVideoDuration = 0.0; // seconds of the main recording
    double videoWidth = 0.0;
    double videoHeight = 0.0;
};

class PreviewPlayback {
public:
    virtual ~PreviewPlayback() = default;
    // Builds the preview and answers once on the GUI thread; the new item replaces the
    // player's item when the answer is ok.
    virtual void rebuild(const PreviewBuildRequest& request,
                         std::function<void(PreviewBuildOutcome)> done) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(double seconds) = 0;
    // The gain of the preview's sound, 0 … 1; a preview without sound ignores it.
    virtual void setVolume(double volume) { (void)volume; }

    // Who hears the playhead while playing (the editor state).
    void setPlayheadHandler(std::function<void(double)> handler) { playheadHandler_ = std::move(handler); }

protected:
    void reportPlayhead(double seconds) {
        if (playheadHandler_) playheadHandler_(seconds);
    }

private:
    std::function<void(double)> playheadHandler_;
};

} // namespace zavoro::editor
