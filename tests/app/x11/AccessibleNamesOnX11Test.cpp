// The program's windows as assistive technology reads them: the accessibility tree over the
// AT-SPI bus of a session bus of the test's own (the desktop's bus launcher and registry start
// on it), walked for the bar, the library, the editor with its export panel and the settings.
// Every shown control has a name of its own: none is unnamed, none carries a symbol's name, and
// no two siblings share one. Run through with-openbox.

#include "support/AccessibilityTree.h"
#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;

TEST(AccessibleNamesOnX11, EveryControlOfEveryWindowHasANameOfItsOwn) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Harbour tour.mp4");
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "needs dbus-daemon";

    Program app;
    app.home = home.path();
    app.sessionBus = bus.address();
    ASSERT_TRUE(makeVideo(video, 4));
    ASSERT_TRUE(app.start());

    atspi::Bus& a11y = *app.a11y;
    const std::optional<atspi::Ref> root = app.root;
    const auto dumpTo = [&](const QString& name, const atspi::Node& tree) {
        const QString dir = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
        if (dir.isEmpty()) return;
        QFile f(dir + QLatin1Char('/') + name + QStringLiteral(".txt"));
        if (f.open(QIODevice::WriteOnly)) f.write(atspi::dump(tree).toUtf8());
    };
    // Presses the shown button, then waits for the tree to change and to settle (two reads alike).
    const auto pressAndSettle = [&](const QString& name) {
        const atspi::Node before = a11y.tree(*root);
        const atspi::Node* button = atspi::find(before, QStringLiteral("push button"), name);
        if (!button || !a11y.press(button->ref)) return false;
        QString last = atspi::dump(before);
        if (!waitUntil([&] { return atspi::dump(a11y.tree(*root)) != last; }, kPatience)) return false;
        return waitUntil(
            [&] {
                const QString now = atspi::dump(a11y.tree(*root));
                const bool same = now == last;
                last = now;
                return same;
            },
            kPatience);
    };
    const auto check = [&](const QString& what) {
        const atspi::Node tree = a11y.tree(*root);
        dumpTo(what, tree);
        const QStringList faults = atspi::nameFaults(tree);
        EXPECT_TRUE(faults.isEmpty()) << what.toStdString() << ":\n" << faults.join('\n').toStdString();
        return tree;
    };

    check(QStringLiteral("bar"));
    ASSERT_TRUE(app.openWorkspace());
    check(QStringLiteral("library"));
    ASSERT_FALSE(app.importVideo(video, home.dataHome()).isEmpty());
    check(QStringLiteral("editor"));

    // Each side panel, opened from the strip as a screen reader's user would.
    // The last three add a clip at the playhead and open its properties.
    const QStringList panels{"Export video",         "Background, cursor, aspect ratio",
                             "Video settings panel", "Camera settings panel",
                             "Audio settings panel", "Zoom settings",
                             "Enhancements",         "Add text overlay",
                             "Add subtitle",         "Add blur region"};
    for (const QString& panel : panels) {
        ASSERT_TRUE(pressAndSettle(panel)) << panel.toStdString();
        const atspi::Node shown = check(QStringLiteral("panel ") + panel);
        if (panel == QLatin1String("Export video")) {
            EXPECT_NE(atspi::find(shown, QStringLiteral("button menu"), QStringLiteral("Frame Rate")),
                      nullptr)
                << "no frame-rate menu in the tree";
        }
    }

    // The settings and each of their sections.
    ASSERT_TRUE(pressAndSettle(QStringLiteral("Settings")));
    check(QStringLiteral("settings General"));
    for (const QString section : {"Recording", "Shortcuts", "Privacy", "About", "Help & FAQ"}) {
        EXPECT_TRUE(pressAndSettle(section)) << "no section " << section.toStdString();
        check(QStringLiteral("settings ") + section);
    }
}
