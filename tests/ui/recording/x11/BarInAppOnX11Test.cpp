// The application itself (the program scripts/run starts) on a real X server with openbox,
// driven from outside with xdotool: the recording bar lands bottom centre; its microphone and
// system-sound buttons change preferences.json; Display opens the display picker; Close
// leaves no window on screen, and a second start brings the bar back. Run through
// tests/app/x11/with-openbox inside scripts/with-test-services (for the sound server).

#include "support/TempDir.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using zavoro::test::waitUntil;

namespace {

constexpr int kPatience = 20000;

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QStringList visibleWindows(qint64 pid) {
    const QString ids =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--pid"), QString::number(pid)});
    return ids.isEmpty() ? QStringList() : ids.split(QLatin1Char('\n'));
}

// The mapped window titled exactly `title`, or 0.
qulonglong findWindow(const QString& title) {
    const QString ids =
        run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    return ids.isEmpty() ? 0 : ids.split(QLatin1Char('\n')).first().toULongLong();
}

QRect geometryOf(qulonglong id) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    auto number = [&](const char* field) {
        return QRegularExpression(QStringLiteral("%1:\\s+(-?\\d+)").arg(QLatin1String(field)))
            .match(info)
            .captured(1)
            .toInt();
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
            number("Height")};
}

nlohmann::json preferences() {
    QFile f(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Zavoro/preferences.json"));
    if (!f.open(QIODevice::ReadOnly)) return nlohmann::json::object();
    return nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
}

// Clicks the bar's control at `index` (0: camera ... ) counting the two dividers before it.
void clickControl(const QRect& bar, int index) {
    const int dividers = index >= 8 ? 2 : index >= 3 ? 1 : 0;
    const int x = bar.x() + 16 + index * 56 + dividers * 9 + 24;
    const int y = bar.y() + 36;
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x), QString::number(y)});
    QTest::qWait(150);
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

TEST(BarInAppOnX11, TheBarLandsInPlaceStoresItsSwitchesOpensThePickerAndClosesToTheTray) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    zavoro::test::ScopedXdgHome home;
    // A runtime folder of this test's own, so that the single-instance lock is not another
    // test's program; the sound server stays the one of the test services.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("PULSE_SERVER")) && env.contains(QStringLiteral("XDG_RUNTIME_DIR")))
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") +
                                                       env.value(QStringLiteral("XDG_RUNTIME_DIR")) +
                                                       QStringLiteral("/pulse/native"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start(QStringLiteral(ZAVORO_BINARY), {});
    ASSERT_TRUE(app.waitForStarted());

    qulonglong main = 0;
    ASSERT_TRUE(waitUntil([&] { return (main = findWindow(QStringLiteral("Zavoro"))) != 0; }, kPatience));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect bar;
    ASSERT_TRUE(waitUntil(
        [&] {
            bar = geometryOf(main);
            return bar.size() == QSize(714, 72) && bar.bottom() == screen.bottom() - 24;
        },
        kPatience))
        << bar.x() << "," << bar.y() << " " << bar.width() << "x" << bar.height();
    EXPECT_EQ(bar.center().x(), screen.center().x());
    QTest::qWait(1500); // the start-up and the entrance

    // The microphone (off until now) and the system sound go on and are stored.
    clickControl(bar, 1);
    clickControl(bar, 2);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto p = preferences();
            return p.value("micEnabled", false) && p.value("recordSystemAudio", false);
        },
        kPatience))
        << preferences().dump();
    clickControl(bar, 2);
    ASSERT_TRUE(waitUntil([&] { return !preferences().value("recordSystemAudio", true); }, kPatience));

    // Display opens one overlay per display; Escape cancels it.
    const int before = int(visibleWindows(app.processId()).size());
    clickControl(bar, 3);
    ASSERT_TRUE(waitUntil([&] { return int(visibleWindows(app.processId()).size()) > before; }, kPatience))
        << "no display picker";
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return int(visibleWindows(app.processId()).size()) == before; }, kPatience));

    // Close: no window on screen, the program still runs.
    clickControl(bar, 11);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows(app.processId()).isEmpty(); }, kPatience))
        << visibleWindows(app.processId()).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);

    // A second start hands over to the first, which shows the bar again.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(ZAVORO_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(kPatience));
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro")) != 0; }, kPatience))
        << "the bar is back";
    EXPECT_EQ(geometryOf(findWindow(QStringLiteral("Zavoro"))).size(), QSize(714, 72));

    app.terminate();
    if (!app.waitForFinished(5000)) app.kill();
}
