#pragma once
// Qt's own pop-ups in the theme's colours and the kit's font, for the whole application,
// following each change of the theme: the menus (context menus, the menus of buttons; a menu
// with a style sheet of its own keeps it) and the plain tool tips of controls.

#include <QPalette>

namespace zavoro {
class ThemeManager;
struct ThemeColors;
} // namespace zavoro

namespace zavoro::kit {

// The palette a menu draws with in `colors`.
QPalette menuPalette(const ThemeColors& colors);

// Gives every menu the theme's palette and the kit's font now and after each change of
// `theme`'s appearance.
void followThemeInMenus(ThemeManager& theme);

// The palette a plain tool tip draws with in `colors`: the fixed tooltips' fill and text.
QPalette toolTipPalette(const ThemeColors& colors);

// Gives the plain tool tips the theme's colours and the kit's font now and after each change of
// `theme`'s appearance.
void followThemeInToolTips(ThemeManager& theme);

} // namespace zavoro::kit
