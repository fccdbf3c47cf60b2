/*
 * Drives the tray item through its own menu, as a user would, and checks the effect on the screen
 * and camera coordinators it follows. Menu commands are found by their visible text, so a check
 * covers both the wording and what the command does. State changes flow back the other way: a
 * coordinator changes, refresh() is called, and the title, tooltip and menu are read again. The
 * elapsed-time text is tested apart, without the fixture.
 */
#include "recording/OtherCoordinatorsFixture.h"

#include "ui/recording/StatusBarRecordingController.h"

#include <QAction>

using namespace zavoro;
using namespace zavoro::test;

namespace {

// Leaves separators out, so the expected lists hold just the texts in menu order.
QStringList entries(const QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) out << a->text();
    return out;
}

// A text that no action carries triggers nothing and reports nothing; the state check after the
// call is what fails then.
void trigger(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) a->trigger();
}

struct StatusBarFixture : OtherCoordinatorsFixture {
    std::unique_ptr<zavoro::ui::recording::StatusBarRecordingController> item;

    // The base SetUp() comes first, because the pointers handed to the controller are read from
    // the base's members.
    void SetUp() override {
        OtherCoordinatorsFixture::SetUp();
        item = std::make_unique<zavoro::ui::recording::StatusBarRecordingController>(
            zavoro::ui::recording::StatusBarRecordingController::Followed{
                coordinator.get(), &screen, selfie.get(), &manager, device.get()});
    }
};

} // namespace

TEST(StatusBarTime, WholeSecondsWithAnHourFieldFromOneHourOn) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are dropped, not rounded: 59.9 gives 00:59. 36061 is 10 h, 1 min and 1 s, and at
    // 360000 the hour field grows to three digits.
    for (Case c : {Case{59.9, " 00:59"}, Case{3599, " 59:59"}, Case{3600, " 01:00:00"},
                   Case{36061, " 10:01:01"}, Case{360000, " 100:00:00"}, Case{0, " 00:00"}})
        EXPECT_EQ(zavoro::ui::recording::elapsedTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(StatusBarFixture, TheMenuFollowsTheScreenRecordingThroughPauseAndStop) {
    item->show();
    item->show(); // once only
    ASSERT_TRUE(item->isShown());
    QSystemTrayIcon* icon = item->trayIcon();
    EXPECT_EQ(entries(item->menu()),
              (QStringList{QStringLiteral("\u25CF 00:00"), QStringLiteral("Pause Recording"),
                           QStringLiteral("Stop Recording"), QStringLiteral("Cancel Recording")}));

    recordDisplay();
    ASSERT_TRUE(waitFor(zavoro::recording::RecordingState::Kind::recording));
    trigger(item->menu(), QStringLiteral("Pause Recording"));
    EXPECT_EQ(kind(), zavoro::recording::RecordingState::Kind::paused);
    // The pause is already in effect here; refresh() comes before the title and the "Continue
    // Recording" entry are read.
    item->refresh();
    EXPECT_TRUE(item->title().startsWith(QStringLiteral("\u25AE\u25AE")));
    EXPECT_EQ(item->trayIcon()->toolTip(), item->title());
    EXPECT_TRUE(entries(item->menu()).contains(QStringLiteral("Continue Recording")));
    trigger(item->menu(), QStringLiteral("Continue Recording"));
    EXPECT_EQ(kind(), zavoro::recording::RecordingState::Kind::recording);
    // Compares pointers: the icon object taken before the recording is still the one in use.
    EXPECT_EQ(item->trayIcon(), icon);

    item->refresh();
    trigger(item->menu(), QStringLiteral("Cancel Recording"));
    ASSERT_TRUE(waitFor(zavoro::recording::RecordingState::Kind::idle));
    EXPECT_TRUE(repository.projects().isEmpty()); // a screen recording is discarded

    item->hide();
    EXPECT_FALSE(item->isShown());
    item->show();
    EXPECT_TRUE(item->isShown());
}

TEST_F(StatusBarFixture, ACameraOnlyRecordingIsFollowedAndItsCancelDiscardsIt) {
    devices.camera = QStringLiteral("cam");
    selfie->startRecording();
    ASSERT_TRUE(selfie->isRecording());
    // 61.5 s must read 01:01, so the title takes its time from the camera recording and drops the
    // half second.
    manager.setRecordingDuration(61.5);
    item->show();
    EXPECT_EQ(item->title(), QStringLiteral("\u25CF 01:01"));
    trigger(item->menu(), QStringLiteral("Pause Recording"));
    EXPECT_EQ(selfie->recordingState().kind, zavoro::recording::SimpleRecordingState::Kind::paused);
    EXPECT_NE(kind(),
              zavoro::recording::RecordingState::Kind::paused); // the screen coordinator is left alone
    item->refresh();
    trigger(item->menu(), QStringLiteral("Cancel Recording"));
    ASSERT_TRUE(waitUntil([&] { return !selfie->isRecording(); }, 30000));
    EXPECT_TRUE(repository.projects().isEmpty());
}
