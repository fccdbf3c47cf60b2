/*
 * Draws the frame of a recorded area and manages the one window that shows it. The controller
 * converts the area from points to Qt's coordinates, builds a fresh view around it, shapes the
 * window to the region the view reports and only then shows it. Painting and shaping share the dot
 * centres and sizes, so a change to what is painted must be matched in paintedRegion(), or the
 * mask cuts it off.
 */
#include "ui/selection/RecordingAreaBorder.h"

#include "ui/kit/Style.h"
#include "ui/selection/ScreenPlacement.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zavoro::ui::selection {

namespace {
QColor red(double opacity = 1.0) {
    return ui::kit::withOpacity(ui::kit::systemColor(ui::kit::SystemColor::red), opacity);
}
} // namespace

// Negative sizes count as zero. The view is rounded up to whole pixels so the far stroke still
// fits: a width of 100.2 with a border of 3 needs 106.2 and gets 107.
RecordingBorderView::RecordingBorderView(double width, double height, double borderWidth, QWidget* parent)
    : QWidget(parent), width_(std::max(0.0, width)), height_(std::max(0.0, height)),
      borderWidth_(borderWidth) {
    setAttribute(Qt::WA_TranslucentBackground);
    resize(int(std::ceil(width_ + 2 * borderWidth_)), int(std::ceil(height_ + 2 * borderWidth_)));
}

std::array<QPointF, 4> RecordingBorderView::dotCentres() const {
    const double w = width_ + 2 * borderWidth_, h = height_ + 2 * borderWidth_;
    return {QPointF(kDotInset, kDotInset), QPointF(w - kDotInset, kDotInset),
            QPointF(kDotInset, h - kDotInset), QPointF(w - kDotInset, h - kDotInset)};
}

QRegion RecordingBorderView::paintedRegion() const {
    // The ring covers the stroke (centred on the area's edge), the dots their circle and glow.
    const QRect outer(0, 0, width(), height());
    // The stroke's centre line runs one border width inside the view, so its inner edge lies 1.5
    // widths in: 4.5 for a border of 3, rounded up to 5.
    const int inset = int(std::ceil(borderWidth_ * 1.5));
    QRegion ring = QRegion(outer).subtracted(QRegion(outer.adjusted(inset, inset, -inset, -inset)));
    for (const QPointF& c : dotCentres()) {
        const double r = kDotSize / 2 + 2;
        ring += QRegion(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect(), QRegion::Ellipse);
    }
    return ring;
}

void RecordingBorderView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(red(0.95), borderWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(borderWidth_, borderWidth_, width_, height_));
    p.setPen(Qt::NoPen);
    for (const QPointF& c : dotCentres()) {
        // A soft glow of radius 2 under the dot.
        QRadialGradient glow(c, kDotSize / 2 + 2);
        glow.setColorAt(0, red(0.35));
        // Full strength up to the dot's rim, at 4/6 of the glow's radius, then fading to nothing
        // over the last 2.
        glow.setColorAt(kDotSize / 2 / (kDotSize / 2 + 2), red(0.35));
        glow.setColorAt(1, red(0));
        p.setBrush(glow);
        p.drawEllipse(c, kDotSize / 2 + 2, kDotSize / 2 + 2);
        p.setBrush(red());
        p.drawEllipse(c, kDotSize / 2, kDotSize / 2);
    }
}

RecordingAreaBorderController::~RecordingAreaBorderController() {
    remove();
}

void RecordingAreaBorderController::show(const QRectF& area) {
    remove();
    // Placed in root pixels, then in Qt's coordinates of that screen.
    QRectF placed = area;
    // Without a primary display the area is used unconverted, as if it were already in Qt's
    // coordinates.
    if (const auto primary = readPrimaryDisplay())
        placed = widgetRectFromRootPixels(rootPixelsOfArea(area, *primary));
    const double b = RecordingBorderView::kBorderWidth;
    auto* view = new RecordingBorderView(placed.width(), placed.height(), b);
    view->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool |
                         Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus |
                         Qt::X11BypassWindowManagerHint);
    view->setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the border must not count as closing the application's last window.
    view->setAttribute(Qt::WA_QuitOnClose, false);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QStringLiteral("Recording area"));
    view->setObjectName(QStringLiteral("RecordingAreaBorder"));
    // One border width out, so the stroke's centre falls on the area's edge: an area at x = 100
    // puts the view at 97, and the rectangle is drawn from 3 within it.
    view->move(int(std::floor(placed.x() - b)), int(std::floor(placed.y() - b)));
    view->setMask(view->paintedRegion());
    view->show();
    window_ = view;
}

void RecordingAreaBorderController::remove() {
    // The pointer clears itself if the window was closed and so deleted already, which keeps this
    // from deleting it twice.
    if (window_) {
        window_->hide();
        delete window_;
    }
    window_ = nullptr;
}

} // namespace zavoro::ui::selection
