#pragma once
// The user's preferences: 42 settings for recording, the camera, audio, the editor
// preview, transcription, the teleprompter, analytics, the menu-bar item, updates and
// launch at login.
//
// Creating the store reads every setting once from the preferences file, falling back to
// a fixed default when a key is absent or holds another type; loading notifies nobody and
// runs no side effect. Every assignment stores the value and writes it back at once. A
// value different from the held one emits the property's NOTIFY signal; an equal one is
// written again without notifying. Each key is the property's name, except `cameraShape`,
// kept under "cameraAspectRatio". Text settings keep raw values of the choice types exactly
// as read or assigned; readers parse them with fromRaw() and choose their own fallback.
//
// Three settings act on the system when assigned (launch at login, the menu-bar item,
// analytics collection): the store hands them to the PreferenceSideEffects it was given.
// When one of those fails, the store keeps the value that really holds, writes it back,
// emits the NOTIFY signal (so bound views show it) and sideEffectFailed().
//
// The application makes one store on the GUI thread, on UserDefaults::standard() — the
// same file the camera bubble and the editor read their shared keys from — and hands it
// to what needs it. Keys changed behind the store's back after creation are not seen.

#include "core/ChoiceTypes.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::services {

// Preference keys that other components read or write directly in the same file.
namespace preference_keys {
inline constexpr const char* cameraAspectRatio = "cameraAspectRatio";
inline constexpr const char* cameraScale = "cameraScale";
inline constexpr const char* cameraPosition = "cameraPosition";
inline constexpr const char* cameraRadius = "cameraRadius";
inline constexpr const char* previewFPS = "previewFPS";
inline constexpr const char* collectUsageData = "collectUsageData";
inline constexpr const char* recordingEncoderPace = "recordingEncoderPace";
} // namespace preference_keys

// What a failed side effect leaves behind: the value that really holds and what failed.
struct SideEffectFailure {
    bool actualValue = false;
    QString message;
};

// The actions behind launchAtLogin, showInMenuBar and collectUsageData. Each runs after
// the value is stored and written, on every assignment (also of an equal value).
class PreferenceSideEffects {
public:
    virtual ~PreferenceSideEffects() = default;
    virtual std::optional<SideEffectFailure> launchAtLoginAssigned(bool enabled) = 0;
    virtual std::optional<SideEffectFailure> showInMenuBarAssigned(bool visible) = 0;
    virtual void collectUsageDataAssigned(bool enabled) = 0;
};

class AppSettingsStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool showInMenuBar READ showInMenuBar WRITE setShowInMenuBar NOTIFY showInMenuBarChanged)
    Q_PROPERTY(bool autoUpdate READ autoUpdate WRITE setAutoUpdate NOTIFY autoUpdateChanged)
    Q_PROPERTY(qint64 recordingCountdown READ recordingCountdown WRITE setRecordingCountdown NOTIFY
                   recordingCountdownChanged)
    Q_PROPERTY(bool useGraphicsAcceleration READ useGraphicsAcceleration WRITE setUseGraphicsAcceleration
                   NOTIFY useGraphicsAccelerationChanged)
    Q_PROPERTY(bool showTimelineThumbnails READ showTimelineThumbnails WRITE setShowTimelineThumbnails NOTIFY
                   showTimelineThumbnailsChanged)
    Q_PROPERTY(
        QString recordingFormat READ recordingFormat WRITE setRecordingFormat NOTIFY recordingFormatChanged)
    Q_PROPERTY(
        QString recordingCodec READ recordingCodec WRITE setRecordingCodec NOTIFY recordingCodecChanged)
    Q_PROPERTY(QString recordingBitrate READ recordingBitrate WRITE setRecordingBitrate NOTIFY
                   recordingBitrateChanged)
    Q_PROPERTY(qint64 frameRate READ frameRate WRITE setFrameRate NOTIFY frameRateChanged)
    Q_PROPERTY(bool showCursor READ showCursor WRITE setShowCursor NOTIFY showCursorChanged)
    Q_PROPERTY(
        bool magicZoomEnabled READ magicZoomEnabled WRITE setMagicZoomEnabled NOTIFY magicZoomEnabledChanged)
    Q_PROPERTY(
        bool isCameraDisabled READ isCameraDisabled WRITE setIsCameraDisabled NOTIFY isCameraDisabledChanged)
    Q_PROPERTY(bool isCameraPreviewHidden READ isCameraPreviewHidden WRITE setIsCameraPreviewHidden NOTIFY
                   isCameraPreviewHiddenChanged)
    Q_PROPERTY(qint64 cameraPosition READ cameraPosition WRITE setCameraPosition NOTIFY cameraPositionChanged)
    Q_PROPERTY(QString cameraShape READ cameraShape WRITE setCameraShape NOTIFY cameraShapeChanged)
    Q_PROPERTY(double cameraScale READ cameraScale WRITE setCameraScale NOTIFY cameraScaleChanged)
    Q_PROPERTY(double cameraRadius READ cameraRadius WRITE setCameraRadius NOTIFY cameraRadiusChanged)
    Q_PROPERTY(qint64 cameraBitrate READ cameraBitrate WRITE setCameraBitrate NOTIFY cameraBitrateChanged)
    Q_PROPERTY(QString cameraResolution READ cameraResolution WRITE setCameraResolution NOTIFY
                   cameraResolutionChanged)
    Q_PROPERTY(bool cameraMirror READ cameraMirror WRITE setCameraMirror NOTIFY cameraMirrorChanged)
    Q_PROPERTY(bool recordSystemAudio READ recordSystemAudio WRITE setRecordSystemAudio NOTIFY
                   recordSystemAudioChanged)
    Q_PROPERTY(bool micEnabled READ micEnabled WRITE setMicEnabled NOTIFY micEnabledChanged)
    Q_PROPERTY(bool micAnimationEnabled READ micAnimationEnabled WRITE setMicAnimationEnabled NOTIFY
                   micAnimationEnabledChanged)
    Q_PROPERTY(double micBoost READ micBoost WRITE setMicBoost NOTIFY micBoostChanged)
    Q_PROPERTY(qint64 audioBitrate READ audioBitrate WRITE setAudioBitrate NOTIFY audioBitrateChanged)
    Q_PROPERTY(QString audioCodec READ audioCodec WRITE setAudioCodec NOTIFY audioCodecChanged)
    Q_PROPERTY(QString speechRecognitionLanguage READ speechRecognitionLanguage WRITE
                   setSpeechRecognitionLanguage NOTIFY speechRecognitionLanguageChanged)
    Q_PROPERTY(QString whisperModel READ whisperModel WRITE setWhisperModel NOTIFY whisperModelChanged)
    Q_PROPERTY(
        bool collectUsageData READ collectUsageData WRITE setCollectUsageData NOTIFY collectUsageDataChanged)
    Q_PROPERTY(bool crashReports READ crashReports WRITE setCrashReports NOTIFY crashReportsChanged)
    Q_PROPERTY(bool hideDock READ hideDock WRITE setHideDock NOTIFY hideDockChanged)
    Q_PROPERTY(
        bool hideDesktopIcons READ hideDesktopIcons WRITE setHideDesktopIcons NOTIFY hideDesktopIconsChanged)
    Q_PROPERTY(QString recordingColorMode READ recordingColorMode WRITE setRecordingColorMode NOTIFY
                   recordingColorModeChanged)
    Q_PROPERTY(qint64 previewFPS READ previewFPS WRITE setPreviewFPS NOTIFY previewFPSChanged)
    Q_PROPERTY(QString previewResolution READ previewResolution WRITE setPreviewResolution NOTIFY
                   previewResolutionChanged)
    Q_PROPERTY(double teleprompterFontSize READ teleprompterFontSize WRITE setTeleprompterFontSize NOTIFY
                   teleprompterFontSizeChanged)
    Q_PROPERTY(double teleprompterBackgroundOpacity READ teleprompterBackgroundOpacity WRITE
                   setTeleprompterBackgroundOpacity NOTIFY teleprompterBackgroundOpacityChanged)
    Q_PROPERTY(double teleprompterScrollSpeed READ teleprompterScrollSpeed WRITE setTeleprompterScrollSpeed
                   NOTIFY teleprompterScrollSpeedChanged)
    Q_PROPERTY(bool teleprompterAutoScrollEnabled READ teleprompterAutoScrollEnabled WRITE
                   setTeleprompterAutoScrollEnabled NOTIFY teleprompterAutoScrollEnabledChanged)

public:
    // Reads every setting from `defaults` (migrating an old camera bit rate, the only write
    // made here). `defaults` must outlive the store.
    explicit AppSettingsStore(core::UserDefaults& defaults, QObject* parent = nullptr);

    // Installs the side effects of the three acting settings; none means store-only.
    void setSideEffects(PreferenceSideEffects* effects) { effects_ = effects; }

    // What the recording's live encoder made on this machine, kept beside the settings so a
    // recording chooses its rate before its first picture: pictures a second under the
    // encoder's `name` (ScreenRecorderService::encoderPaceName()), measured on `cores` CPUs.
    // None when not measured, or measured on another number of CPUs (every measurement is
    // dropped then). Read from the preferences at every call; no signal.
    std::optional<double> recordingEncoderPace(const QString& name, int cores) const;
    // `at`: when it was measured, kept beside it and given back by
    // recordingEncoderPaceMeasuredAt() (none for a figure kept without one).
    void setRecordingEncoderPace(const QString& name, int cores, double picturesPerSecond,
                                 const QDateTime& at = QDateTime::currentDateTimeUtc());
    std::optional<QDateTime> recordingEncoderPaceMeasuredAt(const QString& name, int cores) const;

    // The analytics gate, read straight from the store's preferences at every call:
    // "collectUsageData" when it holds a Boolean, true otherwise. Safe from any thread.
    bool isAnalyticsEnabled() const;

    bool launchAtLogin() const { return launchAtLogin_; }
    void setLaunchAtLogin(bool value);
    bool showInMenuBar() const { return showInMenuBar_; }
    void setShowInMenuBar(bool value);
    bool autoUpdate() const { return autoUpdate_; }
    void setAutoUpdate(bool value);
    qint64 recordingCountdown() const { return recordingCountdown_; }
    void setRecordingCountdown(qint64 value);
    bool useGraphicsAcceleration() const { return useGraphicsAcceleration_; }
    void setUseGraphicsAcceleration(bool value);
    bool showTimelineThumbnails() const { return showTimelineThumbnails_; }
    void setShowTimelineThumbnails(bool value);
    QString recordingFormat() const { return recordingFormat_; }
    void setRecordingFormat(const QString& value);
    QString recordingCodec() const { return recordingCodec_; }
    void setRecordingCodec(const QString& value);
    QString recordingBitrate() const { return recordingBitrate_; }
    void setRecordingBitrate(const QString& value);
    qint64 frameRate() const { return frameRate_; }
    void setFrameRate(qint64 value);
    bool showCursor() const { return showCursor_; }
    void setShowCursor(bool value);
    bool magicZoomEnabled() const { return magicZoomEnabled_; }
    void setMagicZoomEnabled(bool value);
    bool isCameraDisabled() const { return isCameraDisabled_; }
    void setIsCameraDisabled(bool value);
    bool isCameraPreviewHidden() const { return isCameraPreviewHidden_; }
    void setIsCameraPreviewHidden(bool value);
    qint64 cameraPosition() const { return cameraPosition_; }
    void setCameraPosition(qint64 value);
    QString cameraShape() const { return cameraShape_; }
    void setCameraShape(const QString& value);
    double cameraScale() const { return cameraScale_; }
    void setCameraScale(double value);
    double cameraRadius() const { return cameraRadius_; }
    void setCameraRadius(double value);
    qint64 cameraBitrate() const { return cameraBitrate_; }
    void setCameraBitrate(qint64 value);
    QString cameraResolution() const { return cameraResolution_; }
    void setCameraResolution(const QString& value);
    bool cameraMirror() const { return cameraMirror_; }
    void setCameraMirror(bool value);
    bool recordSystemAudio() const { return recordSystemAudio_; }
    void setRecordSystemAudio(bool value);
    bool micEnabled() const { return micEnabled_; }
    void setMicEnabled(bool value);
    bool micAnimationEnabled() const { return micAnimationEnabled_; }
    void setMicAnimationEnabled(bool value);
    double micBoost() const { return micBoost_; }
    void setMicBoost(double value);
    qint64 audioBitrate() const { return audioBitrate_; }
    void setAudioBitrate(qint64 value);
    QString audioCodec() const { return audioCodec_; }
    void setAudioCodec(const QString& value);
    QString speechRecognitionLanguage() const { return speechRecognitionLanguage_; }
    void setSpeechRecognitionLanguage(const QString& value);
    QString whisperModel() const { return whisperModel_; }
    void setWhisperModel(const QString& value);
    bool collectUsageData() const { return collectUsageData_; }
    void setCollectUsageData(bool value);
    bool crashReports() const { return crashReports_; }
    void setCrashReports(bool value);
    bool hideDock() const { return hideDock_; }
    void setHideDock(bool value);
    bool hideDesktopIcons() const { return hideDesktopIcons_; }
    void setHideDesktopIcons(bool value);
    QString recordingColorMode() const { return recordingColorMode_; }
    void setRecordingColorMode(const QString& value);
    qint64 previewFPS() const { return previewFPS_; }
    void setPreviewFPS(qint64 value);
    QString previewResolution() const { return previewResolution_; }
    void setPreviewResolution(const QString& value);
    double teleprompterFontSize() const { return teleprompterFontSize_; }
    void setTeleprompterFontSize(double value);
    double teleprompterBackgroundOpacity() const { return teleprompterBackgroundOpacity_; }
    void setTeleprompterBackgroundOpacity(double value);
    double teleprompterScrollSpeed() const { return teleprompterScrollSpeed_; }
    void setTeleprompterScrollSpeed(double value);
    bool teleprompterAutoScrollEnabled() const { return teleprompterAutoScrollEnabled_; }
    void setTeleprompterAutoScrollEnabled(bool value);

    // The one zoom style; assigning it always writes its raw value and never notifies.
    core::ZoomMode zoomMode() const { return core::ZoomMode::magic; }
    void setZoomMode(core::ZoomMode value);

    // A speech-model file chosen by the user; none removes the key.
    std::optional<QString> whisperModelPath() const { return whisperModelPath_; }
    void setWhisperModelPath(const std::optional<QString>& value);

signals:
    void launchAtLoginChanged();
    void showInMenuBarChanged();
    void autoUpdateChanged();
    void recordingCountdownChanged();
    void useGraphicsAccelerationChanged();
    void showTimelineThumbnailsChanged();
    void recordingFormatChanged();
    void recordingCodecChanged();
    void recordingBitrateChanged();
    void frameRateChanged();
    void showCursorChanged();
    void magicZoomEnabledChanged();
    void isCameraDisabledChanged();
    void isCameraPreviewHiddenChanged();
    void cameraPositionChanged();
    void cameraShapeChanged();
    void cameraScaleChanged();
    void cameraRadiusChanged();
    void cameraBitrateChanged();
    void cameraResolutionChanged();
    void cameraMirrorChanged();
    void recordSystemAudioChanged();
    void micEnabledChanged();
    void micAnimationEnabledChanged();
    void micBoostChanged();
    void audioBitrateChanged();
    void audioCodecChanged();
    void speechRecognitionLanguageChanged();
    void whisperModelChanged();
    void collectUsageDataChanged();
    void crashReportsChanged();
    void hideDockChanged();
    void hideDesktopIconsChanged();
    void recordingColorModeChanged();
    void previewFPSChanged();
    void previewResolutionChanged();
    void teleprompterFontSizeChanged();
    void teleprompterBackgroundOpacityChanged();
    void teleprompterScrollSpeedChanged();
    void teleprompterAutoScrollEnabledChanged();
    void whisperModelPathChanged();
    // A side effect of `preference` failed; `message` says what failed, for the user.
    void sideEffectFailed(const QString& preference, const QString& message);

private:
    template <class T>
    void assign(T& field, const T& value, const char* key, void (AppSettingsStore::*changed)());
    void assignActing(bool& field, bool value, const char* key, void (AppSettingsStore::*changed)(),
                      std::optional<SideEffectFailure> (PreferenceSideEffects::*effect)(bool));
    void load();

    core::UserDefaults& defaults_;
    PreferenceSideEffects* effects_ = nullptr;

    bool launchAtLogin_ = false;
    bool showInMenuBar_ = true;
    bool autoUpdate_ = true;
    qint64 recordingCountdown_ = 3;
    bool useGraphicsAcceleration_ = true;
    bool showTimelineThumbnails_ = true;
    QString recordingFormat_ = QStringLiteral("mov");
    QString recordingCodec_ = QStringLiteral("h265");
    QString recordingBitrate_ = QStringLiteral("ultra");
    qint64 frameRate_ = 60;
    bool showCursor_ = true;
    bool magicZoomEnabled_ = false;
    bool isCameraDisabled_ = true;
    bool isCameraPreviewHidden_ = true;
    qint64 cameraPosition_ = 3;
    QString cameraShape_ = QStringLiteral("square");
    double cameraScale_ = 1.0;
    double cameraRadius_ = 30.0;
    qint64 cameraBitrate_ = 12'000'000;
    QString cameraResolution_ = QStringLiteral("1080p");
    bool cameraMirror_ = true;
    bool recordSystemAudio_ = false;
    bool micEnabled_ = false;
    bool micAnimationEnabled_ = true;
    double micBoost_ = 0.0;
    qint64 audioBitrate_ = 256'000;
    QString audioCodec_ = QStringLiteral("aac");
    QString speechRecognitionLanguage_ = QStringLiteral("en-US");
    QString whisperModel_ = QStringLiteral("base");
    bool collectUsageData_ = true;
    bool crashReports_ = true;
    bool hideDock_ = false;
    bool hideDesktopIcons_ = false;
    QString recordingColorMode_ = QStringLiteral("sdr");
    qint64 previewFPS_ = 30;
    QString previewResolution_ = QStringLiteral("480p");
    double teleprompterFontSize_ = 32.0;
    double teleprompterBackgroundOpacity_ = 0.85;
    double teleprompterScrollSpeed_ = 1.0;
    bool teleprompterAutoScrollEnabled_ = true;
    std::optional<QString> whisperModelPath_;
};

} // namespace zavoro::services
