#pragma once
// Trimming clips at either edge. Speed takes part: a clip plays duration × speed seconds of
// its source, a left trim moves the source start by offset × speed, and a clip with a bounded
// source (sourceDuration > 0) can last at most (sourceDuration − sourceStartTime) / speed.
// A trim never leaves a clip shorter than 0.1 s, starting before 0, or starting its source
// outside the media; a requested edge beyond a limit stops at the limit. Clips on other
// tracks than the video track stop at the main video's end. Clips on locked tracks are refused.

#include "editing/Edit.h"

namespace zavoro::editing {

// How far the edges of a clip may move from where they are now, in timeline seconds: the left
// edge by an offset from `leftLowest` (the timeline's start, and the source's start at the
// clip's speed when the source is bounded) to `leftHighest` (0.1 s before the right edge); the
// length by a change from `rightLowest` (0.1 s left) to `rightHighest` (the end of a bounded
// source, and the main video's end off the video track; unbounded otherwise). The trims below
// stop every request at these limits, and a live trim on the timeline follows the same ones.
struct TrimLimits {
    double leftLowest = 0.0;
    double leftHighest = 0.0;
    double rightLowest = 0.0;
    double rightHighest = 0.0;
};
TrimLimits trimLimits(const EditorClip& clip, TrackType trackType, double mainVideoLength);

// Moves the clip's left edge to `newStart`, its right edge staying where it is.
Edit trimClipStart(const EditDocument& document, const QUuid& clipId, double newStart);
// Gives the clip the length `newDuration`, its left edge staying where it is.
Edit trimClipEnd(const EditDocument& document, const QUuid& clipId, double newDuration);
// Every selected clip not on a locked track by the same offset (positive: later start, or
// longer clip). Linked partners follow only the single-clip trims.
Edit trimSelectedClipsStart(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                            double offset);
Edit trimSelectedClipsEnd(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                          double offset);

// The Vuzev Adaz segment of a clip whose length changed by `change`: the first segment
// starting within 0.1 s of the clip gets the new length (at least 0.2 s, at most the
// timeline's length − 1 s) with its keyframes spread over it.
void resizeMagicZoomSegment(EditDocument& document, const EditorClip& clip, double change);

} // namespace zavoro::editing
