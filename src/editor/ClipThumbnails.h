#pragma once
// Small pictures of a video clip for the timeline: the frames at the asked source times, at
// most 100 × 56, as JPEG.

#include "timeline/EditorClip.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::editor {

// Blocking (a worker thread); none when the file cannot be opened. One picture for each time,
// in rising order of time, read through one reader that decodes on from one time to the next
// where no key frame lies between them, so each frame of a run of cells is decoded once; each
// is scaled straight from the decoded frame. A time whose frame cannot be made gets an empty
// picture, so it is not asked for again.
//
// With `deliver` the pictures go to it as they come, in batches (the first picture alone, then
// what came in each further 0.15 s, then the rest, marked as the last), and the result holds
// none of them.
using ThumbnailBatches = std::function<void(std::vector<timeline::VideoThumbnail>, bool last)>;
std::optional<std::vector<timeline::VideoThumbnail>>
makeClipThumbnails(const QString& path, std::vector<double> times, const ThumbnailBatches& deliver = {});

} // namespace zavoro::editor
