/*
 * Draws the sign-in sheet over its parent and runs its motion. Three springs, for the sheet's
 * presence, the entrance of its contents and the button's hover look, are read against one clock;
 * motionFrame moves and repaints what they drive. cardMetrics is the shared measure: painting, the
 * button's place and the test for clicks outside the card all derive from it, so they agree.
 * Closing takes two steps: dismiss only clears the router's flag, and the owner then calls leave,
 * which fades the sheet out and deletes it.
 */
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

namespace zavoro::ui::workspace {

namespace {

constexpr double kCardPadY = 44, kGap = 32;
constexpr double kButtonInset = 40;

QFont titleFont() {
    return ui::kit::systemFont(28, QFont::Bold);
}
QFont subtitleFont() {
    return ui::kit::systemFont(14, QFont::Medium);
}
QFont captionFont() {
    return ui::kit::systemFont(15, QFont::DemiBold);
}

const QString& subtitleText() {
    static const QString text = QStringLiteral("Sign in to sync your projects and collaborate");
    return text;
}

// At least 50: the caption line counts as 22 or more, plus 28 of padding, rounded up so that the
// widget's whole-pixel height cuts nothing off.
double buttonHeight() {
    return std::ceil(std::max(22.0, QFontMetricsF(captionFont()).height()) + 28);
}

// Heights of the card's parts: logo group, title group and button group.
struct CardMetrics {
    // The logo disc's diameter; paintEvent draws it with radius 40 about y + 40, so the two must
    // change together.
    double logo = 80;
    double title = 0;
    double button = 0;
    double total = 0;
};

// The sheet's scale about its centre while it comes in or goes: 0.95 to 1.
double sheetScale(double presence) {
    return 0.95 + 0.05 * presence;
}

// Measures the card from the fonts. The fixed parts come to 44 + 80 + 16 + 32 + 44 = 216, and the
// title group and the button are added to that.
CardMetrics cardMetrics() {
    CardMetrics m;
    const QFontMetricsF tm(titleFont()), sm(subtitleFont());
    // The subtitle wraps at 420 - 80 = 340, the width paintEvent draws it in. With a different
    // width there the text could wrap into more lines than were measured. The 1000 only leaves
    // room for the wrapping.
    const QRectF sub = sm.boundingRect(QRectF(0, 0, LoginView::kCardWidth - 80, 1000),
                                       Qt::AlignHCenter | Qt::TextWordWrap, subtitleText());
    m.title = tm.height() + 8 + sub.height();
    m.button = buttonHeight();
    m.total = kCardPadY + m.logo + 16 + m.title + kGap + m.button + kCardPadY;
    return m;
}

} // namespace

LoginView::LoginView(kit::ThemeManager& theme, services::WorkspaceRouter& router,
                     services::ToastManager& toasts, std::function<QUrl()> beginSignIn, QWidget* parent)
    : QWidget(parent), theme_(theme), router_(router), toasts_(toasts), beginSignIn_(std::move(beginSignIn)) {
    setObjectName(QStringLiteral("loginView"));
    setFocusPolicy(Qt::StrongFocus);
    const QSize buttonSize(kCardWidth - 2 * int(kButtonInset), int(buttonHeight()));
    // The button is a child widget and paints itself, so the transform and opacity paintEvent sets
    // never reach it. paintSignInButton and layOut repeat the sheet's fade, scale and shift for
    // it.
    signIn_ = makePaintedButton(
        theme_, buttonSize, [this](QPainter& p, const QRectF& r, bool) { paintSignInButton(p, r); }, this);
    signIn_->setObjectName(QStringLiteral("signInButton"));
    signIn_->setAccessibleName(QStringLiteral("Continue with Zavoro"));
    signIn_->setFixedSize(buttonSize);
    signIn_->setAction([this] { openWebSignIn(); });
    signIn_->installEventFilter(this);

    ticker_ = new ui::kit::MotionTicker([this] { return motionFrame(); }, this);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void LoginView::paintSignInButton(QPainter& p, const QRectF& r) {
    const kit::ThemeColors& c = theme_.colors();
    // The spring can pass 1. Colours and opacity take the clamped value, while the scale and the
    // chevron's slide take the raw one and so keep the overshoot.
    const double hover = signInHover(), lit = std::clamp(hover, 0.0, 1.0);
    const double shown = presence();
    // The button group fades in with the entrance and with the sheet; it grows with the sheet
    // and under the pointer.
    p.setOpacity(std::clamp(entranceProgress(), 0.0, 1.0) * std::clamp(shown, 0.0, 1.0));
    // Both scales multiply: 0.95 with the sheet just coming in and no pointer, 1.02 with the sheet
    // at rest and the pointer on the button.
    const double scale = sheetScale(shown) * (1.0 + 0.02 * hover);
    p.translate(r.center());
    p.scale(scale, scale);
    p.translate(-r.center());
    const QRectF box = r.adjusted(2, 2, -2, -2);
    const QPainterPath shape = ui::kit::continuousRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 12);
    p.fillPath(shape, QColor::fromRgbF(1, 1, 1, float(0.06 + 0.06 * lit)));
    p.setPen(QPen(ui::kit::blendColors(QColor::fromRgbF(1, 1, 1, 0.1f),
                                       ui::kit::withOpacity(c.accentPrimary, 0.5), lit),
                  1));
    p.drawPath(shape);
    const QColor text = Qt::white; // on the dark card in both themes
    ui::kit::icons::draw(p, QRectF(box.left() + 24, box.center().y() - 14, 28, 28), u"safari", 26, text);
    p.setFont(captionFont());
    p.setPen(text);
    // The text starts after the icon (24 + 28 + 16 from the left) and stops short of the chevron's
    // 12 and its margin of 24, so the two don't meet at rest.
    p.drawText(
        QRectF(box.left() + 24 + 28 + 16, box.top(), box.width() - 24 - 28 - 16 - 24 - 12, box.height()),
        Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Continue with %1").arg(QStringLiteral("Zavoro")));
    // The chevron slides in from 10 to the left as it fades in.
    if (lit > 0) {
        // Multiplied into the opacity set above, because setOpacity replaces the old value and the
        // chevron would otherwise ignore the fades. At a hover of 0.5 it is half as strong and 5
        // left of its resting place.
        p.setOpacity(p.opacity() * lit);
        ui::kit::icons::draw(p,
                             QRectF(box.right() - 24 - 12 - 10 * (1 - hover), box.center().y() - 6, 12, 12),
                             u"chevron.right", 12, text);
    }
}

// The card at rest, centred in the sheet: in a sheet 1000 wide its left edge is at 500 - 210 =
// 290. The sheet's scale is not in it; paintEvent adds that through its transform.
QRect LoginView::cardRect() const {
    const CardMetrics m = cardMetrics();
    return QRect(int(width() / 2.0 - kCardWidth / 2.0), int(height() / 2.0 - m.total / 2), kCardWidth,
                 int(std::ceil(m.total)));
}

// Places the button for this moment of the springs. It starts 20 below its resting place and rises
// as the entrance runs. It must be called again whenever the size, the entrance or the presence
// changes.
void LoginView::layOut() {
    const QRect card = cardRect();
    const CardMetrics m = cardMetrics();
    const double y = card.top() + kCardPadY + m.logo + 16 + m.title + kGap + 20 * (1 - entranceProgress());
    // Where the button stands in the sheet, moved as the sheet's scale moves it (the button
    // scales its own painting).
    const double left = card.left() + kButtonInset;
    const QPointF rest(left + signIn_->width() / 2.0, y + signIn_->height() / 2.0);
    // Scaling about the sheet's centre moves a point by its distance from there times (scale - 1).
    // With the presence at 0, a button centred 100 below the middle moves up by 5.
    const QPointF shift = (rest - QRectF(rect()).center()) * (sheetScale(presence()) - 1.0);
    signIn_->move(int(left + shift.x()), int(y + shift.y()));
}

// One step of the motion; returns whether anything still moves. All springs are asked about the
// same time t, so that one frame gives one consistent picture.
bool LoginView::motionFrame() {
    const double t = clock_();
    const bool sheet = presence_.isMovingAt(t) || entrance_.isMovingAt(t);
    const bool hover = buttonHover_.isMovingAt(t);
    // What moves is repainted, and once more when it has come to rest.
    if (sheet || sheetMoving_) {
        layOut();
        update();
        signIn_->update();
    } else if (hover || hoverMoving_) {
        signIn_->update();
    }
    sheetMoving_ = sheet;
    hoverMoving_ = hover;
    // Only the presence decides when a leaving sheet ends; an entrance or hover still under way
    // does not hold it back.
    if (leaving_ && !presence_.isMovingAt(t)) {
        hide();
        deleteLater();
        return false;
    }
    return sheet || hover;
}

// Further calls do nothing, so a fade under way is not restarted. Clicks pass through to the
// widgets beneath from the first moment, not only once the sheet is gone.
void LoginView::leave() {
    if (leaving_) return;
    leaving_ = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    signIn_->setFocusPolicy(Qt::NoFocus);
    // Turning the focus policy off does not take away focus already held, so it is cleared here;
    // otherwise keys would still come to the fading sheet.
    if (QWidget* focused = focusWidget(); focused && (focused == this || isAncestorOf(focused)))
        focused->clearFocus();
    presence_.animateTo(0.0, clock_());
    // Run at once rather than at the next tick, so a sheet whose presence is already at rest at 0
    // hides immediately. deleteLater keeps the object alive for the start call that follows.
    motionFrame();
    ticker_->start();
}

// Only watches the pointer: the event goes on to the button, which handles it as usual.
bool LoginView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == signIn_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        buttonHover_.animateTo(event->type() == QEvent::Enter ? 1.0 : 0.0, clock_());
        ticker_->start();
    }
    return QWidget::eventFilter(watched, event);
}

// Paints the parent's other visible children into an image of the sheet's size and blurs it.
// Without a parent or with an empty size the old picture stays.
void LoginView::refreshBackdrop() {
    QWidget* host = parentWidget();
    if (!host || width() <= 0 || height() <= 0) return;
    const double dpr = devicePixelRatioF();
    // Sized in device pixels, with the ratio set on the image, so the drawing below can use the
    // sheet's own coordinates.
    QImage shot(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(dpr);
    shot.fill(theme_.colors().backgroundPrimary);
    {
        // The inner block ends the painter before the image is blurred and moved away.
        QPainter p(&shot);
        for (QObject* child : host->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            // Another LoginView can be here too, one still fading out; it is skipped so that it
            // does not end up in this sheet's picture.
            if (!w || w == this || !w->isVisible() || w->isWindow() || qobject_cast<LoginView*>(w)) continue;
            // The offset is the child's place in the parent less the sheet's own, hence its place
            // in the sheet. DrawChildren alone leaves out the widget's window background, so the
            // fill above shows where nothing is painted.
            w->render(&p, w->mapTo(host, QPoint()) - pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    // The radius counts image pixels: 20 becomes 30 at a ratio of 1.5, which looks the same on
    // screen.
    ui::kit::blurImage(shot, int(20 * dpr));
    backdrop_ = std::move(shot);
    update();
}

void LoginView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A sheet on its way out must not be brought back by a late show.
    if (leaving_) return;
    // With the focus here, Escape reaches keyPressEvent without a click first.
    setFocus(Qt::OtherFocusReason);
    // Every showing plays the entrance from its start; the sheet grows in from where it stands.
    const double t = clock_();
    entrance_.jumpTo(0.0);
    entrance_.animateTo(1.0, t);
    presence_.animateTo(1.0, t);
    layOut();
    ticker_->start();
    refreshBackdrop();
}

// Several resizes in one pass of the event loop share a single grab. Until it is made, paintEvent
// stretches the old picture over the new size. A hidden sheet needs none, as showEvent takes its
// own.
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
    entrance_.jumpTo(1.0);
    presence_.jumpTo(1.0);
    layOut();
    update();
    signIn_->update();
}

// Changes nothing on the sheet itself; it stays until its owner sees the flag and calls leave.
void LoginView::dismiss() {
    router_.setShowLogin(false);
}

// A missing callback counts as an empty address. The sheet closes in every case, so after a
// failure the toast is what tells the user.
void LoginView::openWebSignIn() {
    const QUrl address = beginSignIn_ ? beginSignIn_() : QUrl();
    if (!address.isValid() || address.isEmpty())
        toasts_.show(QStringLiteral("Sign-in is not available: no sign-in page is configured."),
                     services::ToastManager::ToastStyle::error);
    else if (!QDesktopServices::openUrl(address))
        toasts_.show(QStringLiteral("The sign-in page could not be opened in your browser."),
                     services::ToastManager::ToastStyle::error);
    dismiss();
}

void LoginView::mousePressEvent(QMouseEvent* event) {
    // A click closes the sheet only if both press and release fall outside the card, so a drag
    // that starts on the card and ends beside it leaves the sheet open.
    pressOutsideCard_ = !cardRect().contains(event->position().toPoint());
    // Accepted, so the press does not travel on to the parent.
    event->accept();
}

void LoginView::mouseReleaseEvent(QMouseEvent* event) {
    if (pressOutsideCard_ && event->button() == Qt::LeftButton &&
        !cardRect().contains(event->position().toPoint()))
        dismiss();
    pressOutsideCard_ = false;
}

void LoginView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !leaving_) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoginView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    const QRectF all = QRectF(rect());
    const double dpr = ui::kit::paintingPixelRatio(p);
    const double shown = presence();
    if (!(shown > 0)) return;
    // Coming in or going, the sheet fades and scales about its centre; the blurred picture of
    // the window stays where the window is, shown only inside the scaled sheet.
    p.setOpacity(std::clamp(shown, 0.0, 1.0));
    QTransform sheet;
    // At exactly 1 the transform stays the identity.
    if (shown != 1.0) {
        const double scale = sheetScale(shown);
        sheet.translate(all.center().x(), all.center().y());
        sheet.scale(scale, scale);
        sheet.translate(-all.center().x(), -all.center().y());
    }
    // Kept so that the card can draw the picture unscaled again after the sheet's transform is on.
    const QTransform base = p.worldTransform();

    // The blurred window, dimmed, with two glows.
    if (!backdrop_.isNull()) {
        p.save();
        // The scaled sheet in unscaled coordinates: at 0.95 a sheet 1000 wide clips from 25 to
        // 975.
        p.setClipRect(sheet.mapRect(all));
        p.drawImage(all, backdrop_);
        p.restore();
    }
    p.setWorldTransform(sheet, true);
    p.fillRect(all, QColor(0, 0, 0, 102));
    const QPointF centre = all.center();
    auto glow = [&](QPointF at, double d, double blur, const QColor& color) {
        const QImage g = ui::kit::roundedRectShadow(QSizeF(d, d), d / 2, blur, color, dpr);
        // A square with a corner radius of half its side is a circle. The offset counts the blur's
        // margin as well: 150 + 60 = 210 for the first glow.
        p.drawImage(at - QPointF(d / 2 + blur, d / 2 + blur), g);
    };
    glow(centre + QPointF(-100, -100), 300, 60, ui::kit::withOpacity(c.accentPrimary, 0.12));
    glow(centre + QPointF(120, 80), 250, 50, ui::kit::withOpacity(c.accentSecondary, 0.12));

    // The card.
    const QRectF card = QRectF(cardRect());
    const QImage shadow = ui::kit::roundedRectShadow(card.size(), 24, 40, QColor(0, 0, 0, 128), dpr);
    // Back by the blur's 40 on both axes, then 20 down, so the shadow falls below the card.
    p.drawImage(card.topLeft() + QPointF(-40, -40 + 20), shadow);
    const QPainterPath shape = ui::kit::continuousRoundedRect(card, 24);
    p.save();
    p.setClipPath(shape);
    // The picture is drawn again inside the card, covering the dimming, the glows and the shadow
    // there, so the card's tint lies on the undimmed blur.
    if (!backdrop_.isNull()) {
        p.setWorldTransform(base); // the clip keeps the sheet's scale; the picture does not
        p.drawImage(all, backdrop_);
        p.setWorldTransform(sheet, true);
    }
    p.fillRect(card, QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.75f));
    p.restore();
    QLinearGradient border(card.topLeft(), card.bottomRight());
    border.setColorAt(0, QColor(255, 255, 255, 38));
    border.setColorAt(1, QColor(255, 255, 255, 13));
    p.setPen(QPen(QBrush(border), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ui::kit::continuousRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 24));

    const CardMetrics m = cardMetrics();
    const double entrance = entranceProgress();
    // Lets the spring's overshoot show in movement but limits it: the logo grows to at most 0.8 +
    // 0.2 * 1.2 = 1.04.
    const double e = std::clamp(entrance, 0.0, 1.2);
    // Contains the presence because setOpacity replaces the sheet's opacity set above; without it
    // the logo and texts would not fade with the sheet.
    const double fade = std::clamp(entrance, 0.0, 1.0) * std::clamp(shown, 0.0, 1.0);
    double y = card.top() + kCardPadY;
    // Logo group: grows from 0.8 and fades in.
    p.save();
    p.setOpacity(fade);
    // The origin goes to the disc's centre, so the logo grows about its own middle.
    p.translate(card.center().x(), y + 40);
    const double s = 0.8 + 0.2 * e;
    p.scale(s, s);
    QLinearGradient disc(QPointF(-40, -40), QPointF(40, 40));
    disc.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, 0.2));
    disc.setColorAt(1, ui::kit::withOpacity(c.accentSecondary, 0.1));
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
    p.setPen(theme_.isDarkMode() ? c.textPrimary : kit::ThemeColors::dark().textPrimary);
    p.drawText(QRectF(card.left(), ty, card.width(), tm.height()), Qt::AlignHCenter,
               QStringLiteral("Welcome to Zavoro"));
    p.setFont(subtitleFont());
    p.setPen(theme_.isDarkMode() ? c.textSecondary : kit::ThemeColors::dark().textSecondary);
    // The height is what cardMetrics measured for the subtitle: the title group less the title
    // line and the gap of 8.
    p.drawText(QRectF(card.left() + 40, ty + tm.height() + 8, card.width() - 80, m.title - tm.height() - 8),
               Qt::AlignHCenter | Qt::TextWordWrap, subtitleText());
    p.restore();
}

} // namespace zavoro::ui::workspace
