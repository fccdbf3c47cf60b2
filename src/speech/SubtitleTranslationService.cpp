/*
 * Translates the speech of a recording into subtitles in another language. translate() checks for
 * a token, transcribeToSrt() extracts the audio if needed, transcribes it and writes a temporary
 * SRT file, upload() posts that file, and answer() turns the reply into cues. The steps are
 * asynchronous and share one Call, kept alive by the callbacks that hold it. Each path that gives
 * up ends in Call::finish(), which deletes the temporary files and reports the result.
 */
#include "speech/SubtitleTranslationService.h"

#include "core/Files.h"
#include "core/JsonCoding.h"
#include "services/AuthService.h"
#include "services/SecureAddress.h"
#include "speech/TranscriptionService.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUuid>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zavoro::speech {

// The state of one translation. The pending callbacks own it and the service keeps only a weak
// reference, so it goes away once no step is waiting.
struct SubtitleTranslationService::Call {
    QString audioPath;
    SubtitleLanguage language = SubtitleLanguage::english;
    QString token;
    std::function<void(double)> progress;
    std::function<void(TranslationResult)> done;
    QString extractedPath; // audio extracted from a video, removed after transcription
    QString srtPath;       // the transcript, removed on every path
    bool finished = false;

    // Empty paths stand for files that were not made or are already gone.
    void removeFiles() {
        if (!extractedPath.isEmpty()) QFile::remove(extractedPath);
        if (!srtPath.isEmpty()) QFile::remove(srtPath);
    }
    void report(double value) const {
        if (progress) progress(value);
    }
    void finish(TranslationResult result) {
        // `done` runs at most once, however many steps try to end the call. The files are removed
        // before it runs, so it must not expect them.
        if (finished) return;
        finished = true;
        removeFiles();
        done(std::move(result));
    }
};

namespace {

TranslationResult failure(SubtitleTranslationError kind, QString payload = {}) {
    return core::unexpected(TranslationFailure::of(kind, std::move(payload)));
}

bool isAudioFile(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    return ext == QLatin1String("m4a") || ext == QLatin1String("mp3") || ext == QLatin1String("wav");
}

// "translated_content" reads as "translatedContent"; a key without underscores as it is.
std::string camelCase(const std::string& key) {
    if (key.find('_') == std::string::npos) return key;
    std::string out;
    bool upper = false;
    for (char c : key) {
        if (c == '_') {
            // An underscore raises the next letter, except at the start: "target_language" gives
            // "targetLanguage" and "_id" gives "id".
            upper = !out.empty();
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return out;
}

// Finds a member by its camel-case name in either spelling. Null counts as absent, and the first
// match in the object's key order decides. A container that is no object is an error, not an
// absence.
const nlohmann::json* member(const nlohmann::json& object, const char* camelName) {
    if (!object.is_object()) core::json::fail(camelName, "container is not an object");
    for (auto it = object.begin(); it != object.end(); ++it)
        if (camelCase(it.key()) == camelName) return it->is_null() ? nullptr : &*it;
    return nullptr;
}

const nlohmann::json& requiredMember(const nlohmann::json& object, const char* camelName) {
    const nlohmann::json* v = member(object, camelName);
    // The code relies on core::json::fail() not returning, since the pointer is dereferenced next.
    if (!v) core::json::fail(camelName, "missing");
    return *v;
}

// Absent or null gives none, but a value that is present must still be text.
std::optional<QString> optionalText(const nlohmann::json& object, const char* camelName) {
    const nlohmann::json* v = member(object, camelName);
    if (!v) return std::nullopt;
    return core::json::asQString(*v, camelName);
}

} // namespace

// The provider keeps a reference, so the AuthService must outlive it. It looks at the session on
// each call and so follows sign-in and sign-out.
AccessTokenProvider accessTokenOf(const services::AuthService& auth) {
    return [&auth]() -> std::optional<QString> {
        if (!auth.session()) return std::nullopt;
        return auth.session()->accessToken;
    };
}

SubtitleTranslationService::SubtitleTranslationService(TranscriptionService& transcription,
                                                       AccessTokenProvider token, QString apiBaseUrl,
                                                       QObject* parent)
    : QObject(parent), transcription_(transcription), token_(std::move(token)),
      apiBaseUrl_(std::move(apiBaseUrl)) {}

// Deletes the temporary files of calls still under way without reporting to them. Callbacks
// waiting on the transcription later find the service gone and end their call themselves.
SubtitleTranslationService::~SubtitleTranslationService() {
    for (const auto& weak : calls_)
        if (auto call = weak.lock()) call->removeFiles();
}

void SubtitleTranslationService::translate(const QString& audioPath, SubtitleLanguage targetLanguage,
                                           std::function<void(double)> progress,
                                           std::function<void(TranslationResult)> done) {
    auto call = std::make_shared<Call>();
    call->audioPath = audioPath;
    call->language = targetLanguage;
    call->progress = std::move(progress);
    call->done = std::move(done);
    // Drops entries of finished calls, so the list does not grow with each translation.
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const auto& w) { return w.expired(); }),
                 calls_.end());
    calls_.push_back(call);
    // The token is taken once, here, and used for the upload after the transcription. Without one,
    // `done` runs before translate() returns, so callers must be ready for that.
    const std::optional<QString> token = token_ ? token_() : std::nullopt;
    if (!token || token->isEmpty()) return call->finish(failure(SubtitleTranslationError::notAuthenticated));
    call->token = *token;
    call->report(0.1);
    transcribeToSrt(call);
}

void SubtitleTranslationService::transcribeToSrt(std::shared_ptr<Call> call) {
    if (!transcription_.requestAuthorization())
        return call->finish(failure(SubtitleTranslationError::transcriptionFailed,
                                    QStringLiteral("Speech recognition not authorized")));
    // Maps this stage's share onto 0.1 to 0.5 of the whole: 0.2 reports 0.18 and 0.5 reports 0.3.
    auto stage = [call](double p) { call->report(0.1 + 0.4 * p); };
    stage(0.2);
    // The transcription may answer after the service is destroyed, so the callbacks test this
    // pointer before using the service.
    QPointer<SubtitleTranslationService> self(this);
    auto transcribe = [self, call, stage](const QString& audio) {
        if (!self)
            return call->finish(
                core::unexpected(TranslationFailure::passOn(QStringLiteral("Translation was stopped"))));
        stage(0.5);
        self->transcription_.transcribe(audio, {}, [self, call](SegmentsResult segments) {
            // The extracted audio is not needed once the transcription has answered, whether it
            // succeeded or not. Clearing the path keeps removeFiles() from trying again.
            if (!call->extractedPath.isEmpty()) {
                QFile::remove(call->extractedPath);
                call->extractedPath.clear();
            }
            if (!segments)
                return call->finish(core::unexpected(TranslationFailure::passOn(segments.error().message)));
            if (!self)
                return call->finish(
                    core::unexpected(TranslationFailure::passOn(QStringLiteral("Translation was stopped"))));
            std::vector<timeline::srt::Cue> cues;
            for (const TranscriptionSegment& s : *segments)
                cues.push_back({s.startTime, s.endTime, s.text});
            const QByteArray document = timeline::srt::makeDocument(cues).toUtf8();
            call->report(0.5);

            const auto folder = core::files::privateTempFolder();
            if (!folder)
                return call->finish(core::unexpected(
                    TranslationFailure::passOn(QStringLiteral("No private temporary folder is available"))));
            // The path is stored before the file is written, so finish() also clears up after a
            // failed write.
            call->srtPath = *folder + QStringLiteral("/subtitle_") +
                            core::json::uuidQText(QUuid::createUuid()) + QStringLiteral(".srt");
            if (auto written = core::files::writeAtomically(call->srtPath, document); !written)
                return call->finish(core::unexpected(TranslationFailure::passOn(
                    QStringLiteral("The subtitle file could not be written: %1").arg(written.error()))));
            const QFileInfo info(call->srtPath);
            if (!info.exists()) return call->finish(failure(SubtitleTranslationError::invalidFileType));
            // The limit applies to the transcript, which is the file that gets uploaded, and not
            // to the recording.
            if (info.size() > maxFileSize)
                return call->finish(failure(SubtitleTranslationError::fileTooLarge));
            call->report(0.6);
            self->upload(call);
        });
    };
    // An audio file is used as it is. extractedPath stays empty then, which is what keeps the
    // user's own file from being deleted.
    if (isAudioFile(call->audioPath)) return transcribe(call->audioPath);
    transcription_.extractAudio(
        call->audioPath, [call, transcribe](core::Expected<QString, SpeechFailure> extracted) {
            if (!extracted)
                return call->finish(core::unexpected(TranslationFailure::passOn(extracted.error().message)));
            // Recorded before transcribing, so each later ending removes the extracted file.
            call->extractedPath = *extracted;
            transcribe(*extracted);
        });
}

// Builds a form with two parts, the language name and the file. The file name goes between quotes
// unescaped, so it must hold no quote or line break; upload() passes the generated
// "subtitle_<UUID>.srt".
QByteArray SubtitleTranslationService::multipartBody(const QString& boundary, SubtitleLanguage language,
                                                     const QString& fileName, const QByteArray& content) {
    const QByteArray b = boundary.toUtf8();
    QByteArray body;
    body += "--" + b + "\r\n";
    body += "Content-Disposition: form-data; name=\"target_language\"\r\n\r\n";
    body += subtitle_language::rawValue(language).toUtf8() + "\r\n";
    body += "--" + b + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + fileName.toUtf8() + "\"\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    body += content;
    // This line break belongs to the closing delimiter and not to the file's content.
    body += "\r\n";
    body += "--" + b + "--\r\n";
    return body;
}

void SubtitleTranslationService::upload(std::shared_ptr<Call> call) {
    // Maps onto the last part of the whole: 0.7 reports 0.88 and 0.9 reports 0.96.
    auto stage = [call](double q) { call->report(0.6 + 0.4 * q); };
    const QUrl url(apiBaseUrl_ + QStringLiteral("/api/chat/subtitle"), QUrl::StrictMode);
    // Checked before the request is built, so neither the token nor the transcript is sent to a
    // refused address.
    if (!services::isSecureAddress(url))
        return call->finish(failure(SubtitleTranslationError::networkError,
                                    QStringLiteral("The translation service address must use HTTPS")));
    auto content = core::files::readAll(call->srtPath);
    if (!content)
        return call->finish(core::unexpected(TranslationFailure::passOn(
            QStringLiteral("The subtitle file could not be read: %1").arg(content.error()))));
    // A fresh UUID as boundary will in practice not occur in the transcript, where it would end
    // the part early.
    const QString boundary = core::json::uuidQText(QUuid::createUuid());
    const QByteArray body =
        multipartBody(boundary, call->language, QFileInfo(call->srtPath).fileName(), *content);

    QNetworkRequest request(url);
    // In milliseconds: the request is aborted after a minute in which no bytes move.
    request.setTransferTimeout(60'000);
    // Redirects are not followed, so the token goes to no other address; a 302 reaches answer() as
    // a status of its own.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Authorization", "Bearer " + call->token.toUtf8());
    request.setRawHeader("Content-Type", "multipart/form-data; boundary=" + boundary.toUtf8());
    stage(0.7);
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkReply* reply = network_->post(request, body);
    // Lets the finished handler tell an abort for size from a network failure. It is shared
    // because both lambdas need it.
    auto tooLarge = std::make_shared<bool>(false);
    auto guard = [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // The announced length is tested when headers arrive, and the received amount covers
        // replies that announce none. Nothing is read before the end, so bytesAvailable() is the
        // total so far.
        if ((length.isValid() && length.toLongLong() > maxReplySize) ||
            reply->bytesAvailable() > maxReplySize) {
            *tooLarge = true;
            // abort() emits finished() at once, so the flag has to be set before it.
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, guard);
    connect(reply, &QNetworkReply::readyRead, this, guard);
    connect(reply, &QNetworkReply::finished, this, [this, reply, call, stage, tooLarge] {
        reply->deleteLater();
        if (*tooLarge) return call->finish(failure(SubtitleTranslationError::invalidResponse));
        // Without an HTTP response the attribute is missing and the status becomes 0. Qt also
        // reports an error for 4xx and 5xx replies, which is why answer() looks at the status
        // first.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString transport = reply->error() != QNetworkReply::NoError ? reply->errorString() : QString();
        const QByteArray answerBody = reply->readAll();
        stage(0.9);
        answer(call, status, answerBody, transport);
    });
}

void SubtitleTranslationService::answer(std::shared_ptr<Call> call, int status, const QByteArray& body,
                                        const QString& transportError) {
    // No HTTP response arrived, so the transport's own message is the best explanation there is.
    if (status == 0) {
        if (!transportError.isEmpty())
            return call->finish(core::unexpected(TranslationFailure::passOn(transportError)));
        return call->finish(failure(SubtitleTranslationError::invalidResponse));
    }
    // Tested before the 4xx range, which would report it as an ordinary service error.
    if (status == 401) return call->finish(failure(SubtitleTranslationError::notAuthenticated));
    if (status >= 400 && status <= 499) {
        QString message = QStringLiteral("Bad request");
        // Parsed without exceptions: a body that is not JSON gives a discarded value, fails
        // is_object() and leaves "Bad request" in place.
        const auto parsed =
            nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        if (parsed.is_object() && parsed.contains("message") && parsed["message"].is_string())
            message = QString::fromStdString(parsed["message"].get<std::string>());
        return call->finish(failure(SubtitleTranslationError::apiError, message));
    }
    if (status >= 500 && status <= 599)
        return call->finish(failure(SubtitleTranslationError::apiError, QStringLiteral("Server error")));
    // What is left here is outside 2xx, 4xx and 5xx, such as a redirect: 302 gives "HTTP 302".
    if (status < 200 || status > 299)
        return call->finish(
            failure(SubtitleTranslationError::apiError, QStringLiteral("HTTP %1").arg(status)));
    auto content = decodeReply(body);
    if (!content) return call->finish(core::unexpected(content.error()));
    timeline::srt::ReadResult cues = timeline::srt::read(*content, {maxCues, 4000});
    // A reply over the reader's limits is refused whole, so the user does not get subtitles that
    // stop partway.
    if (cues.truncated) return call->finish(failure(SubtitleTranslationError::invalidResponse));
    // The transcript is gone before full progress is reported, and the cleared path leaves
    // finish() nothing to remove.
    QFile::remove(call->srtPath);
    call->srtPath.clear();
    call->report(1.0);
    call->finish(TranslatedSubtitles{*content, std::move(cues.cues)});
}

// Checks the shape of the whole reply before looking at "success", so a wrongly typed field gives
// decodingError even in a reply that reports a failure.
core::Expected<QString, TranslationFailure> SubtitleTranslationService::decodeReply(const QByteArray& body) {
    auto decodingError = [](const QString& what) {
        return core::unexpected(TranslationFailure::of(SubtitleTranslationError::decodingError, what));
    };
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(body.constData(), body.constData() + body.size());
    } catch (const nlohmann::json::exception&) {
        return decodingError(QStringLiteral("The data is not valid JSON"));
    }
    try {
        const bool success = core::json::asBool(requiredMember(root, "success"), "success");
        optionalText(root, "error"); // read for its type, not used
        const std::optional<QString> message = optionalText(root, "message");
        const nlohmann::json* data = member(root, "data");
        std::optional<QString> translated;
        // Null or absent data is allowed at this point; data that is present must have its three
        // text fields.
        if (data) {
            core::json::asString(requiredMember(*data, "originalFilename"), "originalFilename");
            core::json::asString(requiredMember(*data, "targetLanguage"), "targetLanguage");
            translated =
                core::json::asQString(requiredMember(*data, "translatedContent"), "translatedContent");
            // The usage numbers are not kept, but one that is present and no integer fails the
            // reply.
            if (const nlohmann::json* usage = member(*data, "usage"))
                for (const char* key : {"inputTokens", "outputTokens", "totalTokens"})
                    if (const nlohmann::json* v = member(*usage, key)) core::json::asInt64(*v, key);
        }
        // A false "success" with the message "Busy" becomes apiError with "Busy"; without a
        // message the fallback text is used.
        if (!success)
            return core::unexpected(TranslationFailure::of(
                SubtitleTranslationError::apiError, message.value_or(QStringLiteral("Translation failed"))));
        // Success was reported but no data came with it.
        if (!translated)
            return core::unexpected(TranslationFailure::of(SubtitleTranslationError::invalidResponse));
        return *translated;
    } catch (const core::json::DecodeError& e) {
        return decodingError(
            QStringLiteral("The data could not be read: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace zavoro::speech
