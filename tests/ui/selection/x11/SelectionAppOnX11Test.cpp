// The application itself (the program scripts/run starts) on a real X server with a window
// manager: Ctrl+Shift+R opens the display picker, its Start Recording records the display, and
// Ctrl+Shift+R stops it into a complete project. Run through with-openbox.

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

using namespace zavoro;
using test::waitUntil;

namespace {

constexpr int kPatience = 20000;

QString xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

bool visibleWindowNamed(const QString& title) {
    return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                     QStringLiteral("^%1$").arg(title)})
                .isEmpty();
}

// The start button of the hovered overlay: the accent pill below the middle of the screen
// (the card's symbol above the middle is accent too, the switch between them is grey).
std::optional<QPoint> findStartButton() {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    for (int y = shot.height() / 2 + 20; y < shot.height() - 100; ++y) {
        const QColor c = shot.pixelColor(shot.width() / 2, y);
        if (c.blue() > 160 && c.red() < 140 && c.green() < 150) return QPoint(shot.width() / 2, y + 12);
    }
    return std::nullopt;
}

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
    zavoro::test::ScopedXdgHome home;
    QDir().mkpath(home.configHome() + QStringLiteral("/Zavoro"));
    QFile prefs(home.configHome() + QStringLiteral("/Zavoro/preferences.json"));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(QJsonDocument(QJsonObject{{"recordingCountdown", 0}, {"recordingCodec", "h264"}}).toJson());
    prefs.close();

    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    // A runtime folder of its own: another instance started by a test beside this one would
    // otherwise take this start over through the single-instance socket.
    const QString runtime = home.path() + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(ZAVORO_BINARY), {});
    ASSERT_TRUE(app.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed(QStringLiteral("Zavoro")); }, kPatience));

    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+r")});
    ASSERT_TRUE(waitUntil([&] { return visibleWindowNamed(QStringLiteral("Choose the display to record")); },
                          kPatience))
        << "the display picker";
    xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("200")});
    QTest::qWait(300);
    std::optional<QPoint> start;
    ASSERT_TRUE(waitUntil([&] { return (start = findStartButton()).has_value(); }, kPatience))
        << "the card shows";
    xdotool({QStringLiteral("mousemove"), QString::number(start->x()), QString::number(start->y())});
    QTest::qWait(300);
    if (const QString shots = qEnvironmentVariable("ZAVORO_VIEW_SHOTS"); !shots.isEmpty())
        QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                           QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-i"),
                           qEnvironmentVariable("DISPLAY"), QStringLiteral("-frames:v"), QStringLiteral("1"),
                           shots + QStringLiteral("/app-display.png")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(waitUntil([&] { return !visibleWindowNamed(QStringLiteral("Choose the display to record")); },
                          kPatience))
        << "the picker closes on Start Recording";

    const QString projects = home.dataHome() + QStringLiteral("/Zavoro/Projects");
    QString folder;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList found = QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            if (found.isEmpty()) return false;
            folder = projects + QLatin1Char('/') + found.first();
            return true;
        },
        kPatience))
        << "a project is being recorded";
    QTest::qWait(2500);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+r")});
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/main.mov")); }, 60000));
    ASSERT_TRUE(
        waitUntil([&] { return videoSize(folder + QStringLiteral("/main.mov")) == QSize(1440, 900); }, 60000))
        << "the whole display";
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/project.json")));

    app.terminate();
    if (!app.waitForFinished(5000)) app.kill();
}
