// A project whose video file has gone, opened in the program itself from the Editor tab: the
// preview says which file is missing (read from the program's accessibility tree, as a screen
// reader would) instead of loading for ever, and the microphone recording's clip can still be
// deleted from the timeline, which project.json then shows. Run through with-openbox.

#include "support/ProgramOnX11.h"

#include "project/Project.h"

using namespace zavoro;
using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

TEST(MissingVideoOnX11, TheEditorSaysWhichVideoFileIsMissingAndTheRestStaysEditable) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    // A recording whose main.mov went missing; its microphone recording is there.
    zavoro::project::ProjectPtr project =
        project::Project::make(QStringLiteral("Lost film"), 1, QStringLiteral("Display 1"), 640, 360, 30,
                               false, QStringLiteral("Vuzev Adaz"));
    ASSERT_TRUE(project->createProjectFolder());
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "sine=f=440:d=3",
                           "-c:a", "aac", project->folder() + QStringLiteral("/microphone.m4a")}),
        0);
    project->setMainVideoPath(QStringLiteral("main.mov"));
    project->setMicrophoneAudioPath(QStringLiteral("microphone.m4a"));
    project->setDuration(3.0);
    project->setIsComplete(true);
    ASSERT_TRUE(project->saveJSONBackup());
    const QString document = project->folder() + QStringLiteral("/project.json");

    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "needs dbus-daemon";
    Program app;
    app.home = home.path();
    app.sessionBus = bus.address();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openWorkspace());
    const WId w = app.workspace;
    ASSERT_TRUE(app.clickControl({QStringLiteral("Zavoro Workspace"), QStringLiteral("Editor")}));
    std::optional<int> row;
    ASSERT_TRUE(waitUntil([&] { return (row = recentRowY(w)).has_value(); }, kPatience)) << "no recent row";
    clickAt(w, {places::recentRowX, *row});

    AccessibilityTree tree(bus.connection());
    ASSERT_TRUE(tree.ok()) << "needs the accessibility bus launcher (at-spi2-core)";
    const QString missing = QStringLiteral("The recording's video file is missing: main.mov");
    QStringList said;
    EXPECT_TRUE(waitUntil(
        [&] {
            said = tree.descriptionsOf(QStringLiteral("Preview"));
            return said.contains(missing);
        },
        kPatience))
        << "the preview says " << said.join(QStringLiteral(" | ")).toStdString();
    shot(QStringLiteral("editor-video-missing"));

    // The microphone's clip on the audio row, selected and deleted: the save shows it gone.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});
    clickAt(w, places::at(2.0, 1));
    key(QStringLiteral("BackSpace"));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QJsonObject timeline = timelineIn(document);
            return !timeline.isEmpty() && clipsOn(timeline, QStringLiteral("Audio")).isEmpty();
        },
        kPatience))
        << "the audio clip was not deleted";
    EXPECT_TRUE(tree.descriptionsOf(QStringLiteral("Preview")).contains(missing));
    app.stop();
}
