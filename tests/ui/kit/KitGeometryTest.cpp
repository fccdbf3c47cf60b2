/*
 * Table-driven checks of the kit's calculations on plain values: keypad anchors, chip colours,
 * wrapping rows and window placement. No widget is created; each test feeds numbers or flags to a
 * function and compares the result with one worked out by hand. Most tables carry a name or
 * message, so a failing row can be told from the others.
 */
#include "ui/kit/FlowGeometry.h"
#include "ui/kit/NumpadPosition.h"
#include "ui/kit/SelectionChip.h"
#include "ui/kit/Style.h"
#include "ui/kit/WindowFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zavoro;
using namespace zavoro::ui::kit;

// Rows follow a numeric keypad with y growing downwards: 7, 8, 9 are at y = 0 and 1, 2, 3 at y =
// 1. The out-of-range 0, 10 and -3 give the same point as 3.
TEST(NumpadPosition, AnchorPointsFollowTheKeypadAndOtherNumbersGiveTheBottomRight) {
    struct Case {
        int position;
        QPointF point;
    };
    for (const Case& c : {Case{1, {0, 1}}, Case{2, {0.5, 1}}, Case{3, {1, 1}}, Case{4, {0, 0.5}},
                          Case{5, {0.5, 0.5}}, Case{6, {1, 0.5}}, Case{7, {0, 0}}, Case{8, {0.5, 0}},
                          Case{9, {1, 0}}, Case{0, {1, 1}}, Case{10, {1, 1}}, Case{-3, {1, 1}}})
        EXPECT_EQ(anchorPoint(c.position), c.point) << c.position;
}

// Ties go to the earlier spot read from the top row down, 7 8 9, 4 5 6, 1 2 3. The point (0.25,
// 0.25) is equally far from 7, 8, 4 and 5 and gives 7; (1.0, 0.75) lies midway between 6 and 3 and
// gives 6. Finite points outside the unit square still go to their nearest spot, so (-5, -5) gives
// 7.
TEST(NumpadPosition, NearestPositionBreaksTiesInKeypadOrderAndMapsNonFiniteToThree) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    struct Case {
        QPointF point;
        int expected;
    };
    for (const Case& c : {Case{{0.5, 0.5}, 5}, Case{{0.25, 0.25}, 7}, Case{{1.0, 0.75}, 6},
                          Case{{2.0, 2.0}, 3}, Case{{0.75, 0.25}, 8}, Case{{0.0, 0.9}, 1}, Case{{-5, -5}, 7},
                          Case{{nan, 0.5}, 3}, Case{{0.5, inf}, 3}, Case{{-inf, 0}, 3}})
        EXPECT_EQ(nearestPosition(c.point), c.expected) << c.point.x() << "," << c.point.y();
    // a stored point read through the picker and written back snaps to the nearest spot
    EXPECT_EQ(anchorPoint(nearestPosition({0.93, 0.08})), QPointF(1.0, 0.0));
}

// The rows set several flags at once to pin the precedence: a chip that is disabled, selected and
// hovered counts as disabled, and a selected one stays selected under the pointer.
TEST(ChipColours, DisabledThenSelectedThenHoveredDecide) {
    const ThemeColors& p = ThemeColors::dark();
    struct Case {
        bool disabled, selected, hovered;
        ChipState state;
    };
    for (const Case& c :
         {Case{true, true, true, ChipState::disabled}, Case{true, false, true, ChipState::disabled},
          Case{false, true, true, ChipState::selected}, Case{false, true, false, ChipState::selected},
          Case{false, false, true, ChipState::hovered}, Case{false, false, false, ChipState::normal}})
        EXPECT_EQ(chipState(c.disabled, c.selected, c.hovered), c.state);
    EXPECT_EQ(chipColors(ChipState::disabled, p).fill, withOpacity(p.backgroundTertiary, 0.5));
    EXPECT_EQ(chipColors(ChipState::selected, p).border, p.accentPrimary);
    EXPECT_EQ(chipColors(ChipState::selected, p).fill, withOpacity(p.accentPrimary, 0.16));
    // hovering changes only the fill
    const ChipColors normal = chipColors(ChipState::normal, p), hovered = chipColors(ChipState::hovered, p);
    EXPECT_EQ(hovered.fill, p.backgroundPrimary);
    EXPECT_EQ(normal.fill, p.backgroundTertiary);
    EXPECT_EQ(hovered.foreground, normal.foreground);
    EXPECT_EQ(hovered.subtitle, normal.subtitle);
    EXPECT_EQ(hovered.border, normal.border);
}

TEST(FlowGeometry, OneLineWhenItFitsElseAsManyPerLineAsFit) {
    // Every item is 20 high, so in the table below a second line starts at 20 + 10 = 30 and two
    // lines are 50 high together.
    const auto items = [](std::initializer_list<double> widths, bool stretch = false) {
        std::vector<FlowItem> out;
        for (double w : widths)
            out.push_back({QSizeF(w, 20), stretch});
        return out;
    };
    struct Case {
        const char* name;
        std::vector<FlowItem> items;
        double width;
        FlowAlignment alignment;
        std::vector<QRectF> frames;
        double height;
    };
    // Worked at a width of 100 with gaps of 10. Two items of 45 need 45 + 10 + 45 = 100 and fit
    // exactly; with 46 they need 101 and the second wraps, ending at the trailing edge from x =
    // 54. Of four items of 30, two take 70 and a third would need 110, so each line holds two.
    // Stretching items share what the gap leaves: (100 - 10) / 2 = 45 each.
    const Case cases[] = {
        {"none", {}, 100, FlowAlignment::leading, {}, 0},
        {"one, leading", items({30}), 100, FlowAlignment::leading, {{0, 0, 30, 20}}, 20},
        {"one, centre gathers at the trailing edge",
         items({30}),
         100,
         FlowAlignment::center,
         {{70, 0, 30, 20}},
         20},
        {"one, trailing", items({30}), 100, FlowAlignment::trailing, {{70, 0, 30, 20}}, 20},
        {"fits exactly", items({45, 45}), 100, FlowAlignment::leading, {{0, 0, 45, 20}, {55, 0, 45, 20}}, 20},
        {"one too wide wraps",
         items({45, 46}),
         100,
         FlowAlignment::trailing,
         {{55, 0, 45, 20}, {54, 30, 46, 20}},
         50},
        {"as many as fit per line",
         items({30, 30, 30, 30}),
         100,
         FlowAlignment::leading,
         {{0, 0, 30, 20}, {40, 0, 30, 20}, {0, 30, 30, 20}, {40, 30, 30, 20}},
         50},
        {"stretching items share the line",
         items({20, 20}, true),
         100,
         FlowAlignment::trailing,
         {{0, 0, 45, 20}, {55, 0, 45, 20}},
         20},
        {"an item wider than the line has a line of its own",
         items({150, 10}),
         100,
         FlowAlignment::leading,
         {{0, 0, 150, 20}, {0, 30, 10, 20}},
         50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FlowGeometry g = flowGeometry(c.items, c.width, 10, 10, c.alignment);
        EXPECT_EQ(g.frames, c.frames);
        EXPECT_EQ(g.height, c.height);
    }
    // items of different heights are centred on their line
    const FlowGeometry mixed =
        flowGeometry({{QSizeF(10, 10), false}, {QSizeF(10, 30), false}}, 100, 5, 5, FlowAlignment::leading);
    // The line is as high as its tallest item, 30, so the item of 10 starts at (30 - 10) / 2 = 10.
    EXPECT_EQ(mixed.frames[0], QRectF(0, 10, 10, 10));
    EXPECT_EQ(mixed.height, 30);
}

// The area limits the minimum as well as the window, each dimension by itself: in 1600 × 600 a
// minimum of 1000 × 700 becomes 1000 × 600. The size is then kept between that minimum and the
// area, so 900 × 600 grows to 1000 × 700 in the wide area.
TEST(WindowFit, AWindowIsShrunkToTheAvailableAreaDownToItsMinimumAndPlacedInsideIt) {
    struct Case {
        const char* what;
        QRect wanted;
        QSize minimum;
        QRect available;
        bool placed;
        WindowFit fit;
    };
    const QRect wide(0, 0, 1440, 900);
    // An unplaced window is centred, at (1440 - 1280) / 2 = 80 and (900 - 800) / 2 = 50. A placed
    // one moves only as far as it must: at (400, 300) it would reach 1680 × 1100, so it goes back
    // to (160, 100). Positions count from the area's own origin, so centring on the second screen
    // gives 1440 + 320 = 1760.
    const Case cases[] = {
        {"fits, not placed: centred",
         {0, 0, 1280, 800},
         {1000, 700},
         wide,
         false,
         {{80, 50, 1280, 800}, {1000, 700}}},
        {"fits, placed: where it was put",
         {30, 20, 1280, 800},
         {1000, 700},
         wide,
         true,
         {{30, 20, 1280, 800}, {1000, 700}}},
        {"placed reaching out on the right and below: moved in",
         {400, 300, 1280, 800},
         {1000, 700},
         wide,
         true,
         {{160, 100, 1280, 800}, {1000, 700}}},
        {"placed above and left of the area: moved in",
         {-50, -40, 1280, 800},
         {1000, 700},
         wide,
         true,
         {{0, 0, 1280, 800}, {1000, 700}}},
        // 1920 × 1080 at scale 2: 960 × 540 points, less a panel of 30 at the top
        {"larger than the area: shrunk to it, the minimum gives way",
         {0, 0, 1280, 800},
         {1000, 700},
         {0, 30, 960, 510},
         false,
         {{0, 30, 960, 510}, {960, 510}}},
        {"a wide area, a short one",
         {0, 0, 1280, 800},
         {1000, 700},
         {0, 0, 1600, 600},
         false,
         {{160, 0, 1280, 600}, {1000, 600}}},
        {"a little larger than the area: as large as the area",
         {0, 0, 1280, 800},
         {1000, 700},
         {0, 0, 1100, 760},
         false,
         {{0, 0, 1100, 760}, {1000, 700}}},
        {"made smaller than its minimum: grown to it",
         {0, 0, 900, 600},
         {1000, 700},
         wide,
         false,
         {{220, 100, 1000, 700}, {1000, 700}}},
        {"a second screen to the right",
         {0, 0, 1280, 800},
         {1000, 700},
         {1440, 0, 1920, 1080},
         false,
         {{1760, 140, 1280, 800}, {1000, 700}}},
        {"placed on the first screen, fitted to the second's area",
         {100, 100, 800, 600},
         {400, 300},
         {1440, 0, 1920, 1080},
         true,
         {{1440, 100, 800, 600}, {400, 300}}},
        {"no area known: as made",
         {10, 10, 1280, 800},
         {1000, 700},
         {},
         true,
         {{10, 10, 1280, 800}, {1000, 700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit fit = fitWindow(c.wanted, c.minimum, c.available, c.placed);
        EXPECT_EQ(fit.geometry, c.fit.geometry);
        EXPECT_EQ(fit.minimum, c.fit.minimum);
        // An empty rectangle contains nothing, so the row without a known area is left out of this
        // check; its window keeps the geometry it was made with.
        if (!c.available.isEmpty()) {
            EXPECT_TRUE(c.available.contains(fit.geometry));
        }
    }
}
