/*
 * Shows the current toast over a window with two widgets: a layer that paints and ignores the
 * mouse, and a bubble widget above it that takes clicks and speaks to accessibility. A change of
 * the current toast runs refresh, which starts an animation; its values go through setPhase, which
 * moves the bubble widget and repaints the layer. drawn_ keeps the toast while it leaves, after
 * the manager has dropped it, until settle clears it.
 */
#include "ui/kit/ToastOverlay.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/kit/ToastLayout.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
QString styleWord(services::ToastManager::ToastStyle style) {
    switch (style) {
    case services::ToastManager::ToastStyle::info:
        return QStringLiteral("Information");
    case services::ToastManager::ToastStyle::success:
        return QStringLiteral("Success");
    case services::ToastManager::ToastStyle::warning:
        return QStringLiteral("Warning");
    case services::ToastManager::ToastStyle::error:
        break;
    }
    return QStringLiteral("Error");
}

// A plain widget reads as a filler; the bubble reads as an alert.
QAccessibleInterface* bubbleAccessible(const QString&, QObject* object) {
    if (auto* bubble = qobject_cast<ToastBubble*>(object))
        return new QAccessibleWidget(bubble, QAccessible::AlertMessage);
    return nullptr;
}
} // namespace

ToastBubble::ToastBubble(QWidget* parent) : QWidget(parent) {
    // The accessibility factory is registered for the whole process, so the static installs it
    // once however many bubbles are built.
    static const bool installed = [] {
        QAccessible::installFactory(bubbleAccessible);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("toastBubble"));
}

void ToastBubble::tell(const services::ToastManager::Toast& toast) {
    setAccessibleDescription(styleWord(toast.style));
    setAccessibleName(toast.message);
    // refresh calls this before it shows the bubble, so a first toast sends no event from here.
    if (isVisible()) {
        // A toast that replaces the one showing is announced as a new alert.
        QAccessibleEvent shown(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&shown);
    }
}

// The bubble is a child of the parent, not of this layer, because a widget that is transparent for
// the mouse also keeps mouse events from its children. The parent must not be null.
ToastOverlay::ToastOverlay(services::ToastManager& toasts, ThemeManager& theme, QWidget* parent)
    : QWidget(parent), toasts_(toasts), theme_(theme), hitArea_(new ToastBubble(parent)),
      close_(new AppButton(theme, hitArea_)), showSpring_(new SpringAnimation(0.3, 0.8, this)),
      hideSpring_(new SpringAnimation(0.4, 0.8, this)), closeFade_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("toastOverlay"));
    hitArea_->hide();
    close_->setCustomLabel(AppButton::CustomLabel{{}, QSize(18, 18)}); // the layer draws the symbol
    close_->setAccessibleName(QStringLiteral("Close"));
    close_->setAction([this] { closeToast(); });
    closeFade_->setDuration(350);
    closeFade_->setEasingCurve(QEasingCurve::InOutCubic);
    // The three animations write the same phase_, so they must not run together; refresh stops
    // them before it starts one.
    for (QVariantAnimation* a : {static_cast<QVariantAnimation*>(showSpring_),
                                 static_cast<QVariantAnimation*>(hideSpring_), closeFade_}) {
        connect(a, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { setPhase(v.toDouble()); });
    }
    // The show spring is left out, since it ends with a toast that stays drawn.
    connect(hideSpring_, &QAbstractAnimation::finished, this, &ToastOverlay::settle);
    connect(closeFade_, &QAbstractAnimation::finished, this, &ToastOverlay::settle);
    connect(&toasts_, &services::ToastManager::currentToastChanged, this, &ToastOverlay::refresh);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    refresh();
    if (drawn_) finishAnimations(); // a toast already current when the window opens is at rest
}

ToastOverlay::~ToastOverlay() {
    // The bubble belongs to the parent and would otherwise outlive this layer.
    delete hitArea_.data();
}

QString ToastOverlay::shownMessage() const {
    const auto& current = toasts_.currentToast();
    // Empty while a toast is leaving, although drawn_ still holds it for painting, and while the
    // layer is suspended.
    return current && drawn_ && drawn_->id == current->id && !suspended_ ? current->message : QString();
}

QRectF ToastOverlay::bubbleRect() const {
    if (!drawn_) return {};
    const auto g = toastBubbleGeometry(width(), QFontMetricsF(toastMessageFont()), drawn_->message);
    return g.bubble.translated(0, toastMotion(phase_, g.bubble).offsetY);
}

void ToastOverlay::setPhase(double phase) {
    phase_ = phase;
    // The clickable bubble has to move along with the painted one.
    place();
    update();
}

void ToastOverlay::finishAnimations() {
    // Setting the end time also brings on finished, so a leaving toast is settled by the time this
    // returns.
    for (QVariantAnimation* a : {static_cast<QVariantAnimation*>(showSpring_),
                                 static_cast<QVariantAnimation*>(hideSpring_), closeFade_})
        if (a->state() == QAbstractAnimation::Running) a->setCurrentTime(a->duration());
}

void ToastOverlay::refresh() {
    const auto& current = toasts_.currentToast();
    // Stopping comes first: a spring that is not running starts from the phase given to animateTo,
    // and a stop in mid-course emits no finished, so settle does not run here.
    showSpring_->stop();
    hideSpring_->stop();
    closeFade_->stop();
    if (current) {
        // Read before drawn_ is overwritten. A replacement, even one that arrives while the old
        // toast leaves, continues from the phase on screen, say 0.4, instead of from 0.
        const bool replacing = drawn_.has_value();
        drawn_ = current;
        closing_ = false;
        show();
        raise();
        if (hitArea_) {
            // A suspended layer's bubble names nothing: the toast shows elsewhere, listed there.
            if (!suspended_) hitArea_->tell(*current);
            hitArea_->setVisible(!suspended_);
            hitArea_->raise();
        }
        showSpring_->animateTo(replacing ? phase_ : 0.0, 1.0);
        // Needed even if the phase stays at 1, because the new message can give the bubble another
        // size.
        place();
        update();
        return;
    }
    if (!drawn_) return;
    // The close button leads to the timed fade, any other end of the toast to the spring; both
    // start from the phase reached so far.
    if (closing_) {
        closeFade_->setStartValue(phase_);
        closeFade_->setEndValue(0.0);
        closeFade_->start();
    } else {
        hideSpring_->animateTo(phase_, 0.0);
    }
    // While it leaves, the bubble takes no clicks.
    if (hitArea_) hitArea_->hide();
}

void ToastOverlay::settle() {
    // A toast that has become current in the meantime must stay drawn.
    if (toasts_.currentToast()) return;
    drawn_.reset();
    phase_ = 0;
    closing_ = false;
    if (hitArea_) hitArea_->hide();
    update();
}

void ToastOverlay::closeToast() {
    // Set before the dismissal, because refresh reads the flag to choose the exit animation.
    closing_ = true;
    toasts_.cancelPendingDismiss();
    toasts_.dismiss();
}

void ToastOverlay::place() {
    if (!hitArea_ || !drawn_) return;
    const auto g = toastBubbleGeometry(width(), QFontMetricsF(toastMessageFont()), drawn_->message);
    const double dy = toastMotion(phase_, g.bubble).offsetY;
    // pos() turns the layer's coordinates into the parent's, which the bubble widget uses.
    // Rounding goes outward, so no fraction of the bubble is cut off.
    const QRect bubble = g.bubble.translated(pos()).translated(0, dy).toAlignedRect();
    hitArea_->setGeometry(bubble);
    // The mask is in the widget's own coordinates, so it starts at 0, 0. Clicks in the corners
    // outside the capsule go to what lies below.
    const QPainterPath capsule =
        continuousRoundedRect(QRectF(QPointF(0, 0), bubble.size()), bubble.height() / 2.0);
    hitArea_->setMask(QRegion(capsule.toFillPolygon().toPolygon()));
    // Relative to the bubble, the button's parent: a close box at x 261 in a bubble starting at
    // 105 lands at 156.
    close_->setGeometry(g.close.translated(-g.bubble.topLeft()).toAlignedRect());
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // The layer is raised first and the bubble after it, which keeps the bubble on top.
        raise();
        if (hitArea_) hitArea_->raise();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ToastOverlay::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    if (hitArea_) {
        const auto& current = toasts_.currentToast();
        // The animations and phase_ carry on during suspension, so a toast that returns appears
        // wherever it has got to.
        if (suspended_)
            hitArea_->setAccessibleName(QString());
        else if (current)
            hitArea_->tell(*current);
        // A leaving toast has drawn_ but is no longer current, so its bubble stays hidden, as in
        // refresh.
        hitArea_->setVisible(!suspended_ && drawn_ && current);
    }
    update();
}

void ToastOverlay::paintEvent(QPaintEvent*) {
    if (!drawn_ || suspended_) return;
    const auto g = toastBubbleGeometry(width(), QFontMetricsF(toastMessageFont()), drawn_->message);
    const ToastMotion motion = toastMotion(phase_, g.bubble);
    if (motion.opacity <= 0) return;
    QPainter p(this);
    p.setOpacity(motion.opacity);
    p.translate(0, motion.offsetY);
    paintToastBubble(p, g, *drawn_, theme_.colors());
}

QFont toastMessageFont() {
    return font(TextStyle::callout);
}

// Draws the bubble where the geometry puts it; the caller moves and fades it through the painter's
// transform and opacity.
void paintToastBubble(QPainter& p, const ToastBubbleGeometry& g, const services::ToastManager::Toast& toast,
                      const ThemeColors& palette) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const ToastStyleLook look = toastStyleLook(toast.style);
    const QRectF bubble = g.bubble;
    const double radius = bubble.height() / 2.0;
    const QImage shadow = roundedRectShadow(bubble.size(), radius, kToastShadowBlur, QColor(0, 0, 0, 77),
                                            paintingPixelRatio(p));
    // This places the image 10 to the left and 6 up: the blur margin, less the shadow's downward
    // offset of 4 at the top.
    p.drawImage(bubble.topLeft() + QPointF(-kToastShadowBlur, -kToastShadowBlur + kToastShadowOffsetY),
                shadow);

    const QPainterPath capsule = continuousRoundedRect(bubble, radius);
    p.save();
    // The clip ends with the inner restore, so it does not affect the symbols and text.
    p.setClipPath(capsule);
    p.fillPath(capsule, palette.backgroundSecondary);
    QPen outline(withOpacity(look.color, 0.3), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    // The inset of half the pen's width puts the outer edge of the stroke on the bubble's edge;
    // without it the clip would cut off half the line.
    p.drawPath(continuousRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), 20));
    p.restore();

    icons::draw(p, g.symbol.adjusted(-4, -4, 4, 4), QString::fromLatin1(look.symbol), kToastSymbolSize,
                look.color);
    p.setFont(toastMessageFont());
    p.setPen(palette.textPrimary);
    p.drawText(g.message, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, toast.message);
    icons::draw(p, g.close, u"xmark", kToastCloseSize + 2, palette.textTertiary);
    p.restore();
}

} // namespace zavoro::ui::kit
