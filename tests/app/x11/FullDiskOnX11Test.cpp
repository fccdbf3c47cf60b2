// The program itself, driven from outside, recording the display with its projects folder on a
// small disk (a tmpfs mounted for the program alone) that another program fills while it
// records: the recording stops by itself, the user is told that the disk is full, the video
// keeps what reached the disk and plays, and the project opens in the editor with it. The mount
// needs root; without it the test is skipped. Run through with-openbox.

#include "support/ProgramOnX11.h"

#include "support/SmallDisk.h"
#include "ui/kit/Theme.h"
#include "ui/kit/ToastLayout.h"

#include <QWidget>

#include <iostream>
#include <unistd.h>

using namespace zavoro;
using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Whether the error bubble's top edge (red at 30 % over the secondary background of either
// palette) runs through the window's top centre.
bool showsErrorBubble(const QImage& shot) {
    if (shot.isNull()) return false;
    const int y = int(ui::kit::kToastTopMargin);
    const QColor red = ui::kit::toastStyleLook(zavoro::services::ToastManager::ToastStyle::error).color;
    int hits = 0;
    for (int x = shot.width() / 2 - 20; x <= shot.width() / 2 + 20; ++x) {
        const QColor c = shot.pixelColor(x, y);
        for (const zavoro::ui::kit::ThemeColors* p :
             {&zavoro::ui::kit::ThemeColors::dark(), &zavoro::ui::kit::ThemeColors::light()}) {
            const QColor& under = p->backgroundSecondary;
            const QColor over = QColor::fromRgbF(float(red.redF() * 0.3 + under.redF() * 0.7),
                                                 float(red.greenF() * 0.3 + under.greenF() * 0.7),
                                                 float(red.blueF() * 0.3 + under.blueF() * 0.7));
            if (near(c, over, 14)) {
                ++hits;
                break;
            }
        }
    }
    return hits >= 30;
}

// Whether the picture holds much of the vivid red the test showed while recording.
bool showsRecordedRed(const QImage& picture) {
    int red = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 170 && c.green() < 90 && c.blue() < 90) ++red;
        }
    return red > 500;
}

// The one project folder under `projects`, once there is one.
QString onlyFolder(const QString& projects) {
    const QStringList names = QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return names.size() == 1 ? projects + QLatin1Char('/') + names.front() : QString();
}

} // namespace

TEST(FullDiskOnX11, AFullDiskStopsTheRecordingSaysSoAndTheProjectOpensWithWhatWasWritten) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    if (::geteuid() != 0) GTEST_SKIP() << "the small disk for the projects folder is mounted as root";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), {{"recordingCountdown", 0}, {"recordingCodec", "h264"}}));
    const QString projects = home.dataHome() + QStringLiteral("/Zavoro/Projects");

    // A tmpfs on the projects folder, in a mount namespace of the program's own.
    Program app;
    app.home = home.path();
    app.launcher = {
        QStringLiteral("unshare"),
        QStringLiteral("--mount"),
        QStringLiteral("--propagation"),
        QStringLiteral("private"),
        QStringLiteral("sh"),
        QStringLiteral("-c"),
        QStringLiteral("mkdir -p \"$1\" && mount -t tmpfs -o size=32m tmpfs \"$1\" && shift && exec \"$@\""),
        QStringLiteral("sh"),
        projects};
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openWorkspace());
    // The folder as the program sees it.
    const QString disk = QStringLiteral("/proc/%1/root%2").arg(app.process.processId()).arg(projects);

    // Something to see in the recording, clear of the display card's button: a vivid red
    // window of another program.
    QWidget red(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    red.setAutoFillBackground(true);
    QPalette palette = red.palette();
    palette.setColor(QPalette::Window, QColor(230, 30, 30));
    red.setPalette(palette);
    red.setGeometry(0, 0, 600, 400);
    red.show();
    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) != 0; }, kPatience))
        << "no recording control";

    // Two seconds of video on the disk, then another program fills it.
    QString folder;
    double filledAt = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            return !(folder = onlyFolder(disk)).isEmpty() && (filledAt = unfinishedMainVideo(folder)) >= 2.0;
        },
        kPatience))
        << "nothing reached the small disk";
    fillDisk(disk + QStringLiteral("/filler"));

    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) == 0; }, kPatience))
        << "the recording went on with the disk full";
    red.hide();
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(app.workspace)});
    EXPECT_TRUE(waitUntil([&] { return showsErrorBubble(grab(app.workspace)); }, kPatience))
        << "the user was not told";
    shot(QStringLiteral("full-disk-told"));

    // The video keeps what reached the disk and plays to its end.
    const QString main = folder + QStringLiteral("/main.mov");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(main).isFile(); }, kPatience))
        << "the recording was deleted";
    const double plays = secondsIn(main);
    std::cout << "the disk filled with " << filledAt << " s of video on it; main.mov plays to " << plays
              << " s" << std::endl;
    EXPECT_GE(plays, filledAt - 0.01);
    EXPECT_LE(plays, filledAt + 1.0);
    int exitCode = -1;
    run(QStringLiteral("ffmpeg"), {"-v", "error", "-xerror", "-i", main, "-f", "null", "-"}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/project.json"))) << "the project was not kept";

    // The project opens in the editor with the recorded picture.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Zavoro Workspace"), QStringLiteral("Editor")}));
    std::optional<int> row;
    ASSERT_TRUE(waitUntil([&] { return (row = recentRowY(app.workspace)).has_value(); }, kPatience))
        << "the project is not listed";
    clickAt(app.workspace, {places::recentRowX, *row});
    // Its picture at a second and a half, once the editor shows the project's timeline.
    ASSERT_FALSE(app.frameOf({QStringLiteral("Time ruler")}).isEmpty()) << "the project did not open";
    clickAt(app.workspace, {places::timeZeroX + 150, places::rulerY});
    EXPECT_TRUE(waitUntil([&] { return showsRecordedRed(grab(app.workspace, places::preview)); }, kPatience))
        << "the project did not open with its video";
    shot(QStringLiteral("full-disk-editor"));

    QFile::remove(disk + QStringLiteral("/filler"));
    app.stop();
}
