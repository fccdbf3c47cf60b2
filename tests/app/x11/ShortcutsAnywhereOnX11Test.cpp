// The recording shortcuts while another program has the keyboard, in the program itself driven
// from outside: Escape ends the countdown, Ctrl+Shift+C cancels a start or a recording, and a
// click on the recording control (press and release sent together, as automation and
// assistive tools click) leaves Ctrl+Shift+R working; the workspace window opens in the middle
// of the screen beside another program's window. Run through with-openbox.

#include "support/ProgramOnX11.h"

#include <QWidget>

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

// A window of the test's own, given the keyboard: the program is not the active one then.
class AnotherProgram {
public:
    AnotherProgram() {
        window_.setWindowTitle(QStringLiteral("Another program"));
        window_.setGeometry(40, 40, 320, 200);
        window_.show();
    }
    bool takeKeyboard() {
        if (!QTest::qWaitForWindowExposed(&window_)) return false;
        xdotool(
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window_.winId())});
        return poll(
            [&] { return xdotool({QStringLiteral("getactivewindow")}) == QString::number(window_.winId()); });
    }

private:
    QWidget window_;
};

// Whether the project folder a start made goes away (a cancel discards it).
bool isDiscarded(const QString& folder) {
    return waitUntil([&] { return !QFileInfo::exists(folder); }, kPatience);
}

bool recordingBegan(const QString& folder) {
    return waitUntil(
        [&] {
            return !QDir(folder).entryList({QStringLiteral(".main.*")}, QDir::Files | QDir::Hidden).isEmpty();
        },
        kPatience);
}

} // namespace

TEST(ShortcutsAnywhereOnX11, EscapeAndCtrlShiftCEndTheCountdownFromAnotherProgram) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    // Long enough that the keys land while it counts on a busy machine.
    ASSERT_TRUE(
        writePreferences(home.configHome(), {{"recordingCountdown", 10}, {"recordingCodec", "h264"}}));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start()) << "the program did not start";
    AnotherProgram other;

    for (const QString& keys : {QStringLiteral("Escape"), QStringLiteral("ctrl+shift+c")}) {
        SCOPED_TRACE(keys.toStdString());
        ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
        const QString folder = recordingFolder(home.dataHome());
        ASSERT_FALSE(folder.isEmpty()) << "the start made no project";
        ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Countdown")) != 0; }, kPatience))
            << "no countdown";
        ASSERT_TRUE(other.takeKeyboard());
        key(keys);
        EXPECT_TRUE(isDiscarded(folder)) << "the start went on";
        EXPECT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Countdown")) == 0; }, kPatience))
            << "the countdown stayed";
        EXPECT_EQ(findWindow(QStringLiteral("Zavoro Recording")), 0u) << "a recording began";
    }
    // The workspace window opens in the middle of the screen, not where the window manager finds
    // room beside the other program's window.
    ASSERT_TRUE(app.openWorkspace());
    const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_TRUE(poll([&] { return (frameOnScreen(app.workspace).center() - middle).manhattanLength() <= 2; }))
        << "the workspace window opened at " << frameOnScreen(app.workspace).x() << ","
        << frameOnScreen(app.workspace).y();
    app.stop();
}

TEST(ShortcutsAnywhereOnX11, AClickOnTheControlLeavesTheShortcutsWorkingAndCtrlShiftCCancels) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}, {"recordingCodec", "h264"}}));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start()) << "the program did not start";

    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    const QString first = recordingFolder(home.dataHome());
    ASSERT_TRUE(recordingBegan(first)) << "the recording did not begin";
    WId control = 0;
    ASSERT_TRUE(
        waitUntil([&] { return (control = findWindow(QStringLiteral("Zavoro Recording"))) != 0; }, kPatience))
        << "no recording control";
    // On the control's background, left of its time: press and release in one request each, at once.
    const QRect frame = frameOnScreen(control);
    xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 10),
             QString::number(frame.center().y()), QStringLiteral("mousedown"), QStringLiteral("1"),
             QStringLiteral("mouseup"), QStringLiteral("1")});
    xdotool({QStringLiteral("mousemove"), QString::number(frame.x() + 10),
             QString::number(frame.center().y() - 200)});
    EXPECT_EQ(frameOnScreen(control).topLeft(), frame.topLeft()) << "the pointer carries the control along";
    key(QStringLiteral("ctrl+shift+r"));
    EXPECT_TRUE(becomesComplete(first)) << "Ctrl+Shift+R did not stop the recording after the click";

    // A recording cancelled from another program.
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) == 0; }, kPatience));
    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card, again";
    const QString second = recordingFolder(home.dataHome(), first);
    ASSERT_TRUE(recordingBegan(second)) << "the second recording did not begin";
    AnotherProgram other;
    ASSERT_TRUE(other.takeKeyboard());
    key(QStringLiteral("ctrl+shift+c"));
    EXPECT_TRUE(isDiscarded(second)) << "Ctrl+Shift+C from another program did not cancel the recording";
    EXPECT_TRUE(QFileInfo::exists(first + QStringLiteral("/project.json"))) << "the stopped one went too";
    app.stop();
}
