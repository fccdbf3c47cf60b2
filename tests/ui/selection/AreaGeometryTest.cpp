/*
 * Pins down the geometry of choosing a recording area: presets, resizing, moving, placing the
 * control panel, hit testing and the final cut to the display. The functions are called with plain
 * rectangles and sizes and need no window, so the tests are mostly tables of input and expected
 * result. An area is in the display's coordinates with y growing downwards. Drags are given as the
 * offset from the press, together with the rectangle as it was at the press.
 */
#include "ui/selection/AreaGeometry.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace zavoro::ui::selection {
namespace {

::testing::AssertionResult sameRect(const QRectF& actual, const QRectF& expected) {
    // Absolute tolerance for each of the four values, since ratios such as 21:9 give sizes that
    // have no exact binary form.
    const double e = 1e-9;
    if (std::abs(actual.x() - expected.x()) < e && std::abs(actual.y() - expected.y()) < e &&
        std::abs(actual.width() - expected.width()) < e && std::abs(actual.height() - expected.height()) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << ", " << actual.height()
           << ") is not (" << expected.x() << ", " << expected.y() << ", " << expected.width() << ", "
           << expected.height() << ")";
}

TEST(AreaPresets, RawValuesRoundTripAndOnlyThoseSixAreAccepted) {
    QStringList raws;
    for (AspectRatio r : kAllAspectRatios) {
        raws << rawValue(r);
        EXPECT_EQ(aspectRatioFromRawValue(rawValue(r)), r);
    }
    // The list also fixes the order of kAllAspectRatios.
    EXPECT_EQ(raws, (QStringList{"Free", "16:9", "4:3", "1:1", "9:16", "21:9"}));
    // The lookup is case-sensitive, and a plausible ratio outside the list gives an empty result.
    EXPECT_FALSE(aspectRatioFromRawValue(u"free"));
    EXPECT_FALSE(aspectRatioFromRawValue(u"16:10"));
    // Free has no ratio at all, so callers must check the optional before reading it.
    EXPECT_FALSE(widthToHeight(AspectRatio::free));
    EXPECT_DOUBLE_EQ(*widthToHeight(AspectRatio::ratio21_9), 2.3333333333333335);
}

TEST(AreaPresets, DefaultAreaIsCentredAndKeptInsideTheDisplay) {
    // On 1920x1080 the margins are (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 = 180. Width and
    // height are limited separately: 1024x768 cuts the width to 1024, keeps the height of 720 and
    // leaves 24 above.
    EXPECT_TRUE(sameRect(defaultArea({1920, 1080}), {320, 180, 1280, 720}));
    EXPECT_TRUE(sameRect(defaultArea({1440, 900}), {80, 90, 1280, 720}));
    EXPECT_TRUE(sameRect(defaultArea({1024, 600}), {0, 0, 1024, 600})) << "a small display is not overhung";
    EXPECT_TRUE(sameRect(defaultArea({1024, 768}), {0, 24, 1024, 720}));
}

TEST(AreaPresets, FittingKeepsTheCentreAndTheLargestRectangleOfTheRatio) {
    const QRectF start(320, 180, 1280, 720);
    // The side that runs out first sets the size. For 4:3 the height of 720 allows a width of 960,
    // centred at x = 480; for 21:9 the width of 1280 allows a height of 548.57. The minimum of 200
    // comes after the ratio and can break it: 300x150 at 9:16 would be 84.375x150 and becomes
    // 200x200 about the same centre. No screen is passed in, so an origin can turn out negative.
    const struct {
        QRectF from;
        AspectRatio ratio;
        QRectF expected;
    } cases[] = {
        {start, AspectRatio::ratio16_9, start},
        {start, AspectRatio::ratio4_3, {480, 180, 960, 720}},
        {start, AspectRatio::ratio1_1, {600, 180, 720, 720}},
        {start, AspectRatio::ratio9_16, {757.5, 180, 405, 720}},
        {start, AspectRatio::ratio21_9, {320, 265.7142857142857, 1280, 548.5714285714286}},
        {start, AspectRatio::free, start},
        {{100, 100, 300, 150}, AspectRatio::ratio9_16, {150, 75, 200, 200}}, // both sides raised to 200
        {{50, 60, 0, 0}, AspectRatio::ratio4_3, {-50, -40, 200, 200}}, // empty: 200 × 200 about its origin
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameRect(fitAspectRatio(c.from, c.ratio), c.expected)) << rawValue(c.ratio).toStdString();
}

TEST(AreaResize, EachHandleMovesItsOwnSidesWithinTheMinimumAndTheScreen) {
    const QSizeF screen(1440, 900);
    const QRectF a(200, 200, 400, 300);
    using H = ResizeHandle;
    // With a fixed ratio, a corner takes its size from the width: 16:9 at the top left dragged
    // straight down keeps 400, gets a height of 225 and, with the bottom still at 500, a top of
    // 275. A top or bottom handle sets the height and centres the new width: 360 high gives 640
    // wide from x = 80. The minimum of 100 comes later and doesn't centre again: 9:16 at 150 high
    // is 84.375 wide from x = 357.8125, and that x stays when the width is raised to 100.
    const struct {
        const char* name;
        H handle;
        // A side handle uses one axis; the 99 in some rows must have no effect.
        QPointF by;
        AspectRatio ratio;
        // The screen treats its edges differently. Left dragged by -300 gives x = -100 and a width
        // of 700; the area is shifted to 0 and keeps the 700, so its right edge moves from 600 to
        // 700. Right dragged by 1000 is cut to 1440 - 200 = 1240.
        QRectF expected;
    } cases[] = {
        {"top-left free", H::topLeft, {-20, -30}, AspectRatio::free, {180, 170, 420, 330}},
        {"top-right free", H::topRight, {20, 30}, AspectRatio::free, {200, 230, 420, 270}},
        {"bottom-left free", H::bottomLeft, {20, 30}, AspectRatio::free, {220, 200, 380, 330}},
        {"bottom-right free", H::bottomRight, {20, 30}, AspectRatio::free, {200, 200, 420, 330}},
        {"top free", H::top, {99, -50}, AspectRatio::free, {200, 150, 400, 350}},
        {"bottom free", H::bottom, {99, 50}, AspectRatio::free, {200, 200, 400, 350}},
        {"left free", H::left, {-50, 99}, AspectRatio::free, {150, 200, 450, 300}},
        {"right free", H::right, {50, 99}, AspectRatio::free, {200, 200, 450, 300}},
        // The minimum keeps the opposite edge.
        {"right to 60 wide", H::right, {-340, 0}, AspectRatio::free, {200, 200, 100, 300}},
        {"left to 60 wide", H::left, {340, 0}, AspectRatio::free, {500, 200, 100, 300}},
        {"bottom to 60 high", H::bottom, {0, -240}, AspectRatio::free, {200, 200, 400, 100}},
        {"top to 60 high", H::top, {0, 240}, AspectRatio::free, {200, 400, 400, 100}},
        // Past the opposite edge the rectangle stops at the minimum instead of turning over.
        {"right past the left edge", H::right, {-900, 0}, AspectRatio::free, {200, 200, 100, 300}},
        {"top-left past both edges", H::topLeft, {700, 700}, AspectRatio::free, {500, 400, 100, 100}},
        // Fixed ratios.
        {"1:1 bottom-right", H::bottomRight, {50, -300}, AspectRatio::ratio1_1, {200, 200, 450, 450}},
        {"16:9 top-left straight down", H::topLeft, {0, 80}, AspectRatio::ratio16_9, {200, 275, 400, 225}},
        {"16:9 top upwards", H::top, {0, -60}, AspectRatio::ratio16_9, {80, 140, 640, 360}},
        {"9:16 bottom to 150 high", H::bottom, {0, -150}, AspectRatio::ratio9_16, {357.8125, 200, 100, 150}},
        {"16:9 corner to 150 wide", H::bottomRight, {-250, 0}, AspectRatio::ratio16_9, {200, 200, 150, 100}},
        {"4:3 left", H::left, {-100, 0}, AspectRatio::ratio4_3, {100, 162.5, 500, 375}},
        // The screen: pushed in at the left and top, cut at the right and bottom.
        {"left past the screen edge", H::left, {-300, 0}, AspectRatio::free, {0, 200, 700, 300}},
        {"right past the screen edge", H::right, {1000, 0}, AspectRatio::free, {200, 200, 1240, 300}},
        {"16:9 top pushed in at the left",
         H::top,
         {0, -200},
         AspectRatio::ratio16_9,
         {0, 0, 500 * 16.0 / 9.0, 500}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameRect(resizeArea(c.handle, a, c.by, screen, c.ratio), c.expected)) << c.name;
}

TEST(AreaResize, EveryStepStartsFromThePressSoMovingBackUndoesACut) {
    const QSizeF screen(1440, 900);
    const QRectF a(200, 200, 400, 300);
    // Both calls get the same starting rectangle. If the second began from the cut one, an offset
    // of 10 could not give 410.
    EXPECT_TRUE(sameRect(resizeArea(ResizeHandle::right, a, {2000, 0}, screen, AspectRatio::free),
                         {200, 200, 1240, 300}));
    EXPECT_TRUE(sameRect(resizeArea(ResizeHandle::right, a, {10, 0}, screen, AspectRatio::free),
                         {200, 200, 410, 300}));
    // The height of 360 asks for a width of 640 about the centre x = 1200, so from 880 to 1520;
    // the cut at 1440 leaves 560.
    EXPECT_TRUE(sameRect(
        resizeArea(ResizeHandle::top, {1000, 200, 400, 300}, {0, -60}, screen, AspectRatio::ratio16_9),
        {880, 140, 560, 360}))
        << "cut at the right edge, the ratio is lost";
}

TEST(AreaMove, TheAreaStaysOnTheScreenWithItsSize) {
    const QSizeF screen(1440, 900);
    const QRectF a(200, 200, 400, 300);
    // The furthest origin is the screen size less the area's size: 1440 - 400 = 1040 and 900 - 300
    // = 600.
    const struct {
        QPointF by;
        QRectF expected;
    } cases[] = {
        {{10, -20}, {210, 180, 400, 300}},
        {{-500, -500}, {0, 0, 400, 300}},
        {{2000, 2000}, {1040, 600, 400, 300}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameRect(moveArea(a, c.by, screen), c.expected));
    // Here that limit would be 1440 - 1600 = -160; the lower bound of 0 has to win over it.
    EXPECT_TRUE(sameRect(moveArea({0, 0, 1600, 1000}, {50, 50}, screen), {0, 0, 1600, 1000}))
        << "wider than the screen: stops at 0";
}

// The control panel (400 × 100 here) stays on the screen and off our other floating windows.
TEST(AreaPanel, ThePanelGoesBelowElseAboveElseInsideAndStaysOnTheScreen) {
    const QSizeF panel(400, 100);
    const QRectF small(0, 0, 1440, 900), large(0, 0, 1920, 1080);
    const QRectF bar(603, 984, 714, 72); // the recording bar, 24 above a 1080-high screen's bottom
    // Below, the panel's top is 30 under the area: 580 + 30 = 610. Above, its origin is 160 over
    // the area's top, 400 - 160 = 240, and inside it is 120 over the bottom, 450 - 120 = 330. If
    // the inside place meets a window to keep clear, the panel goes 12 above that window: 354 - 12
    // - 100 = 242. This repeats for the next one, 250 - 12 - 100 = 138. A lift that would leave
    // the screen is dropped: 104 - 112 = -8, so the panel stays at 80.
    const struct {
        const char* what;
        QRectF area, screen;
        // Windows the panel should not cover. This is a preference: when no place is clear, the
        // first one that fits on the screen is used.
        std::vector<QRectF> keepClear;
        QPointF expected;
    } cases[] = {
        {"below: centred 80 under the area", {320, 180, 800, 400}, small, {}, {520, 610}},
        {"the area on the bottom edge: above, clear of the size label",
         {80, 400, 1280, 500},
         small,
         {},
         {520, 240}},
        {"the whole screen (scale 2 on 1440 × 900): inside",
         {0, 0, 720, 450},
         {0, 0, 720, 450},
         {},
         {160, 330}},
        {"below would cover the bar: above", {320, 180, 1280, 720}, large, {bar}, {760, 20}},
        {"below and above would cover it: inside",
         {320, 60, 1280, 900},
         large,
         {bar, {0, 0, 1920, 60}},
         {760, 840}},
        {"clear nowhere: the first that fits", {320, 180, 800, 400}, small, {{0, 0, 1440, 900}}, {520, 610}},
        {"scale 2 on 1440 × 900, the bar at the bottom: inside, lifted 12 over the bar",
         {0, 0, 720, 450},
         {0, 0, 720, 450},
         {{3, 354, 714, 72}},
         {160, 242}},
        {"lifted over the bar, then over the bubble above it",
         {0, 0, 720, 450},
         {0, 0, 720, 450},
         {{3, 354, 714, 72}, {300, 250, 120, 100}},
         {160, 138}},
        {"scale 2 on 1920 × 1080: inside, already clear of the bar",
         {160, 90, 640, 360},
         {0, 0, 960, 540},
         {{123, 444, 714, 72}},
         {280, 330}},
        {"no room above the bar: the first that fits, over it",
         {0, 0, 720, 200},
         {0, 0, 720, 200},
         {{3, 104, 714, 72}},
         {160, 80}},
        {"pushed in from the right edge", {1300, 100, 300, 200}, small, {}, {1040, 330}},
        {"pushed in from the left edge", {-100, 100, 300, 200}, small, {}, {0, 330}},
        {"taller than the screen: from its top", {0, 0, 720, 60}, {0, 0, 720, 60}, {}, {160, 0}},
    };
    for (const auto& c : cases) {
        const QPointF at = controlPanelOrigin(c.area, panel, c.screen, c.keepClear);
        EXPECT_EQ(at, c.expected) << c.what << ": (" << at.x() << ", " << at.y() << ")";
    }
}

TEST(AreaHandles, HitRegionsLieOnTheCornersAndSidesAndTheMoveRegionIsOnTop) {
    const QRectF a(320, 180, 1280, 720);
    // Corners are 32x32 squares centred on the corner point. Sides are strips 24 thick centred on
    // the edge, which start 32 in from each corner: 320 + 32 = 352, and 1280 - 64 = 1216 long.
    EXPECT_EQ(handleHitRect(ResizeHandle::topLeft, a), QRectF(304, 164, 32, 32));
    EXPECT_EQ(handleHitRect(ResizeHandle::bottom, a), QRectF(352, 888, 1216, 24));
    EXPECT_EQ(handleHitRect(ResizeHandle::right, a), QRectF(1588, 212, 24, 656));
    EXPECT_EQ(handleHitRect(ResizeHandle::top, QRectF(0, 0, 80, 80)), QRectF(20, -12, 40, 24))
        << "at least 40 long";
    // The mark is centred on the edge too: 315.8 + 4.2 = 320 and 522.5 + 17.5 = 540.
    EXPECT_EQ(handleMarkRect(ResizeHandle::left, a), QRectF(315.8, 522.5, 8.4, 35));
    // The move region is inset by 20 on every side but is at least 50 in each direction: a 60x60
    // area would leave 20, so it gets 50, centred at (5, 5).
    EXPECT_EQ(moveRegion(a), QRectF(340, 200, 1240, 680));
    EXPECT_EQ(moveRegion(QRectF(0, 0, 60, 60)), QRectF(5, 5, 50, 50));

    using K = AreaHit::Kind;
    // The top strip covers y from 168 to 192, so 190 inside the area and 170 outside it both hit
    // the handle, while 150 hits nothing. A move hit still carries topLeft as its handle, and the
    // comparison includes it.
    const struct {
        QPointF at;
        AreaHit hit;
    } cases[] = {
        {{320, 180}, {K::handle, ResizeHandle::topLeft}},
        {{1600, 900}, {K::handle, ResizeHandle::bottomRight}},
        {{960, 190}, {K::handle, ResizeHandle::top}},
        {{1605, 540}, {K::handle, ResizeHandle::right}},
        {{960, 540}, {K::move, ResizeHandle::topLeft}},
        {{100, 100}, {}},
        {{960, 170}, {K::handle, ResizeHandle::top}},
        {{960, 150}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(areaHitAt(a, c.at), c.hit) << c.at.x() << "," << c.at.y();
}

TEST(AreaRecording, TheAreaIsCutToTheDisplayAndAnEmptyOneRecordsNothing) {
    const QSizeF display(1440, 900);
    // The result is the overlap with the display, so a negative origin also shortens the area:
    // 100x50 at (-10, -10) leaves 90x40 at (0, 0).
    EXPECT_EQ(recordableArea({80, 90, 1280, 720}, display), QRectF(80, 90, 1280, 720));
    EXPECT_EQ(recordableArea({1000, 500, 1280, 720}, display), QRectF(1000, 500, 440, 400));
    EXPECT_EQ(recordableArea({-10, -10, 100, 50}, display), QRectF(0, 0, 90, 40));
    // An area that starts exactly at x = 1440 touches the display but shares no surface with it,
    // so there is no result.
    EXPECT_FALSE(recordableArea({1440, 0, 200, 200}, display));
    EXPECT_FALSE(recordableArea({10, 10, 0, 200}, display));
    // Sizes are truncated, not rounded: 1279.6 reads 1279.
    EXPECT_EQ(areaSizeText({0, 0, 1279.6, 720.2}), QStringLiteral("1279 × 720"));
}

} // namespace
} // namespace zavoro::ui::selection
