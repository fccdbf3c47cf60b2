#pragma once
// Driving the program itself (the binary scripts/run starts) from outside on the X server that
// with-openbox gives: xdotool for the pointer and the keys, screen grabs for what it shows, its
// accessibility tree for where its controls are and what state they are in, and the files it
// writes read back as a user's script would (jq, ffprobe). Each start gets its own runtime
// folder and home, so another test's running program never takes it over.
//
// Nothing here sleeps for a set time: each step waits for the state the next one needs (a
// window mapped, a control shown and holding still or focused, a file's content), with a
// generous deadline.
//
// The places below are the editor's at the workspace window's default size on a 1440 × 900
// screen (1280 × 800), in the window's own coordinates, for what has no control of its own
// (a time on the timeline, a clip, a recent row).

#include "support/AccessibilityTree.h"
#include "support/TempDir.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zavoro::test::program {

// Generous: a loaded machine starts, imports and exports slowly.
constexpr int kPatience = 30000;

inline QString run(const QString& program, const QStringList& args, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

inline QString xdotool(const QStringList& args) {
    return run(QStringLiteral("xdotool"), args);
}

inline WId findWindow(const QString& title) {
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    return ids.isEmpty() ? 0 : ids.split(QLatin1Char('\n')).first().toULongLong();
}

// Waits until `done` holds, asking it every `interval` ms: for questions that cost the program
// or the X server work (a walk of the accessibility tree, a grab of the screen).
inline bool poll(const std::function<bool()>& done, int patience = kPatience, int interval = 50) {
    QElapsedTimer since;
    bool asked = false;
    return waitUntil(
        [&] {
            if (asked && since.elapsed() < interval) return false;
            asked = true;
            since.start();
            return done();
        },
        patience);
}

// The window's place and size on the screen, as the X server has them.
inline QRect frameOnScreen(WId window) {
    const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto field = [&](const QString& name) {
        for (const QString& line : info.split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(name)) return line.section(QLatin1Char(':'), 1).trimmed().toInt();
        return -1;
    };
    return {field(QStringLiteral("Absolute upper-left X")), field(QStringLiteral("Absolute upper-left Y")),
            field(QStringLiteral("Width")), field(QStringLiteral("Height"))};
}

// The pointer moved to a point of the window. xdotool ends with a round trip to the server, so
// the server has it there by then.
inline void moveTo(WId window, QPoint at) {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
             QString::number(at.x()), QString::number(at.y())});
}

namespace detail {
// Where the last click went (the window, 0 for the screen, and the point) and when.
struct LastClick {
    WId window = 0;
    QPoint at;
    QElapsedTimer when;
};
inline LastClick& lastClick() {
    static LastClick last;
    return last;
}

// The move and the click in one xdotool run, so the server takes them in that order. A click
// where the last one went, sooner than the double-click interval after it, would make the
// program read the two as one double click: such a click waits until they can no longer pair.
inline void moveAndClick(WId window, QPoint at, int button, int times) {
    LastClick& last = lastClick();
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100;
    if (last.when.isValid() && last.window == window && (last.at - at).manhattanLength() <= 10)
        waitUntil([&] { return last.when.elapsed() > interval; }, interval + 100);
    QStringList args{QStringLiteral("mousemove")};
    if (window) args << QStringLiteral("--window") << QString::number(window);
    args << QString::number(at.x()) << QString::number(at.y()) << QStringLiteral("click")
         << QStringLiteral("--repeat") << QString::number(times) << QStringLiteral("--delay")
         << QStringLiteral("80") << QString::number(button);
    xdotool(args);
    last = {window, at, {}};
    last.when.start();
}
} // namespace detail

// Clicks (button 1, or 3; twice for a double click) at a point of the window.
inline void clickAt(WId window, QPoint at, int button = 1, int times = 1) {
    detail::moveAndClick(window, at, button, times);
}

// Clicks at a point of the screen.
inline void clickOnScreen(QPoint at, int button = 1, int times = 1) {
    detail::moveAndClick(0, at, button, times);
}

// The display card's Start Recording pill: the lowest accent colour between the middle of
// the screen and the bar (the quick controls above it are accent too).
inline std::optional<QPoint> findStartButton() {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const int x = screen.width() / 2;
    for (int y = screen.height() - 160; y > screen.height() / 2; --y) {
        const QColor c = screen.pixelColor(x, y);
        if (c.blue() > 160 && c.red() < 140 && c.green() < 150) return QPoint(x, y - 12);
    }
    return std::nullopt;
}

// Writes preferences.json into the config home before the program starts.
inline bool writePreferences(const QString& configHome, const QJsonObject& values) {
    QDir().mkpath(configHome + QStringLiteral("/Zavoro"));
    QFile prefs(configHome + QStringLiteral("/Zavoro/preferences.json"));
    return prefs.open(QIODevice::WriteOnly) && prefs.write(QJsonDocument(values).toJson()) > 0;
}

// Presses at `from`, moves in steps to `to` and lets go, all in the window's coordinates (the
// screen's for window 0) and in one xdotool run, so the server takes them in that order.
inline void dragAcross(WId window, QPoint from, QPoint to) {
    const auto moveTo = [window](QPoint at) {
        QStringList move{QStringLiteral("mousemove")};
        if (window) move << QStringLiteral("--window") << QString::number(window);
        return move << QString::number(at.x()) << QString::number(at.y());
    };
    QStringList args = moveTo(from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 10; ++i)
        args += moveTo(from + (to - from) * i / 10);
    args += QStringList{QStringLiteral("mouseup"), QStringLiteral("1")};
    xdotool(args);
    detail::lastClick() = {};
}

inline void type(const QString& text) {
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

inline void key(const QString& keys) {
    xdotool({QStringLiteral("key"), keys});
}

inline QImage grab(WId window, QRect part = {}) {
    const QImage whole = QGuiApplication::primaryScreen()->grabWindow(window).toImage();
    return part.isNull() ? whole : whole.copy(part);
}

// How many of the pixels of two same-size pictures differ clearly.
inline int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                          std::abs(qBlue(p[col]) - qBlue(q[col]));
            if (d > 48) ++count;
        }
    }
    return count;
}

// What a part of the window shows once it holds still (a panel has slid in, a picture has
// settled): grabs at least 150 ms apart that agree. The last grab when it never does.
inline QImage settled(WId window, QRect part = {}, int patience = kPatience) {
    QImage last = grab(window, part);
    QElapsedTimer since;
    since.start();
    waitUntil(
        [&] {
            if (since.elapsed() < 150) return false;
            since.restart();
            const QImage now = grab(window, part);
            const bool same = differingPixels(now, last) == 0;
            last = now;
            return same;
        },
        patience);
    return last;
}

// Ctrl+Shift+R, then Start Recording on the display picker's card: whether the card was found.
inline bool startDisplayRecording() {
    key(QStringLiteral("ctrl+shift+r"));
    if (!waitUntil([&] { return findWindow(QStringLiteral("Choose the display to record")) != 0; },
                   kPatience))
        return false;
    xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("200")});
    std::optional<QPoint> start;
    if (!poll([&] { return (start = findStartButton()).has_value(); })) return false;
    clickOnScreen(*start);
    return true;
}

// The folder of the project a recording writes under the data home (any but `except`), once
// it exists; empty when none comes.
inline QString recordingFolder(const QString& dataHome, const QString& except = {}) {
    const QString projects = dataHome + QStringLiteral("/Zavoro/Projects");
    QString folder;
    waitUntil(
        [&] {
            for (const QString& name : QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                if (projects + QLatin1Char('/') + name != except) folder = projects + QLatin1Char('/') + name;
            return !folder.isEmpty();
        },
        kPatience);
    return folder;
}

// The pointer's place on the screen.
inline QPoint pointerOnScreen() {
    QPoint at;
    for (const QString& line :
         xdotool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}).split('\n')) {
        if (line.startsWith(QLatin1String("X="))) at.setX(line.mid(2).toInt());
        if (line.startsWith(QLatin1String("Y="))) at.setY(line.mid(2).toInt());
    }
    return at;
}

// Right-clicks at a point of the window and waits until the menu that opens at the pointer
// shows: the screen changes where its item `item` (from the pointer) comes. A busy program
// may show it well after the click, and a click on the item before then lands beneath.
inline bool openMenuAt(WId window, QPoint at, QPoint item) {
    moveTo(window, at);
    const QRect probe(pointerOnScreen() + item - QPoint(30, 6), QSize(60, 12));
    const QImage before = grab(0, probe);
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    return waitUntil([&] { return differingPixels(before, grab(0, probe)) > 20; }, kPatience);
}

// Saves a look at the screen for a person to check, when ZAVORO_VIEW_SHOTS names a folder.
inline void shot(const QString& name) {
    const QString dir = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (!dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name + ".png");
}

// A lavfi test picture with a running counter and, when `withSound`, a tone.
inline bool makeVideo(const QString& path, int seconds, bool withSound = true) {
    QStringList args{"-hide_banner", "-loglevel",
                     "error",        "-y",
                     "-f",           "lavfi",
                     "-i",           QStringLiteral("testsrc=size=640x360:rate=30:duration=%1").arg(seconds)};
    if (withSound)
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("sine=f=440:d=%1").arg(seconds);
    args << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-pix_fmt"
         << "yuv420p";
    if (withSound)
        args << "-c:a"
             << "aac"
             << "-shortest";
    args << path;
    return QProcess::execute(QStringLiteral("ffmpeg"), args) == 0;
}

inline QStringList projectDocuments(const QString& dataHome) {
    QStringList found;
    QDirIterator it(dataHome + QStringLiteral("/Zavoro/Projects"), {QStringLiteral("project.json")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// jq's answer to `filter` over the document, read the way a user's script would.
inline QString jq(const QString& filter, const QString& document) {
    return run(QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral("-r"), filter, document});
}

// Waits until the project in `folder` says it is complete (its recording ended and was finished).
inline bool becomesComplete(const QString& folder, int patience = 60000) {
    const QString document = folder + QStringLiteral("/project.json");
    return waitUntil([&] { return jq(QStringLiteral(".isComplete"), document) == QStringLiteral("true"); },
                     patience);
}

// The document's timeline (stored inside it as base64 JSON), as jq decodes it.
inline QJsonObject timelineIn(const QString& document) {
    return QJsonDocument::fromJson(jq(QStringLiteral(".timelineData | @base64d"), document).toUtf8())
        .object();
}

// The clips of the first track of `type` ("Video", "Audio", "Subtitle", ...).
inline QJsonArray clipsOn(const QJsonObject& timeline, const QString& type) {
    for (const auto& track : timeline.value(QStringLiteral("tracks")).toArray())
        if (track.toObject().value(QStringLiteral("type")).toString() == type)
            return track.toObject().value(QStringLiteral("clips")).toArray();
    return {};
}

// The program with a home of its own: the XDG folders of `home`, HOME itself (the Desktop
// an export goes to) and a runtime folder. The sound server and the session bus stay those
// of the test services unless the test names others.
struct Program {
    QProcess process;
    WId main = 0;
    WId workspace = 0;
    QString home;
    QString sessionBus; // empty: the test services' bus
    QString sink;       // empty: the sound server's default output
    QStringList arguments;
    // A command line the program is started through (the program and its arguments follow
    // it); empty: started directly.
    QStringList launcher;
    // Its accessibility tree on the session bus's accessibility bus, which the test reads to find
    // controls by their names and to wait for their states.
    bool accessible = true;
    QMap<QString, QString> extraEnvironment; // more variables for the program
    std::unique_ptr<atspi::Bus> a11y;        // while accessible and started
    std::optional<atspi::Ref> root;          // the program's application in the tree

    // The program's environment: its own home and runtime folder, the test services' sound
    // server and bus.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString servicesRuntime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!servicesRuntime.isEmpty() && !env.contains(QStringLiteral("PULSE_SERVER")))
            env.insert(QStringLiteral("PULSE_SERVER"),
                       QStringLiteral("unix:") + servicesRuntime + QStringLiteral("/pulse/native"));
        const QString runtime = home + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("HOME"), home);
        if (!sessionBus.isEmpty()) env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus);
        if (!sink.isEmpty()) env.insert(QStringLiteral("PULSE_SINK"), sink);
        if (accessible) env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }
    bool start() {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setProcessEnvironment(environment());
        if (launcher.isEmpty())
            process.start(QStringLiteral(ZAVORO_BINARY), arguments);
        else
            process.start(launcher.front(),
                          launcher.mid(1) + QStringList{QStringLiteral(ZAVORO_BINARY)} + arguments);
        if (!process.waitForStarted()) return false;
        if (!poll([&] { return (main = findWindow(QStringLiteral("Zavoro"))) != 0; })) return false;
        return !accessible || joinAccessibilityTree();
    }
    // Starts the program once more as the same user (the same home and runtime folder) with
    // `args`, and waits for that start to end: its exit code, or -1 when it did not end.
    int startAgain(const QStringList& args) const {
        QProcess again;
        again.setProcessChannelMode(QProcess::ForwardedChannels);
        again.setProcessEnvironment(environment());
        again.start(QStringLiteral(ZAVORO_BINARY), args);
        if (!again.waitForStarted() || !again.waitForFinished(kPatience)) {
            again.kill();
            again.waitForFinished(3000);
            return -1;
        }
        return again.exitStatus() == QProcess::NormalExit ? again.exitCode() : -1;
    }
    // Waits for the program to end by itself: whether it ended normally with status 0.
    bool endsCleanly(int patience = kPatience) {
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(patience)) return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    // The workspace window (Ctrl+Shift+O from the bar).
    bool openWorkspace() {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(main)});
        key(QStringLiteral("ctrl+shift+o"));
        return waitUntil([&] { return (workspace = findWindow(QStringLiteral("Zavoro Workspace"))) != 0; },
                         kPatience);
    }
    // Imports `video` through the library's Import button and its file dialog; the import opens
    // the editor. Returns the new project's document once its timeline holds the video and the
    // editor shows its tool strip.
    QString importVideo(const QString& video, const QString& dataHome) {
        const int before = int(projectDocuments(dataHome).size());
        if (!clickControl({QStringLiteral("Zavoro Workspace"), QStringLiteral("Import")})) return {};
        WId dialog = 0;
        if (!poll([&] { return (dialog = findWindow(QStringLiteral("Import Video"))) != 0; })) return {};
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
        type(video);
        key(QStringLiteral("Return"));
        if (!poll([&] { return projectDocuments(dataHome).size() == before + 1; })) return {};
        const QString document = projectDocuments(dataHome).last();
        // Written whole with the video on its timeline, and the editor page built in its place.
        if (!poll([&] { return !clipsOn(timelineIn(document), QStringLiteral("Video")).isEmpty(); }))
            return {};
        if (frameOf({QStringLiteral("Zavoro Workspace"), QStringLiteral("Export video")}).isEmpty())
            return {};
        return document;
    }
    // Makes a `seconds`-long `video`, starts the program, opens the workspace and imports the
    // video: the new project's document, or an empty text when a step fails.
    QString startWithImportedVideo(const QString& video, int seconds, const QString& dataHome) {
        if (!makeVideo(video, seconds) || !start() || !openWorkspace()) return {};
        return importVideo(video, dataHome);
    }
    // Reads the program's accessibility tree: connects to the accessibility bus and waits for
    // the program to join its registry.
    bool joinAccessibilityTree() {
        a11y = std::make_unique<atspi::Bus>(
            sessionBus.isEmpty() ? qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS") : sessionBus);
        if (!a11y->connected()) {
            ADD_FAILURE() << "no accessibility bus: " << a11y->error().toStdString();
            return false;
        }
        if (poll([&] { return (root = a11y->application(process.processId())).has_value(); })) return true;
        ADD_FAILURE() << "the program never joined the accessibility registry";
        return false;
    }
    // The shown control named by `path` (its name last, inside the objects named before it), of
    // `role` unless that is empty, once the program shows it.
    std::optional<atspi::Ref> control(const QStringList& path, const QString& role = {},
                                      int patience = kPatience) {
        std::optional<atspi::Ref> found;
        if (a11y && root)
            poll([&] { return (found = a11y->findShown(*root, path, role)).has_value(); }, patience);
        return found;
    }
    // The control's frame on the screen once it shows and holds still (a panel sliding in carries
    // its controls): two reads 100 ms apart that agree. Empty when it never does.
    QRect frameOf(const QStringList& path, const QString& role = {}, int patience = kPatience) {
        if (!a11y || !root) return {};
        QRect last;
        const bool still = poll(
            [&] {
                const std::optional<atspi::Ref> found = a11y->findShown(*root, path, role);
                const QRect now = found ? a11y->extents(*found) : QRect();
                const bool same = !now.isEmpty() && now == last;
                last = now;
                return same;
            },
            patience, 100);
        return still ? last : QRect();
    }
    // Clicks the middle of the control once it holds still; false when it never shows.
    bool clickControl(const QStringList& path, const QString& role = {}, int button = 1, int times = 1) {
        const QRect frame = frameOf(path, role);
        if (frame.isEmpty()) {
            ADD_FAILURE() << "no control " << path.join(QStringLiteral(" / ")).toStdString() << " to click";
            dumpTree(QStringLiteral("no ") + path.join(QStringLiteral(" - ")));
            return false;
        }
        clickOnScreen(frame.center(), button, times);
        return true;
    }
    // Saves the accessibility tree for a person to read, when ZAVORO_VIEW_SHOTS names a folder.
    void dumpTree(const QString& name) {
        const QString dir = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
        if (dir.isEmpty() || !a11y || !root) return;
        QFile f(dir + QLatin1Char('/') + name + QStringLiteral(".txt"));
        if (f.open(QIODevice::WriteOnly)) f.write(atspi::dump(a11y->tree(*root)).toUtf8());
    }
    // Waits until the control has the state (an atspi::kState… bit) set, or cleared when `set` is false.
    bool becomes(const QStringList& path, int state, bool set = true, const QString& role = {},
                 int patience = kPatience) {
        if (!a11y || !root) return false;
        return poll(
            [&] {
                const std::optional<atspi::Ref> found = a11y->findShown(*root, path, role);
                return found && a11y->has(*found, state) == set;
            },
            patience);
    }
    // Waits until no shown control is named by `path` (a panel has slid out and gone).
    bool gone(const QStringList& path, const QString& role = {}, int patience = kPatience) {
        if (!a11y || !root) return false;
        return poll([&] { return !a11y->findShown(*root, path, role).has_value(); }, patience);
    }
    void stop() {
        process.terminate();
        if (!process.waitForFinished(10000)) process.kill();
        process.waitForFinished(3000);
    }
    ~Program() {
        if (process.state() != QProcess::NotRunning) stop();
    }
};

// The editor page, panel closed (the timeline moves 60 down while a side panel is open).
namespace editor_places {
// The Editor tab without a project: a recent row's film symbol and its name.
inline constexpr int recentSymbolX = 494, recentRowX = 673;
// The preview's picture of a 16:9 video.
inline constexpr QRect preview{420, 30, 460, 250};
// The timeline: the rows' middles, the ruler's, the ruler's zero and its scale at zoom 1; the
// column of the play button.
inline constexpr int rulerY = 382;
inline constexpr int firstRowY = 414;
inline constexpr int rowPitch = 45;
inline constexpr int timeZeroX = 212;
inline constexpr int pixelsPerSecond = 100;
inline constexpr int playX = 130;
inline constexpr int panelShift = 60;
inline QPoint at(double seconds, int row, bool panelOpen = false) {
    return {timeZeroX + int(std::lround(seconds * pixelsPerSecond)),
            firstRowY + row * rowPitch + (panelOpen ? panelShift : 0)};
}
} // namespace editor_places

// A session bus of the test's own, so that the services it registers are seen by its program
// only.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                      QStringLiteral("--print-address=1")});
        if (daemon_.waitForStarted(5000) && waitUntil([this] { return daemon_.canReadLine(); }, kPatience))
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(QStringLiteral("program-test"));
        daemon_.kill();
        daemon_.waitForFinished(3000);
    }
    QString address() const { return address_; }
    QDBusConnection connection() {
        return QDBusConnection::connectToBus(address_, QStringLiteral("program-test"));
    }

private:
    QProcess daemon_;
    QString address_;
};

// What assistive technologies read of the programs on a session bus: the accessibility bus
// it names (the bus launcher starts on demand) and each application's tree of objects there.
class AccessibilityTree {
public:
    explicit AccessibilityTree(QDBusConnection session) {
        const QDBusMessage reply = session.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, 10000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            address_ = reply.arguments().first().toString();
        if (!address_.isEmpty())
            bus_ = QDBusConnection::connectToBus(address_, QStringLiteral("program-test-a11y"));
    }
    ~AccessibilityTree() { QDBusConnection::disconnectFromBus(QStringLiteral("program-test-a11y")); }
    bool ok() const { return bus_ && bus_->isConnected(); }

    // The descriptions of every object named `name` in the applications' trees.
    QStringList descriptionsOf(const QString& name) {
        QStringList found;
        if (!ok()) return found;
        for (const auto& [service, path] : children(QStringLiteral("org.a11y.atspi.Registry"),
                                                    QStringLiteral("/org/a11y/atspi/accessible/root")))
            collect(service, path, name, 0, found);
        return found;
    }

private:
    using Node = std::pair<QString, QString>; // the bus name and the object path
    QVariant call(const QString& service, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(args);
        const QDBusMessage reply = bus_->call(message, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return reply.arguments().first();
    }
    QString text(const QString& service, const QString& path, const QString& property) {
        const QVariant v =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), property});
        return v.value<QDBusVariant>().variant().toString();
    }
    std::vector<Node> children(const QString& service, const QString& path) {
        std::vector<Node> nodes;
        const QVariant v =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (v.userType() != qMetaTypeId<QDBusArgument>()) return nodes;
        const QDBusArgument list = v.value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString child;
            QDBusObjectPath childPath;
            list.beginStructure();
            list >> child >> childPath;
            list.endStructure();
            nodes.emplace_back(child, childPath.path());
        }
        list.endArray();
        return nodes;
    }
    void collect(const QString& service, const QString& path, const QString& name, int depth,
                 QStringList& found) {
        if (depth > 40) return;
        if (text(service, path, QStringLiteral("Name")) == name)
            found << text(service, path, QStringLiteral("Description"));
        for (const auto& [childService, childPath] : children(service, path))
            collect(childService, childPath, name, depth + 1, found);
    }

    QString address_;
    std::optional<QDBusConnection> bus_;
};

// The middle of the Editor tab's first recent row: its blue film symbol, from the top.
inline std::optional<int> recentRowY(WId w) {
    const QImage page = grab(w);
    for (int y = page.height() / 3; y < page.height() - 100; ++y) {
        const QColor c = page.pixelColor(editor_places::recentSymbolX, y);
        if (c.blue() > 180 && c.red() < 120 && c.green() < 170) return y + 5;
    }
    return std::nullopt;
}

// A null sink of the test's own on the sound server, and its monitor recorded on demand.
class OwnSink {
public:
    explicit OwnSink(const QString& name) : name_(name) {
        module_ =
            run(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=") + name_});
    }
    ~OwnSink() {
        stopRecording();
        if (!module_.isEmpty()) run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module_});
    }
    bool ok() const { return !module_.isEmpty(); }
    QString name() const { return name_; }
    void startRecording() {
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("-d"), name_ + QStringLiteral(".monitor"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=2"), QStringLiteral("--raw")});
        recorder_.waitForStarted();
    }
    void stopRecording() {
        if (recorder_.state() == QProcess::NotRunning) return;
        recorded_ += recorder_.readAllStandardOutput();
        recorder_.terminate();
        recorder_.waitForFinished(3000);
        recorded_ += recorder_.readAllStandardOutput();
    }
    // The loudest sample recorded so far, 0 … 1.
    double peak() {
        if (recorder_.state() != QProcess::NotRunning) recorded_ += recorder_.readAllStandardOutput();
        int loudest = 0;
        const auto* s = reinterpret_cast<const qint16*>(recorded_.constData());
        for (qsizetype i = 0; i < recorded_.size() / 2; ++i)
            loudest = std::max(loudest, std::abs(int(s[i])));
        return loudest / 32768.0;
    }

private:
    QString name_;
    QString module_;
    QProcess recorder_;
    QByteArray recorded_;
};

} // namespace zavoro::test::program
