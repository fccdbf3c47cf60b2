#pragma once
// The teleprompter's one state: the loaded script, the segment being read, visibility,
// the demo playback flag, and following the reader's voice (the speech tracker's live
// recognition matched against the script by the speech matcher). GUI thread only; the
// matcher runs on a worker thread of its own, one call at a time, and only the newest
// call's result is applied. Files are read and parsed on a worker thread.

#include "core/Expected.h"
#include "core/Scheduler.h"
#include "speech/TeleprompterScript.h"
#include "speech/TeleprompterSpeechMatcher.h"
#include "speech/TeleprompterSpeechTracker.h"

#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::speech {

struct TeleprompterSettings {
    bool autoScrollEnabled = true;
    double fontSize = 32;
    double backgroundOpacity = 0.85;
    double scrollSpeed = 1.0;
};

// The four display settings; views re-read them on the store's change signals.
TeleprompterSettings readTeleprompterSettings(const services::AppSettingsStore& settings);

class TeleprompterService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* speechRecognitionEnabledKey = "TeleprompterSpeechRecognitionEnabled";
    static constexpr int maxRestartAttempts = 8;

    // Reads the speech-following switch from `defaults` (writing true when absent).
    TeleprompterService(services::AppSettingsStore& settings, core::UserDefaults& defaults,
                        std::unique_ptr<TeleprompterSpeechTracker> tracker, core::Scheduler& scheduler,
                        QObject* parent = nullptr);
    ~TeleprompterService() override;

    const std::optional<TeleprompterScript>& currentScript() const { return script_; }
    bool isVisible() const { return visible_; }
    void setVisible(bool visible);
    int currentSegmentIndex() const { return segmentIndex_; }
    // Whether the last change of the segment asked the views to animate it.
    bool isSegmentChangeAnimated() const { return animated_; }
    bool isDemoModePlaying() const { return demoPlaying_; }
    void setDemoModePlaying(bool playing);
    bool isSpeechRecognitionEnabled() const { return recognitionEnabled_; }
    bool isSpeechTrackingActive() const { return trackingActive_; }
    QString lastRecognizedSpeech() const { return lastSpeech_; }
    int speechMatchedCharacterCount() const { return matchedCount_; }
    double speechCurrentSegmentProgress() const { return segmentProgress_; }
    const std::vector<int>& segmentCharacterStartOffsets() const { return offsets_; }
    int speechRestartAttempts() const { return restartAttempts_; }
    // Matcher calls whose answers have not arrived yet.
    int pendingSpeechMatches() const { return pendingMatches_; }

    // Reads the file off the GUI thread and makes it the current script; `done` gets the
    // script or what failed (the state is then untouched).
    void importScript(const QString& path,
                      std::function<void(core::Expected<TeleprompterScript, ScriptFailure>)> done);
    void clearScript();
    void goToSegment(int index, bool animated);
    // The views' own scrolling moves the reader's place: the segment and the progress in it
    // are stored as given (no animation, no new matching).
    void setCurrentSegmentIndex(int index) { setSegmentIndex(index, false); }
    void setSpeechCurrentSegmentProgress(double progress) { setProgress(matchedCount_, progress); }
    void resetPlayback();
    void updateSpeechTracking(bool isRecording, bool isPaused);
    void setSpeechRecognitionEnabled(bool enabled);
    void requestPermissions(std::function<void()> done = {});

signals:
    void currentScriptChanged();
    void isVisibleChanged();
    void currentSegmentIndexChanged();
    void isDemoModePlayingChanged();
    void isSpeechRecognitionEnabledChanged();
    void isSpeechTrackingActiveChanged();
    void lastRecognizedSpeechChanged();
    void speechMatchedCharacterCountChanged();
    void speechCurrentSegmentProgressChanged();
    void segmentCharacterStartOffsetsChanged();

private:
    void applyImportedScript(TeleprompterScript script);
    void startSpeechTracking();
    void stopSpeechTracking();
    void scheduleSpeechRestart();
    void processRecognizedSpeech(const QString& text);
    void refreshSpeechProgress();
    void rebuildSpeechMatcher(const std::vector<ScriptSegment>& segments, int startIndex);
    void applySpeechMatch(const SpeechMatchProgress& result, bool isRecognitionResult);
    void runMatcher(std::function<SpeechMatchProgress(TeleprompterSpeechMatcher&)> work,
                    bool isRecognitionResult);
    void setSegmentIndex(int index, bool animated);
    void setLastSpeech(const QString& text);
    void setProgress(int matched, double progress);
    void setTrackingActive(bool active);

    services::AppSettingsStore& settings_;
    core::UserDefaults& defaults_;
    std::unique_ptr<TeleprompterSpeechTracker> tracker_;
    core::Scheduler& scheduler_;

    std::optional<TeleprompterScript> script_;
    bool visible_ = false;
    int segmentIndex_ = 0;
    bool animated_ = false;
    bool demoPlaying_ = false;
    bool recognitionEnabled_ = true;
    bool trackingActive_ = false;
    QString lastSpeech_;
    int matchedCount_ = 0;
    double segmentProgress_ = 0;
    std::vector<int> offsets_;

    std::shared_ptr<TeleprompterSpeechMatcher> matcher_;
    quint64 processingSequence_ = 0; // never reset: a stamp is never reused
    quint64 trackingTask_ = 0;       // the running start's id, 0 when none
    quint64 restartTask_ = 0;        // the scheduled restart's id, 0 when none
    quint64 nextTaskId_ = 0;
    int restartAttempts_ = 0;
    int pendingMatches_ = 0;
    bool trackingRequested_ = false;
    bool lastContextIsRecording_ = false;
    bool lastContextIsPaused_ = true;
    QThreadPool matcherThread_;
    QThreadPool files_;
};

} // namespace zavoro::speech
