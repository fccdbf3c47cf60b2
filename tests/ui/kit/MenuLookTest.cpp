#include "ui/kit/MenuLook.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include "core/UserDefaults.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QToolTip>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

// How far apart two colours are, summed over the channels.
int distance(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(MenuLookTest, MenusDrawInTheThemesColoursAndFollowASwitchOfTheTheme) {
    test::ScopedXdgHome home;
    UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    kit::followThemeInMenus(theme);

    QMenu menu;
    menu.addAction(QStringLiteral("Edit"));
    menu.addAction(QStringLiteral("Rename"));
    menu.ensurePolished(); // as before it first shows
    const ThemeColors& dark = ThemeColors::dark();
    EXPECT_EQ(menu.palette().color(QPalette::Window), dark.backgroundSecondary);
    EXPECT_EQ(menu.palette().color(QPalette::WindowText), dark.textPrimary);
    EXPECT_EQ(menu.palette().color(QPalette::Disabled, QPalette::Text), dark.textTertiary);
    EXPECT_EQ(menu.font().family(), kit::systemFont(13).family());
    const QImage drawn = menu.grab().toImage();
    const QPoint inside(drawn.width() - 6, drawn.height() / 2); // right of the titles
    EXPECT_LT(distance(drawn.pixelColor(inside), dark.backgroundSecondary), 12);

    theme.setThemeMode(ThemeMode::light);
    QCoreApplication::processEvents();
    QMenu later;
    later.addAction(QStringLiteral("Edit"));
    later.ensurePolished();
    EXPECT_EQ(later.palette().color(QPalette::Window), ThemeColors::light().backgroundSecondary);
    EXPECT_EQ(menu.palette().color(QPalette::WindowText), ThemeColors::light().textPrimary)
        << "a menu made before the switch follows it too";
    QApplication::setPalette(QPalette(), "QMenu"); // the other tests of this program see Qt's own
}

TEST(MenuLookTest, PlainToolTipsTakeTheFixedTooltipsFillTextAndFontInEitherTheme) {
    test::ScopedXdgHome home;
    UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    const QPalette before = QToolTip::palette();
    const QFont beforeFont = QToolTip::font();
    kit::followThemeInToolTips(theme);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), ThemeColors::dark().backgroundTertiary);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), ThemeColors::dark().textPrimary);
    EXPECT_EQ(QToolTip::font().family(), kit::systemFont(11).family());
    theme.setThemeMode(ThemeMode::light);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), ThemeColors::light().backgroundTertiary);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipText), ThemeColors::light().textPrimary);
    QToolTip::setPalette(before);
    QToolTip::setFont(beforeFont);
}

} // namespace
} // namespace zavoro
