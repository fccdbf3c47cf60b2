// The program's windows at a scale factor of 2 on a 1920 × 1080 screen (960 × 540 points, less
// than the workspace's usual 1280 × 800 and its 1000 × 700 minimum): the bar and the workspace
// window open inside the screen, and with a video open in the editor the window's own buttons
// and the tool strip are on it (their frames read from the accessibility tree over the AT-SPI
// bus). Run through with-openbox on a 1920x1080 screen (ZAVORO_OPENBOX_SCREEN).

#include "support/AccessibilityTree.h"
#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

constexpr int kScale = 2;

std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

} // namespace

TEST(WindowFitOnX11, AtScaleTwoOnAFullHdScreenEveryWindowAndTheEditorsControlsAreOnTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1920, 1080)) << "run with ZAVORO_OPENBOX_SCREEN=1920x1080x24";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Harbour tour.mp4");
    ASSERT_TRUE(makeVideo(video, 3));
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "needs dbus-daemon";

    Program app;
    app.home = home.path();
    app.sessionBus = bus.address();
    app.extraEnvironment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
    ASSERT_TRUE(app.start());
    EXPECT_TRUE(waitUntil([&] { return screen.contains(frameOnScreen(app.main)); }, kPatience))
        << "the bar at " << text(frameOnScreen(app.main));

    ASSERT_TRUE(app.openWorkspace());
    QRect frame;
    EXPECT_TRUE(waitUntil([&] { return screen.contains(frame = frameOnScreen(app.workspace)); }, kPatience))
        << "the workspace window at " << text(frame);
    EXPECT_GE(frame.width(), 1800) << "shrunk more than the screen asks";
    shot(QStringLiteral("workspace-scale-2"));

    // Import through the library's Import button and its dialog: the editor opens on the video.
    // The program tells its frames in its own points: twice as many of the server's pixels.
    const int before = int(projectDocuments(home.dataHome()).size());
    const QRect import = app.frameOf({QStringLiteral("Zavoro Workspace"), QStringLiteral("Import")});
    ASSERT_FALSE(import.isEmpty()) << "no Import button";
    clickOnScreen(import.center() * kScale);
    WId dialog = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (dialog = findWindow(QStringLiteral("Import Video"))) != 0; }, kPatience));
    EXPECT_TRUE(screen.contains(frameOnScreen(dialog)))
        << "the import dialog at " << text(frameOnScreen(dialog));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
    type(video);
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return projectDocuments(home.dataHome()).size() == before + 1; }, kPatience));

    atspi::Bus& a11y = *app.a11y;
    const atspi::Ref root = *app.root;
    // The window's buttons and every button of the tool strip, where the program drew them.
    const QStringList controls{"Close",
                               "Minimize",
                               "Zoom",
                               "Export video",
                               "Import video, audio, or image",
                               "Background, cursor, aspect ratio",
                               "Add blur region",
                               "Cut silence"};
    for (const QString& name : controls) {
        QRect at;
        const bool found = waitUntil(
            [&] {
                const atspi::Node tree = a11y.tree(root);
                const atspi::Node* control = atspi::find(tree, QStringLiteral("push button"), name);
                if (!control) return false;
                at = a11y.extents(control->ref);
                return !at.isEmpty();
            },
            kPatience);
        ASSERT_TRUE(found) << "no " << name.toStdString() << " in the workspace window";
        // The program tells its frames in its own points: twice as many of the server's pixels.
        const QRect shown(at.topLeft() * kScale, at.size() * kScale);
        EXPECT_TRUE(screen.contains(shown))
            << name.toStdString() << " at " << text(shown) << ", off the screen";
    }
    shot(QStringLiteral("editor-scale-2"));
}
