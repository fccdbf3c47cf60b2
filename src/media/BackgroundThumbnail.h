#pragma once
// The small JPEG copy of a user's custom background picture, shown in the background panel:
// made when the picture is imported and read for its tile, each on the global worker pool for
// the panel, which asks and shows the answer.

#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

namespace zavoro::media {

// Scales the picture at `picturePath` down to at most `maxWidth` pixels wide (never up) and
// writes it as "bg_custom_thumb_<UUID>.jpg" into the application's private temporary folder.
// Gives the thumbnail's location, or none when the picture cannot be read, has no width, or
// the thumbnail cannot be written (then no file is left behind).
std::optional<QString> makeCustomImageThumbnail(const QString& picturePath, int maxWidth);
// makeCustomImageThumbnail away from the calling thread.
QFuture<std::optional<QString>> generateCustomImageThumbnail(const QString& picturePath, int maxWidth);

// The thumbnail at `thumbnailPath` as its tile shows it, read away from the calling thread
// (upright, within the stills' allocation limit); a null image when it cannot be read.
QFuture<QImage> loadCustomImageThumbnail(const QString& thumbnailPath);

} // namespace zavoro::media
