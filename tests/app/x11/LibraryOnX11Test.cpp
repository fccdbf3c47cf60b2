// The application itself (the program scripts/run starts) on a real X server with a window
// manager, driven from outside with xdotool on a temporary home: the library opens with
// Ctrl+Shift+O in its frameless window (role, minimum size), which its own buttons zoom and
// minimise and its edge resizes; a video made by lavfi is imported through the file dialog,
// found by search and renamed, and the window closes with its own close button. project.json holds the new
// name, and after a restart the library lists the project once. Run through with-openbox.

#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

QString nameIn(const QString& document) {
    // jq reads the document the way a user's script would.
    return jq(QStringLiteral(".name"), document);
}

} // namespace

TEST(LibraryOnX11, ImportFindRenameAndCloseThenTheLibraryListsTheProjectOnce) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Beach walk.mp4");
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                 "testsrc=size=640x360:rate=30:duration=2", "-c:v", "libx264", "-preset",
                                 "ultrafast", "-pix_fmt", "yuv420p", video}),
              0);

    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openWorkspace());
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
    const QStringList zoom{QStringLiteral("Zavoro Workspace"), QStringLiteral("Zoom")};
    ASSERT_TRUE(app.clickControl(zoom));
    EXPECT_TRUE(poll([&] { return state().contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ")); }))
        << state().toStdString();
    ASSERT_TRUE(app.clickControl(zoom));
    EXPECT_TRUE(poll([&] { return !state().contains(QStringLiteral("MAXIMIZED")); }))
        << state().toStdString();
    // Back at its size and place before the edge is taken.
    QRect frame;
    ASSERT_TRUE(poll(
        [&] {
            const QRect now = frameOnScreen(w);
            const bool same =
                now == frame && now.width() < QGuiApplication::primaryScreen()->geometry().width();
            frame = now;
            return same;
        },
        kPatience, 100));
    // A press on the edge hands the pointer to the window manager, which then resizes the window
    // as the pointer moves: the pointer nudges left until the window follows, then goes on.
    const int widthBefore = frame.width();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(w),
             QString::number(widthBefore - 2), QStringLiteral("400"), QStringLiteral("mousedown"),
             QStringLiteral("1")});
    int nudged = 0;
    EXPECT_TRUE(poll([&] {
        if (nudged < 60) {
            xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("-1"),
                     QStringLiteral("0")});
            ++nudged;
        }
        return frameOnScreen(w).width() < widthBefore;
    })) << "the window manager did not take the edge";
    xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QString::number(nudged - 120),
             QStringLiteral("0"), QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(poll([&] { return frameOnScreen(w).width() < widthBefore - 60; }))
        << "the edge did not resize the window";

    // Import: the button in the title row; the import opens the editor.
    const QString document = app.importVideo(video, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the import did not open the editor";
    ASSERT_EQ(projectDocuments(home.dataHome()).size(), 1);
    EXPECT_EQ(nameIn(document), QStringLiteral("Beach walk"));

    // Back to the library, search, and rename from the card's menu.
    shot(QStringLiteral("e2e-editor"));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Zavoro Workspace"), QStringLiteral("Library")},
                                 QStringLiteral("push button")));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Search")}, QStringLiteral("text")));
    ASSERT_TRUE(app.becomes({QStringLiteral("Search")}, atspi::kStateFocused, true, QStringLiteral("text")))
        << "the search field did not take the focus";
    type(QStringLiteral("beach"));
    const QRect card = app.frameOf({QStringLiteral("Your Recordings"), QStringLiteral("Beach walk")});
    ASSERT_FALSE(card.isEmpty()) << "the search did not find the project";
    shot(QStringLiteral("e2e-searched"));
    // The menu opens at the pointer: Edit, the favourite entry, Rename, ...; Rename is the third.
    // (A menu is no part of the window's accessibility tree.)
    const QPoint onCard = card.center() - frameOnScreen(w).topLeft();
    const QPoint rename(40, 53);
    ASSERT_TRUE(openMenuAt(w, onCard, rename)) << "the card's menu did not open";
    shot(QStringLiteral("e2e-menu"));
    clickAt(w, onCard + rename);
    // The drawer focuses the name field a moment after it opens.
    ASSERT_TRUE(app.becomes({QStringLiteral("Name")}, atspi::kStateFocused, true, QStringLiteral("text")))
        << "the drawer's name field did not take the focus";
    shot(QStringLiteral("e2e-drawer"));
    key(QStringLiteral("ctrl+a"));
    type(QStringLiteral("Sunset walk"));
    shot(QStringLiteral("e2e-typed"));
    key(QStringLiteral("Return")); // to the description
    key(QStringLiteral("Return")); // saves
    ASSERT_TRUE(poll([&] { return nameIn(document) == QStringLiteral("Sunset walk"); }))
        << "project.json names it " << nameIn(document).toStdString();

    ASSERT_TRUE(app.gone({QStringLiteral("Name")}, QStringLiteral("text"))) << "the drawer stayed";

    // Minimised through its own button, then back; then closed with its close button.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Zavoro Workspace"), QStringLiteral("Minimize")}));
    EXPECT_TRUE(poll([&] { return state().contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }))
        << state().toStdString();
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});
    ASSERT_TRUE(poll([&] { return !state().contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Zavoro Workspace"), QStringLiteral("Close")}));
    ASSERT_TRUE(poll([&] { return findWindow(QStringLiteral("Zavoro Workspace")) == 0; }));
    ASSERT_TRUE(poll([&] { return findWindow(QStringLiteral("Zavoro")) != 0; }))
        << "closing the workspace brings the main window back";
    app.stop();

    // A new run lists the one project, under its new name.
    Program again;
    again.home = home.path();
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(again.openWorkspace());
    EXPECT_FALSE(again.frameOf({QStringLiteral("Your Recordings"), QStringLiteral("Sunset walk")}).isEmpty())
        << "the library does not list the project under its new name";
    EXPECT_EQ(projectDocuments(home.dataHome()).size(), 1);
    EXPECT_EQ(nameIn(document), QStringLiteral("Sunset walk"));
    again.stop();
}
