#pragma once
// Small pictures of a video clip for the timeline: the frames at the asked source times, at
// most 100 × 56, as JPEG.

#include "timeline/EditorClip.h"

#include <QString>

#include <optional>
#include <vector>

namespace zavoro::editor {

// Blocking (a worker thread); none when the file cannot be opened. One picture for each time,
// in the order asked, read through one reader; a time whose frame cannot be made gets an
// empty picture, so it is not asked for again.
std::optional<std::vector<timeline::VideoThumbnail>> makeClipThumbnails(const QString& path,
                                                                        const std::vector<double>& times);

} // namespace zavoro::editor
