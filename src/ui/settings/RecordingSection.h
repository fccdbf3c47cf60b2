#pragma once
// The Recording page: the camera card, the video quality card (quality level, frame rate and
// colour mode, written at once through the settings store) and the audio card (system audio,
// the microphone, its device and file codec, a live input level and the speech settings).
// Everything shown is read from the store and the device manager and follows their signals;
// the page keeps nothing.

#include "core/ChoiceTypes.h"
#include "ui/settings/SettingsBlocks.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::capture {
class AudioLevelMonitor;
class DeviceManager;
} // namespace zavoro::capture
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::speech {
class WhisperModelManager;
} // namespace zavoro::speech

namespace zavoro::ui::kit {
class SelectionChipGroup;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

class CameraCard;
class DevicePicker;
class SpeechRecognitionSettingsView;

// --- rules ------------------------------------------------------------------------------

// Whether the display can show high dynamic range. X11 reports no HDR output, so this is false
// unless set by setDisplaySupportsHDR() (none puts the real answer back).
bool displaySupportsHDR();
void setDisplaySupportsHDR(std::optional<bool> supported);

// The state of the input level display: the shown level (0…1) and the adaptive noise floor.
struct MeterLevel {
    double smoothed = 0;
    float noiseFloor = 0.03f;
    bool operator==(const MeterLevel&) const = default;
};

// One tick of the level display: the floor follows the raw level `raw` (0…1) slowly and stays
// within 0.02…0.12, the level above it is normalised and shaped, raised by `gainDb` and capped
// at 1, then the shown level rises at 0.4 and falls at 0.15 of the distance per tick.
MeterLevel nextMeterLevel(MeterLevel state, float raw, double gainDb);

enum class LevelTone { accent, warning, tooLoud };
// tooLoud above 0.85, warning above 0.7, accent otherwise.
LevelTone levelTone(double smoothed);

struct RecordingServices {
    kit::ThemeManager& theme;
    services::AppSettingsStore& settings;
    capture::DeviceManager& devices;
    capture::AudioLevelMonitor& levelMonitor;
    // Whether the microphone may be used (the permission service's probe).
    std::function<bool()> microphoneAuthorized;
    // The speech models the audio card's speech settings offer; none: no speech settings.
    speech::WhisperModelManager* speechModels = nullptr;
};

// --- views ------------------------------------------------------------------------------

class VideoQualityCard : public SettingsCard {
    Q_OBJECT
public:
    VideoQualityCard(kit::ThemeManager& theme, services::AppSettingsStore& settings,
                     QWidget* parent = nullptr);

    ui::kit::SelectionChipGroup* bitrateChips() const { return bitrate_; }
    ui::kit::SelectionChipGroup* frameRateChips() const { return frameRate_; }
    ui::kit::SelectionChipGroup* colorModeChips() const { return colorMode_; }
    bool showsHDRNote() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    services::AppSettingsStore& settings_;
    ui::kit::SelectionChipGroup* bitrate_;
    ui::kit::SelectionChipGroup* frameRate_;
    ui::kit::SelectionChipGroup* colorMode_;
    QWidget* hdrNote_;
};

// The live input level: while on screen it keeps the level monitor running for the chosen
// microphone (stopping only a monitor it started) and reads it twenty times a second.
class MicLevelMeter : public QWidget {
    Q_OBJECT
public:
    explicit MicLevelMeter(const RecordingServices& services, QWidget* parent = nullptr);
    ~MicLevelMeter() override;

    MeterLevel level() const { return level_; }
    bool didStartMonitoring() const { return didStartMonitoring_; }
    bool showsWarning() const;
    void tick(); // one reading (the timer's)
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool mayMonitor() const;
    void startMonitoringIfNeeded();
    void stopMonitoringIfStarted();
    void microphoneChosen();
    void reset();

    RecordingServices s_;
    MeterLevel level_;
    bool didStartMonitoring_ = false;
    QTimer timer_;
    QElapsedTimer pulse_;
    QWidget* warning_;
    QWidget* bar_;
};

class AudioCard : public SettingsCard {
    Q_OBJECT
public:
    explicit AudioCard(const RecordingServices& services, QWidget* parent = nullptr);

    SettingsToggle* systemAudioToggle() const { return systemAudio_; }
    SettingsToggle* microphoneToggle() const { return microphone_; }
    ui::kit::SelectionChipGroup* codecChips() const { return codec_; }
    DevicePicker* devicePicker() const { return device_; }
    MicLevelMeter* meter() const { return meter_; }
    SpeechRecognitionSettingsView* speechSettings() const { return speech_; }
    // The device row, the codec row and the meter: shown only while the microphone is on.
    QWidget* microphoneDetails() const { return details_; }

private:
    QWidget* makeDeviceRow();
    void rebuildDetails();
    void refreshCodec();
    RecordingServices s_;
    SettingsToggle* systemAudio_;
    SettingsToggle* microphone_;
    QWidget* detailsSlot_;
    QWidget* details_ = nullptr;
    ui::kit::SelectionChipGroup* codec_ = nullptr;
    DevicePicker* device_ = nullptr;
    MicLevelMeter* meter_ = nullptr;
    SpeechRecognitionSettingsView* speech_ = nullptr;
};

class RecordingSection : public QWidget {
    Q_OBJECT
public:
    explicit RecordingSection(RecordingServices services, QWidget* parent = nullptr);

    VideoQualityCard* videoQualityCard() const { return video_; }
    AudioCard* audioCard() const { return audio_; }
    CameraCard* cameraCard() const { return camera_; }

private:
    RecordingServices s_;
    CameraCard* camera_;
    VideoQualityCard* video_;
    AudioCard* audio_;
};

} // namespace zavoro::ui::settings
