#pragma once
// A PulseAudio daemon of a test's own, to kill in the middle of a recording and start again:
// its own runtime folder, home and socket, off the session bus, with a null output
// "zavoro_null" as its default (named as the test services' one, so the same source names
// work), and on asking a source that gives its sound in late blocks of two seconds, or a player
// with large buffers.

#include "capture/CaptureFixtures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

namespace zavoro::test {

// Reached through PULSE_SERVER by this process and the programs it starts (the tone player)
// while the object lives.
class OwnSoundServer {
public:
    // A 300 Hz tone that a new listener gets in one block of two seconds at once, placed by
    // the server's account as if it had all been captured before that listener came.
    static constexpr const char* blockySource = "zavoro_blocky";

    OwnSoundServer() : socket_(dir_.filePath(QStringLiteral("native"))) {
        QDir(dir_.path()).mkpath(QStringLiteral("home"));
        QDir(dir_.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(dir_.filePath(QStringLiteral("run")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldServer_ = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + socket_.toUtf8());
    }
    ~OwnSoundServer() {
        kill();
        if (oldServer_.isEmpty())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", oldServer_);
    }

    // Starts the daemon and waits until its null output runs and this process's socket is open.
    bool start(bool withBlockySource = false) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir_.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.filePath(QStringLiteral("run")));
        env.remove(QStringLiteral("PULSE_SERVER"));
        // Off the session bus, where the test services' own server holds the sound server's name.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("no-bus")));
        // The idle null output starts its monitor slowly (with a long latency the first
        // streams get their sound late). It is woken through a socket of its own first, and a
        // reader with a short latency keeps it running, so the recorders find it as they would
        // a sound card's.
        const QString warm = dir_.filePath(QStringLiteral("warm"));
        daemon_ = std::make_unique<QProcess>();
        daemon_->setProcessEnvironment(env);
        daemon_->setStandardOutputFile(dir_.filePath(QStringLiteral("pulse.log")), QIODevice::Append);
        daemon_->setStandardErrorFile(dir_.filePath(QStringLiteral("pulse.log")), QIODevice::Append);
        daemon_->start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disallow-exit"),
                        QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--load=module-native-protocol-unix socket=") + warm,
                        QStringLiteral("--load=module-null-sink sink_name=zavoro_null")});
        if (!daemon_->waitForStarted()) return false;
        keepAwake_ = std::make_unique<QProcess>();
        const bool awake = waitUntil(
            [&] {
                if (keepAwake_->state() == QProcess::NotRunning) { // refused while the daemon starts
                    keepAwake_->start(QStringLiteral("parec"),
                                      {QStringLiteral("--server=unix:") + warm, QStringLiteral("--raw"),
                                       QStringLiteral("--latency-msec=10"),
                                       QStringLiteral("--device=zavoro_null.monitor")});
                    keepAwake_->waitForStarted();
                }
                keepAwake_->waitForReadyRead(100);
                return !keepAwake_->readAll().isEmpty();
            },
            30000);
        if (!awake) return false;
        QObject::connect(keepAwake_.get(), &QProcess::readyReadStandardOutput, keepAwake_.get(),
                         [p = keepAwake_.get()] { p->readAll(); });
        if (withBlockySource &&
            !(pactl({QStringLiteral("load-module"), QStringLiteral("module-sine-source"),
                     QStringLiteral("source_name=") + QLatin1String(blockySource),
                     QStringLiteral("rate=48000"), QStringLiteral("frequency=300")}) &&
              pactl({QStringLiteral("set-default-source"), QStringLiteral("zavoro_null.monitor")})))
            return false;
        // The recorders' socket opens last: a client that finds the server finds it whole.
        return pactl({QStringLiteral("load-module"), QStringLiteral("module-native-protocol-unix"),
                      QStringLiteral("socket=") + socket_});
    }

    // The server's own sine player (which asks for no latency) plays into the null output, and
    // nothing else keeps the output's latency short: it mixes up to two seconds ahead of what is
    // heard. Returns once it does.
    bool playSineWithLargeBuffers() {
        if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-sine"),
                    QStringLiteral("sink=zavoro_null"), QStringLiteral("frequency=440")}))
            return false;
        keepAwake_->kill();
        keepAwake_->waitForFinished();
        keepAwake_.reset();
        return waitUntil(
            [&] {
                QProcess p;
                p.start(QStringLiteral("pactl"), {QStringLiteral("--server=unix:") + warm(),
                                                  QStringLiteral("list"), QStringLiteral("sinks")});
                p.waitForFinished(30000);
                // "Latency: 1988341 usec, configured 2000000 usec"
                const QString out = QString::fromUtf8(p.readAllStandardOutput());
                const qsizetype at = out.indexOf(QStringLiteral("Latency: "));
                return at >= 0 && out.mid(at + 9).section(QLatin1Char(' '), 0, 0).toLongLong() > 1000000;
            },
            30000);
    }

    // As a crash would: at once, without a word to its clients.
    void kill() {
        tone_.reset();
        for (auto* p : {&keepAwake_, &daemon_})
            if (*p) {
                (*p)->kill();
                (*p)->waitForFinished();
                p->reset();
            }
    }

    // A 1 kHz tone of amplitude 1/8 played into the null output until the server goes.
    void playTone() { tone_ = std::make_unique<TonePlayer>(60); }

private:
    QString warm() const { return dir_.filePath(QStringLiteral("warm")); }
    bool pactl(const QStringList& args) const {
        QProcess p;
        p.start(QStringLiteral("pactl"), QStringList{QStringLiteral("--server=unix:") + warm()} + args);
        return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir dir_;
    QString socket_;
    QByteArray oldServer_;
    std::unique_ptr<QProcess> daemon_, keepAwake_;
    std::unique_ptr<TonePlayer> tone_;
};

} // namespace zavoro::test
