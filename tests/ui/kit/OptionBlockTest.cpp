#include "ui/kit/OptionBlock.h"
#include "ui/kit/PanelToggleRow.h"
#include "ui/kit/Switch.h"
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

TEST(OptionBlockTest, ARowThatAsksForWidthFillsTheBlockSoItsSwitchSitsAtTheTrailingEdge) {
    test::ScopedXdgHome home;
    UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));

    QWidget container;
    auto* layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new kit::PanelToggleRow(theme, QStringLiteral("Include Audio"), QStringLiteral("waveform"),
                                        true, theme.colors().accentPrimary);
    layout->addWidget(new OptionBlock(row, theme));
    container.resize(320, 100);
    container.show();
    layout->activate();

    const auto* toggle = row->findChild<kit::Switch*>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(row->geometry(), QRect(12, row->y(), 320 - 24, row->height()));
    EXPECT_EQ(toggle->mapTo(&container, QPoint(toggle->width(), 0)).x(), 320 - 12);
}

} // namespace
} // namespace zavoro
