/*
 * Gives menus, plain tool tips and dialogs the theme's colours across the application. One proxy
 * style draws menu entries and the tips' panel, taking its colours from the palette in the style
 * option, so a change of theme needs new palettes but no new style. Class palettes go through
 * `setClassPalette`, which records them so `setApplicationPalette` can give them again. The follow
 * functions need a live QApplication; they apply the current colours at once and again on each
 * `isDarkModeChanged`.
 */
#include "ui/kit/MenuLook.h"

#include "ui/kit/Icons.h"
#include "ui/kit/Motion.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QToolTip>
#include <QWidget>

#include <cmath>
#include <map>

namespace zavoro::ui::kit {

namespace {

// Sends the windows of `className` the news of their class's new palette: Qt passes it on to
// child widgets only, and menus and dialogs are windows of their own.
void tellWindows(const char* className) {
    // `sendEvent` delivers before it returns, so one event on the stack can serve the whole loop.
    QEvent changed(QEvent::ApplicationPaletteChange);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits(className)) QCoreApplication::sendEvent(window, &changed);
}

// The palettes given to classes of windows here. Setting the application's palette drops
// every class palette, so they are given again each time it is set.
std::map<QByteArray, QPalette>& classPalettes() {
    static std::map<QByteArray, QPalette> palettes;
    return palettes;
}

void setClassPalette(const char* className, const QPalette& palette) {
    // Recorded as well as set; a class palette given straight to QApplication would be lost at the
    // next `setApplicationPalette`.
    classPalettes()[QByteArray(className)] = palette;
    QApplication::setPalette(palette, className);
    tellWindows(className);
}

// The application's palette, keeping the class palettes given here.
void setApplicationPalette(const QPalette& palette) {
    QApplication::setPalette(palette);
    for (const auto& [className, classPalette] : classPalettes()) {
        QApplication::setPalette(classPalette, className.constData());
        tellWindows(className.constData());
    }
}

void applyToMenus(const ThemeManager& theme) {
    setClassPalette("QMenu", menuPalette(theme.colors()));
    QApplication::setFont(systemFont(13), "QMenu");
}

// False for a null widget as well, so drawing without a widget falls through to the base style.
bool isMenu(const QWidget* widget) {
    return qobject_cast<const QMenu*>(widget) != nullptr;
}

// The title before a tab and the shortcut after it.
std::pair<QString, QString> titleAndShortcut(const QString& text) {
    // Splits at the first tab: "Copy\tCtrl+C" gives "Copy" and "Ctrl+C". Without a tab the
    // shortcut is empty.
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0) return {text, {}};
    return {text.left(tab), text.mid(tab + 1)};
}

// Makes a new instance of the current style instead of wrapping the live one: a proxy style owns
// its base, and QApplication deletes its old style when another is set. A name the factory cannot
// make falls back to fusion.
QStyle* applicationBaseStyle() {
    const QString name = QApplication::style() ? QApplication::style()->name() : QStringLiteral("fusion");
    QStyle* base = QStyleFactory::create(name);
    return base ? base : QStyleFactory::create(QStringLiteral("fusion"));
}

} // namespace

QPalette menuPalette(const ThemeColors& c) {
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, c.backgroundSecondary);
        p.setColor(group, QPalette::Base, c.backgroundSecondary);
        p.setColor(group, QPalette::Button, c.backgroundSecondary);
        p.setColor(group, QPalette::Highlight, c.backgroundTertiary);
        p.setColor(group, QPalette::HighlightedText, c.textPrimary);
        // `drawControl` uses the disabled text colour for shortcuts too, so a change here shows on
        // enabled entries.
        const QColor text = group == QPalette::Disabled ? c.textTertiary : c.textPrimary;
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
        // The four bevel roles share one colour, so a base style that draws raised edges from them
        // gives a flat outline. `MenuStyle` reads Mid for its outline and separators.
        p.setColor(group, QPalette::Light, c.buttonOutline);
        p.setColor(group, QPalette::Mid, c.buttonOutline);
        p.setColor(group, QPalette::Dark, c.buttonOutline);
        p.setColor(group, QPalette::Shadow, c.buttonOutline);
    }
    return p;
}

MenuStyle::MenuStyle() : QProxyStyle(applicationBaseStyle()) {}

void MenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if ((element == PE_PanelMenu || element == PE_FrameMenu) && isMenu(widget)) {
        // The panel: the menu's fill inside a one-point outline.
        if (element == PE_PanelMenu) painter->fillRect(option->rect, option->palette.color(QPalette::Window));
        painter->save();
        painter->setPen(option->palette.color(QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        // A one-wide pen is centred on its path, so the half-point inset puts the line on whole
        // pixels: a rectangle 100 wide gets its edges at 0.5 and 99.5.
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    if (element == PE_PanelTipLabel) {
        // A plain tool tip: the fixed tooltips' fill inside a faint edge of its text colour,
        // not the toolkit's frame drawn in the text colour itself.
        const QColor fill = option->palette.color(QPalette::ToolTipBase);
        painter->fillRect(option->rect, fill);
        painter->save();
        painter->setPen(blendColors(fill, option->palette.color(QPalette::ToolTipText), kToolTipEdge));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void MenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    // The cast gives null for an option of another kind, which the test below hands to the base
    // style.
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (element == CE_MenuEmptyArea && isMenu(widget)) {
        painter->fillRect(option->rect, option->palette.color(QPalette::Window));
        return;
    }
    if (element != CE_MenuItem || !item || !isMenu(widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QPalette& palette = item->palette;
    const QRect r = item->rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // Each entry repaints its own background, which also clears a highlight left from before.
    painter->fillRect(r, palette.color(QPalette::Window));
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // The line stops 6 short of either side: an entry 200 wide gets a line of 188.
        painter->fillRect(QRect(r.left() + 6, r.top() + r.height() / 2, r.width() - 12, 1),
                          palette.color(QPalette::Mid));
        painter->restore();
        return;
    }
    // Other kinds, such as scrollers and tear-off handles, get the background and nothing more.
    if (item->menuItemType != QStyleOptionMenuItem::Normal &&
        item->menuItemType != QStyleOptionMenuItem::SubMenu &&
        item->menuItemType != QStyleOptionMenuItem::DefaultItem) {
        painter->restore();
        return;
    }
    const bool enabled = item->state & State_Enabled;
    // A disabled entry is not highlighted even when the menu reports it as selected.
    const bool selected = enabled && (item->state & State_Selected);
    if (selected)
        painter->fillPath(continuousRoundedRect(QRectF(r).adjusted(0, 1, 0, -1), 4),
                          palette.color(QPalette::Highlight));
    const QColor text = !enabled   ? palette.color(QPalette::Disabled, QPalette::Text)
                        : selected ? palette.color(QPalette::HighlightedText)
                                   : palette.color(QPalette::Text);
    int left = r.left() + kPad;
    // `QRect::right()` is the last column inside the rectangle, so 1 is added to get the true
    // edge: 199 becomes 200 for a width of 200 from 0.
    int right = r.right() + 1 - kPad;
    // The symbol column, when any entry of the menu has a symbol.
    if (item->maxIconWidth > 0) {
        if (!item->icon.isNull()) {
            const QRect box(left, r.top() + (r.height() - kSymbol) / 2, kSymbol, kSymbol);
            item->icon.paint(painter, box, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
        }
        // Moves past the column even when this entry has no icon, so titles line up through the
        // menu.
        left += kSymbol + kPad;
    }
    // The trailing column: the current entry's check mark, or a submenu's chevron.
    const QRectF trailing(right - kCheck, r.top(), kCheck, r.height());
    // A submenu's chevron wins over a check mark, as both use the same column.
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        icons::draw(*painter, trailing, u"chevron.right", kCheck, text);
        right -= kCheck + kPad;
    } else if (item->menuHasCheckableItems) {
        if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked)
            icons::draw(*painter, trailing, u"checkmark", kCheck, text);
        // The column stays reserved for unchecked entries, so shortcuts end at the same place with
        // or without a mark.
        right -= kCheck + kPad;
    }
    const auto [title, shortcut] = titleAndShortcut(item->text);
    painter->setFont(item->font);
    const QFontMetricsF metrics(item->font);
    const QRect textBox(left, r.top(), std::max(0, right - left), r.height());
    if (!shortcut.isEmpty()) {
        // Shortcuts stay muted even on a highlighted entry; for a disabled entry `text` already is
        // that muted colour.
        painter->setPen(enabled ? palette.color(QPalette::Disabled, QPalette::Text) : text);
        painter->drawText(textBox, Qt::AlignRight | Qt::AlignVCenter, shortcut);
    }
    painter->setPen(text);
    // The title yields to the shortcut. In a box 180 wide with a shortcut of 50, it has 130 less
    // two `kPad`, and is shortened with an ellipsis beyond that. The clamp below keeps a very
    // narrow menu from passing a negative width.
    const double titleRoom =
        textBox.width() - (shortcut.isEmpty() ? 0 : metrics.horizontalAdvance(shortcut) + 2 * kPad);
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextHideMnemonic,
                      metrics.elidedText(title, Qt::ElideRight, std::max(0.0, titleRoom)));
    painter->restore();
}

// Must reserve at least what `drawControl` takes for the same entry, or titles are shortened in a
// menu at its natural width. A column added in one method has to be added in the other.
QSize MenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                  const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item || !isMenu(widget))
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) return {size.width(), kSeparatorHeight};
    const QFontMetricsF metrics(item->font);
    const auto [title, shortcut] = titleAndShortcut(item->text);
    // The width is rounded up and given 1 more, so rounding cannot trigger the ellipsis.
    int width = kPad + int(std::ceil(metrics.horizontalAdvance(title))) + 1 + kPad;
    if (item->maxIconWidth > 0) width += kSymbol + kPad;
    // The trailing column, a little apart from the longest title.
    if (item->menuHasCheckableItems || item->menuItemType == QStyleOptionMenuItem::SubMenu)
        width += kCheck + 2 * kPad;
    if (!shortcut.isEmpty()) width += 2 * kPad; // the menu adds the shortcut's own width
    // Leaves 6 around the text's height but keeps to the minimum: a font 15.4 high asks for 16 + 6
    // = 22, used only if `kItemHeight` is less.
    return {width, std::max(kItemHeight, int(std::ceil(metrics.height())) + 6)};
}

int MenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    if (isMenu(widget)) {
        switch (metric) {
        case PM_MenuPanelWidth:
            // Matches the one-point outline that `drawPrimitive` paints, so entries begin inside
            // it.
            return 1;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 4;
        case PM_SmallIconSize:
            return kSymbol;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

// The colour is fixed in the pixmaps, so an icon made under one theme keeps it until the caller
// makes a new one.
QIcon menuSymbol(const QString& symbol, const QColor& color) {
    QIcon icon;
    // One pixmap for ordinary screens and one with twice the pixels, so QIcon need not enlarge the
    // small one on dense displays.
    for (int scale : {1, 2}) {
        QPixmap pixmap(MenuStyle::kSymbol * scale, MenuStyle::kSymbol * scale);
        // Set before painting, so both passes draw with the same logical coordinates and differ
        // only in sharpness.
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::TextAntialiasing);
        icons::draw(p, QRectF(0, 0, MenuStyle::kSymbol, MenuStyle::kSymbol), symbol, 14, color);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void followThemeInMenus(ThemeManager& theme) {
    // Installed only if the application's style is not already a MenuStyle, so calling several
    // follow functions does not wrap one proxy in another. QApplication takes ownership.
    if (!qobject_cast<MenuStyle*>(QApplication::style())) QApplication::setStyle(new MenuStyle);
    applyToMenus(theme);
    // Each call adds another connection, so one call per theme is enough. The lambda holds a
    // reference to the theme, but Qt drops the connection when its sender is destroyed.
    QObject::connect(&theme, &ThemeManager::isDarkModeChanged, qApp, [&theme] { applyToMenus(theme); });
}

QPalette toolTipPalette(const ThemeColors& c) {
    // Starts from the palette tips have now, so roles not set below keep their values.
    QPalette p = QToolTip::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::ToolTipBase, c.backgroundTertiary);
        p.setColor(group, QPalette::ToolTipText, c.textPrimary);
        p.setColor(group, QPalette::Window, c.backgroundTertiary);
        p.setColor(group, QPalette::WindowText, c.textPrimary);
    }
    return p;
}

void followThemeInToolTips(ThemeManager& theme) {
    if (!qobject_cast<MenuStyle*>(QApplication::style())) QApplication::setStyle(new MenuStyle);
    const auto apply = [&theme] {
        const QPalette tips = toolTipPalette(theme.colors());
        QToolTip::setPalette(tips);
        QToolTip::setFont(systemFont(11, QFont::Medium));
        // A tip whose palette is made afresh from the application's (under a style sheet) gets
        // the same colours.
        QPalette app = QApplication::palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            for (QPalette::ColorRole role : {QPalette::ToolTipBase, QPalette::ToolTipText})
                app.setColor(group, role, tips.color(group, role));
        // Skipped when nothing differs, since setting the application's palette sends changes
        // through the widgets. It must go through `setApplicationPalette`: a direct call to
        // QApplication would drop the menu and dialog palettes.
        if (app != QApplication::palette()) setApplicationPalette(app);
    };
    apply();
    QObject::connect(&theme, &ThemeManager::isDarkModeChanged, qApp, apply);
}

QPalette dialogPalette(const ThemeColors& c) {
    QPalette p;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? c.textTertiary : c.textPrimary;
        p.setColor(group, QPalette::Window, c.backgroundPrimary);
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Base, c.backgroundSecondary);
        p.setColor(group, QPalette::AlternateBase, c.backgroundTertiary);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::PlaceholderText, c.textTertiary);
        p.setColor(group, QPalette::Button, c.backgroundTertiary);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, c.textPrimary);
        // In a disabled field the selection turns grey with muted text, so the accent marks only
        // selections in live controls.
        p.setColor(group, QPalette::Highlight, disabled ? c.backgroundTertiary : c.accentPrimary);
        p.setColor(group, QPalette::HighlightedText, disabled ? c.textTertiary : QColor(Qt::white));
        p.setColor(group, QPalette::Link, c.accentPrimary);
        p.setColor(group, QPalette::LinkVisited, c.accentSecondary);
        p.setColor(group, QPalette::ToolTipBase, c.backgroundTertiary);
        p.setColor(group, QPalette::ToolTipText, c.textPrimary);
        p.setColor(group, QPalette::Light, c.backgroundTertiary);
        p.setColor(group, QPalette::Midlight, c.backgroundTertiary);
        p.setColor(group, QPalette::Mid, c.buttonOutline);
        p.setColor(group, QPalette::Dark, c.buttonOutline);
        p.setColor(group, QPalette::Shadow, c.buttonOutline);
    }
    return p;
}

void followThemeInDialogs(ThemeManager& theme) {
    const auto apply = [&theme] { setClassPalette("QDialog", dialogPalette(theme.colors())); };
    apply();
    QObject::connect(&theme, &ThemeManager::isDarkModeChanged, qApp, apply);
}

// Menus come first, so their palette is on record when the tool tips reset the application's
// palette and it is given again. On a theme change the slots run in this same order: the tips'
// step may briefly replay the old dialog palette, and the dialogs' slot, coming last, replaces it.
void followThemeInPopups(ThemeManager& theme) {
    followThemeInMenus(theme);
    followThemeInToolTips(theme);
    followThemeInDialogs(theme);
}

} // namespace zavoro::ui::kit
