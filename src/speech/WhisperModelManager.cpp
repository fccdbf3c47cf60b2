/*
 * Downloads model files one transfer per model and publishes their state through signals.
 * downloadModel() opens a temporary file and a network reply, held together in a Transfer;
 * received() appends and hashes each chunk, and finished() checks the result and renames it into
 * place. Every failure after the start goes through fail(), which drops the Transfer and with it
 * the temporary file. tasks_ and downloading_ change together, and each reply handler first asks
 * transferOf() whether its reply is still the current one. ensureModelDownloaded() does not listen
 * to the signals but polls this state.
 */
#include "speech/WhisperModelManager.h"

#include "core/JsonCoding.h"
#include "services/SecureAddress.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <memory>

namespace zavoro::speech {

// Owns everything a running download must give back, so erasing its entry from tasks_ is enough to
// stop it. A null `file` or `reply` means that part has already been dealt with.
struct WhisperModelManager::Transfer {
    QObject* owner = nullptr;
    QNetworkReply* reply = nullptr;
    std::unique_ptr<QFile> file; // the hidden temporary file
    QCryptographicHash hash{QCryptographicHash::Sha256};
    qint64 bytes = 0;

    ~Transfer() {
        if (file) {
            file->close();
            file->remove();
        }
        if (reply) {
            // abort() emits finished() at once. Disconnecting the owner first keeps a deliberate
            // stop from coming back into the manager as a failed download.
            QObject::disconnect(reply, nullptr, owner, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
};

WhisperModelManager::WhisperModelManager(QString modelsDirectory, ModelSource source, QObject* parent)
    : QObject(parent), folder_(std::move(modelsDirectory)), source_(std::move(source)) {}

// Defined here because Transfer is complete only in this file. The transfers go with the members,
// before the base class deletes network_, their replies' manager.
WhisperModelManager::~WhisperModelManager() = default;

QString WhisperModelManager::standardModelsDirectory() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Zavoro/Settings");
}

QString WhisperModelManager::modelsDirectory() const {
    QDir().mkpath(folder_); // a failure shows in the file operations that follow
    return folder_;
}

// Asking for a path also creates the models folder, and so does isDownloaded(), which goes through
// here.
QString WhisperModelManager::modelPath(project::WhisperModel model) const {
    return modelsDirectory() + QLatin1Char('/') + project::whisper_model::fileName(model);
}

bool WhisperModelManager::isDownloaded(project::WhisperModel model) const {
    return QFileInfo::exists(modelPath(model));
}

bool WhisperModelManager::isLarge(project::WhisperModel model) {
    return model == project::WhisperModel::medium || model == project::WhisperModel::largeV3 ||
           model == project::WhisperModel::largeV3Turbo;
}

void WhisperModelManager::downloadModel(project::WhisperModel model, DownloadTrigger trigger) {
    if (downloading_.count(model) || isDownloaded(model)) return;
    if (trigger == DownloadTrigger::automatic && isLarge(model)) return;
    // The old error is cleared only once a new attempt really begins; the early returns above
    // leave it in place.
    if (errors_.erase(model)) emit errorsChanged();

    auto transfer = std::make_unique<Transfer>();
    const QUrl url(source_.baseUrl + project::whisper_model::fileName(model), QUrl::StrictMode);
    // The leading dot and the ".partial-<UUID>" ending keep this name different from modelPath(),
    // so isDownloaded() does not mistake an unfinished file for a model.
    const QString temp = modelsDirectory() + QStringLiteral("/.") + project::whisper_model::fileName(model) +
                         QStringLiteral(".partial-") + core::json::uuidQText(QUuid::createUuid());
    transfer->file = std::make_unique<QFile>(temp);
    QString problem;
    if (!services::isSecureAddress(url))
        problem = QStringLiteral("The model address must use HTTPS");
    else if (!transfer->file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        problem = QStringLiteral("The models folder cannot be written");
    if (!problem.isEmpty()) {
        // Dropped without removal: this attempt created no file, so ~Transfer() must not delete
        // whatever has that name.
        transfer->file.reset();
        errors_[model] = problem;
        emit errorsChanged();
        return;
    }

    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(source_.stallTimeoutMs);
    // Each redirect is followed only to an address that passes the same rule as the first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    transfer->owner = this;
    transfer->reply = reply;
    tasks_[model] = std::move(transfer);
    downloading_.insert(model);
    progress_[model] = 0;
    emit downloadingChanged();
    emit downloadProgressChanged();

    connect(reply, &QNetworkReply::redirected, this, [this, model, reply](const QUrl& target) {
        if (!transferOf(model, reply)) return;
        if (services::isSecureAddress(target)) {
            emit reply->redirectAllowed();
            return;
        }
        fail(model, QStringLiteral("The model host redirected to an address that does not use HTTPS"));
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, model, reply] { received(model, reply); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, model, reply](qint64 done, qint64 total) {
        // Ignored without a known length, and once the download's outcome is recorded.
        if (total < 1 || !transferOf(model, reply)) return;
        // A fraction from 0 to 1: 25 of 100 bytes gives 0.25.
        progress_[model] = double(done) / double(total);
        emit downloadProgressChanged();
    });
    connect(reply, &QNetworkReply::finished, this, [this, model, reply] { finished(model, reply); });
}

// Comparing the reply as well as the model matters after a cancel and restart: a late signal of
// the old reply finds the new transfer under the same model and must not touch it.
WhisperModelManager::Transfer* WhisperModelManager::transferOf(project::WhisperModel model,
                                                               QNetworkReply* reply) {
    auto it = tasks_.find(model);
    return it != tasks_.end() && it->second->reply == reply ? it->second.get() : nullptr;
}

void WhisperModelManager::received(project::WhisperModel model, QNetworkReply* reply) {
    Transfer* t = transferOf(model, reply);
    if (!t) return;
    const QByteArray chunk = reply->readAll();
    t->hash.addData(chunk);
    t->bytes += chunk.size();
    // fail() destroys the Transfer, so `t` must not be used after this; finished() looks the
    // transfer up again for the same reason.
    if (t->file->write(chunk) != chunk.size())
        fail(model, QStringLiteral("The model file could not be written"));
}

void WhisperModelManager::finished(project::WhisperModel model, QNetworkReply* reply) {
    Transfer* t = transferOf(model, reply);
    if (!t) return; // cancelled, or already recorded
    // Takes in bytes that arrived since the last readyRead, so that the length and checksum below
    // cover the whole file.
    received(model, reply);
    if (!transferOf(model, reply)) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Status 0 means no HTTP answer came, so only the network error can explain it. The status is
    // tested before reply->error() because Qt reports a 404 as an error too, and the number makes
    // the clearer message.
    if (status == 0) return fail(model, reply->errorString());
    if (status < 200 || status > 299)
        return fail(model, QStringLiteral("The model host answered with status %1").arg(status));
    if (reply->error() != QNetworkReply::NoError) return fail(model, reply->errorString());
    // Skipped when the host announced no length. With 1000 announced and 900 received, the
    // download fails here.
    if (length.isValid() && length.toLongLong() != t->bytes)
        return fail(model, QStringLiteral("The model download was cut short"));
    if (source_.pinnedSha256)
        if (auto pinned = source_.pinnedSha256(model); pinned && *pinned != t->hash.result())
            return fail(model, QStringLiteral("The downloaded model file is damaged (checksum mismatch)"));
    // Brings out write errors still hidden in the buffer, such as a full disk, before the file
    // takes its final name.
    if (!t->file->flush()) return fail(model, QStringLiteral("The model file could not be written"));
    t->file->close();
    const QString destination = modelPath(model);
    // QFile::rename() does not overwrite, so a file already at the destination has to go first.
    QFile::remove(destination);
    if (!QFile::rename(t->file->fileName(), destination))
        return fail(model, QStringLiteral("The model file could not be moved into place"));
    t->file.reset(); // renamed: nothing to remove
    forget(model);
    progress_[model] = 1.0;
    emit downloadProgressChanged();
    emit downloadingChanged();
    emit modelFilesChanged();
}

// The state is complete before the signals go out, so a handler already sees the error and no
// running download. An empty message is replaced because ensureModelDownloaded() looks for a
// non-empty one.
void WhisperModelManager::fail(project::WhisperModel model, const QString& message) {
    forget(model);
    errors_[model] = message.isEmpty() ? QStringLiteral("Unknown error") : message;
    emit errorsChanged();
    emit downloadingChanged();
}

void WhisperModelManager::forget(project::WhisperModel model) {
    auto it = tasks_.find(model);
    if (it == tasks_.end()) return;
    // Taken out of the map first, so ~Transfer() runs at the end of this function, when tasks_ and
    // downloading_ no longer list the model. An unfinished reply is aborted there.
    std::unique_ptr<Transfer> t = std::move(it->second);
    tasks_.erase(it);
    downloading_.erase(model);
    // The reply is finishing or being cancelled: let it go without aborting it again.
    if (t->reply && t->reply->isFinished()) {
        t->reply->disconnect(this);
        t->reply->deleteLater();
        t->reply = nullptr;
    }
}

// Answers before returning if the file is present, otherwise from a timer owned by `context`. A
// start that fails at once, for example on a refused address, is reported at the first tick. If
// the manager goes first, the timer ends without calling `done`.
void WhisperModelManager::ensureModelDownloaded(
    project::WhisperModel model, QObject* context,
    std::function<void(core::Expected<void, SpeechFailure>)> done) {
    if (isDownloaded(model)) return done({});
    if (!downloading_.count(model)) downloadModel(model, DownloadTrigger::user);
    auto* timer = new QTimer(context);
    timer->setInterval(200);
    QPointer<WhisperModelManager> self(this);
    auto check = [self, model, timer, done = std::move(done)] {
        if (!self) return timer->deleteLater();
        core::Expected<void, SpeechFailure> outcome;
        // Presence is tested first, because a successful download is no longer in downloading_
        // either. A cancelled one leaves no error and is recognised by that absence alone.
        if (self->isDownloaded(model)) {
            outcome = {};
        } else if ((self->errors_.count(model) && !self->errors_.at(model).isEmpty()) ||
                   !self->downloading_.count(model)) {
            outcome = core::unexpected(SpeechFailure::of(TranscriptionError::whisperModelDownloadFailed));
        } else {
            return; // still downloading
        }
        timer->stop();
        timer->deleteLater();
        done(outcome);
    };
    connect(timer, &QTimer::timeout, timer, check);
    timer->start();
}

// Records no error. A finished download keeps its progress of 1.0, and cancelling then clears that
// entry too.
void WhisperModelManager::cancelDownload(project::WhisperModel model) {
    const bool had = tasks_.count(model) > 0;
    tasks_.erase(model); // aborts the transfer and removes its temporary file
    downloading_.erase(model);
    const bool hadProgress = progress_.erase(model) > 0;
    if (had) emit downloadingChanged();
    if (hadProgress) emit downloadProgressChanged();
}

// Does not stop a running transfer; cancelDownload() does that.
void WhisperModelManager::deleteModel(project::WhisperModel model) {
    const bool removed = QFile::remove(modelPath(model));
    if (progress_.erase(model)) emit downloadProgressChanged();
    if (errors_.erase(model)) emit errorsChanged();
    if (removed) emit modelFilesChanged();
}

} // namespace zavoro::speech
