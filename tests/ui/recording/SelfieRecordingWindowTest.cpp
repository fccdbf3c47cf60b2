// The camera-only recording window over the real camera-only coordinator (on the recording
// tests' stand-in recorders) and the real teleprompter, with a virtual scheduler for its
// waits: what each state looks like, the error after a refused start, Escape per state,
// pausing from anywhere, the bubble's return, the stored choices, and the blurred desktop
// behind it all.

#include "SelfieWindowFixture.h"

using namespace zavoro;
using namespace zavoro::test;
using SKind = zavoro::recording::SimpleRecordingState::Kind;

TEST(SelfieRecordingRules, DurationTextAndFrameSizes) {
    EXPECT_EQ(zavoro::ui::recording::formatDuration(0), QStringLiteral("00:00"));
    EXPECT_EQ(zavoro::ui::recording::formatDuration(75.9), QStringLiteral("01:15"));
    EXPECT_EQ(zavoro::ui::recording::formatDuration(3725), QStringLiteral("62:05"));
    EXPECT_EQ(zavoro::ui::recording::formatDuration(4500), QStringLiteral("75:00"));
    EXPECT_EQ(zavoro::ui::recording::selfieFrameSize(zavoro::core::CameraAspectRatio::circle),
              QSizeF(480, 480));
    EXPECT_EQ(zavoro::ui::recording::selfieFrameSize(zavoro::core::CameraAspectRatio::fullscreen),
              QSizeF(480.0 * 16 / 9, 480));
    EXPECT_EQ(zavoro::ui::recording::selfieFrameSize(zavoro::core::CameraAspectRatio::mobile),
              QSizeF(405, 720));
    EXPECT_EQ(zavoro::ui::recording::selfieFrameSize(zavoro::core::CameraAspectRatio::fourByThree),
              QSizeF(640, 480));
}

TEST_F(SelfieWindow, StoredChoicesLoadOnceAndAreWrittenByTheirOperations) {
    EXPECT_EQ(zavoro::recording::SelfieRecordingManager(defaults).selectedAspectRatio(),
              zavoro::core::CameraAspectRatio::square);
    defaults.setString(zavoro::recording::SelfieRecordingManager::aspectRatioKey, "circle");
    EXPECT_EQ(zavoro::recording::SelfieRecordingManager(defaults).selectedAspectRatio(),
              zavoro::core::CameraAspectRatio::circle);
    defaults.setString(zavoro::recording::SelfieRecordingManager::aspectRatioKey, "hexagon");
    EXPECT_EQ(zavoro::recording::SelfieRecordingManager(defaults).selectedAspectRatio(),
              zavoro::core::CameraAspectRatio::square);
    zavoro::recording::SelfieRecordingManager stored(defaults);
    stored.setAspectRatio(zavoro::core::CameraAspectRatio::fourByThree);
    stored.toggleBlurredBackground();
    EXPECT_EQ(defaults.stringValue(zavoro::recording::SelfieRecordingManager::aspectRatioKey), "4x3");
    EXPECT_EQ(defaults.boolValue(zavoro::recording::SelfieRecordingManager::blurBackgroundKey), true);
    zavoro::recording::SelfieRecordingManager again(defaults);
    EXPECT_EQ(again.selectedAspectRatio(), zavoro::core::CameraAspectRatio::fourByThree);
    EXPECT_TRUE(again.isBlurredBackground());
    EXPECT_FALSE(again.isLightMode());
}

TEST_F(SelfieWindow, ARefusedStartKeepsTheStartingLookThenShowsTheError) {
    windows->show();
    turn();
    ASSERT_TRUE(view());
    EXPECT_TRUE(view()->isVisible());
    EXPECT_EQ(view()->controlTitles(), QStringList{QStringLiteral("Start Recording")});
    EXPECT_EQ(view()->hintText(), QStringLiteral("Press ESC to cancel"));
    EXPECT_EQ(view()->toolbarTitles(),
              (QStringList{"16:9", "1:1", "9:16", "4:3", "Normal", "Dark", "Script"}));
    EXPECT_TRUE(view()->isToolbarEnabled());

    click(QStringLiteral("Start Recording"));
    // Starting: Pause and Stop, the toolbar dimmed and disabled, no hint.
    EXPECT_TRUE(manager.isRecording());
    EXPECT_EQ(view()->controlTitles(), (QStringList{"Pause", "Stop"}));
    EXPECT_FALSE(view()->isToolbarEnabled());
    EXPECT_TRUE(view()->hintText().isEmpty());
    click(QStringLiteral("Pause")); // nothing records yet: nothing pauses
    EXPECT_FALSE(manager.isPaused());

    scheduler.advance(0.8); // the coordinator refuses at once: no camera is chosen
    turn();
    EXPECT_EQ(selfie->recordingState().kind, SKind::failed);
    EXPECT_TRUE(manager.isRecording()) << "the Starting look stays for the 0.5 s after the start";
    scheduler.advance(0.5);
    turn();
    EXPECT_FALSE(manager.isRecording());
    EXPECT_EQ(view()->errorText(), QStringLiteral("No camera selected"));
    EXPECT_EQ(view()->controlTitles(), QStringList{QStringLiteral("Start Recording")});
    EXPECT_TRUE(view()->isToolbarEnabled());

    // The message stays until the next start, also across closing and opening.
    windows->hide();
    turn();
    windows->show();
    turn();
    EXPECT_EQ(view()->errorText(), QStringLiteral("No camera selected"));
}

TEST_F(SelfieWindow, EscapeClosesWheneverReadyAndNeverWhileARecordingIsAskedFor) {
    windows->show();
    turn();
    escape();
    EXPECT_FALSE(manager.isShowing());
    turn();
    EXPECT_FALSE(view());

    // Escape while starting does nothing; after the failed start Escape closes again.
    windows->show();
    turn();
    click(QStringLiteral("Start Recording"));
    escape();
    EXPECT_TRUE(manager.isShowing());
    scheduler.advance(1.3);
    turn();
    ASSERT_FALSE(manager.isRecording());
    escape();
    EXPECT_FALSE(manager.isShowing());

    // The shared cancel path leaves a recording window alone.
    devices.camera = QStringLiteral("cam");
    windows->show();
    turn();
    click(QStringLiteral("Start Recording"));
    scheduler.advance(1.3);
    turn();
    ASSERT_TRUE(selfie->isRecording());
    ui::kit::cancelAllSelectionOverlays();
    EXPECT_TRUE(manager.isShowing());
    escape();
    EXPECT_TRUE(manager.isShowing());
    click(QStringLiteral("Stop"));
    ASSERT_TRUE(waitUntil([&] { return !manager.isShowing(); }, 30000));
    // The window goes as the stop begins; the recording is finished (thumbnail, checks) after.
    EXPECT_TRUE(waitUntil([&] { return selfie->recordingState().kind == SKind::idle; }, 30000))
        << int(selfie->recordingState().kind);
}

TEST_F(SelfieWindow, PauseFollowsTheCoordinatorAlsoFromTheTrayAndResumingKeepsTheReadersPlace) {
    devices.camera = QStringLiteral("cam");
    const QString script = home.path() + QStringLiteral("/Talk.txt");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("First one here. Second one here. Third one here. Fourth one here.");
    }
    files = ScriptedFileChooser(script);
    windows->show();
    turn();
    click(QStringLiteral("Script"));
    ASSERT_TRUE(waitUntil([&] { return teleprompter.currentScript().has_value(); }));
    turn();
    EXPECT_TRUE(view()->teleprompter()->isVisible());
    EXPECT_TRUE(view()->toolbarTitles().contains(QStringLiteral("Hide")));

    click(QStringLiteral("Start Recording"));
    scheduler.advance(1.3);
    turn();
    ASSERT_TRUE(selfie->isRecording());
    EXPECT_TRUE(view()->teleprompter()->isRecording());
    teleprompter.goToSegment(2, false);

    click(QStringLiteral("Pause"));
    EXPECT_TRUE(manager.isPaused());
    EXPECT_EQ(view()->controlTitles(), (QStringList{"Resume", "Stop"}));
    EXPECT_TRUE(view()->teleprompter()->isRecording()) << "a paused recording is still one for the card";

    selfie->resumeRecording(); // from the tray
    turn();
    EXPECT_FALSE(manager.isPaused());
    EXPECT_EQ(view()->controlTitles(), (QStringList{"Pause", "Stop"}));
    EXPECT_EQ(teleprompter.currentSegmentIndex(), 2) << "resuming keeps the reader's place";

    selfie->pauseRecording(); // from the tray again
    turn();
    EXPECT_TRUE(manager.isPaused());
    click(QStringLiteral("Resume"));
    EXPECT_EQ(selfie->recordingState().kind, SKind::recording);
    EXPECT_EQ(teleprompter.currentSegmentIndex(), 2);

    click(QStringLiteral("Stop"));
    ASSERT_TRUE(waitUntil([&] { return !manager.isShowing(); }, 30000));
    turn();
    EXPECT_FALSE(teleprompter.currentScript()) << "closing the window unloads the script";
}

TEST_F(SelfieWindow, TheBubbleComesBackHalfASecondAfterClosingUnlessItsPreviewIsHidden) {
    settings.setIsCameraPreviewHidden(false);
    bubbleVisible = true;
    windows->show();
    EXPECT_FALSE(bubbleVisible);
    windows->show(); // showing again reads the bubble no more
    windows->hide();
    scheduler.advance(0.4);
    EXPECT_EQ(bubbleShows, 0);
    scheduler.advance(0.1);
    EXPECT_EQ(bubbleShows, 1);
    windows->hide(); // closed already: nothing comes back
    scheduler.advance(1);
    EXPECT_EQ(bubbleShows, 1);

    settings.setIsCameraPreviewHidden(true);
    bubbleVisible = true;
    windows->show();
    windows->hide();
    scheduler.advance(1);
    EXPECT_EQ(bubbleShows, 1);
}

TEST_F(SelfieWindow, TheBackdropIsTheDesktopBlurredUnderTheTintOpaqueWithAndWithoutACompositor) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    still = sharpDesktop(screen.size());
    for (bool withCompositor : {false, true}) {
        composited = withCompositor;
        windows->show();
        turn();
        ASSERT_TRUE(view());
        EXPECT_EQ(stillAsked, screen) << "the still is of the whole primary screen";
        EXPECT_FALSE(view()->testAttribute(Qt::WA_TranslucentBackground));
        // Beside the glow and the camera frame, a cell's size and the blur's reach away from the
        // screen's edge and from the line where the two halves of the desktop meet.
        const int w = view()->width();
        const QPoint centre = view()->cameraFrame().center().toPoint();
        const QRect left(QPoint(w * 15 / 100 - 10, centre.y() - 10), QSize(21, 21));
        const QRect right(QPoint(w * 85 / 100 - 10, centre.y() - 10), QSize(21, 21));
        for (const QRect& r : {left, right}) {
            ASSERT_GT(std::hypot(r.center().x() - centre.x(), r.center().y() - centre.y()), 260);
            for (QWidget* child : view()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                EXPECT_FALSE(child->isVisible() && child->geometry().adjusted(-30, -30, 30, 30).intersects(r))
                    << "the patch is not clear of the window's content";
        }
        for (bool light : {false, true}) {
            SCOPED_TRACE(testing::Message() << (withCompositor ? "composited, " : "no compositor, ")
                                            << (light ? "light" : "dark"));
            manager.setLightMode(light);
            turn();
            QImage shot(view()->size(), QImage::Format_ARGB32_Premultiplied);
            shot.fill(Qt::transparent);
            view()->render(&shot);
            // The cells' mean under the tint: white at 0.85 (light) or black at 0.7 (dark).
            const double keep = light ? 0.15 : 0.3, add = light ? 0.85 * 255 : 0;
            for (const auto& [r, mean] :
                 {std::pair{left, sharpDesktopGrey}, std::pair{right, sharpDesktopPurple}}) {
                const Patch p = measurePatch(shot, r);
                EXPECT_EQ(p.minAlpha, 255) << "nothing behind the window shows through";
                // Sharp cells under the tint would differ by 38 (light) or 76 (dark).
                EXPECT_LE(p.spread, 6) << "the desktop's cells are not blurred";
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(p.mean[k], add + keep * mean[k], 6) << "channel " << k;
            }
        }
        windows->hide();
        turn();
    }
}
