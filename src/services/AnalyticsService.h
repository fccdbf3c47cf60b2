#pragma once
// The only way usage events leave the application. Every event is checked against the
// user's "collectUsageData" switch at the moment it is sent (no cached copy), and its
// parameters are built only once the switch has let it pass. Error texts are stripped of
// file paths, addresses, quoted user text and secrets, then cut to 100 characters, before
// they reach the sink.
//
// The application makes one service on the GUI thread, over the sink of its choice, and
// hands it to the recording coordinator, the editor and the export panel.

#include "core/ChoiceTypes.h"
#include "services/AnalyticsSink.h"

#include <QString>

#include <functional>

namespace zavoro::services {

class AnalyticsService {
public:
    // `gate` answers whether the user allows usage data (the application's is
    // AppSettingsStore::isAnalyticsEnabled()).
    AnalyticsService(AnalyticsSink& sink, std::function<bool()> gate);

    // The launch sequence: set collection from the gate, then send "app_launched".
    void startUp();
    void setCollectionEnabled(bool enabled);
    // Sends the event when the gate is on; drops it otherwise. An "error" text parameter is
    // cleaned as errorText() does.
    void logEvent(const QString& name, std::optional<AnalyticsParameters> parameters = std::nullopt);

    enum class RecordingKind { display, window, area };
    enum class AspectRatio { landscape16x9, portrait9x16, square1x1, classic4x3 };
    enum class Enhancement {
        audioFadeIn,
        audioFadeOut,
        stabilization,
        denoise,
        autoEnhance,
        lensCorrection,
        sharpen
    };
    enum class ClipKind { text, subtitle, blur };
    enum class ExportQuality { p720, p1080, k4 };

    void appLaunched();
    void recordingStarted(RecordingKind kind);
    void recordingFailed(const QString& errorDescription);
    void recordingStopped(double durationSeconds);
    void projectCreated();
    void projectOpened();
    void panelOpened(const QString& panel);
    void aspectRatioChanged(AspectRatio ratio);
    void enhancementToggled(Enhancement type, bool enabled);
    void transcriptionStarted();
    void transcriptionCompleted(qint64 segmentCount);
    void transcriptionFailed();
    void clipAdded(ClipKind kind);
    void clipDeleted();
    void clipSplit();
    void transitionApplied(const QString& transitionType);
    void exportStarted(core::VideoFormat format, ExportQuality quality);
    void exportCompleted(double durationSeconds, qint64 fileSizeBytes);
    void exportFailed(const QString& errorDescription);

    // An error description as it may leave the machine: paths, addresses, quoted text and
    // secret values replaced by placeholders, then its first 100 characters as the user
    // sees them.
    static QString errorText(const QString& description);
    // Whole seconds, the fraction dropped; 0 for a value that is not a number, and the
    // nearest end of the 64-bit range for one outside it.
    static qint64 wholeSeconds(double seconds);

private:
    void send(const QString& name, const std::function<AnalyticsParameters()>& build);

    AnalyticsSink& sink_;
    std::function<bool()> gate_;
};

} // namespace zavoro::services
