// The click on the recording control's Stop button, in the program itself driven from outside:
// the recording stops, and neither the cursor's clicks (cursor.json) nor the mouse events the
// zooms are made from (zooms.json) hold it. Run through with-openbox.

#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;

TEST(StopClickOnX11, TheClickOnStopIsNoClickOfTheRecording) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    // Written before the start so that the program comes up with these settings; with a countdown
    // of 0, no wait stands between the picker and the recording.
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}, {"recordingCodec", "h264"}}));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start()) << "the program did not start";

    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    const QString recording = recordingFolder(home.dataHome());
    ASSERT_FALSE(recording.isEmpty()) << "nothing is being recorded";
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) != 0; }, kPatience))
        << "no recording control";
    // The control's window alone does not show that video is being written, so Stop waits for the
    // partial main file too. Its name begins with a dot, and QDir lists such files only with
    // QDir::Hidden.
    ASSERT_TRUE(waitUntil(
        [&] {
            return QFileInfo(recording).isDir() &&
                   !QDir(recording)
                        .entryList({QStringLiteral(".main.*")}, QDir::Files | QDir::Hidden)
                        .isEmpty();
        },
        kPatience))
        << "the recording did not begin";

    ASSERT_TRUE(app.clickControl({QStringLiteral("Stop Recording")}, QStringLiteral("push button")));
    // Both JSON files are read only after the recording is complete, so the counts come from its
    // final state.
    ASSERT_TRUE(becomesComplete(recording)) << "the click on Stop did not end the recording";
    // Searches objects at any depth, so an event counts wherever it is nested; one leftClick and
    // one rightClick give "2". The count comes back as text, hence the comparison with "0".
    const auto clicksIn = [&](const QString& name) {
        return jq(
            QStringLiteral("[.. | objects | select(.type? == \"leftClick\" or .type? == \"doubleClick\" or "
                           ".type? == \"rightClick\")] | length"),
            recording + QLatin1Char('/') + name);
    };
    EXPECT_EQ(jq(QStringLiteral(".clicks | length"), recording + QStringLiteral("/cursor.json")),
              QStringLiteral("0"))
        << "the cursor's clicks hold the click on Stop";
    EXPECT_EQ(clicksIn(QStringLiteral("zooms.json")), QStringLiteral("0")) << "the zooms' events hold it";
    app.stop();
}
