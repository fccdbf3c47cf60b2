#pragma once
// Records one microphone into its own audio file: AAC in an M4A file or 24-bit linear PCM
// in a CAF file, two channels at 48 kHz (a mono microphone gives two identical channels),
// with a gain set in decibels. The first sound is placed on the capture clock relative to
// the recording's start instant, and pauses are cut out, so the file lines up with the
// screen and the camera. Driven from the main thread; sound is read on the thread
// "com.zavoro.microphone.processing" and encoded on the writer's.

#include "capture/AudioStream.h"
#include "capture/CaptureError.h"
#include "capture/RecordedSound.h"
#include "capture/RecordingTimeline.h"
#include "capture/UnfinishedRecording.h"
#include "core/Expected.h"
#include "platform/av/CaptureWriter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zavoro::capture {

class MicrophoneRecorderService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
public:
    explicit MicrophoneRecorderService(QObject* parent = nullptr);
    ~MicrophoneRecorderService() override; // cancels a running recording

    // `microphoneId`: a sound-server source name (the device manager's microphone id); none
    // records the default input. An id that names no source fails with "Microphone not
    // found". `originNs`: the recording's start instant on the capture clock (none: now).
    // A start while recording returns at once.
    core::Expected<void, CaptureError> startRecording(const QString& outputPath,
                                                      const std::optional<QString>& microphoneId,
                                                      std::int64_t bitrate, bool isLPCM, double micBoostDb,
                                                      std::optional<std::int64_t> originNs = {});
    // Finishes the file (blocking while it is completed). `noMedia` when nothing was recording
    // or nothing reached the file.
    RecordingResult stopRecording();
    // The same in two steps: ends the capture at once and hands back the file, which the
    // caller completes (possibly on a worker thread) with finish().
    UnfinishedRecording endCapture();
    // The coordinator reads the capture clock once and gives the same time to every recorder.
    void pauseRecording(std::int64_t atNs);
    void resumeRecording(std::int64_t atNs);

    // Called at most once per recording, on the writer's thread, when the file cannot be
    // written further (the disk is full): it keeps what was written up to then and takes
    // nothing more, so the recording is to be stopped. Read at each start.
    std::function<void(const CaptureError&)> onWriteFailed;

    bool isRecording() const { return isRecording_; }
    float micBoostGain() const;

    // Capture thread: one buffer of interleaved float samples captured at `firstFrameNs`.
    void appendSamples(const QByteArray& samples, platform::av::AudioFormat format,
                       std::int64_t firstFrameNs);

signals:
    void isRecordingChanged();

private:
    void setRecording(bool on);

    bool isRecording_ = false;
    std::optional<QString> outputPath_;
    std::unique_ptr<AudioStream> stream_;

    // The writer state, shared with the capture thread.
    mutable std::mutex lock_;
    std::unique_ptr<platform::av::CaptureWriter> writer_;
    RecordingTimeline timeline_;
    bool writing_ = false;
    RecordedSound sound_;
    float micBoostGain_ = 1.0f;
};

// 10 to the power (decibels ÷ 20), as a float: 0 dB gives exactly 1.
float gainForDecibels(double decibels);

} // namespace zavoro::capture
