// Values over a clock the test turns (the ends and midpoints of a spring and an eased change,
// a change of course from where the value stands) and the appearing effect's pictures.

#include "ui/kit/ClockedAnimation.h"
#include "ui/kit/AppearEffect.h"
#include "ui/kit/KitFixture.h"
#include "ui/kit/Style.h"

#include <QEasingCurve>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace zavoro::kit {
namespace {

// The clock reads a local variable, so assigning to it moves time and no event loop or waiting is
// involved. value() is worked out from the clock at the moment of the call, which is why time can
// also be set back between two reads.
TEST(ClockedAnimation, ASpringAndAnEasedChangeFollowTheirCurvesOnTheClockAndTurnFromWhereTheyStand) {
    double now = 0;
    const AnimationClock clock = [&] { return now; };
    std::unique_ptr<ClockedAnimation> spring(ClockedAnimation::spring(0.5, 0.7, clock));
    EXPECT_EQ(spring->value(), 0.0);
    spring->animateTo(1.0);
    EXPECT_TRUE(spring->isRunning());
    EXPECT_EQ(spring->value(), 0.0) << "at its start";
    for (double t : {0.05, 0.2, 0.35}) {
        now = t;
        EXPECT_NEAR(spring->value(), springValue(t, 0.5, 0.7), 1e-12) << t;
    }
    // The clock still stands at 0.35, the loop's last time.
    EXPECT_GT(spring->value(), 1.0) << "a spring of damping 0.7 overshoots";
    now = springSettlingTime(0.5, 0.7);
    // Past the settling time the value is the target itself, not the curve's remaining tail, so it
    // can be compared exactly.
    EXPECT_FALSE(spring->isRunning());
    EXPECT_EQ(spring->value(), 1.0) << "settled";

    std::unique_ptr<ClockedAnimation> eased(ClockedAnimation::easeInOut(0.2, clock));
    // A change starts at the clock's time when animateTo is called, so the clock goes back to 0
    // first.
    now = 0;
    eased->animateTo(1.0);
    now = 0.1;
    EXPECT_DOUBLE_EQ(eased->value(), 0.5) << "halfway in time is halfway in value";
    now = 0.05;
    // 0.05 of 0.2 seconds is a progress of 0.25, for which the curve gives 2 * 0.25 * 0.25 =
    // 0.125.
    EXPECT_DOUBLE_EQ(eased->value(), QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(0.25));
    now = 0.1;
    eased->animateTo(0.0); // back from the middle
    EXPECT_DOUBLE_EQ(eased->value(), 0.5);
    // The way back runs from 0.5 to 0 and takes the full 0.2 seconds from the turn at 0.1. It is
    // therefore halfway at 0.2, with 0.25, and ends at 0.3.
    now = 0.2;
    EXPECT_DOUBLE_EQ(eased->value(), 0.25);
    now = 0.3;
    EXPECT_EQ(eased->value(), 0.0);
    int frames = 0, ends = 0;
    QObject::connect(eased.get(), &ClockedAnimation::frame, [&] { ++frames; });
    QObject::connect(eased.get(), &ClockedAnimation::finished, [&] { ++ends; });
    // The clock has already brought the value to its end, yet finish() still reports one frame and
    // one end.
    eased->finish();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(frames, 1);
}

// A square of one colour, drawn through the effect.
class Square : public QWidget {
public:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(200, 30, 30)); }
};

TEST(AppearEffect, DrawsTheWidgetFadedAndScaledAboutItsCentreAndAsItIsOnceAppeared) {
    QWidget window; // effects apply to widgets inside a window, as the application's are
    window.resize(100, 60);
    auto* square = new Square;
    square->setParent(&window);
    square->resize(100, 60);
    AppearLook look{0.5, 0.5, 0};
    // The widget takes ownership of the effect. The look is captured by reference, so assigning to
    // it changes what the next rendering draws.
    square->setGraphicsEffect(new AppearEffect([&] { return look; }, 4));
    const QColor white(255, 255, 255);
    for (double dpr : {1.0, 2.0}) {
        look = {0.5, 0.5, 0};
        const QImage half = test::render(window, white, dpr);
        // Half of 200, 30, 30 over white is 227.5, 142.5, 142.5, rounded up. At half scale about
        // the centre, the 100 by 60 square covers x from 25 to 75 and y from 15 to 45, so 27, 17
        // is inside and 23, 13 outside.
        EXPECT_TRUE(test::near(test::pixelAt(half, {50, 30}), QColor(228, 143, 143), 3)) << "half opaque";
        EXPECT_TRUE(test::near(test::pixelAt(half, {27, 17}), QColor(228, 143, 143), 3)) << "inside the half";
        EXPECT_TRUE(test::near(test::pixelAt(half, {23, 13}), white, 0)) << "outside the half";
        look = {1, 1, 4};
        const QImage soft = test::render(window, white, dpr);
        EXPECT_TRUE(test::near(test::pixelAt(soft, {50, 30}), QColor(200, 30, 30), 3));
        EXPECT_FALSE(test::near(test::pixelAt(soft, {1, 30}), QColor(200, 30, 30), 20)) << "blurred edge";
        // A default look must mean fully appeared: the edge pixel has to match with no tolerance,
        // so neither blur nor scaling may leave a trace.
        look = {};
        const QImage sharp = test::render(window, white, dpr);
        EXPECT_TRUE(test::near(test::pixelAt(sharp, {0.5, 30}), QColor(200, 30, 30), 0));
    }
}

} // namespace
} // namespace zavoro::kit
