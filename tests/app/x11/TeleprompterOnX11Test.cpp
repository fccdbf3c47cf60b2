// The recording teleprompter in the program itself, driven from outside: a script picked in the
// bar's teleprompter menu (its path typed into the file dialog), then a display recording
// started with Ctrl+Shift+R. Once the recording runs the teleprompter panel shows the script
// and lets a click through to a window beneath it; at the stop that panel goes, and the panel
// that comes back takes clicks again. Run through with-openbox.

#include "support/ProgramOnX11.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMouseEvent>
#include <QWidget>

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

// A window of the test's own that counts the presses it receives.
class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

TEST(TeleprompterOnX11, AScriptPickedInTheBarShowsDuringADisplayRecordingLetsClicksThroughAndGoesAtTheStop) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}, {"recordingCodec", "h264"}}));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(
        pickTeleprompterScript(app, home.path() + QStringLiteral("/Welcome talk.txt"),
                               "Good morning everyone.\n\nToday we walk along the harbour and look at "
                               "the boats.\n"))
        << "the script did not open in the teleprompter";
    shot(QStringLiteral("teleprompter-picked"));

    // A display recording.
    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    const QString folder = recordingFolder(home.dataHome());
    ASSERT_FALSE(folder.isEmpty()) << "nothing is being recorded";

    // While it records the panel shows the script and lets a click reach the window beneath.
    WId panel = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto shown = shownWindows(QStringLiteral("Teleprompter"));
            panel = shown.isEmpty() ? 0 : shown.first();
            return panel != 0;
        },
        kPatience))
        << "no teleprompter while recording";
    const QRect place = frameOnScreen(panel);
    ASSERT_GT(place.width(), 100);
    PressCounter beneath;
    beneath.setWindowTitle(QStringLiteral("Beneath the teleprompter"));
    beneath.setGeometry(place);
    beneath.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beneath));
    shot(QStringLiteral("teleprompter-recording"));
    const QPoint middle = place.center() + QPoint(0, -place.height() / 4); // over the script's text
    EXPECT_TRUE(waitUntil(
        [&] {
            clickOnScreen(middle);
            return beneath.presses > 0;
        },
        kPatience))
        << "the panel took the click while recording";

    // Ctrl+Shift+R stops; the recording's panel goes and the one that comes back takes clicks.
    key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(
        waitUntil([&] { return !shownWindows(QStringLiteral("Teleprompter")).contains(panel); }, kPatience))
        << "the recording's panel stayed";
    EXPECT_TRUE(
        waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/project.json")); }, 60000));
    // The panel comes back a second after the recording ends (and again once the recorder is
    // idle): the one that stays two seconds is the one to click.
    WId back = 0;
    QElapsedTimer steady;
    ASSERT_TRUE(poll(
        [&] {
            const auto shown = shownWindows(QStringLiteral("Teleprompter"));
            const WId now = shown.isEmpty() ? 0 : shown.first();
            if (now != back || now == 0) {
                back = now;
                steady.start();
                return false;
            }
            return steady.elapsed() > 2000;
        },
        2 * kPatience, 200))
        << "the teleprompter did not come back after the recording";
    const QRect again = frameOnScreen(back);
    const QPoint overText = again.center() + QPoint(0, -again.height() / 4);
    beneath.setGeometry(again);
    ASSERT_TRUE(poll([&] { return frameOnScreen(beneath.winId()).contains(overText); }))
        << "the test's window did not move under the panel";
    shot(QStringLiteral("teleprompter-stopped"));
    const int pressesBefore = beneath.presses;
    clickOnScreen(overText);
    // The server has handed the click on by the time xdotool ends; a round trip to it and the
    // events read since tell whether it came to the window beneath.
    QGuiApplication::sync();
    EXPECT_EQ(beneath.presses, pressesBefore) << "the panel after the recording lets clicks through";
    app.stop();
}
