/*
 * Builds the scroll bar's style sheet from the theme's colours and sets it again when the theme
 * changes.
 */
#include "ui/kit/ScrollBarLook.h"

#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ThemeManager.h"

#include <QScrollBar>

namespace zavoro::ui::kit {

QString thinScrollBarStyle(const ThemeColors& c) {
    // The colour is written with its alpha (HexArgb), as the plain form would lose the half
    // opacity. The 4 px radius is half of the 8 px width, which rounds the thumb's ends fully.
    return QStringLiteral(
               "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
               "QScrollBar::handle:vertical { background: %1; border-radius: 4px; min-height: 32px; }"
               "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
               "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(withOpacity(c.textTertiary, 0.5).name(QColor::HexArgb));
}

void followThemeInScrollBar(QScrollBar* bar, ThemeManager& theme) {
    bar->setStyleSheet(thinScrollBarStyle(theme.colors()));
    // With the bar as context, the connection ends when the bar is destroyed.
    QObject::connect(&theme, &ThemeManager::isDarkModeChanged, bar,
                     [bar, &theme] { bar->setStyleSheet(thinScrollBarStyle(theme.colors())); });
}

} // namespace zavoro::ui::kit
