/*
 * Opens a sound source and a file writer, then passes each captured buffer through trimming, gain
 * and time placement into the writer. Control calls and the capture thread meet in the state under
 * lock_: the writer, the timeline, the sound position, the gain and the writing_ flag. A start
 * fills that state before the stream runs; an end stops the stream first and only then takes the
 * writer out. Completing the file is left to the returned UnfinishedRecording, so the capture can
 * end before the file is finished.
 */
#include "capture/MicrophoneRecorderService.h"

#include "capture/CaptureClock.h"
#include "capture/RecordingWriter.h"
#include "platform/pulse/PulseProbe.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace zavoro::capture {

// Amplitude ratio, not power: 20 dB gives 10 and -20 dB gives 0.1.
float gainForDecibels(double decibels) {
    return float(std::pow(10.0, decibels / 20.0));
}

MicrophoneRecorderService::MicrophoneRecorderService(QObject* parent) : QObject(parent) {}

MicrophoneRecorderService::~MicrophoneRecorderService() {
    // Stopped without holding lock_, because appendSamples takes it: a stop that waits for a
    // running callback would otherwise deadlock.
    if (stream_) stream_->stop();
    std::lock_guard guard(lock_);
    if (writer_) writer_->cancel();
}

void MicrophoneRecorderService::setRecording(bool on) {
    if (isRecording_ == on) return;
    isRecording_ = on;
    emit isRecordingChanged();
}

core::Expected<void, CaptureError> MicrophoneRecorderService::startRecording(
    const QString& outputPath, const std::optional<QString>& microphoneId, std::int64_t bitrate, bool isLPCM,
    double micBoostDb, std::optional<std::int64_t> originNs) {
    if (isRecording_) return {};
    outputPath_ = outputPath;
    // Read before the source and the writer are opened, so the time they take counts as part of
    // the recording instead of shifting the sound.
    const std::int64_t origin = originNs.value_or(clockNowNs());
    {
        std::lock_guard guard(lock_);
        micBoostGain_ = gainForDecibels(micBoostDb);
    }
    QFile::remove(outputPath);
    // An unknown id is refused here rather than left to the opening call below.
    if (microphoneId) {
        auto sources = platform::pulse::listSources();
        if (!sources)
            return core::unexpected(
                recordingFailed({QStringLiteral("MicrophoneRecorder"), -1, sources.error()}));
        const bool found = std::any_of(sources->begin(), sources->end(),
                                       [&](const auto& s) { return s.name == *microphoneId; });
        if (!found) return core::unexpected(microphoneNotFound());
    }
    auto source = platform::pulse::openPulseCapture(microphoneId.value_or(QString()), 48000, 2,
                                                    QStringLiteral("Microphone"));
    if (!source)
        return core::unexpected(CaptureError{QStringLiteral("MicrophoneRecorder"), -1, source.error()});

    // The handler is copied into the callback, so replacing onWriteFailed later neither affects
    // this recording nor races with the writer's thread.
    auto writer = startRecordingWriter(
        outputPath, isLPCM ? platform::av::ContainerFormat::caf : platform::av::ContainerFormat::m4a,
        std::nullopt, encoderSettings(VideoWriterConfiguration::audioSettings(2, bitrate, 24, isLPCM, 48000)),
        {}, [failed = onWriteFailed](const platform::av::AvError& e) {
            if (failed) failed(recordingStopped(QStringLiteral("MicrophoneRecorder"), e));
        });
    // Code -2 marks a writer failure; the sound source and the capture thread report -1.
    if (!writer)
        return core::unexpected(
            recordingFailed({QStringLiteral("MicrophoneRecorder"), -2, writer.error().description()}));
    {
        // Must be complete before the stream starts: appendSamples drops a buffer that arrives
        // while writing_ is false or there is no writer.
        std::lock_guard guard(lock_);
        writer_ = std::move(*writer);
        timeline_.begin(origin);
        sound_.begin();
        writing_ = true;
    }
    stream_ = std::make_unique<AudioStream>(
        std::move(*source),
        [this](const QByteArray& samples, platform::av::AudioFormat format, std::int64_t first) {
            appendSamples(samples, format, first);
        },
        0, "microphone");
    try {
        stream_->start();
    } catch (const std::system_error& e) {
        // Undoes the start: the stream goes first, then the writer is cancelled. isRecording_ is
        // still false here, so no change signal is sent for a failed start.
        stream_.reset();
        std::lock_guard guard(lock_);
        writing_ = false;
        writer_->cancel();
        writer_.reset();
        return core::unexpected(
            recordingFailed({QStringLiteral("MicrophoneRecorder"), -1, QString::fromUtf8(e.what())}));
    }
    setRecording(true);
    return {};
}

void MicrophoneRecorderService::appendSamples(const QByteArray& samples, platform::av::AudioFormat format,
                                              std::int64_t firstFrameNs) {
    std::lock_guard guard(lock_);
    // Turns away buffers that come before a start is ready or after endCapture has taken the
    // writer.
    if (!writing_ || !writer_) return;
    auto piece = sound_.take(samples, format, firstFrameNs, timeline_);
    if (!piece) return;
    // Gain comes after trimming, so samples that are cut off cost nothing.
    applyGain(piece->pcm, micBoostGain_);
    writer_->pushAudio(std::move(piece->pcm), format, fileTime(piece->fileNs));
}

RecordingResult MicrophoneRecorderService::stopRecording() {
    return endCapture().finish();
}

UnfinishedRecording MicrophoneRecorderService::endCapture() {
    if (!isRecording_) return {};
    setRecording(false);
    if (stream_) stream_->stop();
    // Has to be read before the stream is destroyed below.
    const bool soundLost = stream_ && stream_->isLost();
    stream_.reset();
    std::unique_ptr<platform::av::CaptureWriter> writer;
    bool started = false;
    QString warning;
    {
        // A lost source gets a warning with the time its sound ended, and no padding. Otherwise
        // the gap up to now is filled with silence: sound ending at 9.9 s in a recording stopped
        // at 10 s gets 0.1 s, which is 4800 frames at 48 kHz.
        std::lock_guard guard(lock_);
        writing_ = false;
        if (soundLost) {
            warning = soundStoppedWarning(QStringLiteral("The microphone"), sound_.endNs());
        } else if (auto rest = sound_.silenceUntil(timeline_.endNs(clockNowNs())); rest && writer_) {
            // Sound the source still held at the stop: the track ends with the recording.
            writer_->pushAudio(std::move(rest->pcm), sound_.format(), fileTime(rest->fileNs));
        }
        started = sound_.started();
        writer = std::move(writer_);
    }
    return {std::move(writer), started, outputPath_.value_or(QString()), warning};
}

void MicrophoneRecorderService::pauseRecording(std::int64_t atNs) {
    std::lock_guard guard(lock_);
    // Ignored outside a recording, when the timeline has not been begun for one.
    if (writing_) timeline_.pause(atNs);
}

void MicrophoneRecorderService::resumeRecording(std::int64_t atNs) {
    std::lock_guard guard(lock_);
    if (writing_) timeline_.resume(atNs);
}

float MicrophoneRecorderService::micBoostGain() const {
    std::lock_guard guard(lock_);
    return micBoostGain_;
}

} // namespace zavoro::capture
