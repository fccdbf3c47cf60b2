#pragma once
// Painting over a part of a picture whose true content is not known (a window of ours left out)
// with what the picture is known to show around it.

#include <QImage>
#include <QRegion>

namespace zavoro::platform::x11 {

// Paints `part` of `picture` from `source` where `known` (pixels both share, Format_RGB32, `part`
// outside `known`): each pixel takes the nearest known pixel of its row, a row without one the
// known pixel nearest to the part's centre; black when nothing is known.
void paintFromAround(QImage& picture, const QRect& part, const QImage& source, const QRegion& known);

} // namespace zavoro::platform::x11
