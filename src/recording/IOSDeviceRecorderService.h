#pragma once
// Records the screen and sound of a connected iPhone or iPad into one movie file.
//
// The device's picture reaches us through a DeviceScreenSource. This system has no way to
// receive an iPhone's or iPad's screen, so without a source a start fails with "not
// available on this system" and nothing is written; the writing itself (canvas, rotation,
// timing) is DeviceScreenWriter's and works for any source.

#include "recording/DeviceScreenWriter.h"
#include "recording/RecorderProtocols.h"

#include <QObject>

#include <functional>
#include <memory>

namespace zavoro::recording {

// A device's screen and sound, delivered on the source's own threads.
class DeviceScreenSource {
public:
    virtual ~DeviceScreenSource() = default;
    using FrameSink = std::function<void(const QImage& frame, double captureTime)>;
    using AudioSink = std::function<void(const void* data, int frames, platform::av::AudioFormat format,
                                         double captureTime)>;
    virtual std::optional<RecordingError> start(const QString& deviceId, FrameSink frames,
                                                AudioSink audio) = 0;
    virtual bool deliversAudio() const = 0;
    virtual void stop() = 0;
};
using DeviceScreenSourceFactory = std::function<std::unique_ptr<DeviceScreenSource>()>;

class IOSDeviceRecorderProtocol {
public:
    virtual ~IOSDeviceRecorderProtocol() = default;
    virtual std::optional<RecordingError> startRecording(const DeviceWriterConfig& config,
                                                         const QString& deviceId) = 0;
    // The device's own sound goes into the main video.
    virtual bool capturesDeviceAudio() const = 0;
    virtual void stopRecording(StopCompletion done) = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
};

class IOSDeviceRecorderService final : public IOSDeviceRecorderProtocol {
public:
    // No factory: no source exists on this system.
    explicit IOSDeviceRecorderService(DeviceScreenSourceFactory factory = {})
        : factory_(std::move(factory)) {}
    ~IOSDeviceRecorderService() override;

    bool isRecording() const { return writer_ != nullptr; }
    std::optional<RecordingError> startRecording(const DeviceWriterConfig& config,
                                                 const QString& deviceId) override;
    bool capturesDeviceAudio() const override { return source_ && source_->deliversAudio(); }
    void stopRecording(StopCompletion done) override;
    void pauseRecording() override;
    void resumeRecording() override;

private:
    DeviceScreenSourceFactory factory_;
    std::unique_ptr<DeviceScreenSource> source_;
    std::shared_ptr<DeviceScreenWriter> writer_;
};

} // namespace zavoro::recording
