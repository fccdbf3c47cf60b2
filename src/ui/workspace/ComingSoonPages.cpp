/*
 * Paints two placeholder pages by hand, one animated and one static, with no child widgets. The
 * animated page owns two endless timers that run only while it is shown; each tick turns the
 * timer's clock into an eased value, stores it in a member and asks for a repaint. Painting first
 * measures every block of text, then derives the vertical positions from those sizes, and only
 * then draws from top to bottom. Colours are read from the theme at each paint, so a dark mode
 * change needs no more than an update. The theme is held by reference and has to outlive both
 * pages.
 */
#include "ui/workspace/ComingSoonPages.h"

#include "ui/workspace/WorkspaceControls.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Shadow.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <cmath>

namespace zavoro::ui::workspace {

namespace {

// An ease-in-out run from `from` to `to` over `ms`, back again, forever.
QVariantAnimation* backAndForth(QObject* parent, double from, double to, int ms) {
    // One loop covers both directions, so it lasts twice `ms`: with 2000 the peak comes at 2000
    // and the loop ends at 4000. Start and end value are equal, so the endless repeat has no jump.
    auto* a = new QVariantAnimation(parent);
    a->setDuration(2 * ms);
    a->setStartValue(from);
    a->setEndValue(from);
    a->setKeyValueAt(0.5, to);
    a->setEasingCurve(QEasingCurve::Linear);
    a->setLoopCount(-1);
    return a;
}

// The eased position (0 … 1 … 0) of a back-and-forth run whose linear phase is `t` (0 … 1).
double easedBackAndForth(double t) {
    // Folds the phase into a rise and a fall before easing, so both directions get the full curve.
    // A phase of 0.125 folds to 0.25 and eases to 0.125; 0.25 and 0.75 both fold to 0.5 and give
    // 0.5.
    const double half = t < 0.5 ? t * 2 : (1 - t) * 2;
    return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(half);
}

struct Hint {
    const char* icon;
    const char* title;
};
constexpr Hint kHints[] = {{"person.2", "Teams"}, {"folder", "Projects"}, {"lock.shield", "Secure"}};

// The width is that of the label, but at least the 24 of the icon, plus 16 on either side. The
// height adds up 12 of padding, the icon, a gap of 8, the label and 12 of padding; drawHint()
// places its parts with the same numbers, so the two have to change together.
QSizeF hintSize(const Hint& h) {
    const QFontMetricsF m(ui::kit::font(ui::kit::TextStyle::caption, QFont::Medium));
    return {std::max(24.0, m.horizontalAdvance(QString::fromLatin1(h.title))) + 32, 24 + 8 + m.height() + 24};
}

void drawHint(QPainter& p, const QRectF& r, const Hint& h, const kit::ThemeColors& c) {
    // Half a unit of inset keeps the 1 wide outline inside `r`.
    const QPainterPath shape = ui::kit::continuousRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 12);
    p.fillPath(shape, c.backgroundSecondary);
    p.setPen(QPen(ui::kit::withOpacity(c.buttonOutline, 0.3), 1));
    p.drawPath(shape);
    ui::kit::icons::draw(p, QRectF(r.left(), r.top() + 12, r.width(), 24), QString::fromLatin1(h.icon), 24,
                         c.accentPrimary);
    p.setFont(ui::kit::font(ui::kit::TextStyle::caption, QFont::Medium));
    p.setPen(c.textSecondary);
    p.drawText(QRectF(r.left(), r.top() + 12 + 24 + 8, r.width(), r.height() - 12 - 24 - 8 - 12),
               Qt::AlignCenter, QString::fromLatin1(h.title));
}

} // namespace

WorkspaceComingSoonView::WorkspaceComingSoonView(kit::ThemeManager& theme, QString title, QString subtitle,
                                                 QWidget* parent)
    : QWidget(parent), theme_(theme), title_(std::move(title)), subtitle_(std::move(subtitle)) {
    setObjectName(QStringLiteral("comingSoonPage"));
    setAccessibleName(title_);
    // The timers are only created here; showEvent() starts them.
    pulse_ = backAndForth(this, 0.0, 1.0, 2000);
    glow_ = backAndForth(this, 0.0, 1.0, 3000);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this] {
        // currentTime() keeps counting across loops, so the remainder gives the place within the
        // current one. At 5000 of a 4000 loop the remainder is 1000, the phase 0.25, the eased
        // value 0.5 and the scale 1.025.
        const double t = double(pulse_->currentTime() % pulse_->duration()) / pulse_->duration();
        symbolScale_ = 1.0 + 0.05 * easedBackAndForth(t);
        update();
    });
    connect(glow_, &QVariantAnimation::valueChanged, this, [this] {
        const double t = double(glow_->currentTime() % glow_->duration()) / glow_->duration();
        glowIntensity_ = easedBackAndForth(t);
        update();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

bool WorkspaceComingSoonView::isAnimating() const {
    // Asking one timer is enough, because both are started and stopped together.
    return pulse_->state() == QAbstractAnimation::Running;
}

void WorkspaceComingSoonView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A stopped animation starts again from its beginning, so each return to the page begins with
    // the symbol at its normal size and no glow. Starting one that already runs changes nothing.
    pulse_->start();
    glow_->start();
}

void WorkspaceComingSoonView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Without the stop, the endless loops would go on ticking and asking for repaints behind a
    // hidden page.
    pulse_->stop();
    glow_->stop();
}

void WorkspaceComingSoonView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    const bool compact = isCompact();
    const QRectF page = QRectF(rect());

    // Background with its soft glow.
    p.fillRect(page, c.backgroundPrimary);
    {
        // The disc is centred on the page but the gradient sits a third of the way down, so the
        // light falls from above. On a 1000 by 600 page the disc is 600 across around (500, 300),
        // and the gradient starts at (500, 200) with a radius of 600.
        const double d = std::min(page.width(), page.height());
        QRadialGradient g(QPointF(page.width() / 2, page.height() / 3),
                          0.6 * std::max(page.width(), page.height()));
        g.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, 0.06));
        g.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(page.center().x() - d / 2, page.center().y() - d / 2, d, d));
    }

    const double spacing = compact ? 20 : 32;
    const double innerSpacing = compact ? 10 : 16;
    // The outer limit at 0 covers pages narrower than the 48 of side margins.
    const double textWidth = std::max(0.0, std::min(compact ? 300.0 : 420.0, page.width() - 48));
    QFont headingFont = compact ? ui::kit::font(ui::kit::TextStyle::title3, QFont::DemiBold)
                                : ui::kit::systemFont(22, QFont::DemiBold);
    QFont explanationFont =
        compact ? ui::kit::font(ui::kit::TextStyle::caption) : ui::kit::font(ui::kit::TextStyle::subheadline);
    const QFont badgeFont = ui::kit::systemFont(11, QFont::DemiBold);
    const QFont footFont = ui::kit::font(ui::kit::TextStyle::caption);
    const QFontMetricsF hm(headingFont), em(explanationFont), bm(badgeFont), fm(footFont);

    // The height of 10000 is just room for wrapping. Width and flags equal those of the drawText()
    // call for the heading below, so the measured height fits what is drawn.
    const QRectF headingBox =
        hm.boundingRect(QRectF(0, 0, page.width() - 48, 10000), Qt::AlignHCenter | Qt::TextWordWrap, title_);
    const double lineGap = 4;
    QRectF explanationBox =
        em.boundingRect(QRectF(0, 0, textWidth, 10000), Qt::AlignHCenter | Qt::TextWordWrap, subtitle_);
    // The font metrics know nothing of the extra gap between lines, so the line count is worked
    // out from the measured height and the gaps are added: three lines add 2 * 4 = 8.
    const int lines = std::max(1, int(std::round(explanationBox.height() / em.lineSpacing())));
    explanationBox.setHeight(explanationBox.height() + (lines - 1) * lineGap);
    const double badgeH = bm.height() + 12;
    const double headingGroup =
        badgeH + innerSpacing + headingBox.height() + innerSpacing + explanationBox.height();
    const double iconGroup = 200;
    double hintsH = 0;
    if (!compact)
        for (const Hint& h : kHints)
            hintsH = std::max(hintsH, hintSize(h).height());
    const double footH = fm.height();
    // Has to contain the same terms that are added to `by` at the end of this method; then the
    // footnote ends exactly at the lower edge of the page.
    const double bottomH = (compact ? 0 : 20 + hintsH + spacing) + (compact ? 20 : 40) + footH;
    const double centreH = iconGroup + spacing + headingGroup;
    // Two equal spacers around the icon and heading groups; the hints and footnote at the bottom.
    const double free = std::max(0.0, page.height() - centreH - bottomH - 2 * spacing);
    // In the regular layout with 100 left over, the icon group starts at 50 + 16 = 66. With
    // nothing left over it starts at half a spacing from the top.
    double y = free / 2 + spacing * 0.5;
    const double cx = page.width() / 2;

    // The icon group: glow, disc with its ring, and the pulsing symbol; with a shadow.
    const QRectF iconBox(cx - 100, y, 200, 200);
    {
        const QImage shadow =
            ui::kit::roundedRectShadow(QSizeF(140, 140), 70, 30, ui::kit::withOpacity(c.accentPrimary, 0.3),
                                       ui::kit::paintingPixelRatio(p));
        // Steps back by the same 30 that was passed for the shadow, so the shadow is centred on
        // the disc, and then 10 down.
        p.drawImage(QPointF(cx - 70 - 30, iconBox.center().y() - 70 - 30 + 10), shadow);
        QRadialGradient glow(iconBox.center(), 120);
        // Only the opacity follows the animation; at an intensity of 0 the glow vanishes and the
        // disc with its ring stays.
        glow.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, 0.3 * glowIntensity_));
        glow.setColorAt(0.5, ui::kit::withOpacity(c.accentSecondary, 0.15 * glowIntensity_));
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(iconBox);
        const QRectF disc(cx - 70, iconBox.center().y() - 70, 140, 140);
        QLinearGradient fill(disc.topLeft(), disc.bottomRight());
        fill.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, 0.15));
        fill.setColorAt(1, ui::kit::withOpacity(c.accentSecondary, 0.08));
        p.setBrush(fill);
        p.drawEllipse(disc);
        QLinearGradient ring(disc.topLeft(), disc.bottomRight());
        ring.setColorAt(0, ui::kit::withOpacity(c.accentPrimary, 0.5));
        ring.setColorAt(1, ui::kit::withOpacity(c.accentSecondary, 0.3));
        p.setPen(QPen(QBrush(ring), 2));
        p.setBrush(Qt::NoBrush);
        // An inset of 1 keeps the 2 wide ring within the disc.
        p.drawEllipse(disc.adjusted(1, 1, -1, -1));
        const double symbol = (compact ? 40 : 56) * 1.2;
        QLinearGradient sg(0, 0, 0, symbol);
        sg.setColorAt(0, Qt::white);
        sg.setColorAt(1, c.accentPrimary);
        const QImage glyph =
            gradientSymbol(QStringLiteral("sparkles"), symbol, symbol, sg, ui::kit::paintingPixelRatio(p));
        p.save();
        // The origin moves to the centre before scaling, so the symbol grows evenly in all
        // directions. The saved state keeps the scale away from the badge and texts that follow.
        p.translate(iconBox.center());
        p.scale(symbolScale_, symbolScale_);
        p.drawImage(QPointF(-symbol / 2, -symbol / 2), glyph);
        p.restore();
    }
    y += iconGroup + spacing;

    // Badge, heading and explanation.
    {
        const QString badge = QStringLiteral("COMING SOON");
        const double bw = bm.horizontalAdvance(badge) + 32;
        const QRectF b(cx - bw / 2, y, bw, badgeH);
        const QImage shadow =
            ui::kit::roundedRectShadow(b.size(), badgeH / 2, 8, ui::kit::withOpacity(c.accentPrimary, 0.4),
                                       ui::kit::paintingPixelRatio(p));
        p.drawImage(b.topLeft() + QPointF(-8, -8 + 4), shadow);
        QLinearGradient g(b.topLeft(), b.topRight());
        g.setColorAt(0, c.accentPrimary);
        g.setColorAt(1, c.accentSecondary);
        p.fillPath(ui::kit::continuousRoundedRect(b, badgeH / 2), g);
        p.setFont(badgeFont);
        p.setPen(QColor(255, 255, 255, 230));
        p.drawText(b, Qt::AlignCenter, badge);
        y += badgeH + innerSpacing;
        p.setFont(headingFont);
        p.setPen(c.textPrimary);
        p.drawText(QRectF(24, y, page.width() - 48, headingBox.height()), Qt::AlignHCenter | Qt::TextWordWrap,
                   title_);
        y += headingBox.height() + innerSpacing;
        p.setFont(explanationFont);
        p.setPen(c.textSecondary);
        // Lines with 4 of extra spacing.
        QStringList words = subtitle_.split(QLatin1Char(' '));
        QString line;
        double ly = y;
        // Draws the collected words as one centred line, moves down by a line plus the extra gap
        // and empties the line for the next words.
        auto flush = [&] {
            p.drawText(QRectF(cx - textWidth / 2, ly, textWidth, em.height()), Qt::AlignHCenter, line);
            ly += em.lineSpacing() + lineGap;
            line.clear();
        };
        for (const QString& w : words) {
            const QString candidate = line.isEmpty() ? w : line + QLatin1Char(' ') + w;
            // Breaks before the word that would not fit. The test for an empty line lets a single
            // word wider than the column stand on a line of its own instead of first writing out a
            // blank one.
            if (!line.isEmpty() && em.horizontalAdvance(candidate) > textWidth) {
                flush();
                line = w;
            } else {
                line = candidate;
            }
        }
        // The last line is never followed by a word that pushes it out, so it is written here; an
        // empty subtitle draws nothing.
        if (!line.isEmpty()) flush();
    }

    // At the bottom: the hint row (regular only) and the footnote.
    double by = page.height() - bottomH;
    if (!compact) {
        by += spacing + 20;
        double total = 0;
        for (const Hint& h : kHints)
            total += hintSize(h).width();
        // Two gaps between three hints; the factor has to follow the number of entries in kHints.
        total += 24 * 2;
        double x = cx - total / 2;
        for (const Hint& h : kHints) {
            const QSizeF s = hintSize(h);
            drawHint(p, QRectF(x, by + (hintsH - s.height()) / 2, s.width(), s.height()), h, c);
            x += s.width() + 24;
        }
        by += hintsH;
    }
    by += compact ? 20 : 40;
    p.setFont(footFont);
    p.setPen(c.textTertiary);
    p.drawText(QRectF(0, by, page.width(), footH), Qt::AlignHCenter,
               QStringLiteral("We're working hard to bring you this feature"));
}

SharedContentView::SharedContentView(kit::ThemeManager& theme, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    setObjectName(QStringLiteral("sharedPage"));
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

void SharedContentView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    const QFont f = ui::kit::font(ui::kit::TextStyle::title3);
    const double th = QFontMetricsF(f).height();
    // Symbol, gap and text are centred as one block. With a text height of 20 the block is 94, so
    // in a page 494 high it starts at 247 - 47 = 200.
    const double total = 58 + 16 + th;
    const double y = height() / 2.0 - total / 2;
    ui::kit::icons::draw(p, QRectF(0, y, width(), 58), u"person.2.fill", 58, c.textTertiary);
    p.setFont(f);
    p.setPen(c.textSecondary);
    p.drawText(QRectF(0, y + 58 + 16, width(), th), Qt::AlignHCenter,
               QStringLiteral("Shared recordings will appear here"));
}

} // namespace zavoro::ui::workspace
