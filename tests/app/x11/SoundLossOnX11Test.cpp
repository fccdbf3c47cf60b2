// A display recording with the system's sound in the program itself, driven from outside,
// while its sound server (one of the test's own) is killed and not started again: the
// recording stops into a complete project whose sound ends where the server went, and the
// program says so in a warning at the stop. Run through with-openbox.

#include "capture/OwnSoundServer.h"
#include "support/ProgramOnX11.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToastLayout.h"

using namespace zavoro;
using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

// Whether the warning bubble's top edge (orange at 30 % over the secondary background of
// either palette) runs through the window's top centre.
bool showsWarningBubble(const QImage& shot) {
    if (shot.isNull()) return false;
    const int y = int(ui::kit::kToastTopMargin);
    const QColor orange = ui::kit::toastStyleLook(zavoro::services::ToastManager::ToastStyle::warning).color;
    int hits = 0;
    for (int x = shot.width() / 2 - 20; x <= shot.width() / 2 + 20; ++x) {
        const QColor c = shot.pixelColor(x, y);
        for (const zavoro::ui::kit::ThemeColors* p :
             {&zavoro::ui::kit::ThemeColors::dark(), &zavoro::ui::kit::ThemeColors::light()}) {
            const QColor b = p->backgroundSecondary;
            const QColor mixed = QColor::fromRgbF(float(orange.redF() * 0.3 + b.redF() * 0.7),
                                                  float(orange.greenF() * 0.3 + b.greenF() * 0.7),
                                                  float(orange.blueF() * 0.3 + b.blueF() * 0.7));
            if (std::abs(c.red() - mixed.red()) <= 14 && std::abs(c.green() - mixed.green()) <= 14 &&
                std::abs(c.blue() - mixed.blue()) <= 14) {
                ++hits;
                break;
            }
        }
    }
    return hits >= 30;
}

// The seconds of video the recording in `folder` has written so far (its unfinished file).
double recordedSoFar(const QString& folder) {
    const QStringList unfinished =
        QDir(folder).entryList({QStringLiteral(".main.*.partial-*")}, QDir::Files | QDir::Hidden);
    if (unfinished.isEmpty()) return 0;
    return run(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                folder + QLatin1Char('/') + unfinished.front()})
        .toDouble();
}

} // namespace

TEST(SoundLossOnX11, ASoundServerThatDoesNotComeBackIsToldAtTheStop) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(
        home.configHome(),
        {{"recordingCountdown", 0}, {"recordingCodec", "h264"}, {"recordSystemAudio", true}}));
    OwnSoundServer server; // the program reaches it through PULSE_SERVER
    ASSERT_TRUE(server.start()) << "the test's own sound server did not start";
    server.playTone();

    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start() && app.openWorkspace()) << "the program and its workspace window";
    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    const QString recording = recordingFolder(home.dataHome());
    ASSERT_FALSE(recording.isEmpty()) << "nothing is being recorded";
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) != 0; }, kPatience))
        << "no recording control";
    EXPECT_FALSE(showsWarningBubble(grab(app.workspace)));
    // Two and a half seconds with sound, then the server goes; the video goes on two more.
    ASSERT_TRUE(waitUntil([&] { return recordedSoFar(recording) >= 2.5; }, kPatience))
        << "the recording did not go on";
    const double killedAt = recordedSoFar(recording);
    server.kill();
    ASSERT_TRUE(waitUntil([&] { return recordedSoFar(recording) >= killedAt + 2.0; }, kPatience))
        << "the recording did not go on without its sound server";

    key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(becomesComplete(recording)) << "the recording did not end into a complete project";
    EXPECT_TRUE(waitUntil([&] { return showsWarningBubble(grab(app.workspace)); }, 10000))
        << "no warning at the workspace window's top centre";
    shot(QStringLiteral("sound-lost-warning"));

    const QJsonObject probe = ffprobe(recording + QStringLiteral("/main.mov"));
    const double audio = probeStream(probe, QStringLiteral("audio")).value("duration").toString().toDouble();
    const double video = probeStream(probe, QStringLiteral("video")).value("duration").toString().toDouble();
    std::printf("system audio: %.2f s of a %.2f s recording\n", audio, video);
    EXPECT_GT(video, audio + 1.5) << "the sound ends where the server went, the video goes on";
    app.stop();
}
