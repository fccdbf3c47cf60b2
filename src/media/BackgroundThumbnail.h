#pragma once
// The small JPEG copy of a user's custom background picture, shown in the background panel.

#include <QString>

#include <optional>

namespace zavoro::media {

// Scales the picture at `picturePath` down to at most `maxWidth` pixels wide (never up) and
// writes it as "bg_custom_thumb_<UUID>.jpg" into the application's private temporary folder.
// Gives the thumbnail's location, or none when the picture cannot be read, has no width, or
// the thumbnail cannot be written (then no file is left behind).
std::optional<QString> makeCustomImageThumbnail(const QString& picturePath, int maxWidth);

} // namespace zavoro::media
