#pragma once
// Qt's own pop-ups and dialogs in the theme's colours and the kit's font, for the whole
// application, following each change of the theme: the menus (context menus, the menus of
// buttons and dropdowns; a menu with a style sheet of its own keeps it), the plain tool tips of
// controls, and the dialogs (file choosers, message boxes).
//
// Menus take the kit's menu look (`MenuStyle`): the panel and a rounded highlight in the
// palette's colours, an entry's symbol before its title, and a check mark after the title of
// the current entry, never a box before every checkable one.

#include <QPalette>
#include <QProxyStyle>

class QAction;
class QIcon;

namespace zavoro::ui::kit {
class ThemeManager;
struct ThemeColors;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

// The palette a menu draws with in `colors`.
QPalette menuPalette(const ThemeColors& colors);

// Gives every menu the theme's palette, the kit's font and the kit's menu look now and after
// each change of `theme`'s appearance.
void followThemeInMenus(ThemeManager& theme);

// The kit's menu and tool tip look over the application's own style, which draws everything else.
class MenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    MenuStyle();

    // The places of an item, in its option's rectangle.
    static constexpr int kItemHeight = 22, kSeparatorHeight = 7, kPad = 8, kSymbol = 16, kCheck = 12;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

// A menu entry's symbol as an icon in `color` (sharp at scale 1 and 2).
QIcon menuSymbol(const QString& symbol, const QColor& color);

// The palette a plain tool tip draws with in `colors`: the fixed tooltips' fill and text.
QPalette toolTipPalette(const ThemeColors& colors);

// How far a plain tool tip's edge goes from its fill toward its text colour.
inline constexpr double kToolTipEdge = 0.2;

// Gives the plain tool tips the theme's colours, the kit's font and edge (through the kit's
// style, `MenuStyle`) now and after each change of `theme`'s appearance, also where a tip's
// palette is taken from the application's.
void followThemeInToolTips(ThemeManager& theme);

// The menus, the plain tool tips and the dialogs of the whole application in the theme's
// look, now and after each change of `theme`'s appearance: the three above together, as the
// application starts them.
void followThemeInPopups(ThemeManager& theme);

// The palette a dialog and its inputs draw with in `colors`.
QPalette dialogPalette(const ThemeColors& colors);

// Gives every dialog (and the inputs in it) the theme's palette now and after each change of
// `theme`'s appearance.
void followThemeInDialogs(ThemeManager& theme);

} // namespace zavoro::ui::kit
