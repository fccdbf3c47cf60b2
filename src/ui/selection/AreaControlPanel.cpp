/*
 * Builds the bar under the picked rectangle and paints its card. The dropdown and the selection
 * state are wired in a circle: a menu choice goes out as chosen() into
 * AreaSelectionState::setAspectRatio(), and the state's changed() brings the preset back through
 * setSelectedRatio(). The panel widget is larger than the visible bar, since it also holds the
 * hint and a transparent margin for the shadow; barRect() gives the card alone.
 */
#include "ui/selection/AreaControlPanel.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Icons.h"
#include "ui/kit/MagicZoomToggle.h"
#include "ui/kit/MenuLook.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"
#include "ui/selection/AreaSelectionState.h"
#include "ui/selection/SelectionLook.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::selection {

namespace {
constexpr double kPanelRadius = 16;
// A radius of 16 moved down by 8 reaches 24 below the card, exactly what kShadowMargin leaves.
// Raise them together, or the shadow is cut off at the widget's edge.
constexpr double kShadowRadius = 16;
constexpr QPointF kShadowOffset{0, 8};
// Room around the bar's card for its shadow.
constexpr int kShadowMargin = 24;

QFont labelFont() {
    return ui::kit::font(ui::kit::TextStyle::subheadline, QFont::Medium);
}
} // namespace

AspectRatioDropdown::AspectRatioDropdown(kit::ThemeManager& theme, AspectRatio selected, QWidget* parent)
    : QToolButton(parent), theme_(theme), selected_(selected) {
    setPopupMode(QToolButton::InstantPopup);
    setMenu(new QMenu(this));
    setAccessibleName(QStringLiteral("Aspect ratio"));
    setCursor(Qt::PointingHandCursor);
    rebuildMenu();
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] {
        rebuildMenu(); // the symbols in the new text colour
        update();
    });
}

void AspectRatioDropdown::setSelectedRatio(AspectRatio ratio) {
    // The panel calls this on every changed() of the state, so an unchanged ratio returns before
    // the menu is rebuilt.
    if (ratio == selected_) return;
    selected_ = ratio;
    rebuildMenu();
    // The name's width is part of sizeHint(), so the layout has to ask for it again.
    updateGeometry();
    update();
}

void AspectRatioDropdown::rebuildMenu() {
    QMenu* m = menu();
    // QMenu::clear() also deletes the old actions the menu owns, and their connections go with
    // them.
    m->clear();
    for (AspectRatio r : kAllAspectRatios) {
        QAction* a =
            m->addAction(ui::kit::menuSymbol(symbolName(r), theme_.colors().textPrimary), rawValue(r));
        a->setData(rawValue(r));
        a->setCheckable(true);
        a->setChecked(r == selected_);
        // A choice is only announced; selected_ changes when setSelectedRatio() is called.
        connect(a, &QAction::triggered, this, [this, r] { emit chosen(r); });
    }
}

QSize AspectRatioDropdown::sizeHint() const {
    const QFontMetricsF fm(labelFont());
    // Padding 14, symbol 14, gap 8, name, gap 8, chevron 10, padding 14: a name 30 wide gives 98.
    // paintEvent() steps through the same numbers, so change both together.
    const double w = 14 + 14 + 8 + fm.horizontalAdvance(rawValue(selected_)) + 8 + 10 + 14;
    const double h = 10 + std::max(14.0, fm.height()) + 10;
    return QSize(int(std::ceil(w)), int(std::ceil(h)));
}

void AspectRatioDropdown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    // Half a unit inward keeps the outline, 1 wide and centred on the path, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath path = ui::kit::continuousRoundedRect(r, 10);
    p.fillPath(path, c.backgroundTertiary);
    p.strokePath(path, QPen(c.buttonOutline, 1));
    const QFontMetricsF fm(labelFont());
    double x = 14;
    ui::kit::icons::draw(p, QRectF(x, 0, 14, height()), symbolName(selected_), 14, c.textPrimary);
    x += 14 + 8;
    p.setFont(labelFont());
    p.setPen(c.textPrimary);
    const double tw = fm.horizontalAdvance(rawValue(selected_));
    // The extra 1 leaves room for rounding, since drawText() clips to its rectangle.
    p.drawText(QRectF(x, 0, tw + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, rawValue(selected_));
    x += tw + 8;
    ui::kit::icons::draw(p, QRectF(x, 0, 10, height()), u"chevron.down", 10, c.textPrimary);
}

AreaControlPanel::AreaControlPanel(kit::ThemeManager& theme, AreaSelectionState& state, Parts parts,
                                   QWidget* parent)
    : QWidget(parent), theme_(theme) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    column->setSpacing(16);

    bar_ = new QWidget(this);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(16);
    auto divider = [this, row] {
        // Made without a parent: adding it to the row hands it to bar_, so it is destroyed with
        // the panel whose theme its painter reads.
        auto* d = new PaintedBox(QSize(1, 32), [this](QPainter& p, const QRectF& r) {
            p.fillRect(r, theme_.colors().buttonOutline);
        });
        d->setAccessibleName(QStringLiteral("divider"));
        row->addWidget(d, 0, Qt::AlignVCenter);
    };

    dropdown_ = new AspectRatioDropdown(theme, state.selectedAspectRatio());
    row->addWidget(dropdown_, 0, Qt::AlignVCenter);
    connect(dropdown_, &AspectRatioDropdown::chosen, &state, &AreaSelectionState::setAspectRatio);
    connect(&state, &AreaSelectionState::changed, dropdown_,
            [this, &state] { dropdown_->setSelectedRatio(state.selectedAspectRatio()); });
    divider();
    toggle_ = new ui::kit::OverlayMagicZoomToggle(theme, parts.magicZoomEnabled, 260);
    toggle_->setAccessibleName(QStringLiteral("Vuzev Adaz"));
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    if (parts.onMagicZoomChanged)
        connect(toggle_, &ui::kit::OverlayMagicZoomToggle::isOnChanged, this, parts.onMagicZoomChanged);
    // A missing factory and one that returns null both leave out the block together with its two
    // dividers.
    if (QWidget* quick = parts.makeQuickControls ? parts.makeQuickControls(bar_) : nullptr) {
        divider();
        row->addWidget(quick, 0, Qt::AlignVCenter);
        divider();
    }
    StartButtonLook look;
    look.dotSize = 10;
    look.spacing = 8;
    look.textStyle = ui::kit::TextStyle::subheadline;
    look.weight = QFont::DemiBold;
    look.padding = QMarginsF(20, 10, 20, 10);
    look.cornerRadius = 20;
    look.shadow = ShadowLook{QColor(), 8, QPointF(0, 2)};
    // parts.start is moved away here and must not be used further down.
    start_ = makeStartButton(theme, look, std::move(parts.start), nullptr);
    row->addWidget(start_, 0, Qt::AlignVCenter);
    column->addWidget(bar_, 0, Qt::AlignHCenter);
    column->addWidget(makeHint(theme, this), 0, Qt::AlignHCenter);
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
    adjustSize();
}

QRectF AreaControlPanel::barRect() const {
    return QRectF(bar_->geometry());
}

QStringList AreaControlPanel::barItems() const {
    QStringList items;
    auto* row = bar_->layout();
    // Layout items that hold no widget are skipped; a widget without an accessible name adds an
    // empty string.
    for (int i = 0; i < row->count(); ++i)
        if (QWidget* w = row->itemAt(i)->widget()) items << w->accessibleName();
    return items;
}

void AreaControlPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const kit::ThemeColors& c = theme_.colors();
    // Painted by the panel and not by bar_, because a child widget cannot paint outside its own
    // rectangle, where the shadow falls.
    paintCard(p, barRect(), kPanelRadius, ui::kit::withOpacity(c.backgroundPrimary, 0.95), c.buttonOutline,
              ShadowLook{QColor(0, 0, 0, 77), kShadowRadius, kShadowOffset});
}

} // namespace zavoro::ui::selection
