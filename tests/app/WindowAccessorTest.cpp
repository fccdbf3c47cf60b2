// The window accessor and the two window configurations, on the offscreen platform.

#include "app/WindowAccessor.h"

#include "support/TempDir.h"

#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

using test::letEventsRunFor;
using test::waitUntil;

// Checks that a callback given to an accessor widget runs once, with the window the accessor ends
// up in, and that two ready-made callbacks leave the right flags on a window. Calls supplies a
// recording callback and keeps each window it is handed, so a test reads from one vector both how
// often it ran and on what. A QMainWindow counts as soon as the accessor is inside it; a plain
// widget counts once it is shown.
struct Calls {
    std::vector<QWidget*> windows;
    app::WindowConfiguration record() {
        // Captures this, so a Calls has to outlive the accessors using it; the tests declare it
        // before their windows.
        return [this](QWidget* w) { windows.push_back(w); };
    }
};

TEST(WindowAccessorTest, AnAccessorMadeOffscreenAppliesWhenMovedIntoAWindowOnce) {
    Calls calls;
    auto* accessor = new app::WindowAccessor(calls.record());
    EXPECT_TRUE(calls.windows.empty()) << "not in a window yet";
    QMainWindow window;
    // No event loop runs before the next check: the callback has to run within setParent itself.
    accessor->setParent(&window);
    ASSERT_EQ(calls.windows.size(), 1u);
    EXPECT_EQ(calls.windows[0], &window);
    EXPECT_TRUE(accessor->hasApplied());

    QMainWindow other;
    accessor->setParent(&other);
    window.show();
    other.show();
    // Gives work queued by the move or by showing both windows time to run, so a late second call
    // would be counted too.
    letEventsRunFor(20);
    EXPECT_EQ(calls.windows.size(), 1u) << "a configuration runs once per accessor";
}

TEST(WindowAccessorTest, AReplacedConfigurationNeverRunsAfterTheFirstOneApplied) {
    Calls first, second;
    QMainWindow window;
    auto* accessor = new app::WindowAccessor(first.record(), &window);
    // The constructor already had a parent window, so the first callback has run by now; were it
    // still pending, the replacement would be the one recorded.
    accessor->setCallback(second.record());
    accessor->setParent(nullptr);
    accessor->setParent(&window);
    EXPECT_EQ(first.windows.size(), 1u);
    EXPECT_TRUE(second.windows.empty());
    delete accessor;
}

TEST(WindowAccessorTest, ContentBuiltAsideAppliesToTheWindowItIsPutInto) {
    Calls calls;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(new app::WindowAccessor(calls.record()));
    EXPECT_TRUE(calls.windows.empty()) << "content that is not shown is not a window";

    QMainWindow window;
    // The accessor's own parent stays the same here; it is its ancestor that moves, and the
    // accessor has to notice that.
    window.setCentralWidget(content);
    ASSERT_EQ(calls.windows.size(), 1u);
    EXPECT_EQ(calls.windows[0], &window);
}

TEST(WindowAccessorTest, APlainWindowIsConfiguredWhenShownAndStaysShown) {
    QWidget window;
    window.resize(300, 80);
    new app::WindowAccessor(app::applyFloatingBarWindowConfiguration, &window);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    window.show();
    // Qt hides a visible widget when its window flags change, so after the flag arrives the window
    // must also be seen to be visible again.
    ASSERT_TRUE(waitUntil([&] { return window.windowFlags().testFlag(Qt::FramelessWindowHint); }));
    EXPECT_TRUE(waitUntil([&] { return window.isVisible(); }));
}

TEST(WindowConfigurationTest, FloatingBarIsBorderlessShadowlessAboveAndDraggable) {
    QWidget window;
    app::applyFloatingBarWindowConfiguration(&window);
    const Qt::WindowFlags f = window.windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(f.testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(app::isMovableByWindowBackground(&window));
    app::applyFloatingBarWindowConfiguration(nullptr); // nothing to do
}

TEST(WindowConfigurationTest, OnboardingIsTitledClosableShadowedAboveAndCentred) {
    QWidget window;
    window.setWindowTitle("Zavoro");
    window.resize(340, 500);
    // Starting from the bar's flags makes the second call prove that it clears the frameless and
    // no-shadow bits, not just that it sets its own.
    app::applyFloatingBarWindowConfiguration(&window); // the main window switches between the two
    app::applyOnboardingWindowConfiguration(&window);
    const Qt::WindowFlags f = window.windowFlags();
    EXPECT_FALSE(f.testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(f.testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(f.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(app::isMovableByWindowBackground(&window));
    EXPECT_EQ(window.windowTitle(), "Zavoro") << "windows are found by their title";
    ASSERT_TRUE(window.screen());
    EXPECT_EQ(window.frameGeometry().center(), window.screen()->availableGeometry().center());
}

} // namespace
} // namespace zavoro
