#include "ui/workspace/LoginView.h"

#include "ui/workspace/WorkspaceControls.h"

#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>

namespace zavoro {

namespace {

constexpr double kCardPadY = 44, kGap = 32;
constexpr double kButtonInset = 40;

QFont titleFont() {
    return kit::systemFont(28, QFont::Bold);
}
QFont subtitleFont() {
    return kit::systemFont(14, QFont::Medium);
}
QFont captionFont() {
    return kit::systemFont(15, QFont::DemiBold);
}

const QString& subtitleText() {
    static const QString text = QStringLiteral("Sign in to sync your projects and collaborate");
    return text;
}

double buttonHeight() {
    return std::ceil(std::max(22.0, QFontMetricsF(captionFont()).height()) + 28);
}

// Heights of the card's parts: logo group, title group and button group.
struct CardMetrics {
    double logo = 80;
    double title = 0;
    double button = 0;
    double total = 0;
};

CardMetrics cardMetrics() {
    CardMetrics m;
    const QFontMetricsF tm(titleFont()), sm(subtitleFont());
    const QRectF sub = sm.boundingRect(QRectF(0, 0, LoginView::kCardWidth - 80, 1000),
                                       Qt::AlignHCenter | Qt::TextWordWrap, subtitleText());
    m.title = tm.height() + 8 + sub.height();
    m.button = buttonHeight();
    m.total = kCardPadY + m.logo + 16 + m.title + kGap + m.button + kCardPadY;
    return m;
}

} // namespace

LoginView::LoginView(ThemeManager& theme, WorkspaceRouter& router, ToastManager& toasts,
                     std::function<QUrl()> beginSignIn, QWidget* parent)
    : QWidget(parent), theme_(theme), router_(router), toasts_(toasts), beginSignIn_(std::move(beginSignIn)) {
    setObjectName(QStringLiteral("loginView"));
    setFocusPolicy(Qt::StrongFocus);
    const QSize buttonSize(kCardWidth - 2 * int(kButtonInset), int(buttonHeight()));
    signIn_ = makePaintedButton(
        theme_, buttonSize,
        [this](QPainter& p, const QRectF& r, bool hovered) {
            const ThemeColors& c = theme_.colors();
            const QRectF box = r.adjusted(2, 2, -2, -2);
            const QPainterPath shape = kit::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12);
            p.fillPath(shape, QColor(255, 255, 255, hovered ? 31 : 15));
            p.setPen(QPen(hovered ? kit::withOpacity(c.accentPrimary, 0.5) : QColor(255, 255, 255, 26), 1));
            p.drawPath(shape);
            const QColor text = Qt::white; // on the dark card in both themes
            kit::icons::draw(p, QRectF(box.left() + 24, box.center().y() - 14, 28, 28), u"safari", 26, text);
            p.setFont(captionFont());
            p.setPen(text);
            p.drawText(QRectF(box.left() + 24 + 28 + 16, box.top(), box.width() - 24 - 28 - 16 - 24 - 12,
                              box.height()),
                       Qt::AlignVCenter | Qt::AlignLeft,
                       QStringLiteral("Continue with %1").arg(QStringLiteral("Zavoro")));
            if (hovered)
                kit::icons::draw(p, QRectF(box.right() - 24 - 12, box.center().y() - 6, 12, 12),
                                 u"chevron.right", 12, text);
        },
        this);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    signIn_->setAccessibleName(QStringLiteral("Continue with Zavoro"));
    signIn_->setFixedSize(buttonSize);
    signIn_->setAction([this] { openWebSignIn(); });

    spring_ = new kit::SpringAnimation(0.6, 0.7, this);
    connect(spring_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        entrance_ = v.toDouble();
        layOut();
        update();
    });
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

QRect LoginView::cardRect() const {
    const CardMetrics m = cardMetrics();
    return QRect(int(width() / 2.0 - kCardWidth / 2.0), int(height() / 2.0 - m.total / 2), kCardWidth,
                 int(std::ceil(m.total)));
}

void LoginView::layOut() {
    const QRect card = cardRect();
    const CardMetrics m = cardMetrics();
    const double y = card.top() + kCardPadY + m.logo + 16 + m.title + kGap + 20 * (1 - entrance_);
    signIn_->move(card.left() + int(kButtonInset), int(y));
}

void LoginView::refreshBackdrop() {
    QWidget* host = parentWidget();
    if (!host || width() <= 0 || height() <= 0) return;
    const double dpr = devicePixelRatioF();
    QImage shot(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(dpr);
    shot.fill(theme_.colors().backgroundPrimary);
    {
        QPainter p(&shot);
        for (QObject* child : host->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w == this || !w->isVisible() || w->isWindow()) continue;
            w->render(&p, w->mapTo(host, QPoint()) - pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    kit::blurImage(shot, int(20 * dpr));
    backdrop_ = std::move(shot);
    update();
}

void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
    entrance_ = 0;
    layOut();
    spring_->animateTo(0.0, 1.0);
    refreshBackdrop();
}

void LoginView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
    if (!isVisible() || refreshQueued_) return;
    refreshQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshQueued_ = false;
        refreshBackdrop();
    });
}

void LoginView::finishEntrance() {
    spring_->stop();
    entrance_ = 1.0;
    layOut();
    update();
}

void LoginView::dismiss() {
    router_.setShowLogin(false);
}

void LoginView::openWebSignIn() {
    const QUrl address = beginSignIn_ ? beginSignIn_() : QUrl();
    if (!address.isValid() || address.isEmpty())
        toasts_.show(QStringLiteral("Sign-in is not available: no sign-in page is configured."),
                     ToastManager::ToastStyle::error);
    else if (!QDesktopServices::openUrl(address))
        toasts_.show(QStringLiteral("The sign-in page could not be opened in your browser."),
                     ToastManager::ToastStyle::error);
    dismiss();
}

void LoginView::mousePressEvent(QMouseEvent* event) {
    pressOutsideCard_ = !cardRect().contains(event->position().toPoint());
    event->accept();
}

void LoginView::mouseReleaseEvent(QMouseEvent* event) {
    if (pressOutsideCard_ && event->button() == Qt::LeftButton &&
        !cardRect().contains(event->position().toPoint()))
        dismiss();
    pressOutsideCard_ = false;
}

void LoginView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoginView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& c = theme_.colors();
    const QRectF all = QRectF(rect());
    const double dpr = kit::paintingPixelRatio(p);

    // The blurred window, dimmed, with two glows.
    if (!backdrop_.isNull()) p.drawImage(all, backdrop_);
    p.fillRect(all, QColor(0, 0, 0, 102));
    const QPointF centre = all.center();
    auto glow = [&](QPointF at, double d, double blur, const QColor& color) {
        const QImage g = kit::roundedRectShadow(QSizeF(d, d), d / 2, blur, color, dpr);
        p.drawImage(at - QPointF(d / 2 + blur, d / 2 + blur), g);
    };
    glow(centre + QPointF(-100, -100), 300, 60, kit::withOpacity(c.accentPrimary, 0.12));
    glow(centre + QPointF(120, 80), 250, 50, kit::withOpacity(c.accentSecondary, 0.12));

    // The card.
    const QRectF card = QRectF(cardRect());
    const QImage shadow = kit::roundedRectShadow(card.size(), 24, 40, QColor(0, 0, 0, 128), dpr);
    p.drawImage(card.topLeft() + QPointF(-40, -40 + 20), shadow);
    const QPainterPath shape = kit::continuousRoundedRect(card, 24);
    p.save();
    p.setClipPath(shape);
    if (!backdrop_.isNull()) p.drawImage(all, backdrop_);
    p.fillRect(card, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.75f));
    p.restore();
    QLinearGradient border(card.topLeft(), card.bottomRight());
    border.setColorAt(0, QColor(255, 255, 255, 38));
    border.setColorAt(1, QColor(255, 255, 255, 13));
    p.setPen(QPen(QBrush(border), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(kit::continuousRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 24));

    const CardMetrics m = cardMetrics();
    const double e = std::clamp(entrance_, 0.0, 1.2);
    const double fade = std::clamp(entrance_, 0.0, 1.0);
    double y = card.top() + kCardPadY;
    // Logo group: grows from 0.8 and fades in.
    p.save();
    p.setOpacity(fade);
    p.translate(card.center().x(), y + 40);
    const double s = 0.8 + 0.2 * e;
    p.scale(s, s);
    QLinearGradient disc(QPointF(-40, -40), QPointF(40, 40));
    disc.setColorAt(0, kit::withOpacity(c.accentPrimary, 0.2));
    disc.setColorAt(1, kit::withOpacity(c.accentSecondary, 0.1));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QPointF(0, 0), 40, 40);
    paintAppLogo(p, QRectF(-24, -24, 48, 48), c);
    p.restore();
    y += m.logo + 16;

    // Title group: rises 10 and fades in. The texts are light on the dark card in both themes.
    p.save();
    p.setOpacity(fade);
    const double ty = y + 10 * (1 - e);
    const QFontMetricsF tm(titleFont());
    p.setFont(titleFont());
    p.setPen(theme_.isDarkMode() ? c.textPrimary : ThemeColors::dark().textPrimary);
    p.drawText(QRectF(card.left(), ty, card.width(), tm.height()), Qt::AlignHCenter,
               QStringLiteral("Welcome to Zavoro"));
    p.setFont(subtitleFont());
    p.setPen(theme_.isDarkMode() ? c.textSecondary : ThemeColors::dark().textSecondary);
    p.drawText(QRectF(card.left() + 40, ty + tm.height() + 8, card.width() - 80, m.title - tm.height() - 8),
               Qt::AlignHCenter | Qt::TextWordWrap, subtitleText());
    p.restore();
}

} // namespace zavoro
