#include "services/UpdateInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace zavoro::services::update {

core::Expected<QString, QString> sha256OfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return core::unexpected(QStringLiteral("The update archive cannot be read"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return core::unexpected(QStringLiteral("The update archive cannot be read"));
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<QString> findApplicationFolder(const QString& unpacked, const QString& executableName) {
    const QDir dir(unpacked);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (entry.isSymLink()) continue;
        const QFileInfo program(entry.filePath() + QLatin1Char('/') + executableName);
        if (program.isFile() && !program.isSymLink() && program.isExecutable()) return entry.filePath();
    }
    return std::nullopt;
}

bool isInBuildTree(const QString& folder) {
    QDir dir(folder);
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt"))) return true;
    } while (dir.cdUp());
    return false;
}

core::Expected<void, QString> replaceFolder(const QString& installed, const QString& newFolder) {
    const QString config = QStringLiteral("/config.json");
    if (QFileInfo::exists(installed + config) && !QFileInfo::exists(newFolder + config) &&
        !QFile::copy(installed + config, newFolder + config))
        return core::unexpected(QStringLiteral("The installed configuration cannot be carried over"));

    const QFileInfo target(installed);
    const QString aside = target.absolutePath() + QStringLiteral("/.zavoro-old-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir parent(target.absolutePath());
    if (!parent.rename(target.fileName(), QFileInfo(aside).fileName()))
        return core::unexpected(QStringLiteral("The installed application cannot be moved aside"));
    if (!QDir().rename(newFolder, installed)) {
        QDir().rename(aside, installed);
        return core::unexpected(QStringLiteral("The new application cannot be moved into place"));
    }
    QDir(aside).removeRecursively();
    return {};
}

} // namespace zavoro::services::update
