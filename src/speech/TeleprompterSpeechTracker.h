#pragma once
// Listens to the microphone while the user reads a teleprompter script: a live recogniser
// primed with the script's words hands on the most recent stretch of each partial result,
// and a second callback reports when recognition stopped on its own (an error, or the
// input going away), so that the owner can restart it. GUI thread only.

#include "speech/LiveSpeechRecognizer.h"
#include "speech/TeleprompterScript.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zavoro::services {
class PermissionService;
} // namespace zavoro::services

namespace zavoro::speech {

// Each asks once and answers on the GUI thread whether access is granted.
struct SpeechPermissions {
    std::function<void(std::function<void(bool)>)> microphone;
    std::function<void(std::function<void(bool)>)> speech;

    // The microphone through the permission service; speech recognition runs locally and
    // needs no authorisation. `service` must outlive the permissions.
    static SpeechPermissions from(services::PermissionService& service);
};

class TeleprompterSpeechTracker : public QObject {
    Q_OBJECT
public:
    TeleprompterSpeechTracker(LiveRecognizerFactory recognizers, SpeechPermissions permissions,
                              QObject* parent = nullptr);
    ~TeleprompterSpeechTracker() override;

    // Ends any earlier run, asks for both permissions, makes the recogniser for the
    // locale and starts it; `done` says whether recognition is running. A stop() while
    // the start waits for an answer makes the start report false.
    void start(const QString& localeId, const std::vector<ScriptSegment>& segments,
               std::function<void(QString)> onResult, std::function<void()> onStop,
               std::function<void(bool)> done);
    void stop();
    bool isRunning() const { return recognizer_ != nullptr; }

    void requestMicrophonePermission(std::function<void(bool)> done) const;
    void requestSpeechPermission(std::function<void(bool)> done) const;

    // The recogniser's result handler.
    void handleRecognitionResult(const std::optional<LiveResult>& result,
                                 const std::optional<QString>& error);

    // Up to 12 words of 3 or more letters of each segment and every pair of neighbouring
    // such words, without repeats, at most 180 in all.
    static QStringList makeContextualStrings(const std::vector<ScriptSegment>& segments,
                                             const QString& localeId);

private:
    LiveRecognizerFactory recognizers_;
    SpeechPermissions permissions_;
    std::unique_ptr<LiveSpeechRecognizer> recognizer_;
    std::function<void(QString)> onResult_;
    std::function<void()> onStop_;
    bool isStopping_ = false;
    quint64 generation_ = 0; // advanced by every start and stop
};

} // namespace zavoro::speech
