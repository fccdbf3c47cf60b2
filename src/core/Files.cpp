#include "core/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace zavoro::files {

namespace {
// Qt's file error texts may quote the path; the callers' texts must not carry it (they end
// up in log lines), so every folder part of the path is cut down to the file's own name.
QString reason(const QFileDevice& file, const QString& path) {
    QString why = file.errorString();
    const QFileInfo info(path);
    for (const QString& folder : {info.absolutePath(), info.path()})
        if (folder.size() > 1) why.replace(folder + QLatin1Char('/'), QString());
    return why;
}
} // namespace

Expected<void, QString> writeAtomically(const QString& path, const QByteArray& data) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) return unexpected(reason(file, path));
    if (file.write(data) != data.size()) {
        const QString why = reason(file, path);
        file.cancelWriting();
        return unexpected(why);
    }
    if (!file.commit()) return unexpected(reason(file, path));
    return {};
}

Expected<QByteArray, QString> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return unexpected(reason(file, path));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return unexpected(reason(file, path));
    return data;
}

std::optional<QString> resolveInside(const QString& folder, const QString& storedName) {
    if (storedName.isEmpty() || storedName.startsWith(QLatin1Char('/')) || storedName.contains(QChar(0)))
        return std::nullopt;
    const QStringList parts = storedName.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        if (part == QLatin1String("..")) return std::nullopt;
    const QString base = QDir::cleanPath(folder);
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + storedName);
    if (!joined.startsWith(base + QLatin1Char('/'))) return std::nullopt;

    // A link inside the folder must not lead out of it, whether it is the named entry itself
    // or a folder on the way to it (the entry may not exist yet): the nearest part of the
    // path that exists must really lie inside the folder.
    for (QString probe = joined; probe.size() > base.size();
         probe.truncate(probe.lastIndexOf(QLatin1Char('/')))) {
        const QFileInfo info(probe);
        if (!info.exists() && !info.isSymLink()) continue;
        const QString realBase = QFileInfo(base).canonicalFilePath();
        const QString real = info.canonicalFilePath();
        const bool inside =
            real.startsWith(realBase + QLatin1Char('/')) || (probe != joined && real == realBase);
        if (real.isEmpty() || realBase.isEmpty() || !inside) return std::nullopt;
        break;
    }
    return joined;
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    const QByteArray local = QFile::encodeName(path);
    return ::stat(local.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<QString> privateTempFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString base = runtime.isEmpty() ? QDir::tempPath() : QFile::decodeName(runtime);
    return privateFolder(base + QStringLiteral("/zavoro-") + QString::number(::getuid()));
}

std::optional<QString> privateFolder(const QString& folder) {
    const QByteArray local = QFile::encodeName(folder);
    if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    // Never follow a link, and never use a folder that someone else owns or can enter.
    struct stat st {};
    if (::lstat(local.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return std::nullopt;
    return folder;
}

Expected<void, QString> moveFile(const QString& from, const QString& to) {
    if (QFile::rename(from, to)) return {};
    QFile source(from);
    if (QFile::exists(to)) return unexpected(QStringLiteral("the destination already exists"));
    if (!source.copy(to)) return unexpected(reason(source, from));
    if (!QFile::remove(from)) return unexpected(QStringLiteral("the original could not be removed"));
    return {};
}

} // namespace zavoro::files
