// The application itself (the program scripts/run starts) on a real X server with a window
// manager: Ctrl+Shift+R opens the display picker, its Start Recording records the display, and
// Ctrl+Shift+R stops it into a complete project. Run through with-openbox.

#include "support/ProgramOnX11.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

std::optional<QSize> videoSize(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(20000);
    const QStringList wh = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(QLatin1Char(','));
    if (wh.size() != 2) return std::nullopt;
    return QSize(wh[0].toInt(), wh[1].toInt());
}

} // namespace

TEST(SelectionAppOnX11, CtrlShiftRPicksTheDisplayStartRecordingRecordsItAndCtrlShiftRStopsIt) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}, {"recordingCodec", "h264"}}));
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "needs dbus-daemon";
    Program app;
    app.home = home.path();
    app.sessionBus = bus.address();
    ASSERT_TRUE(app.start());

    const QString picker = QStringLiteral("Choose the display to record");
    key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(poll([&] { return findWindow(picker) != 0; })) << "the display picker";
    // The card shows on the display the pointer is over.
    moveTo(0, QPoint(700, 200));
    const QRect start = app.frameOf({QStringLiteral("Display 1"), QStringLiteral("Start Recording")},
                                    QStringLiteral("push button"));
    ASSERT_FALSE(start.isEmpty()) << "the card's Start Recording";
    moveTo(0, start.center());
    shot(QStringLiteral("app-display"));
    clickOnScreen(start.center());
    ASSERT_TRUE(poll([&] { return findWindow(picker) == 0; })) << "the picker closes on Start Recording";

    const QString folder = recordingFolder(home.dataHome());
    ASSERT_FALSE(folder.isEmpty()) << "a project is being recorded";
    // a movie of a few dozen frames
    ASSERT_TRUE(poll([&] { return recordedFragmentsUnder(folder) >= 3; }, kPatience, 200))
        << "the recording writes its pictures";
    key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(becomesComplete(folder)) << "the recording ends in a complete project";
    ASSERT_TRUE(
        poll([&] { return videoSize(folder + QStringLiteral("/main.mov")) == QSize(1440, 900); }, 60000))
        << "the whole display";
}
