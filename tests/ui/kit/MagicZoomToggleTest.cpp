/*
 * Checks the drawing values, the clock and the painted card of the magic zoom toggle. The two look
 * tests call free functions for phases, rings and sparkles with fixed times, so no widget or timer
 * takes part. The toggle tests build the widget on a KitFixture's theme, drive it through show,
 * hide, setOn and a mouse click, and then read its state or the colours of a rendered picture.
 */
#include "KitFixture.h"

#include "ui/kit/MagicZoomToggle.h"
#include "ui/kit/Style.h"

#include <QTest>

#include <cmath>
#include <numbers>

using namespace zavoro;
using namespace zavoro::ui::kit;
using namespace zavoro::ui::kit::test;

TEST(MagicZoomLook, PhasesTurnOnTheirOwnPeriodsAndThePulseSwingsBetweenOneAndOnePointZeroEight) {
    const MagicZoomPhases rest = magicZoomPhases(0, 0);
    EXPECT_EQ(rest.sparklePhase, 0);
    EXPECT_EQ(rest.gradientRotation, 0);
    EXPECT_EQ(rest.pulseScale, 1.0);
    // At 2 the sparkle phase is half a turn, so a full turn takes 4. The gradient stands at 180
    // degrees at 1.5, so its turn takes 3, and 4.5 is one and a half turns: 540 degrees, which
    // must read as 180 again.
    EXPECT_NEAR(magicZoomPhases(2, 0).sparklePhase, std::numbers::pi, 1e-9);
    EXPECT_NEAR(magicZoomPhases(1.5, 0).gradientRotation, 180, 1e-9);
    EXPECT_NEAR(magicZoomPhases(4.5, 0).gradientRotation, 180, 1e-9); // repeats without reversing
    EXPECT_NEAR(magicZoomPhases(0, 1.5).pulseScale, 1.08, 1e-9);
    EXPECT_NEAR(magicZoomPhases(0, 3.0).pulseScale, 1.0, 1e-9); // and back
    EXPECT_NEAR(magicZoomPhases(0, 0.75).pulseScale, 1.04, 1e-9);
}

TEST(MagicZoomLook, RingsAndSparklesFollowTheirTables) {
    const double sizes[] = {28, 34, 40}, opacities[] = {0.5, 0.35, 0.2}, blurs[] = {0, 1.5, 3};
    for (int i = 0; i < 3; ++i) {
        const Ring r = ring(i, 30, 1.08);
        EXPECT_EQ(r.size, sizes[i]);
        EXPECT_NEAR(r.opacity, opacities[i], 1e-9);
        EXPECT_EQ(r.blur, blurs[i]);
        // With a pulse of 1.08 the three rings scale to 1.08, 1.04 and 1.00, and from a rotation
        // of 30 they start at 30, 150 and 270.
        EXPECT_NEAR(r.scale, 1.08 - 0.04 * i, 1e-9);
        EXPECT_EQ(r.startAngle, 30 + 120 * i);
    }
    const double fontSizes[] = {4, 6, 3, 5, 4};
    for (int i = 0; i < kSparkleCount; ++i) {
        const Sparkle s = sparkle(i, 0);
        EXPECT_EQ(s.fontSize, fontSizes[i]);
        EXPECT_NEAR(std::hypot(s.offset.x(), s.offset.y()), 10 + 2 * i, 1e-9); // radii 10 to 18
        // atan2 answers between minus pi and pi, so the expected angle is folded into the same
        // range: sparkle 3 stands at 3.78, which becomes about -2.50.
        EXPECT_NEAR(std::atan2(s.offset.y(), s.offset.x()), std::remainder(1.26 * i, 2 * std::numbers::pi),
                    1e-9);
        EXPECT_NEAR(s.scale, 0.6 + 0.4 * std::sin(0.8 * i), 1e-9);
        EXPECT_NEAR(s.opacity, 0.7 + 0.3 * std::sin(double(i)), 1e-9);
    }
}

TEST(MagicZoomToggle, ItsClockRunsOnlyWhileOnAndShown) {
    KitFixture f;
    MagicZoomToggle off(f.theme, false);
    off.show();
    EXPECT_FALSE(off.isAnimating());
    MagicZoomToggle on(f.theme, true);
    EXPECT_FALSE(on.isAnimating()); // not shown yet
    on.show();
    EXPECT_TRUE(on.isAnimating());
    on.hide();
    EXPECT_FALSE(on.isAnimating());
    on.show();
    on.setOn(false);
    EXPECT_FALSE(on.isAnimating());
    QTest::mouseClick(&off, Qt::LeftButton);
    EXPECT_TRUE(off.isOn());
    EXPECT_TRUE(off.isAnimating());
}

TEST(MagicZoomToggle, SwitchingOnRestartsTheSparklesAndRotationWhileThePulseCarriesOn) {
    KitFixture f;
    MagicZoomToggle toggle(f.theme, true);
    // The toggle is never shown, so its clock stands still and the phases set here can be compared
    // exactly.
    toggle.setPhases({3.0, 200, 1.05});
    toggle.setOn(false);
    EXPECT_EQ(toggle.phases().sparklePhase, 3.0); // switching off changes nothing
    toggle.setOn(true);
    EXPECT_EQ(toggle.phases().sparklePhase, 0);
    EXPECT_EQ(toggle.phases().gradientRotation, 0);
    EXPECT_EQ(toggle.phases().pulseScale, 1.05);
    EXPECT_EQ(toggle.toolTip(),
              QStringLiteral(
                  "Automatically creates cinematic zoom effects that intelligently follow your mouse clicks, "
                  "scrolls, and cursor movements"));
}

TEST(MagicZoomToggle, TheCardTakesTheAccentTintWhenOnAndThePaletteOfTheTheme) {
    KitFixture f;
    MagicZoomToggle toggle(f.theme, false);
    toggle.resize(toggle.sizeHint());
    const QRectF card = toggle.cardRect();
    const QPointF inside(card.right() - 20, card.center().y());
    for (bool dark : {true, false}) {
        f.setDark(dark);
        const ThemeColors& p = f.theme.colors();
        // The pass before leaves the toggle on, so it has to be switched off again before the flat
        // card is drawn.
        toggle.setOn(false);
        const QImage offImg = render(toggle, p.backgroundPrimary);
        const QColor flat = over(withOpacity(p.backgroundTertiary, 0.8), p.backgroundPrimary);
        EXPECT_TRUE(near(pixelAt(offImg, inside), flat, 12));
        toggle.setOn(true);
        const QImage onImg = render(toggle, p.backgroundPrimary, 2.0);
        const QColor tinted = over(withOpacity(p.accentSecondary, 0.1), p.backgroundPrimary);
        EXPECT_TRUE(near(pixelAt(onImg, inside), tinted, 12));
    }
}
