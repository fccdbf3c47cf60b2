// The program itself, driven from outside, while the desktop changes under a recording: the
// recorded window is closed, the project folder stops taking files, the screen changes size.
// Each time the user is told what happened (or the recording goes on), what was recorded is
// kept whole, and the recording control stays whole at the bottom of the screen. Run through
// with-openbox.

#include "support/ProgramOnX11.h"

#include <QWidget>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

// A recording of the picture alone, without a countdown, so its files grow only with pictures.
QJsonObject quietRecording() {
    return {{"recordingCountdown", 0},
            {"recordingCodec", "h264"},
            {"recordSystemAudio", false},
            {"micEnabled", false}};
}

std::string where(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

QStringList hiddenFilesIn(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.partial-*")}, QDir::Files | QDir::Hidden);
}

// A window of the test's own in one colour.
class Painted : public QWidget {
public:
    Painted(const QString& title, const QRect& place, const QColor& colour) {
        setWindowTitle(title);
        setGeometry(place);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
    }
};

// The recording control once it holds still with its bottom 24 above the bottom of a screen of
// `height`, centred on its `width`; empty when it never does.
QRect controlPlacedOn(WId control, int width, int height) {
    QRect frame;
    poll(
        [&] {
            const QRect now = frameOnScreen(control);
            const bool still = now == frame && now.bottom() == height - 1 - 24 &&
                               std::abs(now.center().x() - width / 2) <= 1;
            frame = now;
            return still;
        },
        kPatience, 100);
    return frame.bottom() == height - 1 - 24 ? frame : QRect();
}

// Where xrandr names the one output of the test's X server, and its modes made and chosen.
class ScreenSize {
public:
    ScreenSize() {
        const QString query = run(QStringLiteral("xrandr"), {QStringLiteral("--query")});
        for (const QString& line : query.split(QLatin1Char('\n')))
            if (line.contains(QLatin1String(" connected"))) output_ = line.section(QLatin1Char(' '), 0, 0);
    }
    const QString& output() const { return output_; }
    // Makes the screen `width` × `height` pixels (no larger than it started): whether it is.
    bool change(int width, int height) {
        const QString name = QStringLiteral("%1x%2-test").arg(width).arg(height);
        if (!made_.contains(name)) {
            // A mode's timings matter to no one here: a plain 60 Hz one.
            run(QStringLiteral("xrandr"),
                {QStringLiteral("--newmode"), name, QStringLiteral("60"), QString::number(width),
                 QString::number(width + 8), QString::number(width + 16), QString::number(width + 24),
                 QString::number(height), QString::number(height + 2), QString::number(height + 4),
                 QString::number(height + 6)});
            run(QStringLiteral("xrandr"), {QStringLiteral("--addmode"), output_, name});
            made_ << name;
        }
        int status = -1;
        run(QStringLiteral("xrandr"), {QStringLiteral("--output"), output_, QStringLiteral("--mode"), name},
            &status);
        return status == 0 && waitUntil(
                                  [&] {
                                      const QScreen* s = QGuiApplication::primaryScreen();
                                      return s && s->geometry().size() == QSize(width, height);
                                  },
                                  kPatience);
    }

private:
    QString output_;
    QStringList made_;
};

// The project folder made read-only under the program and writable again, as a user or another
// program would. As root (whom file permissions do not bind) a read-only mount of the folder on
// itself, in a mount namespace the test and the program it starts afterwards share; otherwise
// its permissions.
class FolderLock {
public:
    // Before the program starts.
    FolderLock() {
        if (::geteuid() != 0) return;
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            problem_ = QStringLiteral("no mount namespace: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~FolderLock() { release(); }
    const QString& problem() const { return problem_; }
    bool lock(const QString& folder) {
        folder_ = folder;
        const QByteArray path = QFile::encodeName(folder);
        if (::geteuid() != 0) return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) return false;
        mounted_ = true;
        return ::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    void release() {
        if (folder_.isEmpty()) return;
        if (::geteuid() != 0)
            QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        else if (std::exchange(mounted_, false))
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }

private:
    QString problem_;
    QString folder_;
    bool mounted_ = false;
};

// The window picker on the window at `at`, and its Start Recording: whether the recording runs.
bool recordWindowAt(Program& app, QPoint at) {
    if (!app.clickControl({QStringLiteral("Recording bar"), QStringLiteral("Window")},
                          QStringLiteral("push button")))
        return false;
    moveTo(0, at);
    if (!app.clickControl({QStringLiteral("Choose the window to record"), QStringLiteral("Start Recording")},
                          QStringLiteral("push button")))
        return false;
    return waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) != 0; }, kPatience);
}

// The program on `home`, recording the display without sound or a countdown: its recording
// control once it holds still at the bottom of the `screen`-sized screen, 0 when it does not.
WId recordDisplay(Program& app, const ScopedXdgHome& home, QSize screen) {
    app.home = home.path();
    app.accessible = false;
    WId control = 0;
    if (!writePreferences(home.configHome(), quietRecording()) || !app.start() || !startDisplayRecording() ||
        !waitUntil([&] { return (control = findWindow(QStringLiteral("Zavoro Recording"))) != 0; },
                   kPatience))
        return 0;
    return controlPlacedOn(control, screen.width(), screen.height()).isEmpty() ? 0 : control;
}

// The frame that holds `window`, as xwininfo tells; empty while no window manager frames it.
QString frameOf(WId window) {
    const QString tree = run(QStringLiteral("xwininfo"),
                             {QStringLiteral("-id"), QString::number(window), QStringLiteral("-tree")});
    for (const QString& line : tree.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QLatin1String("Parent window id:")) &&
            !line.contains(QLatin1String("(the root window)")))
            return line.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char(' '), 0, 0);
    return {};
}

} // namespace

TEST(DesktopChangesOnX11, ClosingTheRecordedWindowEndsTheRecordingAndSaysWhenWithTheVideosLength) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), quietRecording()));
    auto window = std::make_unique<Painted>(QStringLiteral("Recorded window"), QRect(120, 120, 640, 400),
                                            QColor(40, 160, 60));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());

    ASSERT_TRUE(recordWindowAt(app, window->geometry().center()));
    const QString folder = recordingFolder(home.dataHome());
    ASSERT_TRUE(poll([&] { return unfinishedMainVideo(folder) >= 1.5; }, kPatience, 200))
        << "nothing was recorded";

    window.reset(); // closed, as its program quits
    EXPECT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) == 0; }, kPatience))
        << "the recording went on without its window";
    ASSERT_TRUE(becomesComplete(folder)) << "the recording was not kept";
    const QString document = folder + QStringLiteral("/project.json");
    const double video = secondsIn(folder + QStringLiteral("/main.mov"));
    EXPECT_GE(video, 1.4);
    EXPECT_NEAR(jq(QStringLiteral(".duration"), document).toDouble(), video, 0.05)
        << "the project claims a length its video has not";
    const int whole = int(video);
    const QString told = QStringLiteral("The window was closed: the recording stopped at %1:%2")
                             .arg(whole / 60)
                             .arg(whole % 60, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(app.control({told}).has_value()) << "not told: " << told.toStdString();
    shot(QStringLiteral("window-closed-told"));
    app.stop();
}

// The window manager starts anew and frames every window anew: the recording follows its window.
TEST(DesktopChangesOnX11, AWindowFramedAnewByTheWindowManagerIsRecordedOn) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), quietRecording()));
    Painted window(QStringLiteral("Recorded window"), QRect(120, 120, 640, 400), QColor(40, 60, 160));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(recordWindowAt(app, window.geometry().center()));
    const QString folder = recordingFolder(home.dataHome());
    ASSERT_TRUE(poll([&] { return unfinishedMainVideo(folder) >= 1.0; }, kPatience, 200))
        << "nothing was recorded";

    // Another window manager takes over (the first goes, and the window is framed anew); it stays for
    // the tests after this one.
    const QString before = frameOf(window.winId());
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(QProcess::startDetached(QStringLiteral("openbox"),
                                        {QStringLiteral("--replace"), QStringLiteral("--sm-disable")}));
    ASSERT_TRUE(poll([&] {
        const QString now = frameOf(window.winId());
        return !now.isEmpty() && now != before;
    })) << "the window was not framed anew";
    const int framed = recordedFragmentsUnder(folder);
    EXPECT_TRUE(poll([&] { return recordedFragmentsUnder(folder) > framed + 2; }))
        << "the recording lost its window in its new frame";
    EXPECT_NE(findWindow(QStringLiteral("Zavoro Recording")), 0u) << "the recording stopped";

    key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(becomesComplete(folder));
    app.stop();
}

TEST(DesktopChangesOnX11,
     AFolderThatStopsTakingFilesIsToldAtOnceAndTheRecordingCompletedOnceItTakesThemAgain) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    FolderLock lock;
    if (!lock.problem().isEmpty()) GTEST_SKIP() << lock.problem().toStdString();
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(), quietRecording()));
    Program app;
    app.home = home.path();
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openWorkspace());

    ASSERT_TRUE(startDisplayRecording()) << "the display picker and its card";
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) != 0; }, kPatience))
        << "no recording control";
    const QString folder = recordingFolder(home.dataHome());
    ASSERT_TRUE(poll([&] { return unfinishedMainVideo(folder) >= 1.5; }, kPatience, 200))
        << "nothing was recorded";

    ASSERT_TRUE(lock.lock(folder)) << std::strerror(errno);
    const QString told =
        QStringLiteral("The project folder cannot be written: what was recorded is kept in %1 "
                       "and completed as soon as the folder can be written again")
            .arg(folder);
    EXPECT_TRUE(app.control({told}).has_value()) << "not told while it records";
    shot(QStringLiteral("folder-unwritable-told"));
    const int before = recordedFragmentsUnder(folder);
    ASSERT_TRUE(poll([&] { return recordedFragmentsUnder(folder) > before + 2; }))
        << "the recording stopped taking pictures";

    // Stopped once that toast has gone, the stop tells it again.
    ASSERT_TRUE(app.gone({told}));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Stop Recording")}, QStringLiteral("push button")));
    ASSERT_TRUE(waitUntil([&] { return findWindow(QStringLiteral("Zavoro Recording")) == 0; }, kPatience));
    EXPECT_TRUE(app.control({told}).has_value()) << "not told at the stop";
    EXPECT_FALSE(hiddenFilesIn(folder).isEmpty()) << "what was recorded went";

    // Once the folder takes files again, the recording is made whole without a new start.
    lock.release();
    ASSERT_TRUE(becomesComplete(folder)) << "the recording was not completed";
    const QString main = folder + QStringLiteral("/main.mov");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(main).isFile(); }, kPatience));
    EXPECT_TRUE(hiddenFilesIn(folder).isEmpty()) << hiddenFilesIn(folder).join(u' ').toStdString();
    int exitCode = -1;
    run(QStringLiteral("ffmpeg"), {"-v", "error", "-xerror", "-i", main, "-f", "null", "-"}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_NEAR(jq(QStringLiteral(".duration"), folder + QStringLiteral("/project.json")).toDouble(),
                secondsIn(main), 0.05);
    app.stop();
}

TEST(DesktopChangesOnX11, AScreenThatChangesSizeIsRecordedOnAndTheControlStaysWholeAtItsBottom) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScreenSize screen;
    ASSERT_FALSE(screen.output().isEmpty()) << "xrandr names no output";
    const QSize full = QGuiApplication::primaryScreen()->geometry().size();
    ScopedXdgHome home;
    Program app;
    const WId control = recordDisplay(app, home, full);
    ASSERT_NE(control, 0u);
    const QString folder = recordingFolder(home.dataHome());
    ASSERT_TRUE(poll([&] { return unfinishedMainVideo(folder) >= 1.5; }, kPatience, 200))
        << "nothing was recorded";

    const QSize small(full.width() * 2 / 3, full.height() * 2 / 3);
    ASSERT_TRUE(screen.change(small.width(), small.height())) << "the screen did not change size";
    const QRect onSmall = controlPlacedOn(control, small.width(), small.height());
    EXPECT_FALSE(onSmall.isEmpty()) << "the control is at " << where(frameOnScreen(control)) << " on a "
                                    << small.width() << " × " << small.height() << " screen";
    EXPECT_TRUE(QRect(QPoint(), small).contains(onSmall));
    shot(QStringLiteral("control-on-small-screen"));
    const int before = recordedFragmentsUnder(folder);
    EXPECT_TRUE(poll([&] { return recordedFragmentsUnder(folder) > before + 2; }))
        << "nothing was recorded while the screen was smaller";

    ASSERT_TRUE(screen.change(full.width(), full.height()));
    EXPECT_FALSE(controlPlacedOn(control, full.width(), full.height()).isEmpty())
        << "the control is at " << where(frameOnScreen(control)) << " once the screen grew back";
    shot(QStringLiteral("control-on-screen-grown-back"));
    const int grown = recordedFragmentsUnder(folder);
    EXPECT_TRUE(poll([&] { return recordedFragmentsUnder(folder) > grown + 2; }));

    key(QStringLiteral("ctrl+shift+r"));
    ASSERT_TRUE(becomesComplete(folder));
    int exitCode = -1;
    run(QStringLiteral("ffmpeg"),
        {"-v", "error", "-xerror", "-i", folder + QStringLiteral("/main.mov"), "-f", "null", "-"}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    app.stop();
}

// A screen of its own on the left half becomes the primary one during a recording, and goes: the
// control moves to its bottom, and back to the bottom of the screen that remains.
TEST(DesktopChangesOnX11, TheControlFollowsThePrimaryScreenAsOneComesAndGoes) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    const QSize full = QGuiApplication::primaryScreen()->geometry().size();
    ScopedXdgHome home;
    Program app;
    const WId control = recordDisplay(app, home, full);
    ASSERT_NE(control, 0u);

    const QSize half(full.width() / 2, full.height() * 3 / 4);
    const QString name = QStringLiteral("zavoro-left");
    int status = -1;
    run(QStringLiteral("xrandr"),
        {QStringLiteral("--setmonitor"), QLatin1Char('*') + name,
         QStringLiteral("%1/100x%2/100+0+0").arg(half.width()).arg(half.height()), QStringLiteral("none")},
        &status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(controlPlacedOn(control, half.width(), half.height()).isEmpty())
        << "the control is at " << where(frameOnScreen(control)) << " with a primary screen of "
        << half.width() << " × " << half.height();
    shot(QStringLiteral("control-on-added-screen"));
    run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), name}, &status);
    ASSERT_EQ(status, 0);
    EXPECT_FALSE(controlPlacedOn(control, full.width(), full.height()).isEmpty())
        << "the control is at " << where(frameOnScreen(control)) << " once that screen went";
    key(QStringLiteral("ctrl+shift+r"));
    EXPECT_TRUE(becomesComplete(recordingFolder(home.dataHome())));
    app.stop();
}
