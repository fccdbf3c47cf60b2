#pragma once
// Small pictures of a video clip for the timeline: one a second of the requested source
// span, at most 100 × 56, as JPEG.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zavoro::editor {

// The source times of the pictures for a file of `fileLength` seconds.
std::vector<double> thumbnailTimes(double fileLength, std::optional<double> start, std::optional<double> span);

// Blocking (a worker thread); none when the file's length cannot be read. Pictures that
// cannot be made are left out.
std::optional<std::vector<QByteArray>> makeClipThumbnails(const QString& path, std::optional<double> start,
                                                          std::optional<double> span);

} // namespace zavoro::editor
