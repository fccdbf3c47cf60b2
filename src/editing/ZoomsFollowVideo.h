#pragma once
// The Vuzev Adaz zooms follow the picture they were made for. A zoom belongs to the part of
// the video under its middle: the clip of a video track there and the time of that clip's
// source. When an edit moves, cuts or removes that part, the zoom (its segment with its
// keyframes, and its clip on the Vuzev Adaz track) moves by as much as that source time moved
// on the timeline, to where a clip of the same source (or the same clip) plays it now; a zoom
// whose source time no clip plays any more goes, with the recorded zoom events inside it. A
// zoom carried past the end of the video is shortened to end with it. Zooms over no video,
// and those the edit changed itself, are left as they are.

#include "editing/Edit.h"

namespace zavoro::editing {

// Applied by every commit: `after` is the edit's document, `before` the one it was made from.
void carryZoomsWithVideo(const EditDocument& before, EditDocument& after);

} // namespace zavoro::editing
