#include "ui/kit/MenuLook.h"

#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

namespace zavoro::kit {

namespace {
void apply(const ThemeManager& theme) {
    QApplication::setPalette(menuPalette(theme.colors()), "QMenu");
    QApplication::setFont(systemFont(13), "QMenu");
    // Qt passes a class's new palette on to child widgets only; menus are windows of their own.
    QEvent changed(QEvent::ApplicationPaletteChange);
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("QMenu")) QCoreApplication::sendEvent(window, &changed);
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
        const QColor text = group == QPalette::Disabled ? c.textTertiary : c.textPrimary;
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::Light, c.buttonOutline);
        p.setColor(group, QPalette::Mid, c.buttonOutline);
        p.setColor(group, QPalette::Dark, c.buttonOutline);
        p.setColor(group, QPalette::Shadow, c.buttonOutline);
    }
    return p;
}

QPalette toolTipPalette(const ThemeColors& c) {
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
    const auto apply = [&theme] {
        QToolTip::setPalette(toolTipPalette(theme.colors()));
        QToolTip::setFont(systemFont(11, QFont::Medium));
    };
    apply();
    QObject::connect(&theme, &ThemeManager::isDarkModeChanged, qApp, apply);
}

void followThemeInMenus(ThemeManager& theme) {
    apply(theme);
    QObject::connect(&theme, &ThemeManager::isDarkModeChanged, qApp, [&theme] { apply(theme); });
}

} // namespace zavoro::kit
