#include "services/UpdateService.h"

#include "core/Files.h"
#include "core/Log.h"
#include "platform/archive/ArchiveExtractor.h"
#include "platform/sodium/Signature.h"
#include "services/AppConfig.h"
#include "services/SecureAddress.h"
#include "services/UpdateInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace zavoro::services {

namespace {

constexpr const char* kBucket = "zavoro-release";
constexpr const char* kArchiveName = "Zavoro-Update.zip";
constexpr qint64 kMaxFeedBytes = 256 * 1024;
constexpr qint64 kMaxSignatureBytes = 4 * 1024;

QString seconds() {
    return QString::number(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 'g',
                           QLocale::FloatingPointShortest);
}

// The address with the cache-busting "?t=", when that still forms a URL.
QUrl withTimeQuery(const QString& address) {
    const QUrl busted(address + QStringLiteral("?t=") + seconds(), QUrl::StrictMode);
    return busted.isValid() ? busted : QUrl(address, QUrl::StrictMode);
}

} // namespace

UpdateService::UpdateService(const AppConfig& config, Options options, UpdatePrompter* prompter,
                             QObject* parent)
    : QObject(parent), options_(std::move(options)), prompter_(prompter), backendURL_(config.supabaseURL()),
      currentVersion_(config.appVersion()), network_(new QNetworkAccessManager(this)) {
    if (options_.publicKey.isEmpty())
        options_.publicKey = QByteArray::fromBase64(AppConfig::updatePublicKey().toLatin1());
    if (options_.installFolder.isEmpty() && QCoreApplication::instance())
        options_.installFolder = QCoreApplication::applicationDirPath();
    if (options_.downloadsFolder.isEmpty())
        options_.downloadsFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!options_.quit) options_.quit = [] { QCoreApplication::quit(); };
}

UpdateService::~UpdateService() {
    if (downloadTask_) {
        downloadTask_->disconnect(this);
        downloadTask_->abort();
    }
}

void UpdateService::setState(const UpdateState& state) {
    if (state_ == state) return;
    state_ = state;
    emit stateChanged();
}

void UpdateService::setLatestVersion(const QString& version) {
    if (latestVersion_ == version) return;
    latestVersion_ = version;
    emit latestVersionChanged();
}

void UpdateService::fail(const QString& message) {
    busy_ = Work::none;
    setState(UpdateState::error(message));
}

void UpdateService::cancelDownload() {
    if (downloadTask_) downloadTask_->abort();
}

QString UpdateService::feedAddress() const {
    return backendURL_ + QStringLiteral("/storage/v1/object/public/") + QLatin1String(kBucket) +
           QStringLiteral("/version.json");
}

void UpdateService::checkForUpdates(bool force, bool showAlert) {
    if (busy_ != Work::none) return; // one check, download or installation at a time
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!force) {
        if (lastCheckDate_ && lastCheckDate_->msecsTo(now) < kCheckInterval * 1000) return;
        if (showAlert && hasShownUpdateAlert_) return;
    }
    lastCheckDate_ = now;
    busy_ = Work::check;
    setState(UpdateState::checking());
    fetchVersionInfo([this, force, showAlert](std::optional<UpdateInfo> info, QString error) {
        busy_ = Work::none;
        if (!info) return fail(error);
        setLatestVersion(info->version);
        if (!isNewerVersion(info->version, currentVersion_)) return setState(UpdateState::upToDate());
        setState(UpdateState::available(*info));
        if (showAlert && (force || !hasShownUpdateAlert_)) {
            hasShownUpdateAlert_ = true;
            showUpdateAlert(*info);
        }
    });
}

void UpdateService::checkForUpdatesOnLaunch() {
    if (hasCheckedOnLaunch_) return;
    hasCheckedOnLaunch_ = true;
    checkForUpdates(true, true);
}

UpdateAlert UpdateService::updateAlert(const UpdateInfo& info) {
    return {QStringLiteral("New Version Available"),
            QStringLiteral("Zavoro v") + info.version + QStringLiteral(" is available.\n\nRelease Notes:\n") +
                info.releaseNotes.value_or(QStringLiteral("No release notes available.")),
            QStringLiteral("Update Now"), QStringLiteral("Later")};
}

UpdateAlert UpdateService::readyAlert() {
    return {QStringLiteral("Update Ready"),
            QStringLiteral(
                "The update has been downloaded. Zavoro will restart and the new version will be "
                "installed.\n\nThe new app will be placed in your Downloads folder. You can move it to "
                "Applications after installation."),
            QStringLiteral("Install & Restart"), QStringLiteral("Later")};
}

void UpdateService::showUpdateAlert(const UpdateInfo& info) {
    if (!prompter_) return;
    QPointer<UpdateService> self(this);
    prompter_->ask(updateAlert(info), [self](bool accepted) {
        if (!self || !accepted) return;
        emit self->openAboutForUpdate();
        QTimer::singleShot(0, self.data(), &UpdateService::downloadAndInstallUpdate);
    });
}

void UpdateService::fetch(const QUrl& url, qint64 maxBytes, Fetched done) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setTransferTimeout(options_.requestTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, maxBytes, done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        if (status == 0) return done(std::nullopt, reply->errorString());
        if (status != 200 || body.size() > maxBytes)
            return done(std::nullopt, description(UpdateError::serverError));
        done(body, {});
    });
}

void UpdateService::fetchVersionInfo(std::function<void(std::optional<UpdateInfo>, QString)> done) {
    const QString address = feedAddress();
    if (!isSecureAddress(QUrl(address, QUrl::StrictMode)))
        return done(std::nullopt, description(UpdateError::invalidURL));
    fetch(withTimeQuery(address), kMaxFeedBytes,
          [this, address, done](std::optional<QByteArray> feed, QString error) {
              if (!feed) return done(std::nullopt, error);
              fetch(withTimeQuery(address + QStringLiteral(".sig")), kMaxSignatureBytes,
                    [this, feed, done](std::optional<QByteArray> sig, QString error) {
                        if (!sig && error == description(UpdateError::serverError))
                            return done(std::nullopt, description(UpdateError::unsignedFeed));
                        if (!sig) return done(std::nullopt, error);
                        const QByteArray signature = QByteArray::fromBase64(sig->trimmed());
                        if (!platform::sodium::verifyDetached(*feed, signature, options_.publicKey))
                            return done(std::nullopt, description(UpdateError::unsignedFeed));
                        const auto j = nlohmann::json::parse(feed->begin(), feed->end(), nullptr, false);
                        if (j.is_discarded())
                            return done(std::nullopt, QStringLiteral("The update information is not JSON"));
                        try {
                            done(updateInfoFromJson(j), {});
                        } catch (const std::exception& e) {
                            done(std::nullopt, QString::fromUtf8(e.what()));
                        }
                    });
          });
}

void UpdateService::downloadAndInstallUpdate() {
    if (state_.kind != UpdateState::Kind::available || busy_ != Work::none) return;
    const UpdateInfo info = state_.info;
    busy_ = Work::download;
    setState(UpdateState::downloading(0.0));
    downloadUpdate(info, [this, info](std::optional<QString> archive, QString error) {
        busy_ = Work::none;
        if (!archive) {
            if (!error.isEmpty()) fail(error); // an empty error: the user cancelled
            return;
        }
        downloaded_ = info;
        setState(UpdateState::readyToInstall(*archive));
        installUpdate(*archive);
    });
}

void UpdateService::downloadUpdate(const UpdateInfo& info,
                                   std::function<void(std::optional<QString>, QString)> done) {
    const QUrl url(info.downloadUrl, QUrl::StrictMode);
    if (info.downloadUrl.isEmpty() || !isSecureAddress(url))
        return done(std::nullopt, description(UpdateError::invalidURL));
    const auto temp = core::files::privateTempFolder();
    auto folder =
        std::make_unique<QTemporaryDir>((temp ? *temp : QDir::tempPath()) + QStringLiteral("/update-XXXXXX"));
    if (!temp || !folder->isValid())
        return done(std::nullopt, QStringLiteral("No private folder for the download"));
    auto file = std::make_shared<QFile>(folder->filePath(QLatin1String(kArchiveName)));
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return done(std::nullopt, QStringLiteral("The update cannot be saved"));
    downloadFolder_ = std::move(folder);
    downloaded_.reset();

    QNetworkRequest request(url);
    request.setTransferTimeout(options_.requestTimeoutMs);
    QNetworkReply* reply = network_->get(request);
    downloadTask_ = reply;
    auto tooLarge = std::make_shared<bool>(false);
    auto writeFailed = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, file, info, tooLarge, writeFailed] {
        const QByteArray chunk = reply->readAll();
        if (file->size() + chunk.size() > info.size) {
            *tooLarge = true;
            return reply->abort();
        }
        if (file->write(chunk) != chunk.size()) {
            *writeFailed = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, file, info, tooLarge, writeFailed, done] {
        reply->deleteLater();
        downloadTask_ = nullptr;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!*tooLarge && !*writeFailed && reply->isOpen()) {
            const QByteArray rest = reply->readAll();
            if (file->write(rest) != rest.size()) *writeFailed = true;
        }
        file->close();
        if (*tooLarge) return done(std::nullopt, description(UpdateError::archiveChanged));
        if (*writeFailed) return done(std::nullopt, QStringLiteral("The update cannot be saved"));
        if (reply->error() == QNetworkReply::OperationCanceledError) return done(std::nullopt, {});
        if (status == 0) return done(std::nullopt, reply->errorString());
        if (status != 200) return done(std::nullopt, description(UpdateError::downloadFailed));
        const auto digest = update::sha256OfFile(file->fileName());
        if (!digest || file->size() != info.size || *digest != info.sha256)
            return done(std::nullopt, description(UpdateError::archiveChanged));
        setState(UpdateState::downloading(1.0));
        done(file->fileName(), {});
    });
}

void UpdateService::installUpdate(const QString& archivePath) {
    // Only the archive of a finished download, once: the installation under way goes on undisturbed.
    if (busy_ != Work::none || state_.kind != UpdateState::Kind::readyToInstall) return;
    if (!downloaded_ || !downloadFolder_ ||
        archivePath != downloadFolder_->filePath(QLatin1String(kArchiveName)))
        return fail(QStringLiteral("Installation failed: ") + description(UpdateError::installationFailed));
    install(archivePath, *downloaded_);
}

void UpdateService::install(const QString& archivePath, const UpdateInfo& info) {
    busy_ = Work::install;
    const auto failed = [this](const QString& why) {
        unpackFolder_.reset();
        fail(QStringLiteral("Installation failed: ") + why);
    };
    if (!isNewerVersion(info.version, currentVersion_)) return failed(description(UpdateError::notNewer));
    const auto matches = [archivePath, info] {
        const auto digest = update::sha256OfFile(archivePath);
        return digest && *digest == info.sha256 && QFileInfo(archivePath).size() == info.size;
    };
    if (!matches()) return failed(description(UpdateError::archiveChanged));

    const QString installed = options_.installFolder;
    const QString parent = QFileInfo(installed).absolutePath();
    const bool inPlace = !installed.isEmpty() && QFileInfo(installed).isDir() &&
                         QFileInfo(parent).isWritable() && !update::isInBuildTree(installed);
    const QString unpackParent = inPlace ? parent : options_.downloadsFolder;
    if (unpackParent.isEmpty() || !QDir().mkpath(unpackParent))
        return failed(QStringLiteral("No folder to unpack into"));
    unpackFolder_ = std::make_unique<QTemporaryDir>(unpackParent + QStringLiteral("/.zavoro-update-XXXXXX"));
    if (!unpackFolder_->isValid()) return failed(QStringLiteral("The unpack folder cannot be made"));

    if (auto unpacked = platform::archive::extractZip(archivePath, unpackFolder_->path()); !unpacked) {
        core::logLine(QStringLiteral("The update archive was refused: ") + unpacked.error());
        unpackFolder_.reset();
        return fail(QStringLiteral("Failed to extract update"));
    }
    const auto app = update::findApplicationFolder(unpackFolder_->path(), options_.executableName);
    if (!app) {
        unpackFolder_.reset();
        return fail(QStringLiteral("No app bundle found in update"));
    }
    if (!prompter_) {
        busy_ = Work::none;
        unpackFolder_.reset();
        return setState(UpdateState::available(info));
    }
    QPointer<UpdateService> self(this);
    prompter_->ask(readyAlert(), [self, app = *app, info, installed, inPlace, matches,
                                  failed](bool accepted) {
        if (!self) return;
        if (!accepted) {
            // "Later" keeps the whole entry, so "Update Now" works afterwards.
            self->busy_ = Work::none;
            self->unpackFolder_.reset();
            return self->setState(UpdateState::available(info));
        }
        if (!matches()) return failed(description(UpdateError::archiveChanged));
        QString program;
        if (inPlace && update::replaceFolder(installed, app))
            program = installed + QLatin1Char('/') + self->options_.executableName;
        if (program.isEmpty()) {
            const QString target = self->options_.downloadsFolder + QStringLiteral("/Zavoro-") + info.version;
            QDir(target).removeRecursively();
            if (!QDir().rename(app, target))
                return failed(QStringLiteral("The new application cannot be moved to the Downloads folder"));
            program = target + QLatin1Char('/') + self->options_.executableName;
        }
        self->unpackFolder_.reset();
        self->downloadFolder_.reset();
        self->programToStart_ = program;
        QTimer::singleShot(self->options_.restartDelayMs, self.data(), &UpdateService::restartAfterUpdate);
    });
}

void UpdateService::restartAfterUpdate() {
    if (options_.releaseInstanceLock) options_.releaseInstanceLock();
    if (!programToStart_.isEmpty() && !QProcess::startDetached(programToStart_, {}))
        core::logLine(QStringLiteral("The updated application could not be started; start it again by hand"));
    options_.quit();
}

} // namespace zavoro::services
