// The recording teleprompter's controller over the real teleprompter service, fed a scripted
// stream of screen-recording states, with a virtual scheduler for its delayed restore: when
// the panel is built, shown, hidden or destroyed in each mode, when it lets clicks through
// and at which level, the restore a second after a recording, the switch-off after a
// recording started from a selection overlay, and the reader's place across a pause.

#include "TeleprompterFixture.h"

#include "ui/teleprompter/RecordingTeleprompterPanels.h"
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include "platform/WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

using namespace zavoro;
using namespace zavoro::ui::teleprompter::test;
using Mode = zavoro::ui::teleprompter::RecordingTeleprompterPresentationMode;
using Kind = zavoro::recording::RecordingState::Kind;

namespace {

// The fixture is the first base, so the preferences, service, scheduler and clock exist before the
// controller that refers to them, and they outlive it. The window system is declared ahead of the
// controller for the same reason.
struct Controller : TeleprompterFixture, ::testing::Test {
    platform::NullWindowSystem windows;
    zavoro::ui::teleprompter::RecordingTeleprompterWindowController controller{defaults, *service};

    void SetUp() override {
        // Service and controller share one virtual scheduler, so a delayed restore fires only when
        // a test advances it.
        controller.setPanelServices({settings, windows, scheduler, clock});
        service->setSpeechRecognitionEnabled(false);
        load(longScript());
        turn();
    }
    // Handling one event may post another, so a single pass could leave a change half delivered;
    // repeated passes let such chains settle before a test looks.
    static void turn() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void state(Kind k) {
        controller.handleRecordingState(zavoro::recording::RecordingState::of(k));
        turn();
    }
    // False for a hidden panel and for a destroyed one alike, so tests that care about the
    // difference also check panel().
    bool shown() const { return controller.panel() && controller.panel()->isVisible(); }
};

} // namespace

TEST(RecordingTeleprompterFrames, WindowAndIslandPlaces) {
    const QRect available(0, 30, 1440, 870); // a top panel of 30
    // 544 is the width of 520 plus a margin of 24, and 54 is the area's top at 30 plus the same
    // 24.
    EXPECT_EQ(zavoro::ui::teleprompter::defaultWindowPanelFrame(available), QRect(1440 - 544, 54, 520, 380));
    const zavoro::ui::teleprompter::IslandFrames island = zavoro::ui::teleprompter::islandFrames(available);
    // Both island frames are centred, (1440 - 520) / 2 = 460 and (1440 - 236) / 2 = 602, and sit 6
    // below the area's top.
    EXPECT_EQ(island.target, QRect(460, 36, 520, 320));
    EXPECT_EQ(island.collapsed, QRect(602, 36, 236, 34));
    const QList<QRect> screens{QRect(0, 0, 1440, 900), QRect(1440, 0, 1920, 1080)};
    EXPECT_EQ(zavoro::ui::teleprompter::restoredWindowPanelFrame(QRect(1500, 100, 600, 400), screens),
              QRect(1500, 100, 600, 400));
    // The size is raised to 260 × 180, which puts x at 1440 - 260 = 1180, and y comes up from -300
    // to 0.
    EXPECT_EQ(zavoro::ui::teleprompter::restoredWindowPanelFrame(QRect(5000, -300, 100, 50), screens),
              QRect(1180, 0, 260, 180))
        << "off every screen: back onto the first, at least its minimum size";
    // 140 of its 520 lie on the first screen and 380 on the second, so x moves to 1440; y can
    // stay, since 700 + 380 just reaches 1080.
    EXPECT_EQ(zavoro::ui::teleprompter::restoredWindowPanelFrame(QRect(1300, 700, 520, 380), screens),
              QRect(1440, 700, 520, 380))
        << "onto the screen it mostly lies on";
}

TEST_F(Controller, WindowModeFollowsARecordingStartedFromASelectionOverlay) {
    controller.setEnabled(true);
    controller.setSelectionOverlayActive(true);
    EXPECT_FALSE(controller.panel()) << "an open overlay destroys the panel";
    controller.setSelectionOverlayActive(false);
    controller.enableForRecordingStart();
    EXPECT_FALSE(shown()) << "window mode waits for the recording to start";

    state(Kind::preparing);
    EXPECT_FALSE(shown());
    state(Kind::recording);
    ASSERT_TRUE(shown());
    EXPECT_TRUE(controller.isClickThrough());
    EXPECT_EQ(controller.windowLevel(), 25);
    // Kept to prove below that pause and resume reuse the very same widget. The stop destroys the
    // panel, so the pointer must not be used after that.
    QWidget* panel = controller.panel();
    // Looks at the native window's flag too, because the controller's own answer wouldn't show
    // that the window really lets input through.
    EXPECT_TRUE(panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));

    service->setDemoModePlaying(true); // the demo makes it clickable again
    turn();
    EXPECT_FALSE(controller.isClickThrough());
    EXPECT_EQ(controller.windowLevel(), 8);
    service->setDemoModePlaying(false);
    turn();
    EXPECT_TRUE(controller.isClickThrough());

    // Moves off segment 0 before the pause; otherwise a resume that restarted the script would go
    // unnoticed.
    service->goToSegment(2, false);
    state(Kind::paused);
    EXPECT_FALSE(controller.isClickThrough());
    EXPECT_EQ(controller.windowLevel(), 8);
    EXPECT_FALSE(panel->windowHandle()->flags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(controller.playbackState().isPaused());
    state(Kind::recording); // resumed
    EXPECT_EQ(service->currentSegmentIndex(), 2) << "a resume keeps the reader's place";
    EXPECT_EQ(controller.panel(), panel) << "the same window lets clicks through again";
    EXPECT_TRUE(controller.isClickThrough());

    state(Kind::stopping);
    EXPECT_FALSE(controller.panel()) << "window mode destroys the panel at the stop";
    state(Kind::completed);
    EXPECT_FALSE(controller.isEnabled() == false);
    EXPECT_TRUE(controller.isRestorePending());
    EXPECT_FALSE(shown());
    // 0.9 and then 0.1 bracket the delay: still nothing just before the full second, the panel
    // back once it is complete.
    scheduler.advance(0.9);
    EXPECT_FALSE(shown());
    scheduler.advance(0.1);
    EXPECT_TRUE(shown()) << "back a second after the recording";
    EXPECT_FALSE(controller.isClickThrough());
    // Idle takes the restored panel away again, and one more second brings it back.
    state(Kind::idle);
    EXPECT_FALSE(controller.panel());
    scheduler.advance(1);
    EXPECT_TRUE(shown());
}

TEST_F(Controller, ARecordingEndingWithoutAShownScriptSwitchesTheTeleprompterOff) {
    controller.enableForRecordingStart();
    state(Kind::recording);
    ASSERT_TRUE(shown());
    // Hiding the script mid-recording hides the widget but keeps the object, which is why shown()
    // and panel() are checked apart.
    service->setVisible(false);
    turn();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(controller.panel()) << "hidden, kept for reuse while enabled";
    state(Kind::stopping);
    state(Kind::completed);
    EXPECT_FALSE(controller.isEnabled());
    // A restore left pending would bring a panel back after the teleprompter has gone off.
    EXPECT_FALSE(controller.isRestorePending());
    EXPECT_FALSE(controller.panel());
}

TEST_F(Controller, TheIslandShowsAtOnceAndStaysThroughTheStop) {
    controller.setPresentationMode(Mode::island);
    // The chosen mode reaches the preferences with the call itself, with no event pass in between.
    EXPECT_EQ(defaults.stringValue(
                  zavoro::ui::teleprompter::RecordingTeleprompterWindowController::presentationModeKey),
              "island");
    controller.enableForRecordingStart();
    ASSERT_TRUE(shown()) << "the island never waits for the start";
    // Taken from the real primary screen, since its size depends on the platform the test runs on.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(controller.panel()->geometry(), zavoro::ui::teleprompter::islandFrames(available).target);
    // The island is at level 25 while it still takes clicks; in window mode that level goes with
    // letting them through.
    EXPECT_EQ(controller.windowLevel(), 25);
    EXPECT_FALSE(controller.isClickThrough());

    state(Kind::recording);
    EXPECT_TRUE(controller.isClickThrough());
    EXPECT_EQ(controller.panel()->geometry(), zavoro::ui::teleprompter::islandFrames(available).target);
    state(Kind::stopping);
    EXPECT_TRUE(shown());
    state(Kind::completed);
    EXPECT_TRUE(shown());

    // A newly loaded script brings the window mode back.
    load(QStringLiteral("Another talk. With two parts."), QStringLiteral("Second"));
    turn();
    EXPECT_EQ(controller.presentationMode(), Mode::window);
    EXPECT_EQ(controller.panelMode(), std::optional(Mode::window));
}

TEST_F(Controller, TheIslandReadsAlongInTime) {
    controller.setPresentationMode(Mode::island);
    controller.setEnabled(true);
    state(Kind::recording);
    // The cast gives null for a window-mode panel, so the assertion must come before the first
    // use.
    auto* island = qobject_cast<ui::teleprompter::RecordingTeleprompterIslandView*>(controller.panel());
    ASSERT_TRUE(island);
    ASSERT_TRUE(island->isLoopRunning());
    // The clock hasn't moved from 100 yet, so the first tick has to count a time step of its own
    // for the progress to rise above 0.
    island->tick();
    const double first = service->speechCurrentSegmentProgress();
    EXPECT_GT(first, 0);
    for (int i = 0; i < 60; ++i) {
        now += 0.1;
        island->tick();
    }
    EXPECT_GT(service->currentSegmentIndex(), 0) << "six seconds read past the first sentence";
    EXPECT_GE(island->text()->highlightedWord(), 0);
    state(Kind::paused);
    // Place and progress are read after the pause, then compared exactly: three more seconds on
    // the clock must add nothing at all.
    const int index = service->currentSegmentIndex();
    const double progress = service->speechCurrentSegmentProgress();
    now += 3;
    island->tick();
    EXPECT_EQ(service->currentSegmentIndex(), index);
    EXPECT_EQ(service->speechCurrentSegmentProgress(), progress);

    if (!qEnvironmentVariable("ZAVORO_LOOK_DIR").isEmpty()) {
        // Fixed to the island's full size, so the saved pictures don't depend on the screen.
        island->resize(520, 320);
        saveLook(grabAt(*island, 1), QStringLiteral("island-1x"));
        saveLook(grabAt(*island, 2), QStringLiteral("island-2x"));
    }
}
