#pragma once
// Cutting a clip in two at a time. Both pieces keep the clip's speed, camera-speed linkage,
// own look and source length; the first piece keeps the in-transition and the fade-in, the
// second the out-transition and the fade-out. A video clip also cuts the clip of the first
// audio track that covers it (and the reverse), by the same rules; a Vuzev Adaz clip cuts
// its segment when both halves are long enough.

#include "editing/Edit.h"

namespace zavoro::editing {

// Splits the first clip of the track with start < time < end. Refused when no clip lies
// under the time, a piece would be shorter than 0.1 s, or the track is locked.
Edit splitClip(const EditDocument& document, const QUuid& trackId, double time);

// The two pieces of `clip` cut at timeline time `time` (which must lie inside it).
std::pair<EditorClip, EditorClip> splitPieces(const EditorClip& clip, double time);

// Cuts the segment overlapping `clip` (as it was before the split) at `time` when both halves
// last at least 2.3 s; each half zooms to the old peak, holds, and returns to the full frame.
void splitMagicZoomSegment(EditDocument& document, const EditorClip& clip, double time);

} // namespace zavoro::editing
