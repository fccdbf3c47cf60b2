#pragma once
// Driving the program itself (the binary scripts/run starts) from outside on the X server that
// with-openbox gives: the driver of DriverOnX11.h for the pointer, the keys and what it shows, its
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
#include "support/DriverOnX11.h"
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
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zavoro::test::program {

// The driver's steps (clickAt, poll, settled, ...) are the program tests' own.
using namespace zavoro::test::onx11;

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

// The seconds a file holds, as ffprobe reads them; 0 when it reads none.
inline double secondsIn(const QString& path) {
    return run(QStringLiteral("ffprobe"),
               {"-v", "error", "-show_entries", "format=duration", "-of", "default=nw=1:nk=1", path})
        .toDouble();
}

// The seconds of video the unfinished main video in `folder` holds so far.
inline double unfinishedMainVideo(const QString& folder) {
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".main.mov.partial-*")}, QDir::Files | QDir::Hidden);
    return names.size() == 1 ? secondsIn(folder + QLatin1Char('/') + names.front()) : 0;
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

// The visible windows of that title.
inline QList<WId> shownWindows(const QString& title) {
    QList<WId> found;
    const QString ids = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)});
    for (const QString& id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        found << id.toULongLong();
    return found;
}

// A script of `text` written at `path` and picked in the bar's teleprompter menu (its path
// typed into the file dialog): whether the teleprompter panel shows it. A busy program may not
// have the bar taking clicks yet (its shape still growing in): the click is made again until the
// picker shows.
inline bool pickTeleprompterScript(Program& app, const QString& path, const QByteArray& text) {
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly) || script.write(text) != text.size()) return false;
    script.close();
    WId dialog = 0;
    if (!waitUntil(
            [&] {
                if (!app.clickControl({QStringLiteral("Recording bar"), QStringLiteral("Teleprompter")},
                                      QStringLiteral("push button")))
                    return false;
                return poll([&] { return (dialog = findWindow(QStringLiteral("Select Script"))) != 0; },
                            5000);
            },
            kPatience))
        return false;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
    type(path);
    key(QStringLiteral("Return"));
    return waitUntil([&] { return !shownWindows(QStringLiteral("Teleprompter")).isEmpty(); }, kPatience);
}

// The editor page of a project of up to six rows (the timeline opens at the divider's lowest,
// 350, and stays there while a side panel is open).
namespace editor_places {
// The Editor tab without a project: a recent row's film symbol and its name.
inline constexpr int recentSymbolX = 494, recentRowX = 673;
// The preview's picture of a 16:9 video.
inline constexpr QRect preview{420, 30, 460, 250};
// The timeline: the rows' middles, the ruler's, the ruler's zero and its scale at zoom 1; the
// column of the play button.
inline constexpr int rulerY = 512;
inline constexpr int firstRowY = 544;
inline constexpr int rowPitch = 45;
inline constexpr int timeZeroX = 212;
inline constexpr int pixelsPerSecond = 100;
inline constexpr int playX = 130;
inline constexpr int panelShift = 0;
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
