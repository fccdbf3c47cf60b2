#pragma once
// The speech-model files that the whisper program reads: where they live, which are
// present, and their downloads (with progress, cancel, delete and waiting for one).
//
// A model is present exactly when its file "ggml-<size>.bin" is in the models folder. A
// download is written to a hidden temporary file in that folder and renamed into place
// only when it is complete and checked: a 2xx status, as many bytes as Content-Length
// announced, and the SHA-256 that the catalogue pins, if any. Anything else removes the
// temporary file and records the failure; a failed download never counts as present.
// Addresses must be HTTPS (plain HTTP only to this machine), and so must every address a
// redirect leads to: any other redirect fails the download before it is followed. Lives on
// the GUI thread.

#include "core/Expected.h"
#include "project/WhisperModel.h"
#include "speech/Transcription.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <set>

class QNetworkAccessManager;
class QNetworkReply;

namespace zavoro::speech {

struct ModelSource {
    // The published folder; the model's file name follows directly.
    QString baseUrl = QString::fromLatin1(project::whisper_model::downloadBase);
    // The SHA-256 (raw bytes) a model file must have, where one is known.
    std::function<std::optional<QByteArray>(project::WhisperModel)> pinnedSha256;
    // A transfer that receives nothing for this long fails.
    int stallTimeoutMs = 60'000;
};

// Why a download starts: the user asked for this model, or the application would like it.
enum class DownloadTrigger { user, automatic };

class WhisperModelManager : public QObject {
    Q_OBJECT
public:
    WhisperModelManager(QString modelsDirectory, ModelSource source, QObject* parent = nullptr);
    ~WhisperModelManager() override;

    // <XDG data home>/Zavoro/Settings.
    static QString standardModelsDirectory();

    // The models folder, created with its parents when missing.
    QString modelsDirectory() const;
    QString modelPath(project::WhisperModel model) const;
    bool isDownloaded(project::WhisperModel model) const;

    // Starts the model's download unless it runs or the file is present. An automatic
    // start never fetches a large model (medium and up): those wait for the user.
    void downloadModel(project::WhisperModel model, DownloadTrigger trigger = DownloadTrigger::user);
    // Calls `done` once the file is present (starting its download when none runs, as the
    // user's request), or with whisperModelDownloadFailed when the download ends without
    // it. Checks every 0.2 s; stops when `context` is destroyed.
    void ensureModelDownloaded(project::WhisperModel model, QObject* context,
                               std::function<void(core::Expected<void, SpeechFailure>)> done);
    void cancelDownload(project::WhisperModel model);
    // Removes the file (a failure is ignored) and clears its progress and error.
    void deleteModel(project::WhisperModel model);

    const std::map<project::WhisperModel, double>& downloadProgress() const { return progress_; }
    const std::set<project::WhisperModel>& downloading() const { return downloading_; }
    const std::map<project::WhisperModel, QString>& errors() const { return errors_; }

    static bool isLarge(project::WhisperModel model);

signals:
    void downloadProgressChanged();
    void downloadingChanged();
    void errorsChanged();
    // A model file came into place or was removed here.
    void modelFilesChanged();

private:
    struct Transfer;
    void received(project::WhisperModel model, QNetworkReply* reply);
    void finished(project::WhisperModel model, QNetworkReply* reply);
    void fail(project::WhisperModel model, const QString& message);
    void forget(project::WhisperModel model);
    Transfer* transferOf(project::WhisperModel model, QNetworkReply* reply);

    QString folder_;
    ModelSource source_;
    QNetworkAccessManager* network_ = nullptr;
    std::map<project::WhisperModel, std::unique_ptr<Transfer>> tasks_;
    std::map<project::WhisperModel, double> progress_;
    std::set<project::WhisperModel> downloading_;
    std::map<project::WhisperModel, QString> errors_;
};

} // namespace zavoro::speech
