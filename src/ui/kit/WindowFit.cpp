/*
 * Brings a window within its screen's available area. fitWindow() is plain arithmetic on frame
 * rectangles; fitToScreen() measures the window's borders, adds them to the minimum size, has the
 * frame fitted, and takes them off again before it sets the client size.
 */
#include "ui/kit/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zavoro::ui::kit {

WindowFit fitWindow(const QRect& wanted, QSize minimum, const QRect& available, bool placed) {
    // With no usable area the request goes back unchanged.
    if (available.isEmpty()) return {wanted, minimum};
    const QSize least = minimum.boundedTo(available.size());
    // A frame of 1200×900 with a minimum of 800×700 in an area of 1000×600 gets the minimum
    // 800×600 and the size 1000×600. A frame below the minimum grows to it.
    const QSize size = wanted.size().boundedTo(available.size()).expandedTo(least);
    const auto inside = [](int at, int length, int start, int room) {
        // The length never exceeds the room here, so the upper bound is not below the lower one,
        // as clamp requires. A length of 400 at 900 in a room of 1000 from 0 moves to 600.
        return std::clamp(at, start, start + room - length);
    };
    QPoint at;
    if (placed)
        at = {inside(wanted.x(), size.width(), available.x(), available.width()),
              inside(wanted.y(), size.height(), available.y(), available.height())};
    else
        at = available.topLeft() +
             QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2);
    return {QRect(at, size), least};
}

void fitToScreen(QWidget* window) {
    if (!window || !window->isWindow()) return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame the window manager adds, where it is known yet (none for a frameless window).
    const QRect frame = window->frameGeometry(), client = window->geometry();
    // QRect's right and bottom are one less than left + width and top + height, but for both
    // rectangles alike, so the differences are the true border widths.
    const QMargins edges(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
    const QSize edgeSize(edges.left() + edges.right(), edges.top() + edges.bottom());
    const bool fixed = window->minimumSize() == window->maximumSize();
    const bool placed = window->testAttribute(Qt::WA_Moved);
    const WindowFit fit = fitWindow(frame, (fixed ? window->size() : window->minimumSize()) + edgeSize,
                                    screen->availableGeometry(), placed);
    const QRect inside = fit.geometry.marginsRemoved(edges);
    if (!fixed) {
        const QSize minimum = (fit.minimum - edgeSize).expandedTo(QSize(0, 0));
        // Lowered before the resize, since Qt does not let a window go below its minimum size.
        if (minimum != window->minimumSize()) window->setMinimumSize(minimum);
        if (inside.size() != client.size()) window->resize(inside.size());
    }
    // move() places the frame. A window nothing placed yet that keeps its size is left to the
    // window manager, which keeps it on the screen.
    const bool shrunk = !fixed && inside.size() != client.size();
    if ((placed || shrunk) && fit.geometry.topLeft() != frame.topLeft()) window->move(fit.geometry.topLeft());
}

} // namespace zavoro::ui::kit
