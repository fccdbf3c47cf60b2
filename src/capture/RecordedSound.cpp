/*
 * Fits captured buffers to the recording's file time and remembers where the sound ends. take cuts
 * off what lies after a pause or before the start instant, and silenceUntil uses the remembered
 * end and format to fill the remaining gap.
 */
#include "capture/RecordedSound.h"

#include <algorithm>

namespace zavoro::capture {

namespace {

std::int64_t framesIn(std::int64_t ns, int rate) {
    // Whole seconds and the remainder are scaled separately to avoid overflowing 64 bits on long
    // times. 1.5 s at 48 kHz gives 48000 + 24000 frames.
    return ns / 1000000000 * rate + ns % 1000000000 * rate / 1000000000;
}

std::int64_t framesToNs(std::int64_t frames, int rate) {
    return frames / rate * 1000000000 + frames % rate * 1000000000 / rate;
}

} // namespace

std::optional<RecordedSound::Piece> RecordedSound::take(QByteArray samples, platform::av::AudioFormat format,
                                                        std::int64_t firstFrameNs,
                                                        const RecordingTimeline& timeline) {
    const int bytesPerFrame = format.bytesPerFrame();
    if (bytesPerFrame <= 0 || format.sampleRate <= 0) return std::nullopt;
    if (const auto pausedAt = timeline.pauseStartNs()) {
        // What was captured before the pause began still belongs to the file.
        const std::int64_t before = framesIn(*pausedAt - firstFrameNs, format.sampleRate);
        if (before <= 0) return std::nullopt;
        if (before * bytesPerFrame < samples.size()) samples.truncate(qsizetype(before * bytesPerFrame));
    }
    std::int64_t fileNs = timeline.offsetNs(firstFrameNs);
    if (!started_) {
        if (fileNs < 0) { // captured before the start instant: cut off
            // A buffer starting 5 ms early loses 240 frames at 48 kHz, and the rest is placed at
            // 0.
            const std::int64_t skip = framesIn(-fileNs, format.sampleRate) * bytesPerFrame;
            if (skip >= samples.size()) return std::nullopt;
            samples.remove(0, qsizetype(skip));
            fileNs = 0;
        }
        started_ = true;
        format_ = format;
    }
    fileNs = std::max<std::int64_t>(fileNs, 0);
    format_ = format;
    // The maximum keeps the end from moving back when a buffer overlaps earlier sound.
    endNs_ = std::max(endNs_, fileNs + framesToNs(samples.size() / bytesPerFrame, format.sampleRate));
    return Piece{std::move(samples), fileNs};
}

std::optional<RecordedSound::Piece> RecordedSound::silenceUntil(std::int64_t fileNs) const {
    if (!started_ || format_.bytesPerFrame() <= 0 || format_.sampleRate <= 0) return std::nullopt;
    const std::int64_t frames = framesIn(fileNs - endNs_, format_.sampleRate);
    if (frames <= 0) return std::nullopt;
    // Leaves endNs_ unchanged, so asking twice returns the same piece twice.
    return Piece{QByteArray(qsizetype(frames * format_.bytesPerFrame()), '\0'), endNs_};
}

} // namespace zavoro::capture
