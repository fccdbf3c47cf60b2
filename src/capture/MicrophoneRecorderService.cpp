#include "capture/MicrophoneRecorderService.h"

#include "capture/CaptureClock.h"
#include "capture/RecordingWriter.h"
#include "platform/pulse/PulseProbe.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace zavoro {

float gainForDecibels(double decibels) {
    return float(std::pow(10.0, decibels / 20.0));
}

MicrophoneRecorderService::MicrophoneRecorderService(QObject* parent) : QObject(parent) {}

MicrophoneRecorderService::~MicrophoneRecorderService() {
    if (stream_) stream_->stop();
    std::lock_guard guard(lock_);
    if (writer_) writer_->cancel();
}

void MicrophoneRecorderService::setRecording(bool on) {
    if (isRecording_ == on) return;
    isRecording_ = on;
    emit isRecordingChanged();
}

Expected<void, CaptureError> MicrophoneRecorderService::startRecording(
    const QString& outputPath, const std::optional<QString>& microphoneId, std::int64_t bitrate, bool isLPCM,
    double micBoostDb, std::optional<std::int64_t> originNs) {
    if (isRecording_) return {};
    outputPath_ = outputPath;
    const std::int64_t origin = originNs.value_or(clockNowNs());
    {
        std::lock_guard guard(lock_);
        micBoostGain_ = gainForDecibels(micBoostDb);
    }
    QFile::remove(outputPath);
    if (microphoneId) {
        auto sources = platform::pulse::listSources();
        if (!sources)
            return unexpected(recordingFailed({QStringLiteral("MicrophoneRecorder"), -1, sources.error()}));
        const bool found = std::any_of(sources->begin(), sources->end(),
                                       [&](const auto& s) { return s.name == *microphoneId; });
        if (!found) return unexpected(microphoneNotFound());
    }
    auto source = platform::pulse::openPulseCapture(microphoneId.value_or(QString()), 48000, 2,
                                                    QStringLiteral("Microphone"));
    if (!source) return unexpected(CaptureError{QStringLiteral("MicrophoneRecorder"), -1, source.error()});

    auto writer = startRecordingWriter(
        outputPath, isLPCM ? av::ContainerFormat::caf : av::ContainerFormat::m4a, std::nullopt,
        encoderSettings(VideoWriterConfiguration::audioSettings(2, bitrate, 24, isLPCM, 48000)), {},
        [failed = onWriteFailed](const av::AvError& e) {
            if (failed) failed(recordingStopped(QStringLiteral("MicrophoneRecorder"), e));
        });
    if (!writer)
        return unexpected(
            recordingFailed({QStringLiteral("MicrophoneRecorder"), -2, writer.error().description()}));
    {
        std::lock_guard guard(lock_);
        writer_ = std::move(*writer);
        timeline_.begin(origin);
        sessionStarted_ = false;
        soundEndNs_ = 0;
        writing_ = true;
    }
    stream_ = std::make_unique<AudioStream>(
        std::move(*source),
        [this](const QByteArray& samples, av::AudioFormat format, std::int64_t first) {
            appendSamples(samples, format, first);
        },
        0, "microphone");
    try {
        stream_->start();
    } catch (const std::system_error& e) {
        stream_.reset();
        std::lock_guard guard(lock_);
        writing_ = false;
        writer_->cancel();
        writer_.reset();
        return unexpected(
            recordingFailed({QStringLiteral("MicrophoneRecorder"), -1, QString::fromUtf8(e.what())}));
    }
    setRecording(true);
    return {};
}

void MicrophoneRecorderService::appendSamples(const QByteArray& samples, av::AudioFormat format,
                                              std::int64_t firstFrameNs) {
    std::lock_guard guard(lock_);
    if (!writing_ || !writer_ || timeline_.isPaused() || format.bytesPerFrame() <= 0) return;
    QByteArray pcm = samples;
    std::int64_t fileNs = timeline_.offsetNs(firstFrameNs);
    if (!sessionStarted_) {
        // Sound from before the start instant is cut off: the file starts on the shared clock.
        if (fileNs < 0) {
            const qsizetype skip =
                qsizetype((-fileNs) * format.sampleRate / 1000000000) * format.bytesPerFrame();
            if (skip >= pcm.size()) return;
            pcm = pcm.mid(skip);
            fileNs = 0;
        }
        sessionStarted_ = true;
    }
    applyGain(pcm, micBoostGain_);
    fileNs = std::max<std::int64_t>(fileNs, 0);
    const std::int64_t frames = pcm.size() / format.bytesPerFrame();
    soundEndNs_ = std::max(soundEndNs_, fileNs + frames * 1000000000 / format.sampleRate);
    writer_->pushAudio(pcm, format, fileTime(fileNs));
}

RecordingResult MicrophoneRecorderService::stopRecording() {
    return endCapture().finish();
}

UnfinishedRecording MicrophoneRecorderService::endCapture() {
    if (!isRecording_) return {};
    setRecording(false);
    if (stream_) stream_->stop();
    const bool soundLost = stream_ && stream_->isLost();
    stream_.reset();
    std::unique_ptr<av::CaptureWriter> writer;
    bool started = false;
    QString warning;
    {
        std::lock_guard guard(lock_);
        writing_ = false;
        started = sessionStarted_;
        writer = std::move(writer_);
        if (soundLost) warning = soundStoppedWarning(QStringLiteral("The microphone"), soundEndNs_);
    }
    return {std::move(writer), started, outputPath_.value_or(QString()), warning};
}

void MicrophoneRecorderService::pauseRecording(std::int64_t atNs) {
    std::lock_guard guard(lock_);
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

} // namespace zavoro
