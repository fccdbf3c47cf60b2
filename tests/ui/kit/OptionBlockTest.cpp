#include "ui/kit/OptionBlock.h"
#include "ui/kit/ThemeManager.h"

#include "core/UserDefaults.h"
#include "support/TempDir.h"

#include <QDBusConnection>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

TEST(OptionBlockTest, SpansItsContainerWithTheContentAtTheLeadingEdgeInTheThemesColour) {
    test::ScopedXdgHome home;
    UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));

    QWidget container;
    auto* layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel("On");
    auto* block = new OptionBlock(label, theme);
    layout->addWidget(block);
    container.resize(400, 100);
    container.show();
    layout->activate();

    EXPECT_EQ(block->width(), 400);
    EXPECT_EQ(label->x(), 12);
    EXPECT_LT(label->width(), 200);
    EXPECT_EQ(block->backgroundColor(), ThemeColors::dark().backgroundTertiary);
    theme.setThemeMode(ThemeMode::light);
    EXPECT_EQ(block->backgroundColor(), ThemeColors::light().backgroundTertiary);
}

} // namespace
} // namespace zavoro
