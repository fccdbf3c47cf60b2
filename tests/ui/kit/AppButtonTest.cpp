/*
 * Checks the button on two levels. appButtonFrame and progressFillHeight are called with plain
 * numbers and their results compared with worked sums. AppButton widgets are then built on the
 * fixture's theme, resized, drawn to an image and sampled at chosen points, where the expected
 * colour is composed from the palette by laying translucent colours over what lies beneath.
 * Progress moves along a spring, so a test ends the animation before it reads a settled value or
 * pixel.
 */
#include "KitFixture.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Style.h"

#include <QTest>

using namespace zavoro;
using namespace zavoro::ui::kit;
using namespace zavoro::ui::kit::test;

// Each row gives a size, a layout and the content, and the whole frame expected for them. The
// width stretches only for a horizontal button with a title, is fixed only for a horizontal one
// without, and the height is left free only for a vertical one with a title.
TEST(AppButtonLook, FramesFollowTheSizeLayoutAndContent) {
    struct Case {
        AppButtonSize size;
        AppButtonLayout layout;
        bool icon, title;
        QSizeF expected;
        bool stretches, fixedHeight, fixedWidth;
        // For the horizontal rows this equals the natural width, so a title is not squeezed. For
        // the vertical rows it is a floor belonging to the size, which the content may exceed.
        double minimumWidth;
    };
    // The title's size is given, not measured, so no expected number depends on a font. In the
    // vertical rows it decides which width wins: regular needs 8 + 40 + 8 = 56 and is raised to
    // its minimum of 66, while compact needs 4 + 40 + 4 = 48 and keeps it, being above 42.
    const QSizeF title(40, 17);
    const Case cases[] = {
        // an icon-only horizontal button is a square of the size's height, without inset
        {AppButtonSize::regular, AppButtonLayout::horizontal, true, false, {44, 44}, false, true, true, 44},
        {AppButtonSize::mini, AppButtonLayout::horizontal, true, false, {24, 24}, false, true, true, 24},
        // with a title: insets left and right, the spacing, and all the width offered
        {AppButtonSize::regular,
         AppButtonLayout::horizontal,
         true,
         true,
         {16 + 14 + 8 + 40 + 16, 44},
         true,
         true,
         false,
         94},
        {AppButtonSize::large,
         AppButtonLayout::horizontal,
         false,
         true,
         {24 + 40 + 24, 56},
         true,
         true,
         false,
         88},
        // vertical with a title: the content's height plus the inset on all sides, at least the minimum width
        {AppButtonSize::regular,
         AppButtonLayout::vertical,
         true,
         true,
         {66, 8 + 14 + 8 + 17 + 8},
         false,
         false,
         false,
         66},
        {AppButtonSize::compact,
         AppButtonLayout::vertical,
         true,
         true,
         {48, 4 + 10 + 2 + 17 + 4},
         false,
         false,
         false,
         42},
        // vertical without a title keeps the size's height
        {AppButtonSize::small, AppButtonLayout::vertical, true, false, {48, 32}, false, true, false, 48},
    };
    for (const Case& c : cases) {
        const AppButtonFrame f = appButtonFrame(c.size, c.layout, c.icon, c.title, title);
        SCOPED_TRACE(testing::Message() << int(c.size) << "/" << int(c.layout) << "/" << c.icon << c.title);
        EXPECT_EQ(f.size, c.expected);
        EXPECT_EQ(f.stretchesWidth, c.stretches);
        EXPECT_EQ(f.fixedHeight, c.fixedHeight);
        EXPECT_EQ(f.fixedWidth, c.fixedWidth);
        EXPECT_EQ(f.minimumWidth, c.minimumWidth);
    }
}

// The share is limited to 0..1 before it is turned into a height: 0.5 of 44 is 22, and 1.7 would
// be 74.8 but stops at 44. NaN needs care of its own, because it compares false with both bounds
// and simple range checks would let it through into the geometry.
TEST(AppButtonLook, ProgressFillIsClampedToTheButton) {
    EXPECT_EQ(progressFillHeight(std::nullopt, 44), 0);
    EXPECT_EQ(progressFillHeight(-0.2, 44), 0);
    EXPECT_EQ(progressFillHeight(std::nan(""), 44), 0);
    EXPECT_EQ(progressFillHeight(0.5, 44), 22);
    EXPECT_EQ(progressFillHeight(1.7, 44), 44);
}

class AppButtonRender : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test. Buttons are locals of the test bodies,
    // so they are destroyed before this member and the theme they were built on outlives them.
    KitFixture f;
};

// Fill, foreground (a filled square symbol at the centre) and outline of every style against
// the palette in force, dark and light.
TEST_F(AppButtonRender, EachStyleDrawsItsFillForegroundAndOutlineFromThePalette) {
    const AppButtonStyle styles[] = {AppButtonStyle::primary, AppButtonStyle::secondary,
                                     AppButtonStyle::outline, AppButtonStyle::success,
                                     AppButtonStyle::soft,    AppButtonStyle::destructive};
    for (bool dark : {true, false}) {
        f.setDark(dark);
        // Read after the switch, so the expected colours come from the palette the buttons draw
        // with.
        const ThemeColors& p = f.theme.colors();
        for (AppButtonStyle style : styles) {
            for (double dpr : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message()
                             << "dark " << dark << " style " << int(style) << " dpr " << dpr);
                AppButton b(f.theme);
                b.setButtonStyle(style);
                b.setSymbol(QStringLiteral("square.fill"));
                b.resize(b.sizeHint());
                // The sample points below are meant for a 44 by 44 square with its centre at 22,
                // 22, so another size ends the test here instead of giving misleading colour
                // failures.
                ASSERT_EQ(b.size(), QSize(44, 44));
                const AppButtonColors c = appButtonColors(style, p);
                const QImage img = render(b, p.backgroundPrimary, dpr);
                // The layers are composed in drawing order: the style's background over the
                // window's, then the foreground over that result. Comparing with the bare palette
                // colour would fail for a translucent one.
                const QColor fill = over(c.background, p.backgroundPrimary);
                // The regular size's icon is 14 wide, so centred in 44 it spans 15 to 29, and x =
                // 8 sees the fill alone.
                EXPECT_TRUE(near(pixelAt(img, {8, 22}), fill));
                EXPECT_TRUE(near(pixelAt(img, {22, 22}), over(c.foreground, fill)));
                // the corner outside the rounded shape stays the background
                EXPECT_TRUE(near(pixelAt(img, {0.5, 0.5}), p.backgroundPrimary));
                if (style == AppButtonStyle::outline) {
                    // Halfway down, the left edge is straight and x = 0.25 lies in the outermost
                    // pixel column at both scales. The wider tolerance allows for the blending of
                    // a thin line.
                    EXPECT_TRUE(
                        near(pixelAt(img, {0.25, 22}), over(p.buttonOutline, p.backgroundPrimary), 8));
                } else if (style != AppButtonStyle::soft) {
                    EXPECT_TRUE(near(pixelAt(img, {0.25, 22}), fill));
                }
            }
        }
    }
}

TEST_F(AppButtonRender, RepaintsWhenTheThemeSwitches) {
    f.setDark(true);
    AppButton b(f.theme);
    b.setButtonStyle(AppButtonStyle::secondary);
    b.setTitle(QStringLiteral("Save"));
    b.resize(120, 44);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    // The paints the showing asked for are done before the watch starts.
    b.finishAnimations();
    QCoreApplication::processEvents();
    bool repainted = false;
    struct Watch : QObject {
        bool* flag;
        // Returning false passes the event on, so the button still paints while it is being
        // watched.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) *flag = true;
            return false;
        }
    } watch;
    // The pointer has no initial value, so it must be set before the filter is installed and the
    // first paint can reach it.
    watch.flag = &repainted;
    b.installEventFilter(&watch);
    f.setDark(false);
    // A widget's update is delivered later through the event loop, so this keeps processing events
    // until the paint comes or the wait runs out.
    QTRY_VERIFY(repainted);
    const QImage img = render(b, f.theme.colors().backgroundPrimary);
    // Compared with the light palette itself and not with the theme's current one, so a theme that
    // had failed to switch would not pass. x = 6 lies within the left inset of 16, clear of the
    // title.
    EXPECT_TRUE(near(pixelAt(img, {6, 22}), ThemeColors::light().backgroundTertiary));
}

TEST_F(AppButtonRender, LayoutsAndSizesTakeTheirFrames) {
    AppButton titled(f.theme);
    titled.setTitle(QStringLiteral("Start recording"));
    titled.setSymbol(QStringLiteral("record.circle"));
    // The frame as Qt sees it: a fixed height appears as equal minimum and maximum heights, and a
    // width left free keeps Qt's largest maximum.
    EXPECT_EQ(titled.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(titled.minimumHeight(), 44);
    EXPECT_EQ(titled.maximumHeight(), 44);
    EXPECT_EQ(titled.maximumWidth(), QWIDGETSIZE_MAX);

    AppButton vertical(f.theme);
    vertical.setButtonLayout(AppButtonLayout::vertical);
    vertical.setTitle(QStringLiteral("Cam"));
    vertical.setSymbol(QStringLiteral("video"));
    // Here the title is measured with a real font, so only bounds can be given: the width is at
    // least the minimum, and the height exceeds the insets, icon and spacing, 38 in all, by
    // whatever the text needs.
    EXPECT_GE(vertical.sizeHint().width(), 66);
    EXPECT_EQ(vertical.minimumWidth(), 66);
    EXPECT_GT(vertical.sizeHint().height(), 8 + 14 + 8 + 8);
    EXPECT_EQ(vertical.maximumHeight(), QWIDGETSIZE_MAX);

    // a mini button is a capsule: its ends are half circles of radius 12
    f.setDark(true);
    AppButton mini(f.theme);
    mini.setButtonSize(AppButtonSize::mini);
    mini.setTitle(QStringLiteral("Go"));
    mini.resize(80, 24);
    const QImage img = render(mini, f.theme.colors().backgroundPrimary);
    // The left end is a circle about 12, 12. The point 1.5, 3 is about 13.8 from that centre and
    // so outside the radius of 12, while the next two points are 9.5 and 10.5 away and so inside.
    EXPECT_TRUE(near(pixelAt(img, {1.5, 3}), f.theme.colors().backgroundPrimary));
    EXPECT_TRUE(near(pixelAt(img, {2.5, 12}), f.theme.colors().accentPrimary, 30));
    EXPECT_TRUE(near(pixelAt(img, {12, 1.5}), f.theme.colors().accentPrimary, 30));
}

TEST_F(AppButtonRender, ProgressRisesFromTheBottomClampedAndAlongASpring) {
    f.setDark(true);
    const ThemeColors& p = f.theme.colors();
    const QColor red(255, 0, 0);
    struct Case {
        double progress;
        bool upperFilled, lowerFilled;
    };
    // The samples sit a quarter and three quarters of the way down. At 0.5 the fill covers y from
    // 22 to 44, which takes in 33 but not 11; -0.2 fills neither and 1.7 fills both.
    for (const Case& c : {Case{-0.2, false, false}, Case{0.5, false, true}, Case{1.7, true, true}}) {
        SCOPED_TRACE(c.progress);
        AppButton b(f.theme);
        b.setButtonStyle(AppButtonStyle::secondary);
        // A blank title gives the button its titled frame without any glyphs to disturb the
        // samples.
        b.setTitle(QStringLiteral(" "));
        b.setProgressFillColor(red);
        b.resize(120, 44);
        b.setProgress(c.progress);
        b.finishAnimations();
        const QImage img = render(b, p.backgroundPrimary);
        EXPECT_TRUE(near(pixelAt(img, {6, 11}), c.upperFilled ? red : p.backgroundTertiary));
        EXPECT_TRUE(near(pixelAt(img, {6, 33}), c.lowerFilled ? red : p.backgroundTertiary));
    }
    AppButton b(f.theme);
    // Settling at 0.2 first gives the second change a known start below 0.8, so the check right
    // after it can tell a value on its way from one that jumped.
    b.setProgress(0.2);
    b.finishAnimations();
    EXPECT_DOUBLE_EQ(b.shownProgress(), 0.2);
    b.setProgress(0.8);
    EXPECT_LT(b.shownProgress(), 0.8); // on its way
    b.finishAnimations();
    EXPECT_DOUBLE_EQ(b.shownProgress(), 0.8);
}

TEST_F(AppButtonRender, ADisabledButtonIgnoresClicksAndDrawsAtHalfOpacity) {
    f.setDark(false);
    const ThemeColors& p = f.theme.colors();
    int runs = 0;
    AppButton b(f.theme);
    b.setTitle(QStringLiteral("Export"));
    b.setAction([&] { ++runs; });
    b.resize(120, 44);
    QTest::mouseClick(&b, Qt::LeftButton);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(runs, 2); // every click runs the action
    b.setEnabled(false);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
    const QImage img = render(b, p.backgroundPrimary);
    // The button keeps its default style, whose fill is the accent colour, and disabling it halves
    // the opacity of what is drawn over the background.
    EXPECT_TRUE(near(pixelAt(img, {6, 22}), over(withOpacity(p.accentPrimary, 0.5), p.backgroundPrimary)));
}

TEST_F(AppButtonRender, ACustomLabelReplacesTheStandardOne) {
    f.setDark(true);
    AppButton b(f.theme);
    // Title and progress are both set so that the checks below can show that neither affects the
    // hint or the colour at the centre.
    b.setTitle(QStringLiteral("ignored"));
    b.setProgress(1.0);
    b.setCustomLabel(AppButton::CustomLabel{
        [](QPainter& painter, const QRectF& r) { painter.fillRect(r, Qt::green); }, QSize(30, 20)});
    EXPECT_EQ(b.sizeHint(), QSize(30, 20));
    b.resize(30, 20);
    EXPECT_TRUE(near(pixelAt(render(b, Qt::black), {15, 10}), QColor(Qt::green)));
    b.setEnabled(false);
    // Half of green's 255 over black is 127.5, which rounds to 128.
    EXPECT_TRUE(near(pixelAt(render(b, Qt::black), {15, 10}), QColor(0, 128, 0)));
}

TEST_F(AppButtonRender, TheTitleOrTheGivenNameNamesTheButtonNeverItsSymbol) {
    AppButton titled(f.theme);
    titled.setSymbol(QStringLiteral("square.and.arrow.up"));
    titled.setTitle(QStringLiteral("Export"));
    EXPECT_EQ(titled.accessibleName(), QStringLiteral("Export"));
    titled.setTitle(QStringLiteral("Exporting"));
    EXPECT_EQ(titled.accessibleName(), QStringLiteral("Exporting")) << "the name follows the title";

    // A symbol-only button: named by its maker, and still so after its symbol changes.
    AppButton symbolOnly(f.theme);
    symbolOnly.setSymbol(QStringLiteral("person.fill.viewfinder"));
    EXPECT_TRUE(symbolOnly.accessibleName().isEmpty());
    symbolOnly.setAccessibleName(QStringLiteral("Auto-detect faces and Hide Faces"));
    symbolOnly.setSymbol(QStringLiteral("hourglass"));
    // Changes of symbol and style refresh the button, and none of them may touch the name its
    // maker gave.
    symbolOnly.setButtonStyle(AppButtonStyle::soft);
    symbolOnly.setSymbol(QStringLiteral("person.fill.viewfinder"));
    EXPECT_EQ(symbolOnly.accessibleName(), QStringLiteral("Auto-detect faces and Hide Faces"));

    // A name given besides a title stays.
    AppButton named(f.theme);
    named.setTitle(QStringLiteral("OK"));
    named.setAccessibleName(QStringLiteral("Close the dialog"));
    // The order matters: the title changes again after the name was given, which is when a name
    // that follows the title would be overwritten.
    named.setTitle(QStringLiteral("Done"));
    EXPECT_EQ(named.accessibleName(), QStringLiteral("Close the dialog"));
}
