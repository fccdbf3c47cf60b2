#pragma once
// Stand-in capture sources for the coordinator tests: they write real files through the
// media layer (fragmented, as real recordings are) from synthetic pictures and a tone, on
// their own threads, stamped on the recording clock minus their pauses. They stand in for
// the screen, camera and microphone recorders, and for the trackers and device list.

#include "recording/RecorderProtocols.h"
#include "recording/RecordingPresenters.h"

#include "platform/av/MediaWriter.h"
#include "project/ZoomData.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPointer>

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace zavoro::test {

// Calls `f` on the GUI thread, later.
inline void onGuiThread(std::function<void()> f) {
    // Queued even when the caller is already on the GUI thread, so a completion never runs inside
    // the call that caused it. The application object must exist.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(f), Qt::QueuedConnection);
}

// The pause bookkeeping every stand-in shares: a clock value per pause, summed on resume.
class PauseClock {
public:
    // Forgets the pauses of an earlier run, so the same clock can time another recording. The lock
    // is needed because the writer thread reads the clock while other threads pause and resume it.
    void start() {
        std::lock_guard l(m_);
        start_ = recording::recordingClockNow();
        paused_ = 0;
        pausedAt_.reset();
    }
    void pause(double t) {
        std::lock_guard l(m_);
        // A second pause before a resume keeps the first time, so the whole gap is taken out.
        if (!pausedAt_) pausedAt_ = t;
    }
    void resume(double t) {
        std::lock_guard l(m_);
        // A resume without a pause adds nothing.
        if (pausedAt_) paused_ += t - *pausedAt_;
        pausedAt_.reset();
    }
    bool isPaused() const {
        std::lock_guard l(m_);
        return pausedAt_.has_value();
    }
    // Recorded seconds at `now`, pauses excluded.
    double recorded(double now) const {
        std::lock_guard l(m_);
        // During a pause the time stands still at the moment of the pause. Started at 100, paused
        // at 103 and resumed at 105, the clock gives 3 at 104 and 110 - 100 - 2 = 8 at 110. The
        // lower bound of 0 covers a time before the start.
        const double end = pausedAt_ ? *pausedAt_ : now;
        return std::max(0.0, end - start_ - paused_);
    }
    double startTime() const {
        std::lock_guard l(m_);
        return start_;
    }

private:
    mutable std::mutex m_;
    double start_ = 0, paused_ = 0;
    std::optional<double> pausedAt_;
};

// A writer thread fed by `produce` every `step` seconds of recorded time.
class StandInWriter {
public:
    ~StandInWriter() {
        // The finisher uses this object, so it is waited for first. The stop after it ends a
        // recording nobody stopped; destroying a thread that is still joinable would terminate the
        // program.
        if (finisher_.joinable()) finisher_.join();
        stopAndFinish();
    }

    std::optional<recording::RecordingError>
    start(platform::av::WriterSettings settings, double step,
          std::function<core::Expected<void, platform::av::AvError>(platform::av::MediaWriter&, double t)>
              produce) {
        // A file that cannot be opened is reported before the clock or the thread starts, which
        // leaves the writer idle.
        auto writer = platform::av::MediaWriter::create(settings);
        if (!writer)
            return recording::RecordingError{QStringLiteral("StandIn"), -1, writer.error().description()};
        writer_.emplace(std::move(*writer));
        path_ = settings.path;
        clock.start();
        // Set before the thread is made, or its loop could see false and end at once. The previous
        // recording must be stopped by then, since assigning over a joinable thread terminates the
        // program.
        running_ = true;
        thread_ = std::thread([this, step, produce] {
            double next = 0;
            while (running_) {
                const double t = clock.recorded(recording::recordingClockNow());
                // One step is produced per pass, stamped with its due time and not the current
                // one. After a stall of 100 ms at 30 pictures a second, the passes that follow
                // make up the missed pictures, still evenly spaced.
                if (!clock.isPaused() && t >= next) {
                    // A failed write does not end the loop; it is remembered and turns the result
                    // of the stop into a failure.
                    if (!produce(*writer_, next)) failed_ = true;
                    next += step;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        return std::nullopt;
    }
    bool isRunning() const { return running_; }

    recording::RecorderStopResult stopAndFinish() {
        // A repeated stop, such as the one in the destructor, finds nothing running and returns an
        // empty result.
        if (!running_) return {};
        // isRunning() turns false here, before the file is finished, so the completion and not
        // this flag tells that the file is ready. The join must precede finish(), because the
        // thread writes through the same writer.
        running_ = false;
        thread_.join();
        recording::RecorderStopResult r;
        auto finished = writer_->finish();
        writer_.reset();
        if (!finished || failed_) {
            r.status = recording::RecorderStopResult::Status::failed;
            r.error =
                recording::RecordingError{QStringLiteral("StandIn"), -2, QStringLiteral("write failed")};
            return r;
        }
        r.status = recording::RecorderStopResult::Status::recorded;
        r.url = path_;
        // The clock value at which the file's time 0 lies, which lets times from other sources be
        // placed against it.
        r.fileTimeZero = clock.startTime();
        return r;
    }
    // Stops and finishes on a thread of its own, answering on the GUI thread.
    void stopAsync(recording::StopCompletion done) {
        // An earlier finisher has to be joined before its handle is reused, even when its work is
        // long done.
        if (finisher_.joinable()) finisher_.join();
        finisher_ = std::thread([this, done] {
            auto r = stopAndFinish();
            onGuiThread([done, r] { done(r); });
        });
    }

    PauseClock clock;

private:
    std::optional<platform::av::MediaWriter> writer_;
    QString path_;
    std::thread thread_, finisher_;
    std::atomic<bool> running_{false}, failed_{false};
};

inline QImage standInPicture(int w, int h, double t) {
    QImage img(w, h, QImage::Format_RGBA8888);
    // The hue moves 90 degrees a second and comes round every 4 seconds: t = 1 gives 90, t = 4.5
    // gives 405 % 360 = 45. The colour therefore tells roughly when a picture was made.
    img.fill(QColor::fromHsv(int(t * 90) % 360, 200, 220));
    return img;
}

inline platform::av::WriterSettings standInVideoSettings(const QString& path, int fps) {
    platform::av::VideoEncoderSettings v;
    v.width = 320;
    v.height = 180;
    v.frameRate = {fps, 1};
    v.bitRate = 400000;
    // The lower bound keeps the interval at 1 when fps is 1, where the division gives 0.
    v.keyFrameInterval = std::max(1, fps / 2); // a fragment every half second
    v.preset = QStringLiteral("ultrafast");
    v.tune = QStringLiteral("zerolatency");
    return {path, platform::av::ContainerFormat::mov, true, v, std::nullopt};
}

class StandInScreenRecorder final : public recording::ScreenRecorderProtocol {
public:
    std::uint32_t unknownDisplay = 999; // a start for it fails as a real recorder's would
    bool damageOnStop = false;          // leaves a few bytes in place of the movie
    int starts = 0;
    std::optional<recording::ScreenCaptureSettings> lastSettings;
    // What the last start was asked to record.
    std::optional<std::uint32_t> lastDisplayID, lastWindowID;
    std::optional<QRectF> lastArea;

    double recordingDuration() const override {
        // Once the writer stops running, the length saved by stopRecording() is given instead of a
        // clock that would go on counting.
        return writer_.isRunning() ? writer_.clock.recorded(recording::recordingClockNow()) : lastDuration_;
    }
    bool isPaused() const override { return writer_.clock.isPaused(); }
    std::optional<QImage> capturedThumbnail() const override { return thumbnail_; }
    void setOnThumbnailCaptured(std::function<void(QImage)> callback) override {
        onThumbnail_ = std::move(callback);
    }

    void startDisplayRecording(std::uint32_t displayID, const recording::ScreenCaptureSettings& s,
                               recording::StartCompletion done) override {
        // Refused before anything is noted, so starts and the last settings stay as they were.
        if (displayID == unknownDisplay) {
            onGuiThread([done] {
                done(recording::RecordingError{QStringLiteral("Recorder"), 1,
                                               QStringLiteral("Display not found")});
            });
            return;
        }
        lastDisplayID = displayID;
        begin(s, std::move(done));
    }
    void startWindowRecording(std::uint32_t windowID, const recording::ScreenCaptureSettings& s,
                              recording::StartCompletion done) override {
        lastWindowID = windowID;
        begin(s, std::move(done));
    }
    void startAreaRecording(const QRectF& area, const recording::ScreenCaptureSettings& s,
                            std::vector<std::uint32_t>, recording::StartCompletion done) override {
        lastArea = area;
        begin(s, std::move(done));
    }
    void stopRecording(recording::StopCompletion done) override {
        if (!writer_.isRunning()) {
            // Stopping an idle recorder still answers, with an empty result, so the caller is not
            // left waiting.
            onGuiThread([done] { done({}); });
            return;
        }
        // Read before the finisher starts, because recordingDuration() turns to this value as soon
        // as the writer stops running.
        lastDuration_ = writer_.clock.recorded(recording::recordingClockNow());
        thumbnail_.reset();
        if (damageOnStop)
            done = [done](recording::RecorderStopResult r) {
                QFile f(r.url.value_or(QString()));
                if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write("not a movie");
                done(r);
            };
        writer_.stopAsync(std::move(done));
    }
    void pauseRecording() override { writer_.clock.pause(recording::recordingClockNow()); }
    void resumeRecording() override { writer_.clock.resume(recording::recordingClockNow()); }

private:
    void begin(const recording::ScreenCaptureSettings& s, recording::StartCompletion done) {
        ++starts;
        lastSettings = s;
        lastDuration_ = 0;
        const int fps = s.fps;
        // Due times are sums of 1/fps and carry small rounding errors. Rounding t * fps recovers
        // the whole picture number: at 30 a second, t = 0.0667 becomes 2/30.
        auto error = writer_.start(
            standInVideoSettings(s.outputURL, fps), 1.0 / fps, [fps](platform::av::MediaWriter& w, double t) {
                return w.writeVideo(standInPicture(320, 180, t),
                                    platform::av::MediaTime(std::llround(t * fps), fps));
            });
        if (!error) {
            // The thumbnail callback runs inside the start call, ahead of the completion, which is
            // queued. A failed start gives no thumbnail.
            thumbnail_ = standInPicture(320, 180, 0);
            if (onThumbnail_) onThumbnail_(*thumbnail_);
        }
        onGuiThread([done, error] { done(error); });
    }

    StandInWriter writer_;
    std::optional<QImage> thumbnail_;
    std::function<void(QImage)> onThumbnail_;
    double lastDuration_ = 0;
};

// What the camera and the microphone stand-ins share: the writer, stop, and the pause times.
class StandInAvRecorder {
public:
    // The clock values as they were passed in, so a test can check that several recorders were
    // given the same moment.
    std::vector<double> pauses, resumes;
    bool isRecording() const { return writer_.isRunning(); }

protected:
    void stop(recording::StopCompletion done) {
        if (!writer_.isRunning()) return onGuiThread([done] { done({}); });
        writer_.stopAsync(std::move(done));
    }
    void pause(double t) {
        // Pauses and resumes that reach an idle recorder are neither noted nor applied to the
        // clock.
        if (!writer_.isRunning()) return;
        pauses.push_back(t);
        writer_.clock.pause(t);
    }
    void resume(double t) {
        if (!writer_.isRunning()) return;
        resumes.push_back(t);
        writer_.clock.resume(t);
    }
    StandInWriter writer_;
};

class StandInCameraRecorder final : public recording::CameraRecorderProtocol, public StandInAvRecorder {
public:
    bool refuse = false;
    std::optional<recording::CameraStartSettings> lastStart;

    std::optional<recording::RecordingError>
    startRecording(const recording::CameraStartSettings& s) override {
        // Kept before the refusal, so a test can see what was asked even of a camera that fails.
        lastStart = s;
        if (refuse)
            return recording::RecordingError{QStringLiteral("CameraRecorder"), -1,
                                             QStringLiteral("Camera not found")};
        auto settings = standInVideoSettings(s.outputURL, s.fps);
        settings.container = s.fileType;
        const int fps = s.fps;
        return writer_.start(settings, 1.0 / fps, [fps](platform::av::MediaWriter& w, double t) {
            // Two seconds ahead means a hue 180 degrees away from the screen's picture of the same
            // time, so the two can be told apart.
            return w.writeVideo(standInPicture(320, 180, t + 2),
                                platform::av::MediaTime(std::llround(t * fps), fps));
        });
    }
    void stopRecording(recording::StopCompletion done) override { stop(std::move(done)); }
    void pauseRecording(double t) override { pause(t); }
    void resumeRecording(std::optional<double> t) override {
        resume(t.value_or(recording::recordingClockNow()));
    }
};

class StandInMicrophoneRecorder final : public recording::MicrophoneRecorderProtocol,
                                        public StandInAvRecorder {
public:
    std::optional<recording::MicrophoneStartSettings> lastStart;

    std::optional<recording::RecordingError>
    startRecording(const recording::MicrophoneStartSettings& s) override {
        lastStart = s;
        platform::av::AudioEncoderSettings a;
        a.codec = s.lpcm ? platform::av::AudioCodec::pcmS16 : platform::av::AudioCodec::aac;
        a.bitRate = s.bitrate;
        // The container follows the codec: caf for linear PCM, m4a for AAC. The empty field is the
        // video, which this file lacks.
        platform::av::WriterSettings w{
            s.outputURL, s.lpcm ? platform::av::ContainerFormat::caf : platform::av::ContainerFormat::m4a,
            !s.lpcm, std::nullopt, a};
        // A step of 0.1 seconds at 48000 Hz is 4800 frames, hence 9600 floats for two interleaved
        // channels. The sine is computed from t plus the offset in the block, so the tone runs on
        // without a jump between blocks.
        return writer_.start(w, 0.1, [](platform::av::MediaWriter& writer, double t) {
            std::vector<float> tone(4800 * 2);
            for (int i = 0; i < 4800; ++i)
                tone[2 * i] = tone[2 * i + 1] = float(0.3 * std::sin(2 * M_PI * 440 * (t + i / 48000.0)));
            return writer.writeAudio(tone.data(), 4800,
                                     platform::av::AudioFormat{48000, 2, platform::av::SampleFormat::f32},
                                     platform::av::MediaTime(std::llround(t * 48000), 48000));
        });
    }
    void stopRecording(recording::StopCompletion done) override { stop(std::move(done)); }
    void pauseRecording(double t) override { pause(t); }
    void resumeRecording(double t) override { resume(t); }
};

// What the tracker stand-ins are told about timing.
struct StandInTrackerTiming {
    std::optional<QString> journalPath;
    // Stays empty until setTimeOrigin() is called, so a test can tell an origin of 0 from none.
    std::optional<double> origin;
    std::vector<double> pauses, resumes;
};

class StandInMouseTracker final : public recording::MouseTrackerProtocol, public StandInTrackerTiming {
public:
    std::optional<QRectF> bounds;
    bool tracking = false;
    // Filled by the test; stopTracking() hands them back directly, whatever happened in between.
    std::vector<project::MagicZoomEvent> events;
    void startTracking(const QRectF& b, const QString& journal) override {
        bounds = b;
        journalPath = journal;
        tracking = true;
    }
    std::vector<project::MagicZoomEvent> stopTracking() override {
        tracking = false;
        return events;
    }
    void setTimeOrigin(double t) override { origin = t; }
    void pauseTiming(double t) override { pauses.push_back(t); }
    void resumeTiming(double t) override { resumes.push_back(t); }
};

class StandInCursorTracker final : public recording::CursorTrackerProtocol, public StandInTrackerTiming {
public:
    std::optional<QRectF> bounds;
    bool tracking = false;
    timeline::CursorRecording track;
    void startTracking(const QRectF& b, const QString& journal) override {
        bounds = b;
        journalPath = journal;
        tracking = true;
    }
    void setTimeOrigin(double t) override { origin = t; }
    void pauseTiming(double t) override { pauses.push_back(t); }
    void resumeTiming(double t) override { resumes.push_back(t); }
    bool isTracking() const override { return tracking; }
    void stopTracking(std::function<void(timeline::CursorRecording)> done) override {
        tracking = false;
        // The track is copied at the stop, so changes made to it before the callback runs do not
        // reach the receiver. Unlike the mouse tracker, the answer comes through the event loop.
        onGuiThread([done, t = track] { done(t); });
    }
};

class StandInDevices final : public recording::CaptureDeviceCatalog {
public:
    std::optional<QString> camera, microphone;
    std::vector<QString> microphones;
    // One rate answers for every camera id, and likewise screenRate for every display; an empty
    // value stands for an unknown rate.
    std::optional<int> cameraRate;
    std::optional<int> screenRate = 60;
    std::optional<QString> selectedCameraId() const override { return camera; }
    std::optional<QString> selectedMicrophoneId() const override { return microphone; }
    std::vector<QString> availableMicrophoneIds() const override { return microphones; }
    std::optional<int> maxSupportedFrameRate(const QString&) const override { return cameraRate; }
    std::optional<int> screenMaxFrameRate(std::optional<std::uint32_t>) const override { return screenRate; }
};

// A countdown that finishes after the Qt event loop turns (or when told to).
class StandInCountdown final : public recording::RecordingCountdown {
public:
    std::vector<int> asked;
    bool holdUntilFinished = false;
    std::function<void(bool)> pending;
    void showCountdown(int seconds, std::function<void(bool)> done) override {
        asked.push_back(seconds);
        // When held, the callback waits for finish() or cancelCountdown(), which lets a test act
        // in the middle of a countdown. Otherwise success is already queued, and a cancel finds
        // nothing to stop.
        if (holdUntilFinished)
            pending = std::move(done);
        else
            onGuiThread([done] { done(true); });
    }
    void cancelCountdown() override {
        // The pending callback is cleared before it is called, so it runs once and may itself ask
        // for a new countdown without that one being lost.
        if (auto d = std::exchange(pending, nullptr)) d(false);
    }
    void finish() {
        if (auto d = std::exchange(pending, nullptr)) d(true);
    }
};

class StandInStatusItem final : public recording::RecordingStatusItem {
public:
    // Counts instead of a flag, so a repeated show or hide can be noticed.
    int shows = 0, hides = 0;
    void show() override { ++shows; }
    void hide() override { ++hides; }
};

} // namespace zavoro::test
