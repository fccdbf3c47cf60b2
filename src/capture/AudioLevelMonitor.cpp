/*
 * Turns microphone input into a smoothed level for display. Monitoring starts on the sound
 * server's peak meter and falls back to capturing samples and computing their RMS when the meter
 * cannot be opened or keeps reporting values near full scale. Readings from either path go through
 * post(), so the level changes on this object's own thread, and tasks that arrive after a stop are
 * ignored.
 */
#include "capture/AudioLevelMonitor.h"

#include "platform/pulse/PulseProbe.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace zavoro::capture {

namespace {

// The source to open for a device id: the id itself when the server has it, else the default.
QString sourceFor(const std::optional<QString>& id) {
    if (!id) return {};
    auto sources = platform::pulse::listSources();
    // A failed listing is treated like an unknown device: the empty name selects the default
    // source.
    if (!sources) return {};
    const bool known =
        std::any_of(sources->begin(), sources->end(), [&](const auto& s) { return s.name == *id; });
    return known ? *id : QString();
}

} // namespace

AudioLevelMonitor::AudioLevelMonitor(std::function<bool()> microphoneAuthorized, QObject* parent)
    : QObject(parent), authorized_(std::move(microphoneAuthorized)) {}

// The callbacks of both hold a plain `this`, so they are released while the members they use still
// exist.
AudioLevelMonitor::~AudioLevelMonitor() {
    meter_.reset();
    tap_.reset();
}

// Queued even when called from the object's own thread. handleMeterLevel() relies on this: a
// direct switchToBufferPath() would destroy the meter inside its own callback.
void AudioLevelMonitor::post(std::function<void()> task) {
    QPointer<AudioLevelMonitor> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, task = std::move(task)] {
            if (self) task();
        },
        Qt::QueuedConnection);
}

void AudioLevelMonitor::setLevel(float level) {
    if (audioLevel_ == level) return;
    audioLevel_ = level;
    emit audioLevelChanged();
}

void AudioLevelMonitor::setMonitoring(bool on) {
    if (isMonitoring_ == on) return;
    isMonitoring_ = on;
    emit isMonitoringChanged();
}

void AudioLevelMonitor::startMonitoring(const std::optional<QString>& deviceId) {
    if (isMonitoring_) return;
    // Without an authorization function no check is made.
    if (authorized_ && !authorized_()) return;
    setMonitoring(true);
    currentDeviceId_ = deviceId;
    post([this, deviceId] {
        // The request may be out of date by now. After start(A), stop, start(B) in one turn, the
        // first task sees B as the current device and leaves; the second opens B.
        if (!isMonitoring_ || meter_ || tap_ || currentDeviceId_ != deviceId) return;
        const QString source = sourceFor(deviceId);
        // The lower bound keeps the logarithm finite: a peak of 0 becomes -140 dB, a peak of 0.1
        // gives -20 dB.
        auto meter = platform::pulse::openPulsePeakMeter(
            source, 20, [this](float peak) { handleMeterLevel(20.0f * std::log10(std::max(peak, 1e-7f))); });
        if (meter)
            meter_ = std::move(*meter);
        else
            startBufferPath(source);
    });
}

void AudioLevelMonitor::handleMeterLevel(float averageDb) {
    // Only an unbroken run of readings at -1 dB or above (a peak of about 0.89) leads to the
    // switch; one lower reading restarts the count.
    if (averageDb >= -1.0f) {
        if (++invalidSamples_ >= invalidThreshold) post([this] { switchToBufferPath(); });
        return;
    }
    invalidSamples_ = 0;
    if (auto level = meterLevel(averageDb))
        post([this, l = *level] { applyLevel(l); });
    else
        post([this] { decayLevel(); });
}

namespace {
// At -55 dB or below there is no level and the caller lets the shown one decay. Otherwise the
// range from floor to 0 dB is scaled to 0..1 and the offset cut off: -40 dB with floor -80 and
// offset 0.08 gives n = 0.5 and (0.5 - 0.08) / 0.92, about 0.46.
std::optional<float> mapLevel(float db, float floorDb, float offset) {
    if (db <= -55.0f) return std::nullopt;
    const float n = (std::max(db, floorDb) - floorDb) / -floorDb;
    const float c = (n - offset) / (1.0f - offset);
    return c < 0 ? 0.0f : std::min(c, 1.0f);
}
} // namespace

std::optional<float> AudioLevelMonitor::meterLevel(float decibels) {
    return mapLevel(decibels, -80.0f, 0.08f);
}

std::optional<float> AudioLevelMonitor::bufferLevel(float decibels) {
    return mapLevel(decibels, -60.0f, 0.05f);
}

// Empty input leaves the level as it is. A steady amplitude of 0.1 has an RMS of 0.1, or -20 dB,
// which bufferLevel() maps to about 0.65.
void AudioLevelMonitor::processAudioBuffer(const float* samples, int frames) {
    if (!samples || frames <= 0) return;
    double sum = 0;
    for (int i = 0; i < frames; ++i)
        sum += double(samples[i]) * samples[i];
    const float rms = float(std::sqrt(sum / frames));
    if (auto level = bufferLevel(20.0f * std::log10(std::max(rms, 1e-7f))))
        post([this, l = *level] { applyLevel(l); });
    else
        post([this] { decayLevel(); });
}

// Falls by a quarter for each silent reading: 0.8, 0.6, 0.45.
void AudioLevelMonitor::decayLevel() {
    if (isMonitoring_) setLevel(0.75f * audioLevel_);
}

void AudioLevelMonitor::applyLevel(float level) {
    if (isMonitoring_) setLevel(level * smoothingFactor + audioLevel_ * (1.0f - smoothingFactor));
}

void AudioLevelMonitor::switchToBufferPath() {
    meter_.reset();
    invalidSamples_ = 0;
    // The device is looked up again, since it may have gone since the meter was opened.
    if (isMonitoring_) startBufferPath(sourceFor(currentDeviceId_));
}

void AudioLevelMonitor::startBufferPath(const std::optional<QString>& source) {
    if (tap_) return;
    auto capture =
        platform::pulse::openPulseCapture(source.value_or(QString()), 48000, 1, QStringLiteral("Level"));
    if (!capture) {
        // Clearing the flag lets a later startMonitoring() try again; it returns at once while the
        // flag is set.
        setMonitoring(false);
        return;
    }
    tap_ = std::make_unique<AudioStream>(
        std::move(*capture),
        [this](const QByteArray& samples, platform::av::AudioFormat, std::int64_t) {
            // Four bytes per float sample, one channel.
            processAudioBuffer(reinterpret_cast<const float*>(samples.constData()), int(samples.size() / 4));
        },
        1024, "level meter");
    try {
        tap_->start();
    } catch (const std::system_error&) {
        tap_.reset();
        setMonitoring(false);
    }
}

void AudioLevelMonitor::stopMonitoring() {
    if (!isMonitoring_) return;
    meter_.reset();
    tap_.reset();
    // Cleared before the level is zeroed, so readings still queued cannot raise it again.
    setMonitoring(false);
    setLevel(0);
    invalidSamples_ = 0;
    currentDeviceId_.reset();
}

// Also starts monitoring that was not running. If something else starts it during the 100 ms
// pause, that start wins and this one returns early.
void AudioLevelMonitor::restartMonitoring(const std::optional<QString>& deviceId) {
    stopMonitoring();
    QPointer<AudioLevelMonitor> self(this);
    QTimer::singleShot(100, this, [self, deviceId] {
        if (self) self->startMonitoring(deviceId);
    });
}

} // namespace zavoro::capture
