#pragma once
// Qt's own pop-up menus (context menus, the menus of buttons) in the theme's colours and the
// kit's font, for every menu of the application, following each change of the theme. Menus
// that carry a style sheet of their own keep it.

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

} // namespace zavoro::kit
