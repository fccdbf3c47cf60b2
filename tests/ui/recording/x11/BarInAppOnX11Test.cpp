// The application itself (the program scripts/run starts) on a real X server with openbox,
// driven from outside with xdotool: the recording bar lands bottom centre; its microphone and
// system-sound buttons change preferences.json; Display opens the display picker; Close
// leaves no window on screen, and a second start brings the bar back. Run through
// tests/app/x11/with-openbox inside scripts/with-test-services (for the sound server).

#include "support/ProgramOnX11.h"

#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

QStringList visibleWindows(qint64 pid) {
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(pid)});
    return ids.isEmpty() ? QStringList() : ids.split(QLatin1Char('\n'));
}

nlohmann::json preferences(const ScopedXdgHome& home) {
    QFile f(home.configHome() + QStringLiteral("/Zavoro/preferences.json"));
    if (!f.open(QIODevice::ReadOnly)) return nlohmann::json::object();
    return nlohmann::json::parse(f.readAll().toStdString(), nullptr, false);
}

// The bar's control of that name.
QStringList onTheBar(const char* name) {
    return {QStringLiteral("Zavoro"), QString::fromLatin1(name)};
}

} // namespace

TEST(BarInAppOnX11, TheBarLandsInPlaceStoresItsSwitchesOpensThePickerAndClosesToTheTray) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "needs dbus-daemon";
    Program app;
    app.home = home.path();
    app.sessionBus = bus.address();
    ASSERT_TRUE(app.start());

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect bar;
    ASSERT_TRUE(poll([&] {
        bar = frameOnScreen(app.main);
        return bar.size() == QSize(714, 72) && bar.bottom() == screen.bottom() - 24;
    })) << bar.x()
        << "," << bar.y() << " " << bar.width() << "x" << bar.height();
    EXPECT_EQ(bar.center().x(), screen.center().x());

    // The microphone (off until now) and the system sound go on and are stored.
    ASSERT_TRUE(app.clickControl(onTheBar("Mic")));
    ASSERT_TRUE(app.clickControl(onTheBar("System")));
    ASSERT_TRUE(poll([&] {
        const auto p = preferences(home);
        return p.value("micEnabled", false) && p.value("recordSystemAudio", false);
    })) << preferences(home).dump();
    ASSERT_TRUE(app.clickControl(onTheBar("System")));
    ASSERT_TRUE(poll([&] { return !preferences(home).value("recordSystemAudio", true); }));

    // Display opens one overlay per display; Escape cancels it.
    const qint64 pid = app.process.processId();
    const int before = int(visibleWindows(pid).size());
    ASSERT_TRUE(app.clickControl(onTheBar("Display")));
    ASSERT_TRUE(poll([&] { return int(visibleWindows(pid).size()) > before; })) << "no display picker";
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(poll([&] { return int(visibleWindows(pid).size()) == before; }));

    // Close: no window on screen, the program still runs.
    ASSERT_TRUE(app.clickControl(onTheBar("Close")));
    ASSERT_TRUE(poll([&] { return visibleWindows(pid).isEmpty(); }))
        << visibleWindows(pid).join(' ').toStdString();
    EXPECT_EQ(app.process.state(), QProcess::Running);

    // A second start hands over to the first, which shows the bar again.
    EXPECT_EQ(app.startAgain({}), 0);
    WId again = 0;
    ASSERT_TRUE(poll([&] { return (again = findWindow(QStringLiteral("Zavoro"))) != 0; }))
        << "the bar is back";
    EXPECT_TRUE(poll([&] { return frameOnScreen(again).size() == QSize(714, 72); }));
}
