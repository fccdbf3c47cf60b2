#pragma once
// What the capture tests share: a settings store on a private home, ffprobe's frame list,
// pixels of a recorded file, and a tone played into the default output.

#include "platform/av/AvFixtures.h"
#include "platform/av/VideoReader.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "support/TempDir.h"

#include <QProcess>

#include <memory>
#include <vector>

namespace zavoro::test {

struct SettingsFixture {
    ScopedXdgHome home;
    UserDefaults defaults{home.configHome() + QStringLiteral("/preferences.json")};
    AppSettingsStore settings{defaults};
};

struct ProbedFrame {
    double time = 0;
    bool key = false;
};

// Every video frame of the file with its presentation time and key-frame flag.
inline std::vector<ProbedFrame> probeFrames(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                        QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                        QStringLiteral("packet=pts_time,flags"), QStringLiteral("-of"),
                                        QStringLiteral("csv=p=0"), path});
    p.waitForFinished(60000);
    std::vector<ProbedFrame> frames;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        if (f.size() < 2) continue;
        frames.push_back({f[0].toDouble(), f[1].contains('K')});
    }
    std::sort(frames.begin(), frames.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return frames;
}

// The picture of the file at `seconds`, as an RGB image.
inline QImage frameAt(const QString& path, double seconds) {
    auto reader = av::VideoReader::open(path);
    if (!reader) return {};
    auto frame = reader->frameAt(av::MediaTime::fromSeconds(seconds, 1000));
    if (!frame || !*frame) return {};
    return (*frame)->toImage();
}

inline bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Plays a sine tone into the default output for `seconds` (in real time) until destroyed.
class TonePlayer {
public:
    explicit TonePlayer(double seconds, int frequency = 1000) {
        process_.start(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                        QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds),
                        QStringLiteral("-f"), QStringLiteral("pulse"), QStringLiteral("default")});
        process_.waitForStarted();
    }
    ~TonePlayer() {
        process_.kill();
        process_.waitForFinished();
    }

private:
    QProcess process_;
};

} // namespace zavoro::test
