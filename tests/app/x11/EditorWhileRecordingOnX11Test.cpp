// The editor's keys while a display recording runs, in the program itself driven from outside:
// with the editor on screen Ctrl+Shift+C takes the razor (a click then cuts the clip) and
// leaves the recording running, rather than cancelling it as the command menu would; the
// recording then stops with Ctrl+Shift+R into a complete project. Run through with-openbox.

#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

TEST(EditorWhileRecordingOnX11, CtrlShiftCInTheEditorTakesTheRazorAndLeavesTheRecordingRunning) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}, {"recordingCodec", "h264"}}));
    const QString video = home.path() + QStringLiteral("/Morning run.mp4");

    Program app;
    app.home = home.path();
    const QString document = app.startWithImportedVideo(video, 4, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;

    // A display recording, the editor staying on screen.
    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    const QString recording = recordingFolder(home.dataHome(), QFileInfo(document).absolutePath());
    ASSERT_FALSE(recording.isEmpty()) << "nothing is being recorded";
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) != 0; }, kPatience))
        << "no recording control";

    // Ctrl+Shift+C in the editor: the razor, so a click on the video cuts it.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});
    clickAt(w, places::at(6.0, 3)); // the empty rows
    key(QStringLiteral("ctrl+shift+c"));
    clickAt(w, places::at(2.0, 0));
    EXPECT_TRUE(waitUntil([&] { return clipsOn(timelineIn(document), QStringLiteral("Video")).size() == 2; },
                          kPatience))
        << "Ctrl+Shift+C did not take the razor";
    shot(QStringLiteral("recording-razor"));
    EXPECT_NE(findWindow(QStringLiteral("Zavoro Recording")), 0u) << "the recording was cancelled";
    EXPECT_TRUE(QFileInfo::exists(recording)) << "the recording was cancelled";

    // The recording goes on until Ctrl+Shift+R, and ends complete.
    key(QStringLiteral("ctrl+shift+r"));
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(recording + QStringLiteral("/main.mov")); }, 60000))
        << "the recording did not end into a project";
    EXPECT_TRUE(becomesComplete(recording));
    app.stop();
}
