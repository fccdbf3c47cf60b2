// The application itself (the program scripts/run starts) on a real X server with a window
// manager, driven from outside with xdotool on a temporary home: the library opens with
// Ctrl+Shift+O in its frameless window (role, minimum size), which its own buttons zoom and
// minimise and its edge resizes; a video made by lavfi is imported through the file dialog,
// found by search and renamed, and the window closes with its own close button. project.json holds the new
// name, and after a restart the library lists the project once. Run through with-openbox.

#include "support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using test::waitUntil;

namespace {

constexpr int kPatience = 20000;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString xdotool(const QStringList& args) {
    return run(QStringLiteral("xdotool"), args);
}

WId findWindow(const QString& title) {
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    return ids.isEmpty() ? 0 : ids.split(QLatin1Char('\n')).first().toULongLong();
}

// Clicks (button 1, or 3) at a point of the window.
void clickAt(WId window, int x, int y, int button = 1) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
             QString::number(x), QString::number(y)});
    QTest::qWait(150);
    xdotool({QStringLiteral("click"), QString::number(button)});
    QTest::qWait(250);
}

void type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    QTest::qWait(200);
}

void key(const QString& keys) {
    xdotool({QStringLiteral("key"), keys});
    QTest::qWait(200);
}

QStringList projectDocuments(const QString& dataHome) {
    QStringList found;
    QDirIterator it(dataHome + QStringLiteral("/Zavoro/Projects"), {QStringLiteral("project.json")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

QString nameIn(const QString& document) {
    // jq reads the document the way a user's script would.
    return run(QStringLiteral("jq"), {QStringLiteral("-r"), QStringLiteral(".name"), document});
}

// Saves a look at the screen for a person to check, when ZAVORO_VIEW_SHOTS names a folder.
void shot(const QString& name) {
    const QString dir = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (!dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name + ".png");
}

struct App {
    QProcess process;
    WId workspace = 0;
    QString runtimeDir; // its own, so another test's running program does not take this start

    bool start() {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QDir().mkpath(runtimeDir);
        QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(ZAVORO_BINARY), {});
        if (!process.waitForStarted()) return false;
        WId main = 0;
        if (!waitUntil([&] { return (main = findWindow(QStringLiteral("Zavoro"))) != 0; }, kPatience))
            return false;
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)});
        key(QStringLiteral("ctrl+shift+o"));
        return waitUntil([&] { return (workspace = findWindow(QStringLiteral("Zavoro Workspace"))) != 0; },
                         kPatience);
    }
    void stop() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
    }
};

} // namespace

TEST(LibraryOnX11, ImportFindRenameAndCloseThenTheLibraryListsTheProjectOnce) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    test::ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Beach walk.mp4");
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=640x360:rate=30:duration=2", "-c:v", "libx264", "-preset",
                                 "ultrafast", "-pix_fmt", "yuv420p", video}),
              0);

    App app;
    app.runtimeDir = home.path() + QStringLiteral("/run");
    ASSERT_TRUE(app.start());
    const WId w = app.workspace;
    const QString hints =
        run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w),
                                      QStringLiteral("WM_WINDOW_ROLE"), QStringLiteral("WM_NORMAL_HINTS")});
    EXPECT_TRUE(hints.contains(QStringLiteral("\"workspace\""))) << hints.toStdString();
    EXPECT_TRUE(hints.contains(QStringLiteral("minimum size: 1000 by 700"))) << hints.toStdString();

    // The window's own buttons zoom and minimise it; its right edge resizes it.
    auto state = [w] {
        return run(QStringLiteral("xprop"),
                   {QStringLiteral("-id"), QString::number(w), QStringLiteral("_NET_WM_STATE")});
    };
    clickAt(w, 58, 18); // zoom
    EXPECT_TRUE(
        waitUntil([&] { return state().contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")); }, 5000))
        << state().toStdString();
    clickAt(w, 58, 18);
    EXPECT_TRUE(waitUntil([&] { return !state().contains(QStringLiteral("MAXIMIZED")); }, 5000))
        << state().toStdString();
    const int widthBefore = QGuiApplication::primaryScreen()->grabWindow(w).width();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(w),
             QString::number(widthBefore - 2), QStringLiteral("400")});
    QTest::qWait(150);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTest::qWait(150);
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("-120"),
             QStringLiteral("0")});
    QTest::qWait(300);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil(
        [&] { return QGuiApplication::primaryScreen()->grabWindow(w).width() < widthBefore - 60; }, 5000))
        << "the edge did not resize the window";

    // Import: the button left of "New Recording" in the title row.
    const QRect frame = QGuiApplication::primaryScreen()->grabWindow(w).rect();
    ASSERT_GT(frame.width(), 0);
    clickAt(w, frame.width() - 28 - 150 - 12 - 60, 24 + 16);
    WId dialog = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (dialog = findWindow(QStringLiteral("Import Video"))) != 0; }, kPatience));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
    type(video);
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return projectDocuments(home.dataHome()).size() == 1; }, kPatience));
    const QString document = projectDocuments(home.dataHome()).first();
    EXPECT_EQ(nameIn(document), QStringLiteral("Beach walk"));

    // The import opened the editor; back to the library, search, and rename from the card's menu.
    QTest::qWait(1500);
    shot(QStringLiteral("e2e-editor"));
    clickAt(w, 35, 44 + 18);
    clickAt(w, 70 + 300, 24 + 32 + 20 + 22);
    type(QStringLiteral("beach"));
    QTest::qWait(500);
    shot(QStringLiteral("e2e-searched"));
    clickAt(w, 70 + 150, 300, 3);
    shot(QStringLiteral("e2e-menu"));
    // The menu opens at the pointer: Edit, the favourite entry, Rename, ...; Rename is the third.
    clickAt(w, 70 + 150 + 40, 300 + 53);
    QTest::qWait(600); // the drawer focuses the name field after 0.1 s
    shot(QStringLiteral("e2e-drawer"));
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("Sunset walk"));
    shot(QStringLiteral("e2e-typed"));
    key(QStringLiteral("Return")); // to the description
    key(QStringLiteral("Return")); // saves
    ASSERT_TRUE(waitUntil([&] { return nameIn(document) == QStringLiteral("Sunset walk"); }, kPatience))
        << "project.json names it " << nameIn(document).toStdString();

    // Minimised through its own button, then back; then closed with its close button.
    clickAt(w, 38, 18);
    EXPECT_TRUE(waitUntil([&] { return state().contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }, 5000))
        << state().toStdString();
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});
    ASSERT_TRUE(waitUntil([&] { return !state().contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }, 5000));
    QTest::qWait(300);
    clickAt(w, 12 + 6, 12 + 6);
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Workspace")) == 0; }, kPatience));
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro")) != 0; }, kPatience))
        << "closing the workspace brings the main window back";
    app.stop();

    // A new run lists the one project, under its new name.
    App again;
    again.runtimeDir = app.runtimeDir;
    ASSERT_TRUE(again.start());
    QTest::qWait(1500);
    EXPECT_EQ(projectDocuments(home.dataHome()).size(), 1);
    EXPECT_EQ(nameIn(document), QStringLiteral("Sunset walk"));
    again.stop();
}
