#pragma once
// Thumbnails of video clips and waveforms of audio clips, made for the stretch of a clip the
// timeline shows. The editor keeps the pending sets and runs the generation; these say what
// to generate and put the results into the clip wherever it is by then.

#include "editing/Edit.h"

#include <QByteArray>
#include <QUrl>

namespace zavoro::editing {

struct ClipPictureRequest {
    enum class Kind { thumbnails, waveform };
    Kind kind = Kind::thumbnails;
    QUuid clipId;
    QUrl file;
    double sourceStart = 0.0; // seconds of the file
    double sourceSpan = 0.0;  // seconds of the file, at least 0.1
};

// What to generate for the part of `clip` visible between `visibleStart` and `visibleEnd`;
// none when it is not visible, already has its pictures, or is of another kind.
std::optional<ClipPictureRequest> clipPictureRequest(const EditorClip& clip, double visibleStart, double visibleEnd);

// The results, stored in the clip with that id on any track; saved, never an undo step.
Edit setClipThumbnails(const EditDocument& document, const QUuid& clipId, std::vector<QByteArray> thumbnails);
Edit setClipWaveform(const EditDocument& document, const QUuid& clipId, std::vector<float> waveform);

} // namespace zavoro::editing
