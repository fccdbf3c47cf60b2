#pragma once
// The writer state of the screen recorder: the writer of the current recording, its flags,
// the pause bookkeeping and the thumbnail, behind one lock shared by the main thread and
// the capture threads.
//
// Times: every picture and sound buffer carries its capture time on the capture clock; the
// file time is (capture time − the recording's start instant − the paused time so far), so
// a pause leaves no gap and the screen lines up with the camera and microphone files.

#include "capture/RecordedSound.h"
#include "capture/RecordingTimeline.h"
#include "platform/av/CaptureWriter.h"

#include <QImage>

#include <functional>
#include <memory>
#include <mutex>

namespace zavoro::capture {

class RecorderState {
public:
    using ThumbnailCallback = std::function<void(const QImage&)>;

    // Main thread, when the writer has started: a recording runs from here on.
    void arm(std::unique_ptr<platform::av::CaptureWriter> writer, std::int64_t originNs,
             ThumbnailCallback onThumbnail);

    // Capture threads.
    // `shown`: the picture as the screen showed it, for the thumbnail, when `image` was
    // converted for the file (high dynamic range); null: `image` itself.
    void appendVideoSample(const QImage& image, std::int64_t captureNs, const QImage& shown = {});
    // A picture already converted to the writer's own format; `shown` is the screen's picture.
    void appendVideoSample(const platform::av::VideoFrame& frame, std::int64_t captureNs,
                           const QImage& shown);
    void appendAudioSample(const QByteArray& samples, platform::av::AudioFormat format,
                           std::int64_t firstFrameNs);

    // Main thread. `nowNs` is the capture-clock time of the pause or resume.
    void pause(std::int64_t nowNs);
    void resume(std::int64_t nowNs);
    // Clears the recording flags (every later sample is ignored) and hands the writer back.
    std::unique_ptr<platform::av::CaptureWriter> disarm();
    // Clears the counters and the thumbnail.
    void reset();

    bool isRecording() const;
    bool isPaused() const;
    bool started() const; // a picture reached the writer
    QImage capturedThumbnail() const;
    std::int64_t droppedFrames() const; // pictures the armed writer could not take in time
    std::int64_t totalFrames() const;   // pictures delivered since the last reset
    std::int64_t pausedNs() const;      // paused time of the current recording
    std::int64_t audioEndNs() const;
    // Silence from the end of the sound to where the recording has reached (see RecordedSound).
    void endSound(); // the file time the sound written so far reaches

private:
    template <class Picture>
    void appendPicture(const Picture& picture, std::int64_t captureNs, const QImage& shown);

    mutable std::mutex lock_;
    std::unique_ptr<platform::av::CaptureWriter> writer_;
    bool recording_ = false;
    bool started_ = false;
    RecordingTimeline timeline_;
    platform::av::MediaTime lastVideoTime_;
    RecordedSound sound_;
    std::int64_t totalFrames_ = 0;
    bool thumbnailCaptured_ = false;
    QImage capturedThumbnail_;
    ThumbnailCallback onThumbnailCaptured_;
};

} // namespace zavoro::capture
