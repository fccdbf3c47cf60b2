/*
 * Checks the kit's value animations and the ticker that drives their frames. A Motion is given the
 * time with each call instead of reading a clock, so the tests can ask for exact moments without
 * waiting. Only the ticker test runs on real time, through the event loop.
 */
#include "ui/kit/Motion.h"
#include "ui/kit/Style.h"

#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro::ui::kit;

TEST(Motion, ASpringFromRestFollowsTheKitsSpringCurveAndRestsAtItsTarget) {
    struct Case {
        double response, damping;
    };
    for (const Case& c : {Case{0.3, 0.7}, Case{0.4, 0.8}, Case{0.35, 0.7}, Case{0.5, 1.0}}) {
        Motion m = Motion::spring(c.response, c.damping, 2.0);
        m.animateTo(6.0, 10.0);
        EXPECT_DOUBLE_EQ(m.valueAt(10.0), 2.0);
        // The run goes from 2 to 6, so the expected value is the start plus the distance of 4
        // times the unit curve.
        for (double t : {0.05, 0.15, 0.3})
            EXPECT_NEAR(m.valueAt(10.0 + t), 2.0 + 4.0 * springValue(t, c.response, c.damping), 1e-9)
                << c.response << " " << t;
        const double settled = 10.0 + 2 * springSettlingTime(c.response, c.damping);
        // Once settled the value has to be exactly the target, with no small swing left that would
        // keep frames running.
        EXPECT_FALSE(m.isMovingAt(settled));
        EXPECT_DOUBLE_EQ(m.valueAt(settled), 6.0);
    }
}

TEST(Motion, ASpringTurnedBackOnItsWayKeepsItsPlaceAndSpeed) {
    Motion m = Motion::spring(0.3, 0.7);
    m.animateTo(1.0, 0.0);
    // The speed is measured over the last millisecond before the turn and compared below with the
    // first one after it.
    const double before = m.valueAt(0.05), slope = (m.valueAt(0.05) - m.valueAt(0.049)) / 0.001;
    ASSERT_GT(slope, 0);
    m.animateTo(0.0, 0.05);
    EXPECT_NEAR(m.valueAt(0.05), before, 1e-12) << "no jump";
    // It goes on rising a moment before it turns back, then comes to rest at 0.
    EXPECT_NEAR((m.valueAt(0.051) - m.valueAt(0.05)) / 0.001, slope, slope * 0.05);
    EXPECT_GT(m.valueAt(0.06), before);
    EXPECT_DOUBLE_EQ(m.valueAt(3.0), 0.0);
    EXPECT_FALSE(m.isMovingAt(3.0));
}

TEST(Motion, AnEaseInOutCurveIsHalfWayAtHalfTimeAndStartsAgainFromWhereItStands) {
    Motion m = Motion::easeInOut(0.25);
    m.animateTo(1.0, 1.0);
    EXPECT_DOUBLE_EQ(m.valueAt(1.0), 0.0);
    EXPECT_NEAR(m.valueAt(1.125), 0.5, 1e-12);
    EXPECT_LT(m.valueAt(1.0625), 0.25) << "slow at first";
    EXPECT_TRUE(m.isMovingAt(1.2));
    EXPECT_DOUBLE_EQ(m.valueAt(1.25), 1.0);
    EXPECT_FALSE(m.isMovingAt(1.25));

    m.animateTo(0.0, 2.0);
    // The new run starts at 0.5 and still takes the full 0.25, so it ends at 2.375.
    m.animateTo(1.0, 2.125); // back half way
    EXPECT_NEAR(m.valueAt(2.125), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(m.valueAt(2.375), 1.0);
    m.jumpTo(0.3);
    EXPECT_DOUBLE_EQ(m.valueAt(2.125), 0.3);
    EXPECT_FALSE(m.isMovingAt(2.125));
}

TEST(MotionTicker, TicksUntilTheFrameSaysNothingMoves) {
    int frames = 0;
    QObject owner;
    // The callback answers true for frames 1 and 2 and false for frame 3, which stops the ticker.
    MotionTicker ticker([&] { return ++frames < 3; }, &owner);
    ticker.start();
    ticker.start(); // one timer, however often started
    EXPECT_TRUE(ticker.isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ticker.isActive(); }, 5000));
    EXPECT_EQ(frames, 3);
}
