/*
 * Settles one fallback colour first, from the known pixel closest to the centre of the part, then
 * fills row by row from the closest known columns on either side. The fallback serves just the
 * rows with no such column. Coordinates index both pictures alike, at four bytes per pixel.
 */
#include "platform/x11/PaintFromAround.h"

#include <algorithm>
#include <cstring>

namespace zavoro::platform::x11 {

void paintFromAround(QImage& picture, const QRect& part, const QImage& source, const QRegion& known) {
    if (known.isEmpty()) {
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memset(picture.scanLine(y) + std::size_t(part.left()) * 4, 0, std::size_t(part.width()) * 4);
        return;
    }
    // The known pixel nearest to the centre, for rows that have none.
    const QPoint centre = part.center();
    QPoint nearest;
    long best = -1;
    for (const QRect& r : known) {
        // Clamping the centre into a rectangle gives that rectangle's closest point: centre (50,
        // 50) against x 0 to 20 and y 40 to 90 gives (20, 50), squared distance 900.
        const QPoint p(std::clamp(centre.x(), r.left(), r.right()),
                       std::clamp(centre.y(), r.top(), r.bottom()));
        const long d =
            long(p.x() - centre.x()) * (p.x() - centre.x()) + long(p.y() - centre.y()) * (p.y() - centre.y());
        if (best < 0 || d < best) {
            best = d;
            nearest = p;
        }
    }
    const QRgb fallback = source.pixel(nearest);
    for (int y = part.top(); y <= part.bottom(); ++y) {
        // In each row, the known pixels nearest to the left and to the right of the part.
        int left = -1, right = -1;
        for (const QRect& r : known& QRect(0, y, source.width(), 1)) {
            if (r.right() < part.left()) left = std::max(left, r.right());
            if (r.left() > part.right() && (right < 0 || r.left() < right)) right = r.left();
        }
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // The left side wins a tie: with left 10 and right 20, x 15 copies column 10 and x 16
        // copies column 20.
        for (int x = part.left(); x <= part.right(); ++x) {
            if (left < 0 && right < 0)
                row[x] = fallback;
            else if (right < 0 || (left >= 0 && x - left <= right - x))
                row[x] = from[left];
            else
                row[x] = from[right];
        }
    }
}

} // namespace zavoro::platform::x11
