/*
 * Tests how toasts are laid out and shown, first through the pure geometry functions and then
 * through real widgets. Showing a toast on the manager is enough to make the overlay or the
 * separate toast window display it, and clicks on their close button go back to the manager. Once
 * a toast is dismissed its message is cleared at once, while its drawing stays until the exit
 * animation ends, so tests finish the animations before they look at positions or pixels. Tests
 * that need a steady toast give it 60 seconds, and those about timed removal use fractions of a
 * second.
 */
#include "KitFixture.h"

#include "ui/kit/AppButton.h"
#include "ui/kit/Style.h"
#include "ui/kit/ToastLayout.h"
#include "ui/kit/ToastOverlay.h"
#include "ui/kit/ToastWindow.h"

#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>

#include <QAccessible>
#include <QPushButton>
#include <QTest>

using namespace zavoro;
using namespace zavoro::ui::kit;
using namespace zavoro::ui::kit::test;
using Style = zavoro::services::ToastManager::ToastStyle;

TEST(ToastLayout, EachStyleHasItsSymbolAndSystemColour) {
    struct Case {
        Style style;
        const char* symbol;
        SystemColor color;
    };
    for (const Case& c : {Case{Style::info, "info.circle.fill", SystemColor::blue},
                          Case{Style::success, "checkmark.circle.fill", SystemColor::green},
                          Case{Style::warning, "exclamationmark.triangle.fill", SystemColor::orange},
                          Case{Style::error, "xmark.circle.fill", SystemColor::red}}) {
        const ToastStyleLook look = toastStyleLook(c.style);
        // Compares the characters, as two equal literals need not share an address.
        EXPECT_STREQ(look.symbol, c.symbol);
        EXPECT_EQ(look.color, systemColor(c.color));
    }
}

TEST(ToastLayout, TheBubbleSitsFortyBelowTheTopCentredAndWrapsOnlyWhenTheWindowIsTooNarrow) {
    const QFontMetricsF fm(font(TextStyle::callout));
    const auto shortOne = toastBubbleGeometry(800, fm, QStringLiteral("Saved"));
    EXPECT_EQ(shortOne.bubble.top(), 40);
    EXPECT_NEAR(shortOne.bubble.center().x(), 400, 0.5);
    EXPECT_EQ(shortOne.bubble.height(), 10 + std::max({16.0, std::ceil(fm.height()), 18.0}) + 10);
    // From here the row is checked from left to right: 16 padding, symbol, 12 gap, message, 12
    // gap, close button, 16 padding.
    EXPECT_EQ(shortOne.symbol.left(), shortOne.bubble.left() + 16);
    EXPECT_EQ(shortOne.message.left(), shortOne.symbol.right() + 12);
    EXPECT_EQ(shortOne.close.left(), shortOne.message.right() + 12);
    EXPECT_EQ(shortOne.close.right(), shortOne.bubble.right() - 16);

    const QString longText =
        QStringLiteral("A message long enough to wrap onto a second line in a narrow window");
    const auto wide = toastBubbleGeometry(2000, fm, longText);
    const auto narrow = toastBubbleGeometry(300, fm, longText);
    // At 2000 wide the long text still fits on one line, so the height equals that of the short
    // one. At 300 it has to wrap and grow.
    EXPECT_EQ(wide.bubble.height(), shortOne.bubble.height());
    EXPECT_GT(narrow.bubble.height(), wide.bubble.height());
    EXPECT_LE(narrow.bubble.width(), 300);

    // out of sight above the top edge at phase 0, at rest and opaque at 1
    EXPECT_LE(shortOne.bubble.bottom() + toastMotion(0, shortOne.bubble).offsetY, 0);
    EXPECT_EQ(toastMotion(0, shortOne.bubble).opacity, 0);
    EXPECT_EQ(toastMotion(1, shortOne.bubble).offsetY, 0);
    EXPECT_EQ(toastMotion(1, shortOne.bubble).opacity, 1);
}

// The overlay is created after the button, which puts it above its sibling, and the click tests
// depend on that stacking. Both are children of the window and are deleted with it. The window is
// declared after the theme fixture and the manager, so it is destroyed before them and the overlay
// does not outlive what it refers to.
class ToastOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(640, 400);
        content = new QPushButton(QStringLiteral("content"), &window);
        content->setGeometry(10, 40, 100, 40); // beside where the bubble shows
        connect();
        overlay = new ToastOverlay(toasts, f.theme, &window);
    }
    void connect() {
        QObject::connect(content, &QPushButton::clicked, [this] { ++contentClicks; });
    }
    QImage shot() { return render(window, f.theme.colors().backgroundPrimary); }

    KitFixture f;
    zavoro::services::ToastManager toasts;
    QWidget window;
    QPushButton* content = nullptr;
    ToastOverlay* overlay = nullptr;
    int contentClicks = 0;
};

TEST_F(ToastOverlayTest, WithoutAToastNothingIsDrawnOverTheContent) {
    window.show();
    // Taken with the overlay visible and compared with a shot without it, so even a faint tint or
    // stray pixel of an idle overlay would show.
    const QImage before = shot();
    overlay->hide();
    EXPECT_EQ(shot(), before);
    EXPECT_TRUE(overlay->bubbleRect().isEmpty());
}

TEST_F(ToastOverlayTest, TheBubbleTakesThePalettesBackgroundAndTheStylesOutlineInDarkAndLight) {
    window.show();
    for (Style style : {Style::info, Style::success, Style::warning, Style::error}) {
        toasts.show(QStringLiteral("Project saved"), style, 60);
        // Jumps to the resting position. Pixels taken during the slide would depend on timing.
        overlay->finishAnimations();
        for (bool dark : {true, false}) {
            f.setDark(dark);
            SCOPED_TRACE(testing::Message() << int(style) << " dark " << dark);
            const ThemeColors& p = f.theme.colors();
            const QRectF bubble = overlay->bubbleRect();
            ASSERT_EQ(bubble.top(), 40);
            const QImage img = shot();
            // Laid out again from the same width, font and text to learn where the message ends.
            // The gap to the close button is 12 wide, so 6 past the message is its middle, clear
            // of both.
            const auto g = toastBubbleGeometry(window.width(), QFontMetricsF(font(TextStyle::callout)),
                                               QStringLiteral("Project saved"));
            // between the message and the close button: the secondary background
            EXPECT_TRUE(
                near(pixelAt(img, {g.message.right() + 6, bubble.center().y()}), p.backgroundSecondary));
            // the top edge: the style colour at 30 % over that background
            const QColor edge = over(withOpacity(toastStyleLook(style).color, 0.3), p.backgroundSecondary);
            EXPECT_TRUE(near(pixelAt(img, {bubble.center().x(), bubble.top() + 0.5}), edge, 10));
            // the window's background beside the bubble is untouched
            EXPECT_TRUE(near(pixelAt(img, {window.width() - 3.0, 60}), p.backgroundPrimary));
        }
    }
}

TEST_F(ToastOverlayTest, TheManagersTimedRemovalTakesTheBubbleAway) {
    window.show();
    toasts.show(QStringLiteral("Copied"), Style::success, 0.05);
    EXPECT_EQ(overlay->shownMessage(), QStringLiteral("Copied"));
    // Keeps the event loop running until the 0.05 s timer has fired.
    QTRY_VERIFY(!toasts.currentToast().has_value());
    EXPECT_EQ(overlay->shownMessage(), QString());
    overlay->finishAnimations();
    // The message was already empty above, but the toast is still drawn while it slides out, so
    // its disappearance is checked after the animation.
    EXPECT_FALSE(overlay->drawnToast().has_value());
    EXPECT_TRUE(overlay->bubbleRect().isEmpty());
}

TEST_F(ToastOverlayTest, TheCloseButtonRemovesTheBubbleAtOnceAndThePendingRemovalChangesNothingLater) {
    window.show();
    toasts.show(QStringLiteral("Recording saved"), Style::info, 0.2);
    overlay->finishAnimations();
    ASSERT_TRUE(toasts.hasPendingDismiss());
    QTest::mouseClick(overlay->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(toasts.currentToast().has_value());
    // The close button must also cancel the pending removal, or that could later hit a newer
    // toast.
    EXPECT_FALSE(toasts.hasPendingDismiss());
    EXPECT_EQ(overlay->shownMessage(), QString());
    // it slides and fades out, then is gone
    QTRY_VERIFY(!overlay->drawnToast().has_value());
    // 300 ms goes past the 200 ms after which the toast would have been removed by itself.
    zavoro::test::letEventsRunFor(300);
    EXPECT_FALSE(toasts.currentToast().has_value());
}

TEST_F(ToastOverlayTest, ClicksBesideTheBubbleReachTheContentAndClicksOnItDoNot) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    toasts.show(QStringLiteral("Saved"), Style::success, 60);
    overlay->finishAnimations();
    const QRectF bubble = overlay->bubbleRect();
    // A precondition for the rest: if the bubble covered the button, the clicks below would prove
    // nothing. The button spans x 10 to 110, and the bubble is centred at 320.
    ASSERT_FALSE(bubble.intersects(QRectF(content->geometry())));
    // Qt routes a click to the topmost widget under it: the content beside the bubble...
    EXPECT_EQ(window.childAt(content->geometry().center()), content);
    // ...the bubble over itself, and the close button over its symbol.
    QWidget* onBubble = window.childAt(bubble.center().toPoint());
    ASSERT_NE(onBubble, nullptr);
    EXPECT_NE(onBubble, content);
    // The hit must be the bubble or something inside it. The overlay itself, if it took clicks,
    // would block the content around the bubble as well.
    EXPECT_NE(onBubble, overlay);
    const QPoint closeCentre =
        overlay->closeButton()->mapTo(&window, overlay->closeButton()->rect().center());
    EXPECT_EQ(window.childAt(closeCentre), overlay->closeButton());
    // outside the capsule's rounded ends nothing of the overlay takes the click
    EXPECT_EQ(window.childAt(QPoint(int(bubble.left()) + 1, int(bubble.top()) + 1)), nullptr);

    QTest::mouseClick(content, Qt::LeftButton);
    EXPECT_EQ(contentClicks, 1);
}

TEST_F(ToastOverlayTest, ANewToastReplacesTheShownOneAndFollowsTheWindowsWidth) {
    window.show();
    toasts.show(QStringLiteral("First"), Style::info, 60);
    // Shown while the first is still up, with nothing dismissed in between: toasts replace each
    // other and do not queue.
    toasts.show(QStringLiteral("Second"), Style::error, 60);
    overlay->finishAnimations();
    EXPECT_EQ(overlay->shownMessage(), QStringLiteral("Second"));
    window.resize(900, 400);
    // The width goes from 640 to 900, so the centre has to move from 320 to 450 without a new
    // toast being shown.
    EXPECT_NEAR(overlay->bubbleRect().center().x(), 450, 0.5);
}

// A window too small for the bubble (the recording bar) has its toasts shown in a window of
// their own: above it, else below it, else beside it, pushed into the screen's free area.
TEST(ToastLayout, AToastWindowGoesAboveItsAnchorElseBelowElseBesideAndStaysInTheArea) {
    const QSize toast(600, 66);
    const QRect screen(0, 0, 1440, 900), shallow(0, 0, 1440, 100);
    const struct {
        const char* what;
        QRect anchor, area, expected;
    } cases[] = {
        {"above the bar, centred, 8 off it", {363, 804, 714, 72}, screen, {420, 730, 600, 66}},
        {"the bar at the top: below it", {363, 0, 714, 72}, screen, {420, 80, 600, 66}},
        {"no room above or below: to its right", {0, 14, 714, 72}, shallow, {722, 17, 600, 66}},
        {"nor to its right: to its left", {800, 14, 640, 72}, shallow, {192, 17, 600, 66}},
        {"pushed in from the left edge", {0, 804, 200, 72}, screen, {0, 730, 600, 66}},
        {"room nowhere: at the area's top", {0, 14, 700, 72}, {0, 0, 700, 100}, {50, 0, 600, 66}},
    };
    // Being centred comes second to staying in the area: over the 200 wide anchor the toast would
    // start at 100 - 300 = -200 and is moved to 0. In the last case no side has room, so the toast
    // keeps its centring at 350 - 300 = 50 and overlaps the anchor.
    for (const auto& c : cases)
        EXPECT_EQ(toastWindowFrame(c.anchor, toast, c.area), c.expected) << c.what;
}

// The toast window is placed against a real top-level anchor near the bottom of the screen, where
// there is room above it. The manager, theme and window system are declared before the anchor and
// so outlive it.
class ToastWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The bar's size, 24 above the bottom of the screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Without a frame the anchor's frame geometry equals its set geometry, which the position
        // checks rely on.
        anchor.setWindowFlags(Qt::FramelessWindowHint);
        anchor.setGeometry(area.x() + (area.width() - 714) / 2, area.bottom() - 24 - 72, 714, 72);
        window = new ToastWindow(toasts, f.theme, windows, &anchor);
    }

    KitFixture f;
    platform::NullWindowSystem windows;
    zavoro::services::ToastManager toasts;
    QWidget anchor;
    ToastWindow* window = nullptr;
};

TEST_F(ToastWindowTest, ALongToastShowsWholeOnTwoLinesAboveTheAnchorAndCloses) {
    anchor.show();
    const QString warning = QStringLiteral(
        "The system audio stopped at 0:02: the sound server went away and did not come back. The "
        "recording keeps what was heard until then.");
    toasts.show(warning, Style::warning, 60);
    // Showing a toast is not enough: the window also has to be active. Activating it afterwards
    // picks up the toast that is already current.
    EXPECT_FALSE(window->isVisible()) << "only while active";
    window->setActive(true);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownMessage(), warning);
    // Assistive technologies read it as the overlay's bubble is read.
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(window->findChild<ToastBubble*>());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), warning);
    const QRectF bubble = window->bubbleRect();
    const QFontMetricsF fm(toastMessageFont());
    EXPECT_GE(bubble.height(), 2 * fm.lineSpacing()) << "wrapped onto a second line";
    EXPECT_TRUE(QRectF(window->rect()).contains(bubble)) << "the whole bubble inside its window";
    EXPECT_LE(bubble.width(), anchor.width()) << "no wider than the anchor";
    EXPECT_FALSE(window->frameGeometry().intersects(anchor.frameGeometry()));
    // QRect::bottom() is the last row inside, hence the extra 1. With a gap of 8 and an anchor top
    // at 804 the bottom is 795, which leaves rows 796 to 803 free.
    EXPECT_EQ(window->frameGeometry().bottom(), anchor.frameGeometry().top() - 1 - kToastAnchorGap);
    EXPECT_NEAR(window->frameGeometry().center().x(), anchor.frameGeometry().center().x(), 1);

    // Without a compositing manager the window is shaped to the capsule, which a render starts at.
    const QPointF shape =
        window->mask().isEmpty() ? QPointF() : QPointF(window->mask().boundingRect().topLeft());
    for (bool dark : {false, true}) {
        f.setDark(dark);
        const QImage img = render(*window, Qt::transparent);
        saveShot(img, QStringLiteral("toast-window-") + (dark ? "dark" : "light"));
        // The double-size picture is saved for looking at and not checked. The samples below use
        // the single-size one.
        saveShot(render(*window, Qt::transparent, 2.0),
                 QStringLiteral("toast-window-2x-") + (dark ? "dark" : "light"));
        EXPECT_TRUE(near(pixelAt(img, QPointF(bubble.center().x(), bubble.top() + 0.5) - shape),
                         over(withOpacity(toastStyleLook(Style::warning).color, 0.3),
                              f.theme.colors().backgroundSecondary),
                         10))
            << "the top edge";
        // The bottom edge is sampled too, since a window or mask that is too short for two lines
        // would cut off just that part.
        EXPECT_TRUE(near(pixelAt(img, QPointF(bubble.center().x(), bubble.bottom() - 0.5) - shape),
                         over(withOpacity(toastStyleLook(Style::warning).color, 0.3),
                              f.theme.colors().backgroundSecondary),
                         10))
            << "the bottom edge";
    }

    // The window follows its anchor, and goes while the anchor is hidden.
    anchor.move(anchor.x(), anchor.y() - 50);
    EXPECT_EQ(window->frameGeometry().bottom(), anchor.frameGeometry().top() - 1 - kToastAnchorGap);
    anchor.hide();
    EXPECT_FALSE(window->isVisible());
    // Hiding the anchor did not end the toast, so it comes back with the anchor, without another
    // show or setActive.
    anchor.show();
    ASSERT_TRUE(window->isVisible());

    // Here the toast is really dismissed: the manager has to be empty, its timer stopped and the
    // window gone, while the anchor stays visible.
    QTest::mouseClick(window->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(toasts.currentToast().has_value());
    EXPECT_FALSE(toasts.hasPendingDismiss());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ToastOverlayTest, EveryToastIsAnAlertThatAssistiveTechnologiesReadWhileItShows) {
    window.show();
    const QString refusal = QStringLiteral("\u201Cnotes.mp4\u201D is not a video Zavoro can read");
    toasts.show(refusal, Style::error, 60);
    overlay->finishAnimations();
    // Asked for once and used to the end: the interface has to follow the bubble through a
    // replacement and a dismissal.
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(overlay->bubble());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), refusal);
    // The description carries the style in words, which is otherwise told by colour and symbol
    // alone.
    EXPECT_EQ(alert->text(QAccessible::Description), QStringLiteral("Error"));
    EXPECT_FALSE(alert->state().invisible);
    // The close button is inside it.
    ASSERT_EQ(alert->childCount(), 1);
    EXPECT_EQ(alert->child(0)->text(QAccessible::Name), QStringLiteral("Close"));

    // A toast in its place is read as the new one.
    toasts.show(QStringLiteral("Copied"), Style::success, 60);
    EXPECT_EQ(alert->text(QAccessible::Name), QStringLiteral("Copied"));
    EXPECT_EQ(alert->text(QAccessible::Description), QStringLiteral("Success"));

    // Gone with the toast.
    toasts.dismiss();
    // Runs the exit animation to its end, so that the state is read once the bubble is no longer
    // drawn.
    overlay->finishAnimations();
    EXPECT_TRUE(alert->state().invisible);
}
