#pragma once
// Stills as they are shown: read turned and mirrored as their orientation tag says (the eight
// orientations a camera writes into a JPEG's or a TIFF's tags), their alpha premultiplied, and
// no larger than the caller can show: a large JPEG is decoded at a reduced size straight away,
// so its whole size never sits in memory.

#include <QImage>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

namespace zavoro::media {

inline constexpr int stillAllocationLimitMB = 256;

// The size the picture in `path` shows at (its stored size, sides exchanged by a quarter
// turn of its tag); invalid when it cannot be read.
QSize shownStillSize(const QString& path);

// The picture upright, in QImage::Format_ARGB32_Premultiplied, scaled down (its aspect kept)
// to fit `bound` when it is larger; an invalid bound keeps its size. Read within
// `allocationLimitMB`. Null when it cannot be read.
QImage readStill(const QString& path, QSize bound = {}, int allocationLimitMB = stillAllocationLimitMB);

// Whether some pixel of `image` lets what lies below show (an alpha under full).
bool hasTransparency(const QImage& image);

// An imported picture that lets what lies below show keeps its alpha beside its still video
// (a video is opaque): the picture as the still video shows it, in a PNG named as the still
// video with ".png" for its ".mp4" ("<name>_still.png" beside "<name>_still.mp4"). The name
// of that picture for a still video's path (empty for a file not named as a still video).
QString stillAlphaPictureName(const QString& stillVideo);
// The picture with alpha of the still video at `video`, when it has one.
std::optional<QString> stillAlphaPictureOf(const QUrl& video);

} // namespace zavoro::media
