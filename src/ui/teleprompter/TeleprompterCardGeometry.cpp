/*
 * Works out the card's rectangle from numbers alone, with no state kept between calls. Restoring
 * settles the size before the place, because the horizontal limit depends on the final width.
 * Dragging starts from the frame at the beginning of the drag, so dx and dy are totals and not
 * increments.
 */
#include "ui/teleprompter/TeleprompterCardGeometry.h"

#include <algorithm>

namespace zavoro::ui::teleprompter {

QPointF centredCardPosition(QSizeF card, QSizeF container) {
    return {std::max((container.width() - card.width()) / 2, 0.0),
            std::max((container.height() - card.height()) / 2, 0.0)};
}

QRectF restoredCardFrame(const StoredCardFrame& stored, QSizeF container) {
    QSizeF size = kCardInitialSize;
    QPointF position = kCardInitialPosition;
    bool restored = false;
    // A stored 120 × 90 becomes 200 × 150; a width of 50 or less discards the stored height too
    // and leaves 400 × 300.
    if (stored.w && stored.h && *stored.w > 50) {
        size = {std::max(*stored.w, kCardMinWidth), std::max(*stored.h, kCardMinHeight)};
        restored = true;
    }
    if (stored.x && stored.y) {
        // A frame stored on a larger screen (or moved out of reach) comes back with its
        // header inside the container, so it can still be grabbed.
        const double maxX = std::max(container.width() - size.width(), 0.0);
        // Only the header has to fit vertically: in a container 600 high the top may reach 556.
        const double maxY = std::max(container.height() - kCardHeaderHeight, 0.0);
        position = {std::clamp(*stored.x, 0.0, maxX), std::clamp(*stored.y, 0.0, maxY)};
        restored = true;
    }
    // A size restored without a place keeps kCardInitialPosition.
    if (!restored) position = centredCardPosition(size, container);
    return {position, size};
}

QRectF resizedCardFrame(const QRectF& start, CardHandle handle, double dx, double dy) {
    double x = start.x(), y = start.y(), w = start.width(), h = start.height();
    const bool right =
        handle == CardHandle::right || handle == CardHandle::topRight || handle == CardHandle::bottomRight;
    const bool left =
        handle == CardHandle::left || handle == CardHandle::topLeft || handle == CardHandle::bottomLeft;
    const bool bottom =
        handle == CardHandle::bottom || handle == CardHandle::bottomLeft || handle == CardHandle::bottomRight;
    const bool top =
        handle == CardHandle::top || handle == CardHandle::topLeft || handle == CardHandle::topRight;
    if (right) w = std::max(kCardMinWidth, start.width() + dx);
    if (left) {
        w = std::max(kCardMinWidth, start.width() - dx);
        // Uses the limited width so that the right edge stays put: from x 100 and width 250, dx 80
        // gives width 200 and x 150, still ending at 350.
        x = start.x() + (start.width() - w);
    }
    if (bottom) h = std::max(kCardMinHeight, start.height() + dy);
    if (top) {
        h = std::max(kCardMinHeight, start.height() - dy);
        y = start.y() + (start.height() - h);
    }
    return {x, y, w, h};
}

} // namespace zavoro::ui::teleprompter
