/*
 * Paints a field with an optional symbol, an elided title and a chevron, and opens a menu at least
 * as wide as itself. The base class holds the look and the menu's width; SimpleDropdownSelector
 * fills that menu from a list of values and labels. Choosing an entry stores the value, refreshes
 * title and symbol through the base setters, and then emits selectedWritten. Values set from code
 * refresh the field without that signal.
 */
#include "ui/kit/DropdownSelector.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace zavoro::ui::kit {

namespace {
constexpr double kPad = 10, kSpacing = 6, kChevron = 10;

QFont fieldFont() {
    return systemFont(13);
}
} // namespace

DropdownSelector::DropdownSelector(ThemeManager& theme, std::optional<QString> symbol, QString title,
                                   QWidget* parent)
    : QToolButton(parent), theme_(theme), symbol_(std::move(symbol)), title_(std::move(title)) {
    setPopupMode(QToolButton::InstantPopup);
    // QToolButton does not take ownership of its menu, so the parent given here is what deletes
    // it.
    setMenu(new QMenu(this));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    nameAfterTitle();
    setFocusPolicy(Qt::StrongFocus);
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, qOverload<>(&QWidget::update));
}

// The list under the field is never narrower than the field: set on every press and key
// before the button opens its menu, and when a menu about to show belongs to the field.
void DropdownSelector::fitMenu() {
    QMenu* list = menu();
    if (!list) return;
    list->setMinimumWidth(width());
    // The mark on the menu keeps repeated events from adding a second connection. A menu set later
    // has no mark and gets its own, and the check inside the slot leaves a replaced menu's width
    // alone.
    if (list->property("zavoroFitsField").toBool()) return;
    list->setProperty("zavoroFitsField", true);
    connect(list, &QMenu::aboutToShow, this, [this, list] {
        if (menu() == list) list->setMinimumWidth(width());
    });
}

bool DropdownSelector::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Resize:
    case QEvent::Show:
        // Runs before the base class handles the event, since with InstantPopup that handling
        // opens the menu. Show and Resize are included so the width is also right for a menu
        // opened without a press or key.
        fitMenu();
        break;
    default:
        break;
    }
    return QToolButton::event(e);
}

void DropdownSelector::setSymbol(std::optional<QString> symbol) {
    symbol_ = std::move(symbol);
    updateGeometry();
    update();
}

void DropdownSelector::nameAfterTitle() {
    // The title (the value chosen) names the field unless its maker named it after what it
    // chooses ("Frame Rate"); it describes the field either way.
    if (accessibleName().isEmpty() || accessibleName() == titleName_) {
        // Kept to tell a name taken from the title from one set by the maker when the title next
        // changes.
        titleName_ = title_;
        setAccessibleName(title_);
    }
    setAccessibleDescription(title_);
}

void DropdownSelector::setTitle(QString title) {
    title_ = std::move(title);
    nameAfterTitle();
    updateGeometry();
    update();
}

QRectF DropdownSelector::symbolRect() const {
    if (!symbol_) return {};
    // Needs a font sized in pixels: QFont::pixelSize() returns -1 for one sized in points.
    const double size = fieldFont().pixelSize();
    return {kPad, (height() - size) / 2.0, size, size};
}

QRectF DropdownSelector::chevronRect() const {
    return {width() - kPad - kChevron, (height() - kChevron) / 2.0, kChevron, kChevron};
}

QRectF DropdownSelector::titleRect() const {
    const double left = symbol_ ? symbolRect().right() + kSpacing : kPad;
    // Without a symbol, a field 200 wide has its chevron at 180, so the title runs from 10 to 174.
    // A field too narrow gives a width of 0, not a negative one.
    const double right = chevronRect().left() - kSpacing;
    return {left, kPad, std::max(0.0, right - left), height() - 2 * kPad};
}

QSize DropdownSelector::sizeHint() const {
    const QFontMetricsF fm(fieldFont());
    const double symbol = symbol_ ? fieldFont().pixelSize() + kSpacing : 0;
    // Adds up the same parts titleRect subtracts, so at this width the title fits without eliding.
    const double w = 2 * kPad + symbol + fm.horizontalAdvance(title_) + kSpacing + kChevron;
    return {int(std::ceil(w)), int(std::ceil(2 * kPad + fm.height()))};
}

QSize DropdownSelector::minimumSizeHint() const {
    // Room for the padding and the chevron alone, 30 wide; the title elides as the field shrinks
    // towards it.
    return {int(2 * kPad + kChevron), sizeHint().height()};
}

void DropdownSelector::paintEvent(QPaintEvent*) {
    const ThemeColors& p = theme_.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillPath(continuousRoundedRect(QRectF(rect()), 8), p.backgroundPrimary);
    if (symbol_) {
        const QRectF r = symbolRect();
        icons::draw(painter, r.adjusted(-3, -3, 3, 3), *symbol_, r.width(), p.accentPrimary);
    }
    painter.setFont(fieldFont());
    painter.setPen(p.textPrimary);
    const QRectF t = titleRect();
    painter.drawText(t, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(fieldFont()).elidedText(title_, Qt::ElideRight, t.width()));
    icons::draw(painter, chevronRect().adjusted(-3, -3, 3, 3), u"chevron.up.chevron.down", kChevron,
                p.textTertiary);
}

SimpleDropdownSelector::SimpleDropdownSelector(ThemeManager& theme, std::vector<QVariant> options,
                                               QVariant selected, Labels labels, QWidget* parent)
    : DropdownSelector(theme, std::nullopt, QString(), parent), options_(std::move(options)),
      selected_(std::move(selected)), labels_(std::move(labels)) {
    // The base constructor has already created the menu this fills; the empty title passed to it
    // is replaced by refresh().
    fillMenu();
    refresh();
}

void SimpleDropdownSelector::setSelected(QVariant value) {
    selected_ = std::move(value);
    refresh();
}

// Leaves selected_ as it is, even if the new options lack it; the field then still shows that
// value's label.
void SimpleDropdownSelector::setOptions(std::vector<QVariant> options) {
    options_ = std::move(options);
    // Later, not now: this may run from one of these actions' own triggered signal.
    for (QAction* action : menu()->actions()) {
        // Taken out at once so old entries do not mix with the new ones. actions() returns a copy
        // of the list, so removing during the loop does not disturb it.
        menu()->removeAction(action);
        action->deleteLater();
    }
    fillMenu();
    refresh();
}

void SimpleDropdownSelector::fillMenu() {
    for (const QVariant& option : options_) {
        QString text = labels_.title ? labels_.title(option) : option.toString();
        if (labels_.subtitle) {
            const QString sub = labels_.subtitle(option);
            // A title "30 fps" with the subtitle "Smooth" reads "30 fps  ·  Smooth"; an empty
            // subtitle adds no separator.
            if (!sub.isEmpty()) text += QStringLiteral("  ·  ") + sub;
        }
        QAction* action = menu()->addAction(text);
        if (labels_.symbol) {
            QPixmap glyph(32, 32);
            glyph.fill(Qt::transparent);
            {
                // The inner block ends the painter before the pixmap is copied into the icon.
                QPainter gp(&glyph);
                gp.setRenderHint(QPainter::Antialiasing);
                icons::draw(gp, QRectF(0, 0, 32, 32), labels_.symbol(option), 24,
                            palette().color(QPalette::Text));
            }
            action->setIcon(QIcon(glyph));
        }
        // The option is captured by value, because setOptions replaces the vector the loop's
        // reference points into. The field is refreshed before the signal, so a slot finds it
        // already showing the choice; picking the current option again also emits.
        connect(action, &QAction::triggered, this, [this, option] {
            selected_ = option;
            refresh();
            emit selectedWritten(option);
        });
    }
}

void SimpleDropdownSelector::refresh() {
    // Without a title function the value's own text is shown. setTitle also updates the accessible
    // name and description.
    setTitle(labels_.title ? labels_.title(selected_) : selected_.toString());
    setSymbol(labels_.symbol ? std::optional<QString>(labels_.symbol(selected_)) : std::nullopt);
}

} // namespace zavoro::ui::kit
