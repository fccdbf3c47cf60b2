// The Settings tab of the program itself (the binary scripts/run starts), driven from outside
// with xdotool on a home of its own: Ctrl+, opens it on General; the theme, the countdown, a frame
// rate chip and the camera switch are changed there and on the Recording page; preferences.json
// holds each choice with its type, and after the program is ended and started again the pages
// show them. Run through with-openbox.

#include "support/ProgramOnX11.h"

using namespace zavoro;
using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

// Places in the workspace window at its default size (1280 × 800), in its own coordinates, for
// what the pages draw without a control of its own.
namespace places {
// General: the countdown circles (drawn in one control).
inline constexpr QPoint countdown3{257, 420}, countdown5{311, 420};
// Inside the Appearance card, away from its content.
inline constexpr QPoint appearanceCard{620, 260};
// Recording: the "30" and "60" frame-rate chips.
inline constexpr QPoint frameRate30{953, 260}, frameRate60{1168, 260};
} // namespace places

// A section of the settings' list.
QStringList section(const char* name) {
    return {QStringLiteral("Settings"), QString::fromUtf8(name)};
}

QString preferencesFile(const ScopedXdgHome& home) {
    return home.configHome() + QStringLiteral("/Zavoro/preferences.json");
}

// jq's answer about the preferences, as a user's script would ask it.
QString pref(const ScopedXdgHome& home, const QString& filter) {
    return jq(filter, preferencesFile(home));
}

// A tile, circle or chip drawn as chosen wears the accent tint: clearly bluer than grey.
bool looksChosen(const QImage& window, QPoint at) {
    const QColor c = window.pixelColor(at);
    return c.blue() - c.red() > 15;
}

double lightness(const QImage& window, QPoint at) {
    return window.pixelColor(at).lightnessF();
}

// Whether the window comes to show what `holds` looks for (a loaded machine paints late).
bool showsSoon(WId window, const std::function<bool(const QImage&)>& holds) {
    return waitUntil([&] { return holds(grab(window)); }, kPatience);
}

// Ctrl+, in the bar's window opens the workspace on the Settings tab.
bool openSettings(Program& app) {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(app.main)});
    key(QStringLiteral("ctrl+comma"));
    if (!poll([&] { return (app.workspace = findWindow(QStringLiteral("Zavoro Workspace"))) != 0; }))
        return false;
    // The page in its place.
    return !app.frameOf(section("General"), QStringLiteral("push button")).isEmpty();
}

} // namespace

TEST(SettingsOnX11, ChoicesAreStoredAtOnceAndShownAgainAfterARestart) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;

    {
        Program app;
        app.home = home.path();
        ASSERT_TRUE(app.start());
        ASSERT_TRUE(openSettings(app));
        const WId w = app.workspace;
        ASSERT_EQ(grab(w).size(), QSize(1280, 800));
        EXPECT_TRUE(showsSoon(w, [](const QImage& shown) {
            return lightness(shown, places::appearanceCard) > 0.8 &&
                   looksChosen(shown, places::countdown3 + QPoint(0, -14));
        })) << "a light desktop starts light, with the default countdown of 3 s";
        shot(QStringLiteral("settings-general"));

        ASSERT_TRUE(app.clickControl({QStringLiteral("Dark")}));
        EXPECT_TRUE(waitUntil([&] { return pref(home, ".themeMode") == QStringLiteral("dark"); }, kPatience));
        clickAt(w, places::countdown5);
        EXPECT_TRUE(
            waitUntil([&] { return pref(home, ".recordingCountdown") == QStringLiteral("5"); }, kPatience));
        EXPECT_EQ(pref(home, ".recordingCountdown | type"), QStringLiteral("number"));
        EXPECT_TRUE(showsSoon(w, [](const QImage& shown) {
            return lightness(shown, places::appearanceCard) < 0.25;
        })) << "the page turns dark at once";
        shot(QStringLiteral("settings-general-dark"));

        ASSERT_TRUE(app.clickControl(section("Recording"), QStringLiteral("push button")));
        EXPECT_TRUE(showsSoon(w, [](const QImage& shown) {
            return looksChosen(shown, places::frameRate60 + QPoint(-40, -12));
        })) << "60 is the default";
        ASSERT_TRUE(app.clickControl({QStringLiteral("Frame Rate"), QStringLiteral("30")}));
        EXPECT_TRUE(waitUntil([&] { return pref(home, ".frameRate") == QStringLiteral("30"); }, kPatience));
        EXPECT_EQ(pref(home, ".frameRate | type"), QStringLiteral("number"));
        ASSERT_TRUE(app.clickControl({QStringLiteral("Enable camera")}, QStringLiteral("check box")));
        EXPECT_TRUE(
            waitUntil([&] { return pref(home, ".isCameraDisabled") == QStringLiteral("false"); }, kPatience));
        settled(w); // the switch has slid over
        shot(QStringLiteral("settings-recording"));
        // The other sections open too.
        for (const char* name : {"Shortcuts", "Privacy", "About"}) {
            const QImage before = grab(w);
            ASSERT_TRUE(app.clickControl(section(name), QStringLiteral("push button")));
            EXPECT_TRUE(poll([&] { return differingPixels(before, grab(w)) > 2000; })) << name;
        }
        app.stop();
    }

    Program again;
    again.home = home.path();
    ASSERT_TRUE(again.start());
    ASSERT_TRUE(openSettings(again));
    const WId w = again.workspace;
    EXPECT_TRUE(showsSoon(w, [](const QImage& shown) {
        return lightness(shown, places::appearanceCard) < 0.25 &&
               looksChosen(shown, places::countdown5 + QPoint(0, -14)) &&
               !looksChosen(shown, places::countdown3 + QPoint(0, -14));
    })) << "the dark theme and the countdown of 5 s are kept";
    shot(QStringLiteral("settings-general-again"));
    ASSERT_TRUE(again.clickControl(section("Recording"), QStringLiteral("push button")));
    EXPECT_TRUE(showsSoon(w, [](const QImage& shown) {
        return looksChosen(shown, places::frameRate30 + QPoint(-40, -12)) &&
               !looksChosen(shown, places::frameRate60 + QPoint(-40, -12));
    })) << "30 frames a second is kept";
    shot(QStringLiteral("settings-recording-again"));
    EXPECT_EQ(pref(home, "[.themeMode, .recordingCountdown, .frameRate, .isCameraDisabled]"),
              QStringLiteral("[\"dark\",5,30,false]"));
    again.stop();
}
