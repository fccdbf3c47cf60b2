/*
 * Turns a file's audio into a list of silent time ranges. detectSilence() queues
 * detectSilenceNow() on the pool; that reads chunk after chunk, reduces the samples to one peak
 * per window and feeds the peaks to a SilenceTracker, which opens a range when the sound turns
 * quiet and closes it when it turns loud. After the last chunk the order matters: the unfinished
 * window is judged, the end reached is compared with the declared end, and only then is a range
 * still open closed at the file's duration. shrinkSilenceRanges() makes the final list.
 */
#include "media/SilenceDetectorActor.h"

#include "platform/av/AudioReader.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <cstdlib>
#include <optional>

namespace zavoro::media {

namespace {

constexpr std::int32_t kNanoseconds = 1'000'000'000;

AnalysisError detectorError(int code, const QString& message) {
    return {QStringLiteral("SilenceDetector"), code, message};
}

// Follows loud and quiet windows and collects the silent ranges.
struct SilenceTracker {
    float threshold;
    double minimumDuration;
    // Starts true so that a quiet first window counts as a change and opens a range.
    bool lastWasLoud = true;
    std::optional<platform::av::MediaTime> silenceStart;
    std::vector<platform::av::MediaTimeRange> ranges;

    void window(int peak, platform::av::MediaTime time) {
        // 32768 is the largest magnitude of a 16-bit sample, so full scale is 0 dB; a peak of 328
        // is about 0.01, or -40 dB.
        const float level = static_cast<float>(peak) / 32768.0f;
        const float db = level > 0 ? 20.0f * std::log10(level) : -INFINITY;
        // Strictly below: a window exactly at the threshold is loud. Digital silence is minus
        // infinity, under any finite threshold.
        const bool silent = threshold > db;
        if (silent && lastWasLoud) {
            silenceStart = time;
        } else if (!silent && !lastWasLoud) {
            if (silenceStart) {
                // The range ends where the first loud window starts: quiet from 1.00 s and loud at
                // 1.50 s gives 0.5 s, dropped if the minimum is 0.6.
                const platform::av::MediaTime duration = time - *silenceStart;
                if (duration.seconds() >= minimumDuration) ranges.push_back({*silenceStart, duration});
            }
            silenceStart.reset();
        }
        lastWasLoud = !silent;
    }
};

} // namespace

SilenceDetectorActor::SilenceDetectorActor() {
    pool_.setMaxThreadCount(1);
}

QFuture<SilenceResult> SilenceDetectorActor::detectSilence(const QString& path, float thresholdDb,
                                                           double minimumDuration, double allowance) {
    // The arguments are captured by value, as the caller's may be gone when the task runs.
    // QThreadPool's destructor waits for running tasks, so destroying the detector can block.
    return QtConcurrent::run(&pool_,
                             [=] { return detectSilenceNow(path, thresholdDb, minimumDuration, allowance); });
}

SilenceResult SilenceDetectorActor::detectSilenceNow(const QString& path, float thresholdDb,
                                                     double minimumDuration, double allowance) {
    // Rate and channel count are given as zero here and read back from outputFormat() below.
    auto reader = platform::av::AudioReader::open(path, {0, 0, platform::av::SampleFormat::s16});
    if (!reader) {
        switch (reader.error().code) {
        case platform::av::AvErrorCode::notRegularFile:
        case platform::av::AvErrorCode::cannotOpen: // the file itself could not be read
            return core::unexpected(AnalysisError::fromAv(reader.error()));
        // A file without audio is a success with no ranges, not an error.
        case platform::av::AvErrorCode::noStream:
            return std::vector<platform::av::MediaTimeRange>{};
        default: // its audio cannot be decoded
            return core::unexpected(detectorError(-1, QStringLiteral("Failed to start reading asset")));
        }
    }
    const int channels = reader->outputFormat().channels;
    const double rate = reader->outputFormat().sampleRate > 0 ? reader->outputFormat().sampleRate : 48000.0;
    // 2400 frames at 48000 Hz, 2205 at 44100. It must be at least 1, or the counter below would
    // never meet it and no window would close.
    const int windowFrames = std::max(1, static_cast<int>(std::floor(0.05 * rate)));

    SilenceTracker tracker{thresholdDb, minimumDuration};
    // Windows run over the stream as a whole, across chunk boundaries.
    int inWindow = 0;
    int peak = 0;
    platform::av::MediaTime windowTime;
    platform::av::MediaTime streamEnd = platform::av::MediaTime::zero();
    for (;;) {
        auto chunk = reader->next();
        if (!chunk) {
            // Never report what was not read as silent.
            return core::unexpected(
                detectorError(-2, QStringLiteral("Failed to read audio: ") + chunk.error().description()));
        }
        // A successful but empty result marks the end of the stream.
        if (!*chunk) break;
        const platform::av::AudioChunk& c = **chunk;
        const auto* samples = reinterpret_cast<const std::int16_t*>(c.data.constData());
        const double chunkStart = c.time.seconds();
        for (int f = 0; f < c.frames; ++f) {
            // A window's time comes from the chunk its first frame lies in, so it follows the
            // stream's own timestamps: frame 1200 of a chunk at 2.0 s, at 48000 Hz, is 2.025 s.
            if (inWindow == 0)
                windowTime = platform::av::MediaTime::fromSeconds(chunkStart + f / rate, kNanoseconds);
            const std::int16_t* frame = samples + std::ptrdiff_t(f) * channels;
            // The loudest channel decides, so sound in one channel alone makes the window loud.
            // Widening to int first lets -32768 become 32768 without overflow.
            for (int ch = 0; ch < channels; ++ch)
                peak = std::max(peak, std::abs(int(frame[ch])));
            if (++inWindow == windowFrames) {
                tracker.window(peak, windowTime);
                inWindow = 0;
                peak = 0;
            }
        }
        streamEnd = c.time + platform::av::MediaTime(c.frames, static_cast<std::int32_t>(rate));
    }
    // The last window is usually shorter and is judged by the frames it has.
    if (inWindow > 0) tracker.window(peak, windowTime);

    // A file cut short (a copy or a write that stopped part-way) may end without an error
    // long before its own header or index says the audio ends. What was never read is not
    // silence. A header's stated length comes first: FFmpeg measures a cut WAV by what is left.
    const platform::av::StreamInfo& stream = reader->stream();
    // An estimated duration is no evidence of a cut, so without a better figure the value is
    // invalid and the check is skipped.
    const platform::av::MediaTime stated = stream.statedDuration.isValid() ? stream.statedDuration
                                           : !reader->info().durationIsEstimate
                                               ? stream.duration
                                               : platform::av::MediaTime::invalid();
    if (stated.isValid()) {
        const platform::av::MediaTime declaredEnd =
            (stream.startTime.isValid() ? stream.startTime : platform::av::MediaTime::zero()) + stated;
        // A quarter of a second is tolerated: with a declared end of 60.0 s, reading up to 59.8
        // passes and up to 59.7 fails.
        if (streamEnd + platform::av::MediaTime(1, 4) < declaredEnd)
            return core::unexpected(detectorError(
                -2, QStringLiteral("Failed to read audio: the audio of \u201C%1\u201D ends at %2 s of %3 s")
                        .arg(QFileInfo(path).fileName())
                        .arg(streamEnd.seconds(), 0, 'f', 1)
                        .arg(declaredEnd.seconds(), 0, 'f', 1)));
    }

    const platform::av::MediaTime fileDuration = reader->info().duration;
    // The file may last longer than its audio, in which case a silence still open at the end runs
    // on to the file's end; without a known duration it stops at the last frame read.
    const platform::av::MediaTime duration = fileDuration.isValid() ? fileDuration : streamEnd;
    if (!tracker.lastWasLoud && tracker.silenceStart) {
        const platform::av::MediaTime length = duration - *tracker.silenceStart;
        if (length.seconds() >= minimumDuration) tracker.ranges.push_back({*tracker.silenceStart, length});
    }
    return shrinkSilenceRanges(tracker.ranges, duration, allowance);
}

std::vector<platform::av::MediaTimeRange>
shrinkSilenceRanges(const std::vector<platform::av::MediaTimeRange>& ranges, platform::av::MediaTime duration,
                    double allowance) {
    std::vector<platform::av::MediaTimeRange> out;
    // Rounded to 1/600 s: an allowance of 0.2 s is 120 units.
    const platform::av::MediaTime pad = platform::av::MediaTime::fromSecondsRounded(allowance, 600);
    for (const platform::av::MediaTimeRange& r : ranges) {
        const platform::av::MediaTime s = r.start + pad;
        const platform::av::MediaTime e = r.end() - pad;
        // With 0.2 s, a range from 10.0 to 12.0 becomes 10.2 to 11.8, while one from 10.0 to 10.3
        // would end before it starts and is dropped.
        if (!(s < e)) continue;
        const platform::av::MediaTime s2 =
            s <= platform::av::MediaTime::zero() ? platform::av::MediaTime::zero() : s;
        // An invalid duration sets no upper limit. A range starting at or after a valid one fails
        // the next test and is dropped.
        const platform::av::MediaTime e2 = duration.isValid() && duration < e ? duration : e;
        if (s2 < e2) out.push_back({s2, e2 - s2});
    }
    return out;
}

} // namespace zavoro::media
