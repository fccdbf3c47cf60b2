// The side panels' frame: which header buttons it shows, what they run, its width, the
// scrolling body under a fixed header, and its colours in both themes.

#include "ui/panels/EditorPanelContainer.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/KitFixture.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::panels;

namespace {

// Builds a real frame for each test from the fixture's theme, a title, two optional callbacks and
// a body widget, then checks it from outside by clicking its buttons, scrolling its body and
// sampling rendered pixels. Positions are mapped into the frame's own coordinates, so the figures
// don't depend on how its layouts are nested. The clicks and measurements come after show(), while
// the colour test renders a frame it has only resized.
class PanelContainer : public ::testing::Test, public ui::kit::test::KitFixture {};

TEST_F(PanelContainer, ShowsTheButtonsOfTheActionsItIsGiven) {
    struct Case {
        bool reset, close;
    };
    // The four rows are all the pairings of the two callbacks; a null callback must leave its
    // button out, not just disabled.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        int resets = 0, closes = 0;
        EditorPanelContainer frame(
            theme, QStringLiteral("Layout"), c.reset ? std::function<void()>([&] { ++resets; }) : nullptr,
            c.close ? std::function<void()>([&] { ++closes; }) : nullptr, new QLabel("body"));
        frame.resize(EditorPanelContainer::kWidth, 400);
        frame.show();
        EXPECT_EQ(frame.resetButton() != nullptr, c.reset);
        EXPECT_EQ(frame.closeButton() != nullptr, c.close);
        if (c.reset) QTest::mouseClick(frame.resetButton(), Qt::LeftButton);
        if (c.close) QTest::mouseClick(frame.closeButton(), Qt::LeftButton);
        EXPECT_EQ(resets, c.reset ? 1 : 0);
        EXPECT_EQ(closes, c.close ? 1 : 0);
        EXPECT_EQ(frame.width(), 280);
        if (c.close) { // the close button sits at the trailing end, 16 from the edge
            // x = width() is the button's right edge, expected at 280 - 16 = 264, give or take one
            // for rounding.
            EXPECT_NEAR(frame.closeButton()->mapTo(&frame, QPoint(frame.closeButton()->width(), 0)).x(),
                        280 - 16, 1);
        }
    }
}

TEST_F(PanelContainer, TallContentScrollsUnderAFixedHeader) {
    auto* content = new QWidget;
    content->setMinimumHeight(2000);
    EditorPanelContainer frame(
        theme, QStringLiteral("Camera"), nullptr, [] {}, content);
    frame.resize(280, 500);
    frame.show();
    QScrollBar* bar = frame.scrollArea()->verticalScrollBar();
    // A 2000-high body in a 500-high frame leaves at least 1500 to scroll; without a range the
    // checks below would prove nothing.
    ASSERT_GT(bar->maximum(), 1000);
    const QPoint closeAt = frame.closeButton()->mapTo(&frame, QPoint());
    bar->setValue(bar->maximum());
    EXPECT_EQ(frame.closeButton()->mapTo(&frame, QPoint()), closeAt);
    EXPECT_LT(content->mapTo(&frame, QPoint()).y(), 0);
}

TEST_F(PanelContainer, FollowsTheTheme) {
    EditorPanelContainer frame(
        theme, QStringLiteral("Audio"), [] {}, [] {}, new QWidget);
    frame.resize(280, 300);
    for (bool dark : {false, true}) {
        setDark(dark);
        const zavoro::ui::kit::ThemeColors& c = theme.colors();
        const QImage image = ui::kit::test::render(frame, Qt::magenta);
        EXPECT_TRUE(ui::kit::test::near(ui::kit::test::pixelAt(image, {140, 250}), c.backgroundSecondary));
        // Half a point below the header lies the dividing line.
        EXPECT_TRUE(ui::kit::test::near(ui::kit::test::pixelAt(image, {140, frame.headerHeight() + 0.5}),
                                        c.buttonOutline));
    }
}

} // namespace
