#pragma once
// Deleting clips. A Vuzev Adaz clip takes its segment (matched by time) and the recorded
// zoom events inside it along. Tracks left empty go, except video tracks.

#include "editing/Edit.h"

namespace zavoro::editing {

// A segment stands for a Vuzev Adaz clip when their starts and lengths each differ by less than 0.1 s.
bool segmentMatchesClip(const timeline::MagicZoomSegment& segment, const EditorClip& clip);
// Drops the events from the segment's start − 0.05 s to its end + 0.05 s.
void removeZoomEventsInSegment(EditDocument& document, const timeline::MagicZoomSegment& segment);

// Every selected clip not on a locked track; refused when none is deletable.
Edit deleteSelectedClips(const EditDocument& document, const std::vector<QUuid>& selectedClipIds);
// One clip by id; `selectedClipIds` is cleared when its first element is that clip.
Edit deleteClip(const EditDocument& document, const QUuid& clipId, const std::vector<QUuid>& selectedClipIds);

} // namespace zavoro::editing
