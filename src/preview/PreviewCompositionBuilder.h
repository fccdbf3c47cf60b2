#pragma once
// Builds what the preview player plays from a project's timeline: a composition whose
// tracks carry the main recording with its cuts, gaps and speed changes (track 1), the
// camera recording (2), the primary audio (3), the incoming side of transitions (4), the
// further video tracks (10, 11, ...) and further audio tracks (100, 101, ...); a video
// composition whose one instruction hands the whole edit to the preview compositor; and
// an audio mix of base volumes, fades and volume automation.
//
// A build runs on the calling thread (it probes the media files it uses) and shares
// nothing with an earlier build, so a player can keep playing the last one meanwhile.

#include "compositing/PreviewInstruction.h"
#include "composition/AudioMix.h"
#include "composition/Composition.h"
#include "core/Expected.h"
#include "preview/CompositionRules.h"
#include "preview/PreviewInstruction.h"
#include "timeline/CursorRecording.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

namespace zavoro::preview {

struct BuildError {
    enum class Kind {
        insertionFailed, // message: what could not be inserted
        noVideoAsset,
        noAudioAsset,
        noVideoTrack,
        noAudioTrack,
        loadingFailed, // a media file could not be opened or read; message: the media layer's
    };
    Kind kind = Kind::insertionFailed;
    QString message;
    QString description() const;
};

// Everything a build reads besides the media files.
struct PreviewBuildInputs {
    timeline::EditorTimeline timeline;
    QUrl mainVideoURL;
    std::optional<QUrl> cameraVideoURL;
    std::optional<QUrl> microphoneAudioURL;
    core::RecordingType recordingType = core::RecordingType::screen; // the project's
    double previewScale = 1.0;                                       // 0.33, 0.45, 0.5, 0.67 or 1.0
    double previewHeight = 480; // 360 ... 1080; the render size's short side stays at most 480
    int previewFrameRate = 30;  // the "previewFPS" preference
    int projectFPS = 30;
    timeline::TransformSettings transformSettings;
    std::vector<timeline::MagicZoomSegment> magicZoomSegments;
    timeline::BackgroundSettings backgroundSettings;
    std::optional<timeline::CursorRecording> cursorRecording;
    std::optional<QUrl> cursorImagesFolder;
    bool stabilizationEnabled = false, denoiseEnabled = false, autoEnhanceEnabled = false,
         lensCorrectionEnabled = false, sharpenEnabled = false;
    double stabilizationStrength = 0, denoiseStrength = 0, autoEnhanceStrength = 0,
           lensCorrectionStrength = 0, sharpenStrength = 0;
    bool showCameraOverlay = false;
    bool cameraAudioEnabled = false;
    timeline::VideoAspectRatio outputAspectRatio = timeline::VideoAspectRatio::landscape16x9;
    bool fillToScreen = false;
    core::VideoColorMode colorMode = core::VideoColorMode::sdr;
    bool allowDirectFrameGeneration = false;
};

// What the preview compositor renders each frame from: the build's instruction and the
// same edit in the compositor's form.
struct PreviewVideoComposition {
    QSize renderSize;
    int frameRate = 30; // frame duration 1 / frameRate
    std::shared_ptr<const PreviewVideoCompositionInstruction> instruction;
    std::shared_ptr<const compositing::PreviewVideoCompositionInstruction> compositorInstruction;
};

struct PreviewBuildResult {
    std::shared_ptr<const composition::Composition> composition;
    PreviewVideoComposition videoComposition;
    std::optional<composition::AudioMix> audioMix;
    QSizeF videoSize;         // the output canvas before render scaling
    double mainVideoDuration; // of the main recording file
};

class PreviewCompositionBuilder {
public:
    static core::Expected<PreviewBuildResult, BuildError> buildComposition(const PreviewBuildInputs& inputs);

    // 24 below 25, 30 above 30.
    static int clampedPreviewFrameRate(int rate);
    // The segments in force: none when every "Vuzev Adaz" track is hidden.
    static std::vector<timeline::MagicZoomSegment>
    effectiveMagicZoomSegments(const std::vector<EditorTrack>& tracks,
                               const std::vector<timeline::MagicZoomSegment>& segments);
    // The output canvas for an aspect ratio over a displayed source size.
    static QSizeF canvasSize(timeline::VideoAspectRatio ratio, QSizeF source);
    // The render size of a canvas at a scale, its short side held at `maxShortSide`.
    static QSize renderSize(QSizeF canvas, double renderScale, double maxShortSide);

    static bool hasVisibleCameraOnlyClips(const std::vector<EditorTrack>& tracks);
    // Every visible track's clip end (start + duration), in order.
    static std::vector<double> clipEndTimes(const std::vector<EditorTrack>& tracks);
    static std::vector<EditorClip> clipsOfTrack(int index, const std::vector<EditorTrack>& tracks);

    // The audio mix of the built audio tracks (none without audio tracks or visible
    // audio timeline tracks).
    static std::optional<composition::AudioMix> buildAudioMix(const composition::Composition& composition,
                                                              const std::vector<EditorTrack>& tracks);
};

} // namespace zavoro::preview
