// The bar's entrance and the flames' shadow on clocks the test turns: the curve's ends and a
// midpoint, the pictures at those moments, and shadows made once per look.

#include "platform/WindowSystem.h"
#include "ui/kit/FloatingWindow.h"
#include "ui/kit/Style.h"
#include "ui/kit/Theme.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/BarRules.h"
#include "ui/recording/DeviceMenus.h"
#include "ui/recording/FireLevelMeter.h"
#include "ui/recording/FloatingBarView.h"

#include <QApplication>

using namespace zavoro;
using namespace zavoro::test;

namespace {

void expectLook(const ui::kit::AppearLook& got, const ui::kit::AppearLook& want, const char* when) {
    EXPECT_NEAR(got.opacity, want.opacity, 1e-9) << when;
    EXPECT_NEAR(got.scale, want.scale, 1e-9) << when;
    EXPECT_NEAR(got.blurRadius, want.blurRadius, 1e-9) << when;
}

bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(BarRules, TheEntranceGrowsFromEightTenthsSharpensFromABlurOfTenAndFadesInTogether) {
    struct Case {
        double progress;
        ui::kit::AppearLook look;
    };
    for (const Case& c : {Case{0, {0, 0.8, 10}}, Case{0.5, {0.5, 0.9, 5}}, Case{1, {1, 1, 0}},
                          Case{1.04, {1, 1.008, 0}}}) // the spring's overshoot: no more than opaque
        expectLook(zavoro::ui::recording::barEntranceLook(c.progress), c.look, "table");
}

// A desktop whose compositing manager blends translucent windows (offscreen there is none to ask).
class CompositingStandIn final : public platform::WindowSystem {
public:
    void setWindowRole(quintptr, const QString&) override {}
    void activateWindow(quintptr) override {}
    bool hasCompositingManager() const override { return true; }
};

TEST(BarEntrance, FollowsTheSpringFromSmallBlurredAndClearToTheBarOnScreen) {
    for (bool composited : {true, false}) {
        SCOPED_TRACE(composited ? "composited" : "opaque");
        BarFixture f;
        double now = 100;
        zavoro::ui::recording::FloatingBarServices s{f.settings,     f.theme,       f.devices,
                                                     f.levelMonitor, f.permissions, f.scheduler};
        s.clock = [&] { return now; };
        // In its window, as the main window holds it.
        QWidget window;
        platform::NullWindowSystem opaque;
        CompositingStandIn compositing;
        auto* floating = composited ? new ui::kit::FloatingWindow(&window, compositing)
                                    : new ui::kit::FloatingWindow(&window, opaque);
        floating->setOutline([](const QRectF& r) { return ui::kit::continuousRoundedRect(r, 16); });
        auto* barWidget = new zavoro::ui::recording::FloatingBarView(std::move(s), {}, &window);
        zavoro::ui::recording::FloatingBarView& bar = *barWidget;
        bar.resize(bar.sizeHint());
        window.resize(bar.sizeHint());
        window.show();
        expectLook(bar.entranceLook(), {0, 0.8, 10}, "before the start-up");

        f.scheduler.advance(0.5); // the entrance starts at the end of the start-up
        ASSERT_TRUE(waitUntil([&] { return bar.isAppeared(); }));
        expectLook(bar.entranceLook(), {0, 0.8, 10}, "at its start");

        now += 0.1;
        const double spring = ui::kit::springValue(0.1, 0.5, 0.7);
        expectLook(bar.entranceLook(), zavoro::ui::recording::barEntranceLook(spring), "0.1 s in");
        ASSERT_GT(spring, 0.3);
        ASSERT_LT(spring, 0.7);
        const double scale = 0.8 + 0.2 * spring;
        // The next frame of the animation (its timer runs; the clock stands still).
        ASSERT_TRUE(waitUntil([&] {
            return composited ||
                   std::abs(floating->shapeRegion().boundingRect().width() - bar.width() * scale) <= 2;
        }));
        const QImage half = grabAt(window, 2);
        keepShot(half, QStringLiteral("bar-entrance-midway-%1").arg(composited ? "composited" : "opaque"));
        // Grown about its centre: its ends still clear of the window's (by more than the blur).
        const double inset = (1 - scale) / 2 * bar.width();
        const double blur = zavoro::ui::recording::kBarEntranceBlur * (1 - spring);
        ASSERT_GT(inset - blur, 10);
        const int middle = half.pixelColor(QPoint(bar.width() / 2, bar.height() / 2) * 2).alpha();
        if (composited) {
            EXPECT_EQ(half.pixelColor(QPoint(int(inset - blur) - 2, bar.height() / 2) * 2).alpha(), 0);
            EXPECT_GT(middle, 255 * spring * 0.8) << "fading in";
            EXPECT_LT(middle, 255 * spring * 1.2 + 1);
            EXPECT_TRUE(floating->shapeRegion().isEmpty());
        } else {
            // Nothing blends this window with the desktop: it is opaque and its shape grows.
            EXPECT_EQ(middle, 255);
            const QRect shape = floating->shapeRegion().boundingRect();
            EXPECT_NEAR(shape.width(), bar.width() * scale, 2);
            EXPECT_NEAR(shape.height(), bar.height() * scale, 2);
            EXPECT_NEAR(shape.center().x(), bar.width() / 2.0, 1);
        }

        now += 3; // long past the spring's rest
        expectLook(bar.entranceLook(), {1, 1, 0}, "settled");
        ASSERT_TRUE(waitUntil([&] { return bar.graphicsEffect() == nullptr; }))
            << "on screen it draws straight onto its window";
        const QImage done = grabAt(window, 1);
        keepShot(done, QStringLiteral("bar-entrance-done"));
        EXPECT_GT(done.pixelColor(bar.width() / 2, 3).alpha(), 240) << "the whole strip";
        if (!composited) {
            EXPECT_TRUE(near(done.pixelColor(40, 3), f.theme.colors().backgroundPrimary));
            EXPECT_EQ(floating->shapeRegion().boundingRect(), window.rect()) << "the window's whole outline";
        }
    }
}

TEST(FlameShadow, FallsBelowTheControlInTheLevelsColourAndIsMadeOncePerLook) {
    BarFixture f;
    double now = 0;
    QWidget strip; // the bar around the microphone control
    strip.resize(80, 80);
    zavoro::ui::recording::FireLevelMeter meter(nullptr, [&] { return now; });
    QWidget control(&strip);
    control.setGeometry(16, 12, 48, 48);
    meter.placeOver(&control);
    EXPECT_EQ(meter.parentWidget(), &strip) << "the shadow spills onto the control's parent";
    EXPECT_EQ(meter.geometry(), QRect(6, 2, 68, 68));
    EXPECT_EQ(meter.flameRect(), QRectF(10, 10, 48, 48));
    meter.show();
    strip.show();
    const QColor red = ui::kit::systemColor(ui::kit::SystemColor::red);
    meter.setLevel(0.9, red);
    now = 0.125; // the layers on their way up, out of step

    for (double dpr : {1.0, 2.0}) {
        const QImage shot = grabAt(strip, dpr);
        keepShot(shot, QStringLiteral("flame-shadow-x%1").arg(int(dpr)));
        const auto at = [&](int x, int y) { return shot.pixelColor(QPoint(x, y) * dpr); };
        // Below the control, where no flame is: the shadow, red and soft.
        const QColor below = at(40, 12 + 48 + 3);
        EXPECT_GT(below.alpha(), 10) << dpr;
        EXPECT_LT(below.alpha(), 0.35 * 255) << dpr;
        EXPECT_GT(below.red(), 3 * below.blue()) << dpr;
        EXPECT_GT(at(40, 12 + 48 + 3).alpha(), at(40, 12 - 3).alpha()) << "dropped by 2 " << dpr;
        EXPECT_EQ(at(40, 12 + 48 + 10).alpha(), 0) << "gone past the blur " << dpr;
        EXPECT_GT(at(40, 12 + 44).alpha(), 150) << "the flames themselves " << dpr;
    }

    // The same look again (a swing later by a whole period of every layer) needs no new shadow.
    const int made = zavoro::ui::recording::FireLevelMeter::shadowsMade();
    now += 6.0; // 2 × (0.1, 0.15, … 0.3) all divide 6 s
    meter.repaint();
    grabAt(strip, 1);
    EXPECT_EQ(zavoro::ui::recording::FireLevelMeter::shadowsMade(), made);
    now += 0.05; // another look
    grabAt(strip, 1);
    EXPECT_GT(zavoro::ui::recording::FireLevelMeter::shadowsMade(), made);
}

TEST(FlameShadow, TheMeterFollowsTheMicrophoneControlOntoItsParentAndGoesWithIt) {
    BarFixture f;
    ui::recording::BarHover hover;
    QWidget strip;
    strip.resize(120, 80);
    auto* mic = new zavoro::ui::recording::MicrophoneMenuButton(hover, f.theme, {}, &strip);
    mic->move(16, 12);
    mic->setValues({zavoro::services::PermissionStatus::granted,
                    true,
                    0.5f,
                    true,
                    {device("m", "Headset")},
                    QStringLiteral("m")});
    strip.show();
    zavoro::ui::recording::FireLevelMeter* meter = mic->levelMeter();
    ASSERT_TRUE(meter);
    EXPECT_EQ(meter->parentWidget(), &strip);
    EXPECT_EQ(meter->geometry(), mic->geometry().adjusted(-10, -10, 10, 10));
    EXPECT_TRUE(meter->isVisible());
    mic->move(50, 12);
    EXPECT_EQ(meter->geometry(), mic->geometry().adjusted(-10, -10, 10, 10)) << "it moves along";
    mic->hide();
    EXPECT_FALSE(meter->isVisible());
    mic->show();
    EXPECT_TRUE(meter->isVisible());
    QPointer<zavoro::ui::recording::FireLevelMeter> alive(meter);
    delete mic;
    EXPECT_FALSE(alive) << "it goes with the control";
}
