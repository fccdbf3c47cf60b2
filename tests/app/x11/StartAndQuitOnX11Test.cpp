// Starting and quitting the program itself, driven from outside as a desktop does (run through
// with-openbox): a later start never runs beside the running program, not even with an address
// too long to hand over, and brings its bar back; Ctrl+Q quits from the bar and from the
// workspace window; SIGTERM (what logging out sends) quits the same way, writing an edit
// still waiting for its save and finishing a running recording.

#include "support/ProgramOnX11.h"

#include <iostream>

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

// How many windows with exactly this title show.
int visibleWindows(const QString& title) {
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    return ids.isEmpty() ? 0 : int(ids.split(QLatin1Char('\n')).size());
}

// The bar's Close; whether the bar went away. A bar still coming in (its entrance, its first
// placing) may not take the first click: it is clicked again until it goes.
bool closeTheBar(Program& app) {
    return waitUntil(
        [&app] {
            const WId bar = findWindow(QStringLiteral("Zavoro"));
            if (bar == 0) return true;
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(bar)});
            if (!app.clickControl({QStringLiteral("Zavoro"), QStringLiteral("Close")})) return false;
            return poll([] { return findWindow(QStringLiteral("Zavoro")) == 0; }, 1500);
        },
        kPatience);
}

// The frames of the first video stream, counted by decoding them all.
int decodedFrames(const QString& file) {
    return run(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                file})
        .toInt();
}

// Whether the main video being written into the folder (still under its hidden partial name)
// holds a picture that decodes.
bool mainVideoDecodes(const QString& folder) {
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        if (file.fileName().startsWith(QLatin1String(".main.")) && decodedFrames(file.filePath()) > 0)
            return true;
    return false;
}

} // namespace

TEST(StartAndQuitOnX11, ALaterStartNeverRunsBesideTheProgramAndBringsItsBarBack) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(closeTheBar(app)) << "the bar's Close";

    // A sign-in address over the hand-over's limit: the later start says so and ends; the
    // running program comes forward.
    const QString tooLong = QStringLiteral("zavoro://auth/callback#access_token=") + QString(70 * 1024, u'a');
    EXPECT_EQ(app.startAgain({tooLong}), 1) << "the later start did not end (a second program runs)";
    EXPECT_TRUE(waitUntil([] { return findWindow(QStringLiteral("Zavoro")) != 0; }, kPatience))
        << "the bar did not come back";
    EXPECT_EQ(visibleWindows(QStringLiteral("Zavoro")), 1) << "one bar, one program";
    EXPECT_EQ(app.process.state(), QProcess::Running);

    // A plain later start after the bar was closed again brings it back too.
    ASSERT_TRUE(closeTheBar(app));
    EXPECT_EQ(app.startAgain({}), 0);
    EXPECT_TRUE(waitUntil([] { return findWindow(QStringLiteral("Zavoro")) != 0; }, kPatience))
        << "the bar did not come back";
    EXPECT_EQ(visibleWindows(QStringLiteral("Zavoro")), 1);
    shot(QStringLiteral("later-start-bar"));
    app.stop();
}

TEST(StartAndQuitOnX11, CtrlQQuitsFromTheBarAndFromTheWorkspaceWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    for (bool inWorkspace : {false, true}) {
        SCOPED_TRACE(inWorkspace ? "the workspace window" : "the bar");
        ScopedXdgHome home;
        Program app;
        app.home = home.path();
        ASSERT_TRUE(app.start());
        WId window = app.main;
        if (inWorkspace) {
            ASSERT_TRUE(app.openWorkspace());
            window = app.workspace;
        }
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
        key(QStringLiteral("ctrl+q"));
        EXPECT_TRUE(app.endsCleanly()) << "Ctrl+Q did not quit";
    }
}

TEST(StartAndQuitOnX11, TheWorkspaceSidebarsQuitButtonQuits) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openWorkspace());
    shot(QStringLiteral("workspace-quit-button"));
    // Under the gear, above the avatar at the foot of the sidebar.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Zavoro Workspace"), QStringLiteral("Quit App")}));
    EXPECT_TRUE(app.endsCleanly()) << "the sidebar's Quit did not quit";
}

TEST(StartAndQuitOnX11, SigtermWritesAnEditStillWaitingForItsSave) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Harbour.mp4");
    Program app;
    app.home = home.path();
    const QString document = app.startWithImportedVideo(video, 4, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    ASSERT_EQ(clipsOn(timelineIn(document), QStringLiteral("Video")).size(), 1);
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});

    // The clip duplicated with Ctrl+D: the edit shows at once (Undo lights up), its save waits
    // a second.
    clickAt(w, places::at(1.0, 0));
    const QRect undo = app.frameOf({QStringLiteral("Timeline toolbar"), QStringLiteral("Undo (Ctrl+Z)")});
    ASSERT_FALSE(undo.isEmpty()) << "no Undo in the timeline toolbar";
    const QImage undoBefore = grab(0, undo);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+d")});
    ASSERT_TRUE(waitUntil([&] { return differingPixels(undoBefore, grab(0, undo)) > 10; }, kPatience))
        << "the clip was not duplicated";
    const bool savedAlready = clipsOn(timelineIn(document), QStringLiteral("Video")).size() == 2;
    app.process.terminate(); // SIGTERM
    ASSERT_TRUE(app.endsCleanly()) << "SIGTERM did not end the program cleanly";
    EXPECT_EQ(clipsOn(timelineIn(document), QStringLiteral("Video")).size(), 2)
        << "the cut waiting for its save was lost";
    if (savedAlready) std::cout << "note: the save came before the signal on this busy machine\n";
}

TEST(StartAndQuitOnX11, SigtermFinishesARunningRecording) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}, {"recordingCodec", "h264"}}));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(app.main)});
    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    const QString recording = recordingFolder(home.dataHome());
    ASSERT_FALSE(recording.isEmpty()) << "nothing is being recorded";
    ASSERT_TRUE(waitUntil([&] { return mainVideoDecodes(recording); }, kPatience))
        << "no picture was written";

    app.process.terminate(); // SIGTERM, as logging out sends it
    ASSERT_TRUE(app.endsCleanly(60000)) << "SIGTERM did not end the program cleanly";
    const QString document = recording + QStringLiteral("/project.json");
    EXPECT_EQ(jq(QStringLiteral(".isComplete"), document), QStringLiteral("true"))
        << "the recording was not finished";
    const QString main = recording + QLatin1Char('/') + jq(QStringLiteral(".mainVideoPath"), document);
    ASSERT_TRUE(QFileInfo::exists(main)) << main.toStdString();
    EXPECT_GT(decodedFrames(main), 0) << "the main video does not play";
}
