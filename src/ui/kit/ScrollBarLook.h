#pragma once
// The thin vertical scroll bar of the application's pages and panels: no arrows, no track, a
// rounded thumb in the theme's tertiary text colour at half opacity, recoloured with the theme.

#include <QString>

class QScrollBar;

namespace zavoro::ui::kit {
class ThemeManager;
struct ThemeColors;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

// The bar's style sheet in `colors`.
QString thinScrollBarStyle(const ThemeColors& colors);

// Styles `bar` now and after each change of `theme`'s appearance, for as long as `bar` lives.
void followThemeInScrollBar(QScrollBar* bar, ThemeManager& theme);

} // namespace zavoro::ui::kit
