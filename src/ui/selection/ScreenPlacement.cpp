/*
 * Converts between three coordinate systems: points of the primary display, root-window pixels and
 * Qt's device-independent coordinates. Each conversion to or from Qt's coordinates finds one
 * screen, keeps that screen's top-left corner fixed and scales only the distance from it.
 */
#include "ui/selection/ScreenPlacement.h"

#include "platform/x11/Screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace zavoro::ui::selection {

std::optional<PrimaryDisplay> readPrimaryDisplay() {
    auto desktop = platform::x11::readDesktop();
    if (!desktop || desktop->displays.empty()) return std::nullopt;
    const auto& main = desktop->displays.front(); // the primary comes first
    // A scale of zero or less becomes 1, so sizeInPoints() can divide by it.
    return PrimaryDisplay{main.geometry, main.scale > 0 ? main.scale : 1.0};
}

QRectF rootPixelsOfArea(const QRectF& area, const PrimaryDisplay& primary) {
    // With the primary at x = 1920 and a scale of 2, point 100 lands on pixel 2120.
    return QRectF(primary.rootPixels.x() + area.x() * primary.scale,
                  primary.rootPixels.y() + area.y() * primary.scale, area.width() * primary.scale,
                  area.height() * primary.scale);
}

namespace {
// Qt keeps each screen's top-left corner where the pixels put it and divides distances
// within the screen by its pixel ratio.
QScreen* screenAt(QPointF rootPixels, double* ratio) {
    for (QScreen* s : QGuiApplication::screens()) {
        const double dpr = s->devicePixelRatio();
        // A screen at x = 1920, 1280 wide with a ratio of 2, covers pixels 1920 to 4480.
        const QRectF native(s->geometry().topLeft(), QSizeF(s->geometry().size()) * dpr);
        if (native.contains(rootPixels)) {
            *ratio = dpr;
            return s;
        }
    }
    return nullptr;
}
} // namespace

QPointF widgetPointFromRootPixels(QPointF rootPixels) {
    double dpr = 1.0;
    QScreen* s = screenAt(rootPixels, &dpr);
    if (!s) return rootPixels;
    const QPointF origin = s->geometry().topLeft();
    // On such a screen pixel 2920 becomes 1920 + 1000 / 2 = 2420.
    return origin + (rootPixels - origin) / dpr;
}

QRectF widgetRectFromRootPixels(const QRectF& rootPixels) {
    double dpr = 1.0;
    // The centre decides for the whole rectangle: one that straddles two screens is scaled by a
    // single ratio.
    QScreen* s = screenAt(rootPixels.center(), &dpr);
    if (!s) return rootPixels;
    const QPointF origin = s->geometry().topLeft();
    return QRectF(origin + (rootPixels.topLeft() - origin) / dpr, rootPixels.size() / dpr);
}

QRectF rootPixelsFromWidgetRect(const QRectF& widgetRect) {
    // The input is in Qt's coordinates here, so Qt's own lookup serves, not the pixel-based one
    // above.
    QScreen* s = QGuiApplication::screenAt(widgetRect.center().toPoint());
    if (!s) return widgetRect;
    const double dpr = s->devicePixelRatio();
    const QPointF origin = s->geometry().topLeft();
    return QRectF(origin + (widgetRect.topLeft() - origin) * dpr, widgetRect.size() * dpr);
}

} // namespace zavoro::ui::selection
