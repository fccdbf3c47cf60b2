// The shell following the real screen-recording coordinator (over stand-in capture sources):
// its states reach the companions and the command menu's requests reach the coordinator.

#include "recording/CoordinatorFixture.h"

#include "ShellFixture.h"
#include "app/CoordinatorRecordingControl.h"
#include "app/ShellWindows.h"
#include "app/WindowManager.h"

#include <QDir>

namespace zavoro {
namespace {

using Kind = recording::RecordingState::Kind;

using ShellOverCoordinator = test::CoordinatorFixture;

// Drives one coordinator through two recordings by way of the shell's control: start, pause,
// resume, stop and completed, then a second start that is cancelled. Each half is checked on both
// sides, the coordinator's state through waitFor and the control, and what the window manager told
// the companions through their log.
TEST_F(ShellOverCoordinator, FollowsItsStatesAndStopsAndCancelsIt) {
    app::CoordinatorRecordingControl control(*coordinator);
    test::FakeCompanions companions;
    platform::NullWindowSystem windowSystem;
    app::ShellWindows windows(windowSystem);
    app::WindowManager manager(control, companions.all(), windows);

    recordDisplay();
    ASSERT_TRUE(waitFor(Kind::recording));
    // Reaching the recording state does not mean the companions have heard of it yet, so their log
    // is polled before it is compared as a whole.
    ASSERT_TRUE(test::waitUntil([&] { return companions.log.contains(QStringLiteral("item.show")); }));
    EXPECT_EQ(companions.log, (QStringList{QStringLiteral("meter.stop"), QStringLiteral("item.show")}));
    EXPECT_TRUE(control.isRecording());
    EXPECT_EQ(control.state().kind, Kind::recording);

    control.pauseRecording();
    EXPECT_EQ(control.state().kind, Kind::paused);
    control.resumeRecording();
    // One item.show comes from the start and one from the resume. Waiting for the second keeps it
    // from landing in the log after the clear below.
    ASSERT_TRUE(test::waitUntil([&] { return companions.log.count(QStringLiteral("item.show")) == 2; }))
        << "the resume's recording state arrives too";
    companions.log.clear();
    pass(0.5); // a recording stopped before its first picture has no main video
    control.stopRecording();
    ASSERT_TRUE(waitFor(Kind::completed)) << coordinator->recordingState().message.toStdString();
    // Two states log two entries each, which makes four. Only those four are compared, so later
    // entries do not matter.
    ASSERT_TRUE(test::waitUntil([&] { return companions.log.size() >= 4; }));
    EXPECT_EQ(companions.log.mid(0, 4).join(u' '),
              QStringLiteral("item.hide border.remove item.hide border.remove"))
        << "stopping, then completed";
    EXPECT_FALSE(control.isRecording());

    ASSERT_TRUE(waitFor(Kind::idle, 10000));
    recordDisplay();
    ASSERT_TRUE(waitFor(Kind::recording));
    // The path is read while the project is still current, so that the disk can be checked after
    // the cancel.
    const QString folder = coordinator->currentProject()->folder();
    control.cancelRecording();
    ASSERT_TRUE(waitFor(Kind::idle));
    EXPECT_FALSE(QFileInfo::exists(folder))
        << "a cancel through the shell discards the recording; left: "
        << QDir(folder)
               .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               .join(u' ')
               .toStdString();
}

} // namespace
} // namespace zavoro
