#pragma once
// What the capture tests share: ffprobe's frame list, pixels of a recorded file, and a tone
// played into the default output.

#include "platform/av/AudioReader.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/VideoReader.h"

#include <QProcess>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace zavoro::test {

inline void sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The picture of the file at `seconds`, as an RGB image.
inline QImage frameAt(const QString& path, double seconds) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto frame = reader->frameAt(platform::av::MediaTime::fromSeconds(seconds, 1000));
    if (!frame || !*frame) return {};
    return (*frame)->toImage();
}

inline bool near(QColor a, QColor b, int tolerance = 24) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Where the first frame of the file's first channel reaching `level` lies, in seconds of
// file time, as our reader decodes it (−1: none does).
inline double firstReaching(const QString& path, float level) {
    auto reader = platform::av::AudioReader::open(path, {48000, 0, platform::av::SampleFormat::f32});
    if (!reader || !reader->seek(platform::av::MediaTime::zero())) return -1;
    const int channels = reader->outputFormat().channels;
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* s = reinterpret_cast<const float*>((*chunk)->data.constData());
        for (int i = 0; i < (*chunk)->frames; ++i)
            if (std::abs(s[i * channels]) >= level) return (*chunk)->time.seconds() + i / 48000.0;
    }
    return -1;
}

// The amplitude of the `frequency` component of a file's first channel over [from, to)
// seconds. Tests running at the same time share one sound output, so each test plays its
// own frequency and measures only that.
inline double toneAmplitude(const QString& path, double frequency, double from, double to) {
    auto reader = platform::av::AudioReader::open(path, {48000, 0, platform::av::SampleFormat::f32});
    if (!reader) return -1;
    const int channels = reader->outputFormat().channels;
    double re = 0, im = 0;
    std::int64_t n = 0;
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* s = reinterpret_cast<const float*>((*chunk)->data.constData());
        for (int i = 0; i < (*chunk)->frames; ++i) {
            const double t = (*chunk)->time.seconds() + i / 48000.0;
            if (t < from || t >= to) continue;
            re += s[i * channels] * std::cos(2 * M_PI * frequency * t);
            im += s[i * channels] * std::sin(2 * M_PI * frequency * t);
            ++n;
        }
    }
    return n ? 2 * std::hypot(re, im) / double(n) : 0;
}

// Plays a sine tone into the default output for `seconds` (in real time) until destroyed.
class TonePlayer {
public:
    explicit TonePlayer(double seconds, int frequency = 1000) {
        process_.start(QStringLiteral("ffmpeg"),
                       {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                        QStringLiteral("-re"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"),
                        QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(seconds),
                        QStringLiteral("-f"), QStringLiteral("pulse"), QStringLiteral("-buffer_duration"),
                        QStringLiteral("100"), QStringLiteral("-prebuf"), QStringLiteral("0"),
                        QStringLiteral("default")});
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
