/*
 * Keeps one small window in step with three inputs: the manager's change signal, setActive() and
 * the events of the anchor's top-level window. Each of them ends in refresh(), which either clears
 * the shown toast and hides, or sizes, outlines, places and shows the window. The layout is not
 * stored: geometry() works it out again from the shown toast for refresh(), bubbleRect() and
 * painting, so the child widgets and the drawn bubble agree.
 */
#include "ui/kit/ToastWindow.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ToastOverlay.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
// Room around the bubble for its shadow.
constexpr double kMargin = kToastShadowBlur + kToastShadowOffsetY;
// The narrowest the bubble wraps at, for an anchor narrower than that.
constexpr double kLeastWrapWidth = 320;
} // namespace

// The members are initialised in the order they are declared, and the close button takes the
// bubble as its parent, so bubble_ must stay declared before close_. Nothing shows until
// setActive(true), as active_ starts false.
ToastWindow::ToastWindow(services::ToastManager& toasts, ThemeManager& theme,
                         platform::WindowSystem& windowSystem, QWidget* anchor)
    : QWidget(anchor, Qt::Tool), toasts_(toasts), theme_(theme), anchor_(anchor),
      bubble_(new ToastBubble(this)), close_(new AppButton(theme, bubble_)) {
    setObjectName(QStringLiteral("toastWindow"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setAccessibleName(QStringLiteral("Notice"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    new FloatingWindow(this, windowSystem, {.tool = true, .movable = false, .acceptsFocus = false});
    close_->setCustomLabel(AppButton::CustomLabel{{}, QSize(18, 18)}); // the window draws the symbol
    close_->setAccessibleName(QStringLiteral("Close"));
    close_->setAction([this] {
        toasts_.cancelPendingDismiss();
        toasts_.dismiss();
    });
    connect(&toasts_, &services::ToastManager::currentToastChanged, this, &ToastWindow::refresh);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    // Moves and resizes that matter are those of the top-level window, which the anchor may only
    // be a part of.
    if (anchor_) anchor_->window()->installEventFilter(this);
}

void ToastWindow::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    refresh();
}

QString ToastWindow::shownMessage() const {
    return shown_ && isVisible() ? shown_->message : QString();
}

QRectF ToastWindow::bubbleRect() const {
    return shown_ ? geometry().bubble : QRectF();
}

ToastBubbleGeometry ToastWindow::geometry() const {
    // An anchor window 200 wide wraps the message at 320, one 600 wide at 600.
    const double wrap = std::max(kLeastWrapWidth, anchor_ ? double(anchor_->window()->width()) : 0.0);
    ToastBubbleGeometry g =
        toastBubbleGeometry(wrap, QFontMetricsF(toastMessageFont()), shown_ ? shown_->message : QString());
    // All four rectangles move by the same offset: the bubble's corner lands at (kMargin, kMargin)
    // and the parts keep their places within it.
    const QPointF by = QPointF(kMargin, kMargin) - g.bubble.topLeft();
    for (QRectF* r : {&g.bubble, &g.symbol, &g.message, &g.close})
        r->translate(by);
    return g;
}

// Uses the window's present size, so the size must be set before this is called. With no screen to
// ask, the anchor's own frame stands in for the available area.
QRect ToastWindow::placeFor(const QRect& anchorFrame) const {
    QScreen* screen = anchor_ ? anchor_->window()->screen() : this->screen();
    const QRect area = screen ? screen->availableGeometry() : anchorFrame;
    return toastWindowFrame(anchorFrame, size(), area);
}

void ToastWindow::refresh() {
    const auto& current = toasts_.currentToast();
    if (!active_ || !current || !anchor_ || !anchor_->window()->isVisible()) {
        shown_.reset();
        hide();
        return;
    }
    shown_ = current;
    const ToastBubbleGeometry g = geometry();
    // Rounded up, so a fractional layout does not lose the shadow's last pixel: 250.3 becomes 251.
    setFixedSize(int(std::ceil(g.bubble.width() + 2 * kMargin)),
                 int(std::ceil(g.bubble.height() + 2 * kMargin)));
    bubble_->setGeometry(g.bubble.toAlignedRect());
    // The layout is in window coordinates, but the button is a child of the bubble: with the
    // bubble at x 20, a button at 180 goes to 160.
    close_->setGeometry(g.close.toAlignedRect().translated(-bubble_->pos()));
    bubble_->tell(*current);
    const QRectF bubble = g.bubble;
    // The outline function holds its own copy of the rectangle, since g ends with this call.
    FloatingWindow::of(this)->setOutline(
        [bubble](const QRectF&) { return continuousRoundedRect(bubble, bubble.height() / 2.0); });
    move(placeFor(anchor_->window()->frameGeometry()).topLeft());
    show();
    raise();
    // show() does nothing on a window already visible, so a new message of the same size needs
    // this repaint.
    update();
}

bool ToastWindow::eventFilter(QObject* watched, QEvent* event) {
    if (anchor_ && watched == anchor_->window()) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            refresh();
            break;
        default:
            break;
        }
    }
    // The anchor's events are only watched: they go on to their target as usual.
    return QWidget::eventFilter(watched, event);
}

void ToastWindow::paintEvent(QPaintEvent*) {
    if (!shown_) return;
    QPainter p(this);
    const FloatingWindow* floating = FloatingWindow::of(this);
    const ToastBubbleGeometry g = geometry();
    if (floating && !floating->isTranslucent()) {
        // Shaped to the capsule: its edge shows the bubble's own colour, not the window's.
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(g.bubble, g.bubble.height() / 2.0),
                   theme_.colors().backgroundSecondary);
    }
    paintToastBubble(p, g, *shown_, theme_.colors());
}

} // namespace zavoro::ui::kit
