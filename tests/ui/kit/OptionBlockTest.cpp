/*
 * Checks how an option block lays out its content and follows the theme. The tests put a block
 * into a container of fixed size without margins, so positions can be worked out by hand. A small
 * label keeps its own width at the leading edge, while a toggle row fills the block.
 */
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
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    defaults.setString("themeMode", "dark");
    // Declared before the container, so the theme outlives the widgets that were given a reference
    // to it.
    ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));

    QWidget container;
    auto* layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel("On");
    auto* block = new ui::kit::OptionBlock(label, theme);
    layout->addWidget(block);
    container.resize(400, 100);
    container.show();
    // Lays the widgets out now instead of on a later event, so their geometry can be read at once.
    layout->activate();

    EXPECT_EQ(block->width(), 400);
    EXPECT_EQ(label->x(), 12);
    EXPECT_LT(label->width(), 200);
    EXPECT_EQ(block->backgroundColor(), ui::kit::ThemeColors::dark().backgroundTertiary);
    theme.setThemeMode(ui::kit::ThemeMode::light);
    EXPECT_EQ(block->backgroundColor(), ui::kit::ThemeColors::light().backgroundTertiary);
}

TEST(OptionBlockTest, ARowThatAsksForWidthFillsTheBlockSoItsSwitchSitsAtTheTrailingEdge) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + "/Zavoro/preferences.json");
    ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));

    QWidget container;
    auto* layout = new QVBoxLayout(&container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* row = new ui::kit::PanelToggleRow(theme, QStringLiteral("Include Audio"),
                                            QStringLiteral("waveform"), true, theme.colors().accentPrimary);
    layout->addWidget(new ui::kit::OptionBlock(row, theme));
    container.resize(320, 100);
    container.show();
    layout->activate();

    const auto* toggle = row->findChild<ui::kit::Switch*>();
    ASSERT_NE(toggle, nullptr);
    // Only the left edge and the width are really checked, as y and height are compared with
    // themselves: 320 less 12 on both sides leaves 296.
    EXPECT_EQ(row->geometry(), QRect(12, row->y(), 320 - 24, row->height()));
    // The switch's right edge is mapped into the container and has to end at 308, the same 12 from
    // the trailing side.
    EXPECT_EQ(toggle->mapTo(&container, QPoint(toggle->width(), 0)).x(), 320 - 12);
}

} // namespace
} // namespace zavoro
