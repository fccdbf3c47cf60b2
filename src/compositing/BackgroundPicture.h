#pragma once
// The picture of an `image` background: the user's own file (a regular file, read with an
// allocation limit so a crafted header cannot exhaust memory), else the preset named by the
// settings, looked up in a fixed table of pictures built into the application.

#include "timeline/BackgroundSettings.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace zavoro::compositing {

inline constexpr int backgroundPictureAllocationLimitMB = 256;

// A picture file read through QImageReader: regular files only, within the allocation limit.
std::optional<QImage> readPictureFile(const QString& path);
// The stored names of the built-in presets, "bg-1.webp" to "bg-8.webp", in the order offered.
const std::vector<QString>& presetBackgroundImageNames();
// The built-in picture of a preset name (".webp" removed first); none for a name outside the
// table, and always none for a name holding "/", "\\", NUL or "..".
std::optional<QImage> presetBackgroundPicture(const QString& name);
// The preset's medium-size picture for a tile, else its full picture; none as above.
std::optional<QImage> presetBackgroundThumbnail(const QString& name);
// The custom picture when it can be read, else the preset; none gives a black background.
std::optional<QImage> loadBackgroundPicture(const timeline::BackgroundSettings& settings);

} // namespace zavoro::compositing
