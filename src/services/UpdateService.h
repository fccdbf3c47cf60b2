#pragma once
// Keeps the installed application up to date from the feed on the hosted backend's public
// file storage: "<backend>/storage/v1/object/public/zavoro-release/version.json", signed by
// the publisher in "version.json.sig" (a Base64 Ed25519 signature of the file's exact bytes).
//
// Nothing is trusted before the signature holds against the build's public key. The feed
// names the archive's SHA-256 and size; the archive is downloaded into a private folder of
// its own, its digest checked after the download and again just before the installed
// folder is replaced, and a version at or below the running one is never installed. The
// archive is unpacked (refusing names and links that lead out) into a new private folder
// beside the installed application folder, which it then replaces; a development build, or
// an installed folder that cannot be replaced, gets the new copy in the Downloads folder
// instead. A failed check leaves the installed application untouched and says why.
//
// One check, download or installation runs at a time. The two alerts go through an
// UpdatePrompter (the interface layer's); without one, every alert is answered "Later".
// Everything runs on the GUI thread.

#include "services/UpdateTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;

namespace zavoro::services {

class AppConfig;

struct UpdateAlert {
    QString message; // "New Version Available", "Update Ready"
    QString informativeText;
    QString acceptButton; // "Update Now", "Install & Restart"
    QString laterButton;  // "Later"
};

class UpdatePrompter {
public:
    virtual ~UpdatePrompter() = default;
    // Shows the alert (bringing the application forward) and answers true for its first button.
    virtual void ask(const UpdateAlert& alert, std::function<void(bool accepted)> answer) = 0;
};

class UpdateService : public QObject {
    Q_OBJECT
public:
    static constexpr double kCheckInterval = 3600; // seconds between two checks that are not forced

    struct Options {
        QByteArray publicKey;    // raw Ed25519 key; empty takes the build's (AppConfig::updatePublicKey)
        QString installFolder;   // empty: the folder of the running executable
        QString downloadsFolder; // empty: the user's Downloads folder
        QString executableName = QStringLiteral("zavoro");
        // Called just before the new process starts, so it can take the single-instance lock.
        std::function<void()> releaseInstanceLock;
        std::function<void()> quit; // empty: QCoreApplication::quit
        int restartDelayMs = 500;
        int requestTimeoutMs = 30'000;
    };

    UpdateService(const AppConfig& config, Options options, UpdatePrompter* prompter = nullptr,
                  QObject* parent = nullptr);
    ~UpdateService() override;

    const UpdateState& state() const { return state_; }
    const std::optional<QString>& latestVersion() const { return latestVersion_; }
    QString currentVersion() const { return currentVersion_; }
    std::optional<QDateTime> lastCheckDate() const { return lastCheckDate_; }
    bool hasShownUpdateAlert() const { return hasShownUpdateAlert_; }
    bool hasCheckedOnLaunch() const { return hasCheckedOnLaunch_; }
    bool isBusy() const { return busy_ != Work::none; }
    // Where the installed application is, and where a copy goes when it cannot be replaced.
    QString installFolder() const { return options_.installFolder; }

    // The update dialog sets `idle` when it closes, and cancels a running download.
    void setState(const UpdateState& state);
    void cancelDownload();

    void checkForUpdates(bool force, bool showAlert);
    void checkForUpdatesOnLaunch();
    void showUpdateAlert(const UpdateInfo& info);
    // Downloads and installs the update of an `available` state; nothing in other states.
    void downloadAndInstallUpdate();
    // Installs the archive downloaded for the update in hand (in the `readyToInstall` state only).
    void installUpdate(const QString& archivePath);
    // Starts the installed (or copied) application and quits this one.
    void restartAfterUpdate();

    // The alert texts.
    static UpdateAlert updateAlert(const UpdateInfo& info);
    static UpdateAlert readyAlert();

signals:
    void stateChanged();
    void latestVersionChanged();
    // "OpenAboutForUpdate": the user chose "Update Now".
    void openAboutForUpdate();

private:
    enum class Work { none, check, download, install };
    using Fetched = std::function<void(std::optional<QByteArray> body, QString error)>;

    void fetch(const QUrl& url, qint64 maxBytes, Fetched done);
    void fetchVersionInfo(std::function<void(std::optional<UpdateInfo>, QString error)> done);
    void downloadUpdate(const UpdateInfo& info,
                        std::function<void(std::optional<QString> archive, QString error)> done);
    void install(const QString& archivePath, const UpdateInfo& info);
    void fail(const QString& message);
    void setLatestVersion(const QString& version);

    QString feedAddress() const;

    Options options_;
    UpdatePrompter* prompter_;
    QString backendURL_;
    QString currentVersion_;
    QNetworkAccessManager* network_;
    UpdateState state_;
    std::optional<QString> latestVersion_;
    std::optional<QDateTime> lastCheckDate_;
    bool hasShownUpdateAlert_ = false;
    bool hasCheckedOnLaunch_ = false;
    Work busy_ = Work::none;
    QNetworkReply* downloadTask_ = nullptr;
    std::optional<UpdateInfo> downloaded_;          // the entry the archive in hand belongs to
    std::unique_ptr<QTemporaryDir> downloadFolder_; // private, one per download
    std::unique_ptr<QTemporaryDir> unpackFolder_;   // private, one per installation
    QString programToStart_;
};

} // namespace zavoro::services
