/*
 * Takes pictures and sound from the capture threads and passes them to one writer, all under a
 * single lock. arm() installs the writer and starts the timeline, the append methods turn capture
 * times into file times and push, and disarm() hands the writer back to be finished or cancelled.
 * Samples that arrive outside that span are discarded. endSound() needs the writer, so it has to
 * come before disarm(). Counters and thumbnail outlive disarm() until reset().
 */
#include "capture/RecorderState.h"

#include "capture/CaptureClock.h"

#include <algorithm>

namespace zavoro::capture {

namespace {
constexpr std::int64_t thumbnailAfterNs = 1500000000; // 1.5 s of file time
// Whichever limit comes first counts. At 60 pictures a second the 45th arrives after about 0.75 s,
// ahead of the time limit.
constexpr std::int64_t thumbnailAfterFrames = 45;
} // namespace

// The picture count and the thumbnail are not cleared here: without a reset() first, an earlier
// recording's thumbnail would stay and `onThumbnail` would not be called.
void RecorderState::arm(std::unique_ptr<platform::av::CaptureWriter> writer, std::int64_t originNs,
                        ThumbnailCallback onThumbnail) {
    std::lock_guard guard(lock_);
    writer_ = std::move(writer);
    recording_ = true;
    started_ = false;
    timeline_.begin(originNs);
    lastVideoTime_ = platform::av::MediaTime::invalid();
    sound_.begin();
    onThumbnailCaptured_ = std::move(onThumbnail);
}

void RecorderState::appendVideoSample(const QImage& image, std::int64_t captureNs, const QImage& shown) {
    appendPicture(image, captureNs, shown.isNull() ? image : shown);
}

// A null `shown` is not replaced here; its copy is null too, so the thumbnail is tried again with
// the next picture.
void RecorderState::appendVideoSample(const platform::av::VideoFrame& frame, std::int64_t captureNs,
                                      const QImage& shown) {
    appendPicture(frame, captureNs, shown);
}

template <class Picture>
void RecorderState::appendPicture(const Picture& picture, std::int64_t captureNs, const QImage& shown) {
    ThumbnailCallback notify;
    QImage thumbnail;
    {
        std::lock_guard guard(lock_);
        // Counted before any test, so pictures that are then discarded count as well.
        ++totalFrames_;
        if (!recording_ || !writer_ || picture.isNull()) return;
        const auto fileNs = timeline_.fileNs(captureNs);
        if (!fileNs) return;
        const platform::av::MediaTime time = fileTime(*fileNs);
        // File times must strictly rise. A picture captured during a pause but delivered after the
        // resume can land behind: with a pause from 10 s to 14 s, one captured at 12 s maps to 8 s
        // and is dropped here.
        if (lastVideoTime_.isValid() && time <= lastVideoTime_) return;
        lastVideoTime_ = time;
        if (!thumbnailCaptured_ && (*fileNs >= thumbnailAfterNs || totalFrames_ >= thumbnailAfterFrames)) {
            capturedThumbnail_ = shown.copy(); // the picture's buffer is reused
            thumbnailCaptured_ = !capturedThumbnail_.isNull();
            if (thumbnailCaptured_ && onThumbnailCaptured_) {
                notify = onThumbnailCaptured_;
                thumbnail = capturedThumbnail_;
            }
        }
        if (writer_->pushVideo(picture, time)) started_ = true;
    }
    // Called after the lock is released, on the capture thread: the mutex is not recursive, so a
    // callback that asked for capturedThumbnail() under it would deadlock.
    if (notify) notify(thumbnail);
}

void RecorderState::appendAudioSample(const QByteArray& samples, platform::av::AudioFormat format,
                                      std::int64_t firstFrameNs) {
    std::lock_guard guard(lock_);
    if (!recording_ || !writer_) return;
    // Read before take(), which may change it.
    const bool first = !sound_.started();
    auto piece = sound_.take(samples, format, firstFrameNs, timeline_);
    if (!piece) return;
    // The track begins with the picture: silence where nothing sounded before its first sound.
    const std::int64_t before = first ? piece->fileNs * format.sampleRate / 1000000000 : 0;
    // Silence goes out in blocks of at most one second, which bounds each buffer. A first sound at
    // 2.5 s and 48000 Hz needs 120000 frames: 48000, 48000 and 24000, placed at 0, 1 and 2 s.
    for (std::int64_t done = 0; done < before;) {
        const std::int64_t n = std::min<std::int64_t>(before - done, format.sampleRate);
        writer_->pushAudio(QByteArray(qsizetype(n * format.bytesPerFrame()), '\0'), format,
                           fileTime(done * 1000000000 / format.sampleRate));
        done += n;
    }
    writer_->pushAudio(std::move(piece->pcm), format, fileTime(piece->fileNs));
}

// While paused, the timeline's end is the start of the pause, so the silence stops there and not
// at the present instant.
void RecorderState::endSound() {
    std::lock_guard guard(lock_);
    if (!recording_ || !writer_) return;
    if (auto rest = sound_.silenceUntil(timeline_.endNs(clockNowNs())))
        writer_->pushAudio(std::move(rest->pcm), sound_.format(), fileTime(rest->fileNs));
}

void RecorderState::pause(std::int64_t nowNs) {
    std::lock_guard guard(lock_);
    if (recording_) timeline_.pause(nowNs);
}

void RecorderState::resume(std::int64_t nowNs) {
    std::lock_guard guard(lock_);
    if (recording_) timeline_.resume(nowNs);
}

// Ends a running pause too, so isPaused() is false afterwards. The move leaves `writer_` null; a
// second call returns null.
std::unique_ptr<platform::av::CaptureWriter> RecorderState::disarm() {
    std::lock_guard guard(lock_);
    recording_ = false;
    timeline_.resume(clockNowNs());
    return std::move(writer_);
}

// Destroys a writer that is still armed. The sound's state stays until the next arm().
void RecorderState::reset() {
    std::lock_guard guard(lock_);
    writer_.reset();
    recording_ = started_ = false;
    timeline_ = RecordingTimeline{};
    lastVideoTime_ = platform::av::MediaTime::invalid();
    totalFrames_ = 0;
    thumbnailCaptured_ = false;
    capturedThumbnail_ = QImage();
    onThumbnailCaptured_ = nullptr;
}

bool RecorderState::isRecording() const {
    std::lock_guard guard(lock_);
    return recording_;
}
bool RecorderState::isPaused() const {
    std::lock_guard guard(lock_);
    return timeline_.isPaused();
}
bool RecorderState::started() const {
    std::lock_guard guard(lock_);
    return started_;
}
QImage RecorderState::capturedThumbnail() const {
    std::lock_guard guard(lock_);
    return capturedThumbnail_;
}
// Falls to 0 once disarm() has taken the writer, so a final count must come from the writer
// itself.
std::int64_t RecorderState::droppedFrames() const {
    std::lock_guard guard(lock_);
    return writer_ ? writer_->droppedVideoFrames() : 0;
}
std::int64_t RecorderState::totalFrames() const {
    std::lock_guard guard(lock_);
    return totalFrames_;
}
std::int64_t RecorderState::audioEndNs() const {
    std::lock_guard guard(lock_);
    return sound_.endNs();
}
std::int64_t RecorderState::pausedNs() const {
    std::lock_guard guard(lock_);
    return timeline_.pausedNs(clockNowNs());
}

} // namespace zavoro::capture
