// The recording bar's rules as arithmetic and tables: the meter step against an independent
// float32 computation, the level colour bands, the flame outline's points, the frame rate kept
// for a camera, the hover rule in both orders, the bubble's sizes, and the iPhone resolver
// over a scripted device list with a clock the test turns.

#include "ui/recording/BarRules.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/recording/BarButton.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/BarMeter.h"
#include "ui/recording/CameraShapes.h"
#include "ui/recording/FlameShape.h"
#include "ui/recording/IOSCaptureResolver.h"

#include <cmath>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// The meter step written out again, independently, in 32-bit floats.
zavoro::ui::recording::AudioMeterState referenceStep(zavoro::ui::recording::AudioMeterState s, float raw,
                                                     double boostDb) {
    // The volatile qualifier makes each write to floor a real 32-bit store, so no wider register
    // precision can slip into the reads that follow.
    volatile float floor = s.noiseFloor;
    // The floor sinks towards a quieter input by 2 % of the gap a step, but climbs towards a
    // louder one by only 0.5 %, so sustained sound is slow to pass for background noise.
    if (floor > raw) {
        const float down = floor * 0.98f + raw * 0.02f;
        // Each branch clamps just the side it moves towards: from 0.03 under silence the sinking
        // floor would pass 0.02 at the 21st step and stops there.
        floor = down < 0.02f ? 0.02f : down;
    } else {
        const float up = floor * 0.995f + raw * 0.005f;
        floor = up > 0.12f ? 0.12f : up;
    }
    float n = 0;
    // The floor subtracted here is the one just updated, not the one passed in, so the order of
    // the two stages changes the result. Input under the floor leaves n at 0.
    if (raw - floor >= 0) {
        float span = 1.0f - floor;
        if (span < 0.0001f) span = 0.0001f;
        n = (raw - floor) / span;
        // A raw input above 1 gets here: 1.4 over a floor of 0.12 gives 1.28 / 0.88, about 1.45,
        // which is cut to 1.
        if (n > 1) n = 1;
    }
    // The exponent presses quiet sound down more than loud: 0.1 becomes about 0.025 and 0.5 about
    // 0.33, while 0 and 1 stay as they are.
    const float shaped = powf(n, 1.6f);
    // Decibels turn into an amplitude factor: 0 gives 1, 6 gives about 1.995 and -6 about 0.501.
    const float gain = float(pow(10.0, boostDb / 20.0));
    float v = shaped * gain;
    // The cap comes after the gain, so a boost cannot lift the level above 1.
    if (v > 1) v = 1;
    // The display rises quickly and falls slowly. From 0 with v held at 1 it shows 0.4, 0.64,
    // 0.784; each result is a weighted mean of two values in 0..1 and so stays in that range.
    const float shown = v > s.level ? v * 0.4f + s.level * 0.6f : v * 0.15f + s.level * 0.85f;
    return {shown, floor};
}

} // namespace

// Runs the production step and the reference side by side through 230 steps, then checks single
// steps against the formula by hand.
TEST(BarMeter, StepsAsTheFloat32ArithmeticSaysThroughRiseFallBoostAndSilence) {
    struct Phase {
        const char* what;
        float raw;
        double boost;
        int steps;
    };
    // The phases run on from one another, so each starts at the level and floor the last one left.
    // When "loud" begins the floor is near 0.116, and its first step, 0.116 × 0.995 + 1.4 × 0.005
    // = 0.1224, meets the 0.12 cap.
    const Phase phases[] = {{"rise", 0.5f, 0, 40}, {"fall", 0.0f, 0, 40}, {"boost", 0.3f, 6, 30},
                            {"cut", 0.3f, -6, 30}, {"loud", 1.4f, 0, 10}, {"silence", 0.0f, 0, 80}};
    zavoro::ui::recording::AudioMeterState ours = zavoro::ui::recording::kAudioMeterRest,
                                           theirs = zavoro::ui::recording::kAudioMeterRest;
    for (const Phase& p : phases)
        for (int i = 0; i < p.steps; ++i) {
            // Each side is fed its own previous result, so a small difference in the arithmetic
            // would add up over the steps instead of being reset.
            ours = audioMeterStep(ours, p.raw, p.boost);
            theirs = referenceStep(theirs, p.raw, p.boost);
            // An ASSERT ends the test at the first difference, since the states after it would
            // differ as well and say nothing new.
            ASSERT_FLOAT_EQ(ours.level, theirs.level) << p.what << " step " << i;
            ASSERT_FLOAT_EQ(ours.noiseFloor, theirs.noiseFloor) << p.what << " step " << i;
            ASSERT_GE(ours.noiseFloor, 0.02f);
            ASSERT_LE(ours.noiseFloor, 0.12f);
            ASSERT_GE(ours.level, 0.0f);
            ASSERT_LE(ours.level, 1.0f);
        }

    // From rest, a held 0.5 raises the floor by about 0.0024 a step and the level with the attack.
    zavoro::ui::recording::AudioMeterState s =
        audioMeterStep(zavoro::ui::recording::kAudioMeterRest, 0.5f, 0);
    // The step covers 0.5 % of the gap between 0.03 and 0.5, which is 0.005 × 0.47 = 0.00235.
    EXPECT_NEAR(s.noiseFloor - 0.03f, 0.5f * 0.005f - 0.03f * 0.005f, 1e-6);
    // The expected value has no term for the earlier level, so it holds only because the meter
    // rests at level 0. With the floor at 0.03235 it comes to about 0.125.
    EXPECT_NEAR(s.level, 0.4f * std::pow((0.5f - s.noiseFloor) / (1 - s.noiseFloor), 1.6f), 1e-6);
    // 6 dB doubles the shaped value.
    const zavoro::ui::recording::AudioMeterState flat =
        audioMeterStep(zavoro::ui::recording::kAudioMeterRest, 0.3f, 0);
    const zavoro::ui::recording::AudioMeterState boosted =
        audioMeterStep(zavoro::ui::recording::kAudioMeterRest, 0.3f, 6);
    // Both runs start from rest with the same input, so floor, shaping and attack cancel out and
    // the ratio is the gain alone. That needs an input quiet enough to stay under the cap: 0.3 is
    // shaped to about 0.13, or 0.26 with the boost.
    EXPECT_NEAR(boosted.level / flat.level, 1.995f, 0.001f);
    // Silence after sound: the display decays by 0.85 a step.
    const zavoro::ui::recording::AudioMeterState loud{0.8f, 0.05f};
    // An input of 0 lies below the floor, so the new value is 0 and only the old level's share
    // remains, 0.68.
    EXPECT_NEAR(audioMeterStep(loud, 0.0f, 0).level, 0.8f * 0.85f, 1e-6);
}

// The values 0.5, 0.7 and 0.85 must still take the lower band, and 0.6, 0.75 and 0.9 the next one
// up, so a comparison that let the bound itself through would fail.
TEST(BarMeter, LevelColoursChangeStrictlyAboveTheirBounds) {
    const zavoro::ui::kit::ThemeColors& c = zavoro::ui::kit::ThemeColors::dark();
    struct Case {
        float level;
        zavoro::ui::recording::LevelBand band;
    };
    // The values are floats on purpose: 0.85f is slightly more than the double 0.85, so comparing
    // it with a double bound of that value would turn it red.
    const Case cases[] = {
        {0.031f, zavoro::ui::recording::LevelBand::accent}, {0.5f, zavoro::ui::recording::LevelBand::accent},
        {0.6f, zavoro::ui::recording::LevelBand::yellow},   {0.7f, zavoro::ui::recording::LevelBand::yellow},
        {0.75f, zavoro::ui::recording::LevelBand::orange},  {0.85f, zavoro::ui::recording::LevelBand::orange},
        {0.9f, zavoro::ui::recording::LevelBand::red},      {1.0f, zavoro::ui::recording::LevelBand::red}};
    for (const Case& k : cases)
        EXPECT_EQ(zavoro::ui::recording::levelBand(k.level), k.band) << k.level;
    // The accent comes from the theme passed in and is checked for dark and light; the three
    // warning colours are compared with system colours instead of theme fields.
    EXPECT_EQ(zavoro::ui::recording::levelColor(0.2f, c), c.accentPrimary);
    EXPECT_EQ(zavoro::ui::recording::levelColor(0.2f, zavoro::ui::kit::ThemeColors::light()),
              zavoro::ui::kit::ThemeColors::light().accentPrimary);
    EXPECT_EQ(zavoro::ui::recording::levelColor(0.6f, c), ui::kit::systemColor(ui::kit::SystemColor::yellow));
    EXPECT_EQ(zavoro::ui::recording::levelColor(0.75f, c),
              ui::kit::systemColor(ui::kit::SystemColor::orange));
    EXPECT_EQ(zavoro::ui::recording::levelColor(0.9f, c), ui::kit::systemColor(ui::kit::SystemColor::red));
}

// Reads the path back element by element, so the order in which the outline is drawn is part of
// what is checked.
TEST(FlameShape, TwoWavesOfEightQuadraticSegmentsOverAFlatBottom) {
    const QRectF r(0, 0, 48, 48);
    // Level 0.5: a flame of 0.6 × 48 with waves of ±0.18 × 48 about its base line.
    const QPainterPath half = zavoro::ui::recording::flameShapePath(r, 0, 0.5);
    // The y axis points down: the base line lies at 19.2 and the segment ends swing 8.64 to either
    // side of it.
    const double base = 48 - 0.6 * 48, a = 0.3 * 0.6 * 48;
    // Qt keeps each quadratic segment as the equal cubic: its first control point lies two
    // thirds of the way from the segment's start to the quadratic control point.
    ASSERT_EQ(half.elementCount(), 2 + 8 * 3 + 2);
    EXPECT_EQ(QPointF(half.elementAt(0)), QPointF(0, 48));
    EXPECT_NEAR(half.elementAt(1).y, base, 1e-9);
    // Four segments make one wave 24 wide, so the ends fall on the quarter points of a sine: +a,
    // 0, -a, 0, then the same again.
    const double ends[] = {base + a, base, base - a, base, base + a, base, base - a, base};
    QPointF start = half.elementAt(1);
    for (int i = 0; i < 8; ++i) {
        // Cubic i takes elements 2 + 3i to 4 + 3i: first control point, second control point, end.
        const QPointF first = half.elementAt(2 + 3 * i);
        const QPointF end = half.elementAt(4 + 3 * i);
        // Undoes Qt's conversion: from first = start + 2/3 × (control - start) follows control =
        // (3 × first - start) / 2.
        const QPointF control = (3 * first - start) / 2;
        EXPECT_NEAR(end.x(), (i + 1) * 6.0, 1e-9);
        EXPECT_NEAR(end.y(), ends[i], 1e-9) << "segment " << i;
        EXPECT_NEAR(control.x(), (i + 1) * 6.0 - 3.0, 1e-9);
        // Control points follow the sine at the middle of each segment with the larger swing of
        // 0.4, because a quadratic curve does not reach its control point. For segment 0 that is
        // 19.2 + 11.52 × sin 45°, about 27.35.
        EXPECT_NEAR(control.y(), base + 0.4 * 0.6 * 48 * std::sin((i + 0.5) * M_PI / 2), 1e-9);
        start = end;
    }
    EXPECT_EQ(QPointF(half.elementAt(26)), QPointF(48, 48));

    // Level 0: a flat line on the bottom; 0.9 and 1 draw the same full-height flame.
    const QPainterPath none = zavoro::ui::recording::flameShapePath(r, 0, 0);
    for (int i = 0; i < none.elementCount(); ++i)
        EXPECT_NEAR(none.elementAt(i).y, 48, 1e-9);
    EXPECT_EQ(zavoro::ui::recording::flameShapePath(r, 0.3, 0.9),
              zavoro::ui::recording::flameShapePath(r, 0.3, 1.0));
    // A whole period of offset draws as none.
    const QPainterPath shifted = zavoro::ui::recording::flameShapePath(r, 1.0, 0.5);
    // The heights are compared with a tolerance because the sine of an angle a full turn further
    // on can differ in its last bits.
    for (int i = 0; i < half.elementCount(); ++i)
        EXPECT_NEAR(shifted.elementAt(i).y, half.elementAt(i).y, 1e-9);
}

// A stored 30, 50 or 60 stays even if the camera is slower, as with 60 on a camera of 30. Any
// other value becomes the highest of the three that the camera reaches: 100 on a camera of 55
// gives 50, and 0 on one of 240 gives 60.
TEST(BarRules, TheFrameRateKeepsThirtyFiftyAndSixtyAndOtherwiseFitsTheCamera) {
    struct Case {
        int stored, cameraMax, kept;
    };
    const Case cases[] = {{24, 30, 30},  {120, 60, 60}, {60, 30, 60},  {50, 30, 50},
                          {30, 120, 30}, {25, 50, 50},  {100, 55, 50}, {0, 240, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(zavoro::ui::recording::frameRateForCamera(c.stored, c.cameraMax), c.kept)
            << c.stored << " on " << c.cameraMax;
}

// Moving between neighbouring controls can deliver the exit and the entry in either order, so an
// exit may clear the hover only if it names the control hovered now.
TEST(BarRules, TheHoverEndsOnTheControlEnteredLastInEitherOrderOfExitAndEntry) {
    const QString a = QStringLiteral("camera"), b = QStringLiteral("mic");
    // A's exit first, then B's entry.
    ui::recording::BarHover exitFirst;
    exitFirst.entered(a);
    exitFirst.left(a);
    exitFirst.entered(b);
    EXPECT_EQ(exitFirst.hoveredId(), b);
    // B's entry first: A's exit finds B and leaves it.
    ui::recording::BarHover entryFirst;
    entryFirst.entered(a);
    entryFirst.entered(b);
    entryFirst.left(a);
    EXPECT_EQ(entryFirst.hoveredId(), b);
    // Leaving the hovered control clears it; leaving with nothing hovered changes nothing.
    entryFirst.left(b);
    EXPECT_EQ(entryFirst.hoveredId(), std::nullopt);
    entryFirst.left(a);
    EXPECT_EQ(entryFirst.hoveredId(), std::nullopt);
    // Entering the hovered control again tells no change.
    int changes = 0;
    // Connected only now, so the counter sees the repeated entry and none of the changes above.
    QObject::connect(&exitFirst, &ui::recording::BarHover::hoveredIdChanged, [&] { ++changes; });
    exitFirst.entered(b);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(exitFirst.hoveredId(), b);
}

// The scale is limited so that the long side stays within 640 and the short side does not go under
// 100, with the proportions kept. Fullscreen at 3.0 would be 960 × 540 and stops at 640 × 360; at
// 0.5 it would be 160 × 90 and grows to 177.78 × 100.
TEST(CameraBubbleSize, EachShapeScalesWithinOneHundredAndSixHundredForty) {
    struct Case {
        zavoro::core::CameraAspectRatio shape;
        double scale;
        QSizeF size;
    };
    const Case cases[] = {
        {zavoro::core::CameraAspectRatio::circle, 1.0, {200, 200}},
        {zavoro::core::CameraAspectRatio::fullscreen, 2.0, {640, 360}},
        {zavoro::core::CameraAspectRatio::fullscreen, 3.0, {640, 360}},
        {zavoro::core::CameraAspectRatio::mobile, 3.0, {360, 640}},
        {zavoro::core::CameraAspectRatio::fourByThree, 3.0, {640, 480}},
        {zavoro::core::CameraAspectRatio::circle, 0.5, {100, 100}},
        {zavoro::core::CameraAspectRatio::square, 0.5, {100, 100}},
        {zavoro::core::CameraAspectRatio::fullscreen, 0.5, {177.78, 100}},
        {zavoro::core::CameraAspectRatio::mobile, 0.5, {100, 177.78}},
        {zavoro::core::CameraAspectRatio::fourByThree, 0.5, {133.33, 100}},
    };
    for (const Case& c : cases) {
        const QSizeF s = zavoro::ui::recording::cameraBubbleSize(
            zavoro::ui::recording::cameraBubbleBaseSize(c.shape), c.scale);
        // The table holds sizes rounded to two decimals, hence the tolerance of 0.01.
        EXPECT_NEAR(s.width(), c.size.width(), 0.01)
            << zavoro::ui::recording::rawValue(c.shape).toStdString() << " × " << c.scale;
        EXPECT_NEAR(s.height(), c.size.height(), 0.01)
            << zavoro::ui::recording::rawValue(c.shape).toStdString() << " × " << c.scale;
    }
    // The stored text is matched with its case, so "Circle" names no shape.
    EXPECT_EQ(zavoro::ui::recording::cameraAspectRatioFromRaw(QStringLiteral("Circle")), std::nullopt);
    EXPECT_EQ(zavoro::ui::recording::cameraAspectRatioFromRaw(QStringLiteral("4x3")),
              zavoro::core::CameraAspectRatio::fourByThree);
}

namespace {

// Stands in for the device manager: steps() hands out callbacks that read and change this object,
// so it must stay in place for as long as the resolver may call them.
struct ScriptedDevices {
    // The lists the device manager would publish after each refresh (the last one stays).
    std::vector<std::vector<capture::MediaDevice>> lists;
    int refreshes = 0;
    std::vector<zavoro::capture::MediaDevice> now;
    QStringList log;

    zavoro::ui::recording::IOSCaptureResolverSteps steps(SteppedScheduler& scheduler) {
        return {
            .devices = [this] { return now; },
            .refresh =
                [this](std::function<void()> done) {
                    ++refreshes;
                    if (!lists.empty()) {
                        now = lists.front();
                        // Lists are used up from the front, but the last is kept, so further
                        // refreshes go on publishing it. With no lists at all, a refresh leaves
                        // the devices unchanged.
                        if (lists.size() > 1) lists.erase(lists.begin());
                    }
                    // Called before refresh returns and after the list is replaced, so the
                    // resolver already sees the new devices in its callback.
                    done();
                },
            .scheduler = &scheduler,
            .log = [this](const QString& line) { log << line; },
        };
    }
};

// Builds a phone seen on USB without a capture endpoint: "iPad" gets the id "usb-only::iPad" and
// the name "iPad (USB detected)".
zavoro::capture::MediaDevice placeholder(const QString& name) {
    return device(QStringLiteral("usb-only::") + name, name + QStringLiteral(" (USB detected)"));
}

} // namespace

// An endpoint at hand ends the search at once unless a placeholder is selected. Otherwise each
// refresh is followed by a search by name, then by the fallback to a sole endpoint.
TEST(IOSCaptureResolver, ExchangesAPlaceholderForItsEndpointRefreshingAtMostSixTimes) {
    struct Case {
        const char* what;
        std::vector<zavoro::capture::MediaDevice> first;
        std::optional<QString> selected;
        std::vector<zavoro::capture::MediaDevice> afterRefresh;
        std::optional<QString> expected; // the id recorded
        int refreshes;
    };
    const zavoro::capture::MediaDevice anna = placeholder(QStringLiteral("Anna's iPhone"));
    // Written in lower case so that the match by name has to ignore case. With Bob's iPhone in the
    // same list there are two endpoints, and the fallback cannot supply the answer.
    const zavoro::capture::MediaDevice annaLive =
        device(QStringLiteral("cam-1"), QStringLiteral("anna's iphone"));
    const zavoro::capture::MediaDevice ipad = placeholder(QStringLiteral("iPad"));
    const zavoro::capture::MediaDevice ipadPro = device(QStringLiteral("cam-2"), QStringLiteral("iPad Pro"));
    const zavoro::capture::MediaDevice other =
        device(QStringLiteral("cam-3"), QStringLiteral("Bob's iPhone"));
    const zavoro::capture::MediaDevice third =
        device(QStringLiteral("cam-4"), QStringLiteral("Carol's iPad"));
    const Case cases[] = {
        {"an endpoint is recorded at once, selected or not",
         {other, anna},
         QStringLiteral("gone"),
         {},
         "cam-3",
         0},
        {"a selected placeholder finds its endpoint by name",
         {other, anna},
         anna.id,
         {other, anna, annaLive},
         "cam-1",
         1},
        {"the endpoint's name contains the base name", {ipad}, std::nullopt, {ipad, ipadPro}, "cam-2", 1},
        {"the one endpoint there is is the fallback", {anna}, std::nullopt, {anna, other}, "cam-3", 1},
        {"two endpoints of other names are no fallback",
         {anna},
         std::nullopt,
         {anna, other, third},
         std::nullopt,
         6},
        {"no endpoint appears", {anna, ipad}, std::nullopt, {anna, ipad}, std::nullopt, 6},
        {"an empty list records nothing", {}, std::nullopt, {}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SteppedScheduler scheduler;
        ScriptedDevices devices;
        devices.now = c.first;
        if (!c.afterRefresh.empty()) devices.lists = {c.afterRefresh};
        // The outer optional tells whether the callback ran at all, the inner one whether it
        // brought a device.
        std::optional<std::optional<capture::MediaDevice>> result;
        resolveIOSCaptureDevice(
            devices.steps(scheduler), c.selected,
            [&](std::optional<zavoro::capture::MediaDevice> d) { result = std::move(d); });
        // Ten seconds on the scripted clock is more than six attempts with pauses of 0.4 s can
        // take.
        scheduler.advance(10);
        ASSERT_TRUE(result.has_value()) << c.what;
        EXPECT_EQ(result->has_value() ? std::optional<QString>((*result)->id) : std::nullopt, c.expected)
            << c.what;
        EXPECT_EQ(devices.refreshes, c.refreshes) << c.what;
    }
}

// The first refresh runs within the call itself; the later ones wait for the scheduler's clock.
TEST(IOSCaptureResolver, WaitsFourTenthsOfASecondBetweenRefreshesAndCountsItsAttempts) {
    SteppedScheduler scheduler;
    ScriptedDevices devices;
    devices.now = {placeholder(QStringLiteral("iPad"))};
    bool ended = false;
    resolveIOSCaptureDevice(devices.steps(scheduler), std::nullopt,
                            [&](std::optional<zavoro::capture::MediaDevice> d) {
                                ended = true;
                                EXPECT_FALSE(d);
                            });
    EXPECT_EQ(devices.refreshes, 1);
    scheduler.advance(0.39);
    EXPECT_EQ(devices.refreshes, 1) << "no refresh before the pause is over";
    // Brings the clock to 0.41 s, just past the pause of 0.4 s.
    scheduler.advance(0.02);
    EXPECT_EQ(devices.refreshes, 2);
    // The four refreshes left need about 1.6 s, so after 5 s a seventh would have shown up in the
    // count.
    scheduler.advance(5);
    EXPECT_TRUE(ended);
    EXPECT_EQ(devices.refreshes, 6);
    QStringList waits;
    for (int i = 1; i <= 6; ++i)
        waits << QStringLiteral("[iPhoneRecord] Waiting for trusted endpoint (%1/6)").arg(i);
    EXPECT_EQ(devices.log, waits);
}
