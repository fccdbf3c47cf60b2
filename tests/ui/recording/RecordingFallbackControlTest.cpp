// Where the desktop has no tray, a floating control stands in for the tray item during a
// recording: it shows the running time, pauses, continues and stops the recording, sits like
// the recording bar, and goes with the recording.

#include "recording/OtherCoordinatorsFixture.h"

#include "platform/WindowSystem.h"
#include "ui/recording/BarFixture.h"
#include "ui/recording/RecordingFallbackControl.h"
#include "ui/recording/StatusBarRecordingController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>

using namespace zavoro;
using namespace zavoro::test;

namespace {

struct NoTrayFixture : OtherCoordinatorsFixture {
    platform::NullWindowSystem windows;
    std::unique_ptr<StatusBarRecordingController> item;
    bool tray = false;

    void SetUp() override {
        OtherCoordinatorsFixture::SetUp();
        item = std::make_unique<StatusBarRecordingController>(StatusBarRecordingController::Followed{
            coordinator.get(), &screen, selfie.get(), &manager, device.get()});
        item->setFallbackControl(nullptr, &windows, [this] { return tray; });
    }
};

} // namespace

TEST_F(NoTrayFixture, AFloatingControlShowsTheTimeAndPausesContinuesAndStopsTheRecording) {
    devices.camera = QStringLiteral("cam");
    selfie->startRecording();
    ASSERT_TRUE(selfie->isRecording());
    manager.setRecordingDuration(61.5);
    item->show();
    RecordingFallbackControl* control = item->fallbackControl();
    ASSERT_NE(control, nullptr) << "no tray: the control stands in";
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(control->timeText(), QStringLiteral(" 01:01"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(control->geometry().bottom(), area.bottom() - 24);
    EXPECT_NEAR(control->geometry().center().x(), area.center().x(), 1);

    keepShot(grabAt(*control, 2), QStringLiteral("fallback-control"));
    control->pauseButton()->click();
    EXPECT_EQ(selfie->recordingState().kind, SimpleRecordingState::Kind::paused);
    item->refresh();
    EXPECT_TRUE(control->isPaused());
    EXPECT_EQ(control->pauseButton()->toolTip(), QStringLiteral("Continue Recording"));
    keepShot(grabAt(*control, 1), QStringLiteral("fallback-control-paused"));
    control->pauseButton()->click();
    EXPECT_NE(selfie->recordingState().kind, SimpleRecordingState::Kind::paused);
    control->stopButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !selfie->isRecording(); }, 30000)) << "Stop ends the recording";

    item->hide();
    EXPECT_EQ(item->fallbackControl(), nullptr) << "it goes with the recording";
}

TEST_F(NoTrayFixture, WithATrayTheTrayItemAloneShows) {
    tray = true;
    item->show();
    EXPECT_EQ(item->fallbackControl(), nullptr);
    EXPECT_NE(item->trayIcon(), nullptr);
}
