/*
 * Drives a MainView through hooks that the tests answer by hand, and checks which page it shows
 * and what it does to the camera bubble. The view first asks for the permissions after a short
 * delay; the fixture keeps that question's callback, and nothing but onboarding or the bar can
 * follow until a test answers it. From then on the page depends on the answer, on the workspace's
 * visibility and on the recording flag. The hooks read and write the fixture's fields, so a test
 * changes a field and then looks at the page or at the counters.
 */
#include "ui/workspace/MainView.h"

#include "services/WorkspaceRouter.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

// The camera bubble as the main window sees it; a stand-in, since the bubble's own window
// belongs to the recording controls.
struct BubbleDouble {
    bool visible = false;
    // Counts and not flags, so that a second, unwanted call shows up.
    int orderedOut = 0;
    int shown = 0;
};

struct MainViewRules : ::testing::Test {
    zavoro::services::WorkspaceRouter router;
    BubbleDouble bubble;
    bool recording = false;
    bool cameraDisabled = false;
    // Empty until the view asks for the permissions, which is how the tests tell that the check
    // has begun.
    std::function<void(bool)> gateAnswer;
    int workspaceOpened = 0;
    std::function<void()> openLibrary, openSettings; // the bar's two callbacks

    std::unique_ptr<ui::workspace::MainView> make() {
        ui::workspace::MainView::Hooks h;
        // Stores the callback without calling it; the test decides when the answer comes and what
        // it is.
        h.checkRequiredPermissions = [this](std::function<void(bool)> done) { gateAnswer = std::move(done); };
        h.isRecording = [this] { return recording; };
        h.makeOnboarding = [](std::function<void()> done, QWidget* parent) {
            auto* w = new QWidget(parent);
            w->setObjectName(QStringLiteral("onboarding"));
            // Any later change of the object name stands for completion. The connection is made
            // after the first setObjectName, or naming the widget would complete the onboarding at
            // once.
            QObject::connect(w, &QObject::objectNameChanged, w, [done] { done(); });
            return w;
        };
        h.makeFloatingBar = [this](std::function<void()> library, std::function<void()> settings,
                                   QWidget* parent) {
            // Both are empty until the view has built its bar, so a test must reach the floating
            // bar page before it calls them.
            openLibrary = std::move(library);
            openSettings = std::move(settings);
            return new QWidget(parent);
        };
        h.isBubbleVisible = [this] { return bubble.visible; };
        h.orderOutBubble = [this] {
            ++bubble.orderedOut;
            bubble.visible = false;
        };
        h.showBubble = [this] {
            ++bubble.shown;
            bubble.visible = true;
        };
        h.isCameraDisabled = [this] { return cameraDisabled; };
        h.openWorkspaceWindow = [this] { ++workspaceOpened; };
        return std::make_unique<ui::workspace::MainView>(router, std::move(h));
    }

    // Waits for the question, answers it, and expects the view to have taken the answer before the
    // call returns. A failed ASSERT in here leaves this helper only; the calling test goes on.
    void passGate(ui::workspace::MainView& view, bool granted) {
        ASSERT_TRUE(test::waitUntil([&] { return bool(gateAnswer); }));
        gateAnswer(granted);
        ASSERT_TRUE(view.hasCheckedPermissions());
    }
};

TEST_F(MainViewRules, ShowsNothingDuringTheFirstMomentThenOnboardingOrTheBar) {
    auto view = make();
    // Half of the 0.3 s delay, which leaves room for a slow event loop on either side.
    test::letEventsRunFor(150);
    EXPECT_FALSE(gateAnswer) << "the permissions are checked only after 0.3 s";
    EXPECT_EQ(view->page(), ui::workspace::MainView::Page::nothing);
    passGate(*view, false);
    EXPECT_EQ(view->page(), ui::workspace::MainView::Page::onboarding);
    view->content()->setObjectName(QStringLiteral("completed")); // the onboarding view reports completion
    ASSERT_TRUE(test::waitUntil([&] { return view->page() == ui::workspace::MainView::Page::floatingBar; }));
    // The gate was answered with false, so this true comes from the completed onboarding.
    EXPECT_TRUE(view->hasRequiredPermissions());
}

TEST_F(MainViewRules, PageAndBarFollowGateVisibilityAndRecording) {
    struct Case {
        bool granted, workspaceVisible, recording;
        ui::workspace::MainView::Page page;
    } cases[] = {
        {true, false, false, ui::workspace::MainView::Page::floatingBar},
        {true, true, false, ui::workspace::MainView::Page::nothing},
        {true, false, true, ui::workspace::MainView::Page::nothing},
        {true, true, true, ui::workspace::MainView::Page::nothing},
        {false, false, false, ui::workspace::MainView::Page::onboarding},
        {false, true, true, ui::workspace::MainView::Page::onboarding},
    };
    // Without the permissions onboarding wins over both other flags; with them, either the
    // workspace or a recording is enough to hide the bar.
    for (const Case& c : cases) {
        // A callback left from the previous round belongs to a view that is already destroyed, and
        // passGate would call it at once instead of waiting for the new one.
        gateAnswer = nullptr;
        recording = c.recording;
        auto view = make();
        // Set before the gate is passed, so the view has to keep the value until the answer comes.
        view->setWorkspaceVisible(c.workspaceVisible);
        passGate(*view, c.granted);
        EXPECT_EQ(view->page(), c.page) << c.granted << c.workspaceVisible << c.recording;
        EXPECT_EQ(view->shouldShowFloatingBar(), c.page == ui::workspace::MainView::Page::floatingBar);
    }
}

TEST_F(MainViewRules, ARecordingStartedAnyWayHidesTheBarWithinASecond) {
    auto view = make();
    passGate(*view, true);
    recording = true; // no signal: only the poll sees it
    ASSERT_TRUE(
        test::waitUntil([&] { return view->page() == ui::workspace::MainView::Page::nothing; }, 2500));
    recording = false;
    // No wait follows: the signal must update the page within the call, unlike the poll above.
    view->recordingStateChanged(); // a coordinator's signal
    EXPECT_EQ(view->page(), ui::workspace::MainView::Page::floatingBar);
}

TEST_F(MainViewRules, TheBubbleHidesWithTheBarAndComesBackUnlessTheCameraIsOff) {
    bubble.visible = true;
    auto view = make();
    passGate(*view, true); // the first value does not touch the bubble
    EXPECT_EQ(bubble.orderedOut, 0);
    EXPECT_EQ(bubble.shown, 0);

    view->setWorkspaceVisible(true);
    EXPECT_EQ(bubble.orderedOut, 1);
    EXPECT_TRUE(view->wasCameraBubbleVisible());
    view->setWorkspaceVisible(false);
    EXPECT_EQ(bubble.shown, 1);

    // The bubble is visible again after the last step, so hiding the bar does remember it; the
    // camera flag alone keeps the count at 1.
    cameraDisabled = true;
    view->setWorkspaceVisible(true);
    view->setWorkspaceVisible(false);
    EXPECT_EQ(bubble.shown, 1) << "not with the camera off";

    // A bubble that was not visible when the bar hid is not shown.
    cameraDisabled = false;
    bubble.visible = false;
    view->setWorkspaceVisible(true);
    view->setWorkspaceVisible(false);
    EXPECT_EQ(bubble.shown, 1);
}

TEST_F(MainViewRules, OpeningTheWorkspaceSetsTheTabAndHidesTheBubbleWithoutRememberingIt) {
    auto view = make();
    passGate(*view, true);
    ASSERT_EQ(view->page(), ui::workspace::MainView::Page::floatingBar);
    // Made visible only now, with the bar already on screen, so the one orderedOut below can come
    // from the callback alone.
    bubble.visible = true;
    openSettings();
    EXPECT_EQ(router.selectedTab(), zavoro::services::WorkspaceTab::settings);
    EXPECT_EQ(bubble.orderedOut, 1);
    EXPECT_EQ(workspaceOpened, 1);
    // The bubble was put away by the opening itself and not by the bar hiding, so nothing is
    // remembered for a later return.
    EXPECT_FALSE(view->wasCameraBubbleVisible());
}

} // namespace
