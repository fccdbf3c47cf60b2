#pragma once
// The snapshot of the edited project that one export works from: its media files, the
// look, the zoom segments, the camera switches, the timeline's length and the clips of the
// visible tracks split by kind (copies in timeline order; the stages sort their own copies).
// Muted tracks give no audio: their audio clips are left out.

#include "compositing/ClipInfo.h"
#include "compositing/ExportInstruction.h"
#include "project/ProjectLook.h"
#include "timeline/EditorTimeline.h"
#include "timeline/Transitions.h"

#include <QString>

#include <optional>
#include <vector>

namespace zavoro::project {
class Project;
} // namespace zavoro::project

namespace zavoro::exporting {

using compositing::ClipPair;
using timeline::ClipType;
using timeline::EditorClip;

// One transition between neighbouring video clips of a track (one record with the compositors).
using compositing::TransitionClipInfo;

struct ExportContextInputs {
    QString mainVideoURL;
    std::optional<QString> cameraVideoURL, microphoneAudioURL;
    timeline::BackgroundSettings backgroundSettings;
    timeline::TransformSettings transformSettings;
    std::vector<timeline::MagicZoomSegment> magicZoomSegments;
    double duration = 0;
    bool showCameraOverlay = false, cameraAudioEnabled = false;
    const project::Project* project = nullptr;
    project::CameraFallbacks cameraFallbacks;
    const timeline::EditorTimeline* timeline = nullptr;
    std::optional<timeline::CursorRecording> cursorRecording;
    std::optional<QString> cursorImagesFolder;
};

struct ExportContext {
    QString mainVideoURL;
    std::optional<QString> cameraVideoURL, microphoneAudioURL;
    timeline::BackgroundSettings backgroundSettings;
    timeline::TransformSettings transformSettings;
    std::vector<timeline::MagicZoomSegment> magicZoomSegments;
    bool showCameraOverlay = false, cameraAudioEnabled = false;
    double duration = 0;
    std::optional<std::int64_t> projectFPS;
    compositing::DrawnClips clips; // the overlays and the timed states, per kind
    std::optional<timeline::CursorRecording> cursorRecording;
    std::optional<QString> cursorImagesFolder;
    std::vector<EditorClip> videoClips;
    std::optional<int> mainVideoTrackIndex;
    std::vector<std::vector<EditorClip>> allVideoTracks;
    std::vector<EditorClip> audioClips;
    std::vector<std::vector<EditorClip>> allAudioTracks; // a muted track's entry is empty
    bool isAudioTrackVisible = true;
    bool hasAudioTracks = false; // the timeline has an audio track at all (shown or not)
    bool isSelfieRecording = false;

    static ExportContext make(const ExportContextInputs& in);

    // The latest end of the duration and of every clip that shows something over time.
    double contentDuration() const;
    // Whether the edit shows nothing: no clip on a shown video track, no sound and no overlay.
    // The editor exports no such edit: the recording its clips were deleted from is not what
    // it holds (a context made without a timeline stands for the whole recording).
    bool holdsNothing() const;
    // What the user is told when an edit that holds nothing is to be exported.
    static QString nothingToExport() { return QStringLiteral("Nothing to export: the timeline is empty"); }
    // A usable index into allVideoTracks, none without video tracks.
    std::optional<int> resolvedMainVideoTrackIndex() const;

    static bool trackContainsVideoSource(const timeline::EditorTrack& track, const QString& path);
    static std::optional<int> findMainVideoTrack(const std::vector<const timeline::EditorTrack*>& tracks,
                                                 const QString& path);
};

// Two paths naming the same file once "." and ".." are resolved.
bool sameFile(const QString& a, const QString& b);
// The local path of a clip's media URL (empty for a URL that is not a file).
QString clipPath(const QUrl& url);

// Transitions between neighbouring video clips of each track, in start-time order.
std::vector<TransitionClipInfo> collectVideoTransitions(const std::vector<std::vector<EditorClip>>& tracks);

// A stable copy sorted by start time.
std::vector<EditorClip> sortedByStart(std::vector<EditorClip> clips);

} // namespace zavoro::exporting
