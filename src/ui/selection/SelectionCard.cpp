/*
 * Builds the pickers' card as a column of widgets and paints the info card's background behind
 * them. The constructor makes all the rows from the content and the caller's callbacks, then fits
 * the card to its layout. Text and symbol are drawn by closures that read the theme's colours at
 * each paint, so a change of theme needs a repaint but no rebuilding. The theme is held by
 * reference and must outlive the card.
 */
#include "ui/selection/SelectionCard.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/InfoBadge.h"
#include "ui/kit/MagicZoomToggle.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::selection {

namespace {

// Room around the column for the info card's shadow (radius 20, 10 down).
constexpr int kShadowMargin = 30;

QWidget* textLine(ui::kit::ThemeManager& theme, const QString& text, QFont font, bool secondary,
                  QWidget* parent) {
    // Long names are cut with an ellipsis at 420 wide; the accessible name below keeps the full
    // text.
    const QFontMetricsF fm(font);
    const QString shown = fm.elidedText(text, Qt::ElideRight, 420);
    auto* w = new PaintedBox(
        QSize(int(std::ceil(fm.horizontalAdvance(shown))) + 2, int(std::ceil(fm.height()))),
        [&theme, shown, font, secondary](QPainter& p, const QRectF& r) {
            p.setFont(font);
            p.setPen(secondary ? theme.colors().textSecondary : theme.colors().textPrimary);
            p.drawText(r, Qt::AlignCenter, shown);
        },
        parent);
    w->setAccessibleName(text);
    return w;
}

} // namespace

SelectionCard::SelectionCard(kit::ThemeManager& theme, const SelectionCardContent& content,
                             SelectionCardParts parts, QWidget* parent)
    : QWidget(parent), theme_(theme) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    // A widget cannot paint outside itself, so the shadow needs this room within the card's own
    // bounds.
    column->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    column->setSpacing(int(content.columnSpacing));

    // A plain container that only lays out its children; paintEvent() draws the card's surface at
    // its geometry.
    auto* info = new QWidget(this);
    info_ = info;
    auto* inner = new QVBoxLayout(info);
    const int pad = int(content.padding);
    inner->setContentsMargins(pad, pad, pad, pad);
    inner->setSpacing(int(content.spacing));
    // Copied out of the content because the closure below paints long after the constructor's
    // reference may have ended.
    const QString symbol = content.symbol;
    const double symbolSize = content.symbolSize;
    const std::optional<QImage> icon = content.icon;
    auto* iconBox =
        new PaintedBox(QSize(48, 48), [&theme, symbol, symbolSize, icon](QPainter& p, const QRectF& r) {
            if (icon) {
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(r, *icon);
                return;
            }
            // The symbol filled with the accent gradient: drawn as a mask, then tinted.
            const double dpr = ui::kit::paintingPixelRatio(p);
            // Sized in device pixels so the symbol stays sharp: 48 × 48 at a ratio of 2 makes a 96
            // × 96 image, still drawn in 48 × 48 coordinates.
            QImage mask(r.size().toSize() * dpr, QImage::Format_ARGB32_Premultiplied);
            mask.setDevicePixelRatio(dpr);
            mask.fill(Qt::transparent);
            {
                // The inner scope ends this painter before the mask is drawn as an image.
                QPainter m(&mask);
                m.setRenderHint(QPainter::Antialiasing);
                ui::kit::icons::draw(m, QRectF(QPointF(), r.size()), symbol, symbolSize, Qt::black);
                // SourceIn keeps the symbol's alpha and replaces its colour, so the black used for
                // drawing never shows; only the gradient within the symbol's shape is left.
                m.setCompositionMode(QPainter::CompositionMode_SourceIn);
                m.fillRect(QRectF(QPointF(), r.size()),
                           accentGradient(theme.colors(), QRectF(QPointF(), r.size())));
            }
            p.drawImage(r.topLeft(), mask);
        });
    iconBox->setAccessibleName(icon ? QStringLiteral("icon") : symbol);
    inner->addWidget(iconBox, 0, Qt::AlignHCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(int(content.nameSpacing));
    names->addWidget(
        textLine(theme, content.title, ui::kit::font(content.titleStyle, QFont::DemiBold), false, info), 0,
        Qt::AlignHCenter);
    if (content.subtitle)
        names->addWidget(
            textLine(theme, *content.subtitle, ui::kit::font(ui::kit::TextStyle::subheadline), true, info), 0,
            Qt::AlignHCenter);
    inner->addLayout(names);

    auto* badges = new QHBoxLayout;
    badges->setSpacing(16);
    // Equal stretches on both sides keep the two badges centred under the name.
    badges->addStretch();
    badges->addWidget(new ui::kit::InfoBadge(theme, QStringLiteral("aspectratio"), content.sizeText, info));
    badges->addWidget(new ui::kit::InfoBadge(theme, QStringLiteral("film"),
                                             QStringLiteral("%1 FPS").arg(content.fps), info));
    badges->addStretch();
    inner->addLayout(badges);
    column->addWidget(info_, 0, Qt::AlignHCenter);

    toggle_ = new ui::kit::OverlayMagicZoomToggle(theme, parts.magicZoomEnabled, 280, this);
    toggle_->setAccessibleName(QStringLiteral("Vuzev Adaz"));
    // An empty function must not be connected: calling it when the switch changes would throw.
    if (parts.onMagicZoomChanged)
        connect(toggle_, &ui::kit::OverlayMagicZoomToggle::isOnChanged, this, parts.onMagicZoomChanged);
    column->addWidget(toggle_, 0, Qt::AlignHCenter);

    if (parts.makeQuickControls) {
        // The factory may return null, for example with nothing to control; then no row is added
        // and quickControls() stays null. Otherwise the widget joins the column and belongs to the
        // card.
        if (QWidget* q = parts.makeQuickControls(this)) {
            quick_ = q;
            column->addWidget(q, 0, Qt::AlignHCenter);
        }
    }
    // Moves the start callback out of the parts, so parts.start must not be used after this.
    start_ = makeStartButton(theme, content.startLook, std::move(parts.start), this);
    column->addWidget(start_, 0, Qt::AlignHCenter);
    column->addWidget(makeHint(theme, this), 0, Qt::AlignHCenter);
    connect(&theme, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
    // Comes after the last row, so that the size takes in the whole column, optional controls
    // included.
    adjustSize();
}

void SelectionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    // The info card is a direct child, so its geometry is already in this widget's coordinates.
    // Parents paint before their children, which puts this surface beneath the icon, names and
    // badges. The shadow's alpha of 77 out of 255 is about 30 %.
    paintCard(p, QRectF(info_->geometry()), 20, ui::kit::withOpacity(c.backgroundPrimary, 0.95),
              c.buttonOutline, ShadowLook{QColor(0, 0, 0, 77), 20, QPointF(0, 10)});
}

} // namespace zavoro::ui::selection
