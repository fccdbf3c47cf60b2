#pragma once
// The live level of a microphone for the interface (nothing is recorded): `audioLevel`
// runs from 0 (silent) to 1 (loud) while `isMonitoring` is true. It meters through the
// sound server's peak-detect stream; when that cannot start, or keeps giving unusable
// readings, it reads the sound itself and takes the root mean square of each buffer.
// Silence makes the level sink smoothly, sound raises it with smoothing.
//
// Main thread. Readings arrive on the meter's thread and reach the main thread as one
// queued call each.

#include "capture/AudioStream.h"
#include "platform/pulse/LevelMeter.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zavoro::capture {

class AudioLevelMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(float audioLevel READ audioLevel NOTIFY audioLevelChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)
public:
    // `microphoneAuthorized` is asked at each start (the permission service's microphone check).
    explicit AudioLevelMonitor(std::function<bool()> microphoneAuthorized, QObject* parent = nullptr);
    ~AudioLevelMonitor() override;

    // `deviceId`: a microphone id of the device manager (a source name); none or an unknown
    // id meters the default input. Does nothing while monitoring or without access.
    void startMonitoring(const std::optional<QString>& deviceId);
    void stopMonitoring();
    // Stops at once and starts again with `deviceId` 0.1 s later.
    void restartMonitoring(const std::optional<QString>& deviceId);

    float audioLevel() const { return audioLevel_; }
    bool isMonitoring() const { return isMonitoring_; }
    std::optional<QString> currentDeviceId() const { return currentDeviceId_; }
    bool usesBufferPath() const { return bool(tap_); }

    // One reading of the peak-detect path in decibels (any thread).
    void handleMeterLevel(float averageDb);
    // One buffer of the buffer path (any thread).
    void processAudioBuffer(const float* samples, int frames);

    // The displayed level of one reading, before smoothing: the peak-detect path maps −80…0 dB
    // (offset 0.08), the buffer path −60…0 dB (offset 0.05); none at −55 dB and below (silence).
    static std::optional<float> meterLevel(float decibels);
    static std::optional<float> bufferLevel(float decibels);

    static constexpr float smoothingFactor = 0.25f;
    static constexpr int invalidThreshold = 5;

signals:
    void audioLevelChanged();
    void isMonitoringChanged();

private:
    void setLevel(float level);
    void setMonitoring(bool on);
    void decayLevel();
    void applyLevel(float level);
    void switchToBufferPath();
    void startBufferPath(const std::optional<QString>& source);
    void post(std::function<void()> task);

    std::function<bool()> authorized_;
    float audioLevel_ = 0;
    bool isMonitoring_ = false;
    std::optional<QString> currentDeviceId_;
    std::unique_ptr<platform::pulse::LevelMeter> meter_;
    std::unique_ptr<AudioStream> tap_;
    std::atomic<int> invalidSamples_{0};
};

} // namespace zavoro::capture
