#pragma once
// Face-blur clips from face detection. The detection itself runs in the face detection
// service; these functions say what to analyse and turn what it found into clip data.
//
// Face paths must keep covering the faces after every edit: after any operation, the editor
// asks `faceBlurClipsToRedetect` which face-blur clips no longer match the video under them
// (the face-blur clip moved or was trimmed, or its source clip moved, was trimmed, split, sped
// up or removed) and runs their passes again. A failed re-detection keeps the old faces.

#include "editing/Edit.h"
#include "media/FaceTracker.h"

#include <QUrl>

namespace zavoro::editing {

// One detection over a stretch of a video clip's file, and how its times map back.
struct FaceDetectionPass {
    QUuid videoClipId;
    QUrl file;
    double fileStart = 0.0;    // seconds in the file
    double fileDuration = 0.0; // seconds of the file
    double clipStart = 0.0;    // the video clip's start on the timeline
    double sourceStart = 0.0;  // the video clip's source start
    double speed = 1.0;

    // Timeline time of file time t.
    double timelineTime(double fileTime) const;

    bool operator==(const FaceDetectionPass&) const = default;
};

// The pass over the whole first selected clip when it is a video clip on a video track.
std::optional<FaceDetectionPass> faceDetectionForSelection(const EditorTimeline& timeline,
                                                           const std::vector<QUuid>& selectedClipIds);
// A face-blur clip covering the analysed clip, on the first face-blur track (made right
// after the first video track when there is none). Refused when nothing was found.
Edit addFaceBlurClip(const EditDocument& document, const FaceDetectionPass& pass,
                     const std::vector<media::DetectedFaceSequence>& sequences,
                     std::optional<timeline::Size> videoSize);

// The passes over the video that lies under the face-blur clip now: its source clip when that
// is still on a visible video track, else every visible video clip it overlaps.
std::vector<FaceDetectionPass> faceRedetectionPasses(const EditorTimeline& timeline,
                                                     const QUuid& faceBlurClipId);
// What one pass found; none when it failed.
struct FaceDetectionResult {
    FaceDetectionPass pass;
    std::optional<std::vector<media::DetectedFaceSequence>> sequences;
};
// The face-blur clip's faces replaced by what the passes found. When every pass failed, the
// old faces stay and the edit is refused, so the user can be told.
Edit applyRedetectedFaces(const EditDocument& document, const QUuid& faceBlurClipId,
                          const std::vector<FaceDetectionResult>& results,
                          std::optional<timeline::Size> videoSize);

// The face-blur clips whose faces no longer match the video under them after an edit.
std::vector<QUuid> faceBlurClipsToRedetect(const EditorTimeline& before, const EditorTimeline& after);

} // namespace zavoro::editing
