/*
 * The card is a checkable button painted from images that are drawn once and then only turned,
 * scaled and faded. A change of value reaches `onChanged`, which restarts the phases and lets
 * `updateClock` start or stop the timer; `tick` turns elapsed time into `phases_` and asks for a
 * repaint. `paintEvent` first has `ensureCaches` rebuild the layers if their key changed, then
 * stacks them around the icon's centre. The phases stay out of that key, so a frame of animation
 * costs no blurring or text layout. The overlay widget wraps one such card and passes on its
 * signal.
 */
#include "ui/kit/MagicZoomToggle.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
// Lengths in logical pixels. `sizeHint`, `paintCard` and `paintEvent` each derive positions from
// them, so the icon and the text column stay aligned only while they share these values.
constexpr double kIcon = 44;
constexpr double kPadLeading = 8, kPadTrailing = 12, kPadY = 8, kSpacing = 12;
// Room around the card for its shadow (radius 8, 2 down).
constexpr double kShadowMargin = 10;
const char kTitle[] = "Vuzev Adaz";
const char kSubtitle[] = "Auto-zoom follows your cursor";
const char kTooltip[] =
    "Automatically creates cinematic zoom effects that intelligently follow your mouse clicks, "
    "scrolls, and cursor movements";

QFont titleFont() {
    return font(TextStyle::subheadline, QFont::DemiBold);
}
QFont badgeFont() {
    return systemFont(9, QFont::Bold);
}
QFont subtitleFont() {
    return systemFont(11);
}

// Takes a logical size and rounds the pixel size up, so a fractional ratio cannot cut off the last
// row: 30 at 1.25 is 37.5 and becomes 38 pixels.
QImage blank(QSizeF size, double dpr) {
    QImage img(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
               QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, and the layers rely on clear pixels around what
    // they draw.
    img.fill(Qt::transparent);
    // With the ratio set, painters on the image work in logical units, as the callers' coordinates
    // do.
    img.setDevicePixelRatio(dpr);
    return img;
}

// Draws `img` centred on `centre`, turned by `degrees` and scaled by `scale`.
void drawCentred(QPainter& p, const QImage& img, QPointF centre, double degrees = 0, double scale = 1) {
    // The size in logical units, not pixels; halving the pixel size would misplace the image at a
    // ratio of 2.
    const QSizeF size = img.deviceIndependentSize();
    p.save();
    // The origin moves to the centre first, so the turn and the scaling below pivot there and not
    // on the widget's corner.
    p.translate(centre);
    if (degrees != 0) p.rotate(degrees);
    if (scale != 1) p.scale(scale, scale);
    p.drawImage(QPointF(-size.width() / 2, -size.height() / 2), img);
    p.restore();
}
} // namespace

MagicZoomToggle::MagicZoomToggle(ThemeManager& theme, bool isOn, QWidget* parent)
    : QAbstractButton(parent), theme_(theme) {
    setCheckable(true);
    // Set before `toggled` is connected, so the starting value does not run `onChanged`. A card
    // that starts on gets its clock from `showEvent`.
    setChecked(isOn);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QString::fromLatin1(kTitle));
    setToolTip(QString::fromLatin1(kTooltip));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // About 60 ticks a second. The interval sets only how often the picture changes, since `tick`
    // reads elapsed time.
    clock_.setInterval(16);
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &MagicZoomToggle::tick);
    connect(this, &QAbstractButton::toggled, this, &MagicZoomToggle::onChanged);
    // A repaint is enough, because the dark mode flag is part of the cache key and `ensureCaches`
    // then redraws the layers in the new colours.
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

// While the clock runs, the next `tick` overwrites what is set here; the values last only when the
// card is off or hidden.
void MagicZoomToggle::setPhases(const MagicZoomPhases& phases) {
    phases_ = phases;
    update();
}

QRectF MagicZoomToggle::cardRect() const {
    // The margins are 10 at the sides, 8 above and 12 below, leaving more room where the shadow
    // falls. A widget 80 high has its card from 8 to 68.
    return QRectF(rect()).adjusted(kShadowMargin, kShadowMargin - 2, -kShadowMargin, -kShadowMargin - 2);
}

QSize MagicZoomToggle::sizeHint() const {
    const QFontMetricsF title(titleFont()), badge(badgeFont()), sub(subtitleFont());
    // Measured with "OFF" whatever the state is, so the hint does not change when the card is
    // flipped. The 12 is the badge's padding, 6 on either side, as in `paintCard`.
    const double badgeW = badge.horizontalAdvance(QStringLiteral("OFF")) + 12;
    const double line1 = title.horizontalAdvance(QString::fromLatin1(kTitle)) + 6 + badgeW;
    const double line2 = sub.horizontalAdvance(QString::fromLatin1(kSubtitle));
    const double column = std::max(line1, line2);
    const double w = kPadLeading + kIcon + kSpacing + column + kPadTrailing + 2 * kShadowMargin;
    // Comes to 8 * 2 + 44 + 2 * 10 = 80, so the icon sets the height and the text has to fit
    // beside it.
    const double h = kPadY * 2 + kIcon + 2 * kShadowMargin;
    return {int(std::ceil(w)), int(std::ceil(h))};
}

void MagicZoomToggle::onChanged(bool on) {
    if (on) {
        // Switching on starts the sparkles and the rotation afresh; the pulse carries on.
        phases_.sparklePhase = 0;
        phases_.gradientRotation = 0;
        // Restarted here because `updateClock` starts this timer only if it never ran; without
        // this line a second switching on would resume at the old time.
        sinceStart_.start();
    }
    updateClock();
    update();
}

// Compares the wanted state with the timer's own, so repeated calls change nothing and the pulse
// time is not added twice.
void MagicZoomToggle::updateClock() {
    const bool run = isChecked() && isVisible();
    if (run && !clock_.isActive()) {
        // Reached with an invalid timer when the card was on from construction. After a hide and a
        // show the old start is kept, so the sparkles' time also counts the hidden seconds.
        if (!sinceStart_.isValid()) sinceStart_.start();
        pulseClock_.start();
        clock_.start();
    } else if (!run && clock_.isActive()) {
        clock_.stop();
        // Banks the seconds of the run that just ended. After 3 s shown, 10 s hidden and 2 s
        // shown, the pulse stands at 5 s.
        pulseOffset_ += pulseClock_.elapsed() / 1000.0;
    }
}

void MagicZoomToggle::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    updateClock();
}

void MagicZoomToggle::hideEvent(QHideEvent* event) {
    QAbstractButton::hideEvent(event);
    updateClock();
}

void MagicZoomToggle::tick() {
    // The phases are computed from time rather than stepped, so late or dropped ticks make the
    // motion coarser but not slower.
    phases_ = magicZoomPhases(sinceStart_.elapsed() / 1000.0, pulseOffset_ + pulseClock_.elapsed() / 1000.0);
    update();
}

void MagicZoomToggle::paintCard(QPainter& p, const QRectF& card) const {
    const ThemeColors& c = theme_.colors();
    const bool on = isChecked();
    // The inset of 0.65 is half the 1.3 pen used when on, which keeps the outline's outer edge on
    // the card's edge.
    const QPainterPath shape = continuousRoundedRect(card.adjusted(0.65, 0.65, -0.65, -0.65), 16);
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, on ? withOpacity(c.accentPrimary, 0.14) : withOpacity(c.backgroundSecondary, 0.9));
    fill.setColorAt(1, on ? withOpacity(c.accentSecondary, 0.1) : withOpacity(c.backgroundTertiary, 0.8));
    p.fillPath(shape, fill);
    QLinearGradient stroke(card.topLeft(), card.bottomRight());
    stroke.setColorAt(0, on ? withOpacity(c.accentPrimary, 0.55) : c.buttonOutline);
    stroke.setColorAt(1, on ? withOpacity(c.accentSecondary, 0.45) : c.buttonOutline);
    p.setPen(QPen(QBrush(stroke), on ? 1.3 : 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    // The text column beside the icon, centred vertically.
    const QFontMetricsF title(titleFont()), badge(badgeFont()), sub(subtitleFont());
    const double x = card.left() + kPadLeading + kIcon + kSpacing;
    const double badgeH = badge.height() + 4;
    const double line1H = std::max(title.height(), badgeH);
    const double total = line1H + 3 + sub.height();
    // Whatever height the two lines leave is split evenly: lines of 34 in all on a card 60 high
    // begin 13 below its top.
    double y = card.center().y() - total / 2;
    const QString titleText = QString::fromLatin1(kTitle);
    p.setFont(titleFont());
    p.setPen(on ? c.textPrimary : c.textSecondary);
    const double titleW = title.horizontalAdvance(titleText);
    p.drawText(QRectF(x, y, titleW + 1, line1H), Qt::AlignLeft | Qt::AlignVCenter, titleText);
    const QString badgeText = on ? QStringLiteral("ON") : QStringLiteral("OFF");
    const QRectF badgeRect(x + titleW + 6, y + (line1H - badgeH) / 2, badge.horizontalAdvance(badgeText) + 12,
                           badgeH);
    QLinearGradient badgeFill(badgeRect.topLeft(), badgeRect.topRight());
    // When off, both stops have the same colour, so the same gradient code gives a flat badge.
    badgeFill.setColorAt(0, on ? c.accentPrimary : c.backgroundTertiary);
    badgeFill.setColorAt(1, on ? c.accentSecondary : c.backgroundTertiary);
    p.fillPath(continuousRoundedRect(badgeRect, badgeH / 2), badgeFill);
    p.setFont(badgeFont());
    p.setPen(on ? QColor(Qt::white) : c.textTertiary);
    p.drawText(badgeRect, Qt::AlignCenter, badgeText);
    y += line1H + 3;
    p.setFont(subtitleFont());
    p.setPen(c.textTertiary);
    p.drawText(QRectF(x, y, card.right() - x, sub.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromLatin1(kSubtitle));
}

// Rebuilds the layers as one set, so they agree on palette, state, size and ratio. A new input to
// their look must join the key, or stale images stay on screen. The enabled state needs no place
// there, as `paintEvent` applies it as opacity.
void MagicZoomToggle::ensureCaches(double dpr) {
    const ThemeColors& c = theme_.colors();
    const bool on = isChecked();
    // A dark, switched-on card of 300 by 80 at ratio 2 gives "1/1/300x80/2".
    const QString key =
        QStringLiteral("%1/%2/%3x%4/%5").arg(theme_.isDarkMode()).arg(on).arg(width()).arg(height()).arg(dpr);
    if (key == cacheKey_) return;
    cacheKey_ = key;

    // The card with its text and shadow: static until the palette, state or size changes.
    QImage card = blank(size(), dpr);
    {
        QPainter p(&card);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // Inside this block `card` is the rectangle and hides the image of the same name, which
        // the painter already holds.
        const QRectF card = cardRect();
        if (on) {
            // The card's fill is nearly clear, so its shadow shows only around its edge.
            QPainterPath outside;
            outside.addRect(QRectF(rect()));
            outside = outside.subtracted(continuousRoundedRect(card, 16));
            p.save();
            p.setClipPath(outside);
            const QImage shadow =
                roundedRectShadow(card.size(), 16, 8, withOpacity(c.accentPrimary, 0.25), dpr);
            // Moves the shadow image out by its radius of 8 so it surrounds the card, then 2 down
            // for the drop.
            p.drawImage(card.topLeft() + QPointF(-8, -8 + 2), shadow);
            p.restore();
        }
        paintCard(p, card);
    }
    card_ = card;

    // The rings and the disc are drawn once at rotation 0 and turned as a whole: a circle's
    // angular gradient turned is the same circle with its gradient's start turned.
    for (int i = 0; i < 3; ++i) {
        const Ring r = ring(i, 0, 1);
        // Clear room for the blur to spread into, so it is not cut off square: a blur of 3 gets 8
        // on each side.
        const double margin = r.blur * 2 + 2;
        rings_[size_t(i)] = blank(QSizeF(r.size + 2 * margin, r.size + 2 * margin), dpr);
        QPainter p(&rings_[size_t(i)]);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(r.size / 2 + margin, r.size / 2 + margin);
        // QConicalGradient counts angles counter-clockwise while QPainter turns clockwise, so the
        // start angle is negated to match the turning in `paintEvent`.
        QConicalGradient g(centre, -r.startAngle);
        g.setColorAt(0, withOpacity(c.accentPrimary, 0.6));
        g.setColorAt(1.0 / 3, withOpacity(c.accentSecondary, 0.4));
        g.setColorAt(2.0 / 3, withOpacity(c.accentSecondary, 0.3));
        // Repeats the first colour, which closes the circle without a visible seam.
        g.setColorAt(1, withOpacity(c.accentPrimary, 0.6));
        p.setPen(QPen(QBrush(g), 2));
        p.drawEllipse(centre, r.size / 2 - 1, r.size / 2 - 1);
        // Painting has to end before `blurImage` works on the same pixels. The other blurred
        // layers close their painters by leaving a block.
        p.end();
        // The blur radius is passed in device pixels, so 1.5 at ratio 2 becomes 3.
        blurImage(rings_[size_t(i)], int(std::lround(r.blur * dpr)));
    }
    QImage glow = blank(QSizeF(kIcon + 12, kIcon + 12), dpr);
    {
        QPainter p(&glow);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(kIcon / 2 + 6, kIcon / 2 + 6);
        // The colours run from radius 8 to radius 28, but the circle drawn has radius 22, so it
        // ends at (22 - 8) / 20 = 0.7 of the way, before the glow is fully clear; the blur softens
        // that edge.
        QRadialGradient g(centre, 28, centre, 8);
        g.setColorAt(0, withOpacity(c.accentPrimary, 0.5));
        g.setColorAt(0.5, withOpacity(c.accentSecondary, 0.3));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(centre, kIcon / 2, kIcon / 2);
    }
    blurImage(glow, int(std::lround(3 * dpr)));
    glow_ = glow;
    disc_ = blank(QSizeF(28, 28), dpr);
    {
        QPainter p(&disc_);
        p.setRenderHint(QPainter::Antialiasing);
        QConicalGradient g(QPointF(14, 14), 0);
        g.setColorAt(0, c.accentPrimary);
        g.setColorAt(1.0 / 3, c.accentSecondary);
        g.setColorAt(2.0 / 3, withOpacity(c.accentSecondary, 0.85));
        g.setColorAt(1, c.accentPrimary);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(0, 0, 28, 28));
    }
    discShadow_ = roundedRectShadow(QSizeF(28, 28), 14, 6, withOpacity(c.accentPrimary, 0.6), dpr);
    for (int i = 0; i < kSparkleCount; ++i) {
        // The image is made for the size at phase 0; later changes of size come through the
        // sparkle's `scale` when it is painted.
        const double size = sparkle(i, 0).fontSize;
        QImage& img = sparkles_[size_t(i)];
        img = blank(QSizeF(size * 2, size * 2), dpr);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        icons::draw(p, QRectF(0, 0, size * 2, size * 2), u"sparkle", size * 1.4, Qt::white);
        // From here the white glyph serves as a mask: the gradient fill replaces its colour and
        // keeps its alpha. For a size of 10, the glyph of 14 sits in a box of 20 and the gradient
        // runs from 3 to 17, its full height.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QLinearGradient g(0, size * 0.3, 0, size * 1.7);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, c.accentSecondary);
        p.fillRect(QRectF(0, 0, size * 2, size * 2), g);
    }
    wand_ = blank(QSizeF(24, 24), dpr);
    {
        QPainter p(&wand_);
        p.setRenderHint(QPainter::Antialiasing);
        if (on) {
            // The halo gets an image of its own, so the blur does not touch the sharp wand drawn
            // over it.
            QImage glowOfWand = blank(QSizeF(24, 24), dpr);
            {
                QPainter gp(&glowOfWand);
                icons::draw(gp, QRectF(0, 0, 24, 24), u"wand.and.stars", 13, withOpacity(Qt::white, 0.5));
            }
            blurImage(glowOfWand, int(std::lround(4 * dpr)));
            p.drawImage(QPointF(0, 0), glowOfWand);
        }
        icons::draw(p, QRectF(0, 0, 24, 24), u"wand.and.stars", 13, on ? QColor(Qt::white) : c.textTertiary);
    }
}

void MagicZoomToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double dpr = paintingPixelRatio(p);
    ensureCaches(dpr);
    const ThemeColors& c = theme_.colors();
    const bool on = isChecked();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(isEnabled() ? 1.0 : 0.5);
    p.drawImage(QPointF(0, 0), card_);

    const QRectF card = cardRect();
    // In a widget 80 high this is (10 + 8 + 22, 38) = (40, 38), the space `paintCard` leaves free
    // to the left of the text.
    const QPointF centre(card.left() + kPadLeading + kIcon / 2, card.center().y());
    // Layers with their own opacity multiply by this base, so a disabled card fades evenly: a ring
    // at 0.6 is drawn at 0.3.
    const double opacity = p.opacity();
    if (on) {
        for (int i = 0; i < 3; ++i) {
            const Ring r = ring(i, phases_.gradientRotation, phases_.pulseScale);
            p.setOpacity(opacity * r.opacity);
            drawCentred(p, rings_[size_t(i)], centre, phases_.gradientRotation, r.scale);
        }
        p.setOpacity(opacity);
        drawCentred(p, glow_, centre);
        drawCentred(p, discShadow_, centre);
        drawCentred(p, disc_, centre, phases_.gradientRotation);
        // Drawn live instead of into the disc's image, so its highlight stays at the upper left
        // while the disc turns beneath it.
        QLinearGradient rim(centre - QPointF(14, 14), centre + QPointF(14, 14));
        rim.setColorAt(0, withOpacity(Qt::white, 0.5));
        rim.setColorAt(1, QColor(255, 255, 255, 0));
        p.setPen(QPen(QBrush(rim), 1.5));
        p.setBrush(Qt::NoBrush);
        // Radius 13.25 plus half the 1.5 pen is 14, the disc's own radius, so the rim does not
        // stick out.
        p.drawEllipse(centre, 13.25, 13.25);
        for (int i = 0; i < kSparkleCount; ++i) {
            const Sparkle s = sparkle(i, phases_.sparklePhase);
            p.setOpacity(opacity * std::clamp(s.opacity, 0.0, 1.0));
            drawCentred(p, sparkles_[size_t(i)], centre + s.offset, 0, s.scale);
        }
        p.setOpacity(opacity);
    } else {
        QLinearGradient flat(centre - QPointF(14, 14), centre + QPointF(14, 14));
        flat.setColorAt(0, c.backgroundTertiary);
        flat.setColorAt(1, c.backgroundSecondary);
        p.setPen(QPen(c.buttonOutline, 1.5));
        p.setBrush(flat);
        p.drawEllipse(centre, 13.25, 13.25);
    }
    drawCentred(p, wand_, centre, on ? 8 : 0, on ? 1.1 : 1.0);
}

OverlayMagicZoomToggle::OverlayMagicZoomToggle(ThemeManager& theme, bool isOn, double width, QWidget* parent)
    : QWidget(parent), toggle_(new MagicZoomToggle(theme, isOn, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(toggle_, 0, Qt::AlignHCenter);
    // `width` is that of the visible card; the shadow's margins are added here, so 240 makes the
    // toggle 260 wide.
    toggle_->setFixedWidth(int(std::lround(width + 2 * kShadowMargin)));
    // The toggle took its starting value in its constructor, so that value is not announced.
    connect(toggle_, &QAbstractButton::toggled, this, &OverlayMagicZoomToggle::isOnChanged);
}

bool OverlayMagicZoomToggle::isOn() const {
    return toggle_->isOn();
}

void OverlayMagicZoomToggle::setOn(bool on) {
    // Goes through `setChecked`, which emits nothing if the value is unchanged, so a listener may
    // write the same value back without causing a loop.
    toggle_->setOn(on);
}

} // namespace zavoro::ui::kit
