/*
 * Turns frames and sound stamped with clock times into one movie whose time 0 is the first
 * picture. The first usable frame fixes the canvas and opens the file; until a frame has been
 * written, sound is turned away. Both tracks subtract the same first frame time and the same
 * paused total, which is what keeps them in line. Finishing closes the file and reports where its
 * time 0 lies on the clock.
 */
#include "recording/DeviceScreenWriter.h"

#include "core/Log.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace zavoro::recording {

// 1179 x 2556 and 2556 x 1179 both give 1178 x 2556, so the way the device is held at the start
// does not change the canvas.
QSize deviceCanvasSize(int width, int height) {
    auto even = [](int v) { return std::max(2, v - v % 2); };
    return {even(std::min(width, height)), even(std::max(width, height))};
}

QImage drawOnDeviceCanvas(const QImage& frame, QSize canvas) {
    if (frame.size() == canvas) return frame;
    QImage out(canvas, QImage::Format_RGB32);
    out.fill(Qt::black);
    if (frame.isNull() || frame.width() == 0 || frame.height() == 0) return out;
    QImage source = frame;
    // Without the turn, a 2556 x 1178 frame on a 1178 x 2556 canvas would shrink to a strip about
    // 543 high.
    if (frame.height() < frame.width() && canvas.width() < canvas.height())
        source = frame.transformed(QTransform().rotate(-90));
    // The smaller ratio makes both sides fit. A 1000 x 1000 frame on 1178 x 2556 has ratios 1.178
    // and 2.556, so it is drawn 1178 x 1178 with its top at 689.
    const double scale =
        std::min(double(canvas.width()) / source.width(), double(canvas.height()) / source.height());
    const QSizeF scaled(source.width() * scale, source.height() * scale);
    const QRectF target((canvas.width() - scaled.width()) / 2, (canvas.height() - scaled.height()) / 2,
                        scaled.width(), scaled.height());
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, source);
    return out;
}

// Call with lock_ held: it sets canvas_ and writer_, which the append methods share. Once a writer
// exists, later frames have no effect on the canvas.
bool DeviceScreenWriter::ensureWriter(const QImage& first) {
    if (writer_) return true;
    if (failed_) return false;
    canvas_ = deviceCanvasSize(first.width(), first.height());
    const capture::VideoWriterConfiguration video{canvas_.width(),
                                                  canvas_.height(),
                                                  std::max(config_.frameRate, 1),
                                                  config_.codec,
                                                  config_.videoBitrate,
                                                  true,
                                                  core::VideoColorMode::sdr};
    auto encoder = encoderSettings(video.videoSettings(false));
    if (!encoder) {
        core::logLine(QStringLiteral("[IOSDeviceRecorder] Writer init failed: ") + encoder.error().detail);
        return false;
    }
    platform::av::AudioEncoderSettings audio;
    audio.codec = platform::av::AudioCodec::aac;
    audio.bitRate = config_.audioBitrate;
    auto writer =
        platform::av::MediaWriter::create({config_.outputURL, config_.fileType, true, *encoder, audio});
    if (!writer) {
        core::logLine(QStringLiteral("[IOSDeviceRecorder] Writer init failed: ") + writer.error().detail);
        return false;
    }
    writer_.emplace(std::move(*writer));
    return true;
}

void DeviceScreenWriter::appendVideo(const QImage& frame, double time) {
    std::lock_guard l(lock_);
    // The order matters: a paused or null frame is turned away before it can open the file or fix
    // the canvas.
    if (pausedAt_ || frame.isNull() || !ensureWriter(frame)) return;
    if (!firstVideoTime_) firstVideoTime_ = time;
    // With the first frame at 100.0 and 2 s spent paused, a frame captured at 105.5 lands at 3.5
    // s.
    const double t = time - *firstVideoTime_ - pausedTotal_;
    // The last time starts at -1 so that the first frame, at exactly 0, gets through. A frame
    // captured before a pause but delivered after the resume comes out too early and is dropped
    // here.
    if (t <= lastVideoTime_) return; // times only move forward
    const QImage drawn = drawOnDeviceCanvas(frame, canvas_);
    if (auto written = writer_->writeVideo(drawn, platform::av::MediaTime(std::llround(t * 1e6), 1000000));
        !written) {
        core::logLine(QStringLiteral("[IOSDeviceRecorder] Failed to append frame at ") + QString::number(t) +
                      QStringLiteral("s"));
        return;
    }
    // Moves on only after a successful write, so a frame that failed neither counts nor blocks the
    // next one.
    lastVideoTime_ = t;
    ++frames_;
}

void DeviceScreenWriter::appendAudio(const void* data, int frames, platform::av::AudioFormat format,
                                     double time) {
    std::lock_guard l(lock_);
    if (pausedAt_ || !writer_ || !firstVideoTime_ || frames_ == 0) return;
    const double t = time - *firstVideoTime_ - pausedTotal_;
    // Sound captured before the first picture can still arrive after it; it has no place in the
    // file.
    if (t < 0) return;
    // The first buffer sets where the sound begins; later ones follow on without gaps.
    const platform::av::MediaTime at =
        audioStarted_ ? platform::av::MediaTime()
                      : platform::av::MediaTime(std::llround(t * format.sampleRate), format.sampleRate);
    // Set only on success, so if the first buffer fails, the next one sets the starting point
    // instead.
    if (writer_->writeAudio(data, frames, format, at)) audioStarted_ = true;
}

void DeviceScreenWriter::setPaused(bool paused, double time) {
    std::lock_guard l(lock_);
    // A repeated pause keeps the first time: paused at 103 and again at 104, then resumed at 105,
    // adds 2 s. A resume without a pause adds nothing.
    if (paused && !pausedAt_) pausedAt_ = time;
    if (!paused && pausedAt_) {
        pausedTotal_ += time - *pausedAt_;
        pausedAt_.reset();
    }
}

QSize DeviceScreenWriter::canvas() const {
    std::lock_guard l(lock_);
    return canvas_;
}

std::int64_t DeviceScreenWriter::framesWritten() const {
    std::lock_guard l(lock_);
    return frames_;
}

RecorderStopResult DeviceScreenWriter::finish() {
    std::lock_guard l(lock_);
    RecorderStopResult r;
    if (!writer_ || frames_ == 0) {
        // The writer is dropped unfinished, and the default result goes back. A second call to
        // finish also ends here, since the first one cleared writer_.
        writer_.reset();
        return r;
    }
    auto done = writer_->finish();
    writer_.reset();
    if (!done) {
        r.status = RecorderStopResult::Status::failed;
        r.error = RecordingError{QString::fromLatin1(recording_errors::deviceRecorderDomain), -22,
                                 done.error().description()};
        return r;
    }
    r.status = RecorderStopResult::Status::recorded;
    r.url = config_.outputURL;
    // The clock time that the file's time 0 stands for, needed to line it up with other
    // recordings.
    r.fileTimeZero = firstVideoTime_;
    return r;
}

} // namespace zavoro::recording
