/*
 * Converts between clip data, held as fractions of the preview area, and boxes in the area's
 * points. The box functions apply a running drag for display, while draggedCenter, zoomResizeScale
 * and resizedBlur compute what a release commits. Display and commit clamp differently: boxes have
 * minimum sides in points, committed values are limited as fractions or scales. The functions keep
 * no state, so the same input gives the same result.
 */
#include "ui/editor/OverlayGeometry.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::editor::overlay {

QPointF Box::handlePosition(Handle h) const {
    return QPointF(center.x() + (isLeft(h) ? -width / 2 : width / 2),
                   center.y() + (isTop(h) ? -height / 2 : height / 2));
}

zavoro::timeline::Point segmentCenter(const std::vector<zavoro::timeline::MagicZoomSegment>& segments,
                                      int index) {
    if (index < 0 || index >= int(segments.size())) return {0.5, 0.5};
    const auto& keys = segments[std::size_t(index)].keyframes;
    // Skips keyframes that barely zoom: with scales 1.0 and 1.8 the second one's centre is used.
    for (const auto& k : keys)
        if (k.scale > 1.01) return k.center;
    if (!keys.empty()) return keys.front().center;
    return {0.5, 0.5};
}

double segmentScale(const std::vector<zavoro::timeline::MagicZoomSegment>& segments, int index) {
    if (index < 0 || index >= int(segments.size())) return 1.5;
    const auto& keys = segments[std::size_t(index)].keyframes;
    if (keys.empty()) return 1.5;
    double best = keys.front().scale;
    for (const auto& k : keys)
        best = std::max(best, k.scale);
    return best;
}

double baseSide(double scale) {
    // Scale 1 gives 40, 1.5 gives 60 and 4 gives 160; zoomResizeScale inverts this formula, so the
    // two must change together.
    return minBoxSize + (scale - 1) * sizePerScale;
}

double roundedScale(double scale) {
    // For example 1.75 / 0.2 is 8.75, which rounds to 9 and gives 1.8; a scale of 5 ends at 4.
    const double r = std::round(scale / 0.2) * 0.2; // std::round takes halves away from zero
    return std::max(1.0, std::min(r, 4.0));
}

Box zoomBox(zavoro::timeline::Point center, double scale, QSizeF area, const DragState& drag) {
    const double b = baseSide(scale);
    Box box;
    box.width = b;
    box.height = b;
    double shiftX = 0;
    double shiftY = 0;
    // Only the dragged corner moves: the side changes by the drag and the centre by half of it. At
    // scale 1.5, pulling topLeft by (-20, -10) turns 60 by 60 into 80 by 70 and shifts the centre
    // by (-10, -5), so the bottom right corner stays put. The box may be oblong during the drag
    // although the committed scale is a single number.
    if (drag.handle) {
        const double rw = drag.resize.x();
        const double rh = drag.resize.y();
        box.width = isLeft(*drag.handle) ? b - rw : b + rw;
        box.height = isTop(*drag.handle) ? b - rh : b + rh;
        shiftX = rw / 2;
        shiftY = rh / 2;
    }
    box.width = std::max(box.width, minBoxSize);
    box.height = std::max(box.height, minBoxSize);
    box.center = QPointF(center.x * area.width() + shiftX + drag.drag.x(),
                         center.y * area.height() + shiftY + drag.drag.y());
    return box;
}

double zoomResizeScale(double scale, Handle handle, QPointF t) {
    const double tx = t.x();
    const double ty = t.y();
    // Positive when the corner moves away from the centre. Taking the smaller axis means both must
    // move outward for the zoom to grow.
    double outward = 0;
    switch (handle) {
    case Handle::topLeft:
        outward = std::min(-tx, -ty);
        break;
    case Handle::topRight:
        outward = std::min(tx, -ty);
        break;
    case Handle::bottomLeft:
        outward = std::min(-tx, ty);
        break;
    case Handle::bottomRight:
        outward = std::min(tx, ty);
        break;
    }
    // At scale 1.5, bottomRight dragged by (30, 20) gives 60 + 20 = 80, hence a scale of 2. The
    // floor of 40 keeps the result from falling below 1.
    const double side = std::max(baseSide(scale) + outward, minBoxSize);
    return roundedScale((side - minBoxSize) / sizePerScale + 1);
}

double zoomBadgeScale(double scale, const DragState& drag) {
    if (!drag.handle) return scale;
    return zoomResizeScale(scale, *drag.handle, drag.resize);
}

zavoro::timeline::Point draggedCenter(zavoro::timeline::Point center, QSizeF area, QPointF t) {
    // An empty area would mean dividing by zero, so the centre is returned as it was.
    if (area.width() <= 0 || area.height() <= 0) return center;
    const double x = (center.x * area.width() + t.x()) / area.width();
    const double y = (center.y * area.height() + t.y()) / area.height();
    // In an 800 by 400 area, a drag of (200, -300) from the middle gives x = 0.75 and y = -0.25,
    // which is held at 0.
    return {std::clamp(x, 0.0, 1.0), std::clamp(y, 0.0, 1.0)};
}

Box blurBox(const zavoro::timeline::BlurClipData& data, QSizeF area, const DragState& drag) {
    Box box;
    box.width = data.size.width * area.width();
    box.height = data.size.height * area.height();
    double shiftX = 0;
    double shiftY = 0;
    // Same corner rule as in zoomBox, but starting from a width and height that are scaled
    // separately by the area.
    if (drag.handle) {
        const double rw = drag.resize.x();
        const double rh = drag.resize.y();
        box.width += isLeft(*drag.handle) ? -rw : rw;
        box.height += isTop(*drag.handle) ? -rh : rh;
        shiftX = rw / 2;
        shiftY = rh / 2;
    }
    box.width = std::max(box.width, minBlurSide);
    box.height = std::max(box.height, minBlurSide);
    box.center = QPointF(data.position.x * area.width() + shiftX + drag.drag.x(),
                         data.position.y * area.height() + shiftY + drag.drag.y());
    return box;
}

zavoro::timeline::BlurClipData resizedBlur(const zavoro::timeline::BlurClipData& data, Handle handle,
                                           QPointF t, QSizeF area) {
    // Starts as a copy so that fields a resize does not touch are carried over.
    zavoro::timeline::BlurClipData out = data;
    if (area.width() <= 0 || area.height() <= 0) return out;
    const double dx = t.x() / area.width();
    const double dy = t.y() / area.height();
    const double w = std::max(isLeft(handle) ? data.size.width - dx : data.size.width + dx, minBlurFraction);
    const double h = std::max(isTop(handle) ? data.size.height - dy : data.size.height + dy, minBlurFraction);
    out.size = {std::clamp(w, minBlurFraction, 1.0), std::clamp(h, minBlurFraction, 1.0)};
    // Half the drag goes to the centre: widening a region by 0.1 at its right edge moves the
    // centre right by 0.05 and leaves the left edge in place.
    out.position = {std::clamp(data.position.x + dx / 2, 0.0, 1.0),
                    std::clamp(data.position.y + dy / 2, 0.0, 1.0)};
    return out;
}

} // namespace zavoro::ui::editor::overlay
