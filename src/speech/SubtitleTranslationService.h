#pragma once
// Translated subtitles for a recording in one call: the recording is transcribed, the
// transcript written as an SRT file in the private temporary folder, uploaded with the
// target language to the web API's subtitle endpoint on behalf of the signed-in user,
// and the translated SRT text of the reply is returned together with its cues.
//
// The request goes out only over HTTPS (plain HTTP only to this machine), carries the
// session's bearer token (never logged), follows no redirect, and the reply is read up to
// a size limit. Temporary files (the SRT file, audio extracted from a video) are removed
// on every path. Lives on the GUI thread; progress and the answer arrive there.

#include "core/Expected.h"
#include "speech/SubtitleTranslation.h"
#include "timeline/SrtText.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zavoro::services {
class AuthService;
} // namespace zavoro::services

namespace zavoro::speech {

class TranscriptionService;

// The signed-in session's access token, or none while nobody is signed in. The sign-in
// service provides it; it is asked once per translation, before any work.
using AccessTokenProvider = std::function<std::optional<QString>()>;

// The access token of the sign-in service's current session; `auth` must outlive it.
AccessTokenProvider accessTokenOf(const services::AuthService& auth);

struct TranslatedSubtitles {
    QString srt;                          // the translated SRT document as the service sent it
    std::vector<timeline::srt::Cue> cues; // its cues, read defensively
};

using TranslationResult = core::Expected<TranslatedSubtitles, TranslationFailure>;

class SubtitleTranslationService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maxFileSize = 4 * 1024 * 1024; // the largest SRT file uploaded
    static constexpr qint64 maxReplySize = 16 * 1024 * 1024;
    static constexpr int maxCues = 20000;

    // `apiBaseUrl` is the web API's base address (the configuration's API_BASE_URL).
    SubtitleTranslationService(TranscriptionService& transcription, AccessTokenProvider token,
                               QString apiBaseUrl, QObject* parent = nullptr);
    ~SubtitleTranslationService() override;

    // `audioPath` is an audio file (m4a, mp3, wav, any case) or a video whose sound is
    // extracted first. `progress` sees 0.1 … 1.0; `done` is called once.
    void translate(const QString& audioPath, SubtitleLanguage targetLanguage,
                   std::function<void(double)> progress, std::function<void(TranslationResult)> done);

    // The multipart body of the upload, as sent.
    static QByteArray multipartBody(const QString& boundary, SubtitleLanguage language,
                                    const QString& fileName, const QByteArray& content);
    // Reads a 2xx reply; snake_case keys and camelCase keys are both accepted.
    static core::Expected<QString, TranslationFailure> decodeReply(const QByteArray& body);

private:
    struct Call;
    void transcribeToSrt(std::shared_ptr<Call> call);
    void upload(std::shared_ptr<Call> call);
    void answer(std::shared_ptr<Call> call, int status, const QByteArray& body,
                const QString& transportError);

    TranscriptionService& transcription_;
    AccessTokenProvider token_;
    QString apiBaseUrl_;
    QNetworkAccessManager* network_ = nullptr;
    std::vector<std::weak_ptr<Call>> calls_; // their files go with the service
};

} // namespace zavoro::speech
