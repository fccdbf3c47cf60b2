#include "core/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>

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

namespace {

// Temporary files of writeAtomically: ".<name>.saving-<UUID>" beside the target.
const QLatin1String temporaryMarker(".saving-");

QString temporaryNameFor(const QString& fileName) {
    return QLatin1Char('.') + fileName + temporaryMarker + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isTemporaryName(const QString& entryName) {
    const qsizetype marker = entryName.lastIndexOf(temporaryMarker);
    if (!entryName.startsWith(QLatin1Char('.')) || marker < 2) return false;
    const QString id = entryName.mid(marker + temporaryMarker.size());
    return id.size() == 36 && !QUuid::fromString(id).isNull();
}

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What stands at `native` may be replaced by a new regular file: nothing, or a regular file
// (whose permission bits are then kept in `mode`).
Expected<void, QString> replaceable(const QByteArray& native, const QString& fileName, mode_t& mode) {
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT) return {};
        return unexpected(systemError(errno));
    }
    if (S_ISLNK(st.st_mode))
        return unexpected(QStringLiteral("%1 is a link; it was left alone").arg(fileName));
    if (!S_ISREG(st.st_mode))
        return unexpected(QStringLiteral("%1 is not a regular file; it was left alone").arg(fileName));
    mode = st.st_mode & 07777;
    return {};
}

bool writeAll(int fd, const QByteArray& data) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// A new temporary file beside the target, created exclusively and locked for as long as it
// is open, so removeStaleTemporaryFiles can tell it from one whose writer died.
Expected<int, QString> createTemporary(const QString& folder, const QString& fileName, QByteArray& native) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        native = QFile::encodeName(folder + QLatin1Char('/') + temporaryNameFor(fileName));
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) return unexpected(systemError(errno));
        struct stat opened {};
        struct stat named {};
        // Between creating and locking, a clean-up may have taken the file for a stale one.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(native.constData(), &named) == 0 && sameFile(opened, named))
            return fd;
        ::close(fd);
    }
    return unexpected(QStringLiteral("the temporary file could not be kept"));
}

} // namespace

Expected<void, QString> writeAtomically(const QString& path, const QByteArray& data) {
    const QFileInfo target(path);
    const QString fileName = target.fileName();
    if (fileName.isEmpty()) return unexpected(QStringLiteral("no file name"));
    const QByteArray native = QFile::encodeName(target.absoluteFilePath());
    mode_t mode = 0;
    if (auto ok = replaceable(native, fileName, mode); !ok) return ok;

    QByteArray temp;
    auto fd = createTemporary(target.absolutePath(), fileName, temp);
    if (!fd) return unexpected(fd.error());
    auto fail = [&](QString why) -> Expected<void, QString> {
        ::unlink(temp.constData());
        ::close(*fd);
        return unexpected(std::move(why));
    };
    if (mode != 0 && ::fchmod(*fd, mode) != 0) return fail(systemError(errno));
    if (!writeAll(*fd, data) || ::fsync(*fd) != 0) return fail(systemError(errno));
    // Checked again just before the rename; the rename itself replaces whatever entry stands
    // there and never writes through a link.
    if (auto ok = replaceable(native, fileName, mode); !ok) return fail(ok.error());
    if (::rename(temp.constData(), native.constData()) != 0) return fail(systemError(errno));
    ::close(*fd);
    return {};
}

int removeStaleTemporaryFiles(const QString& folder) {
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString& name : names) {
        if (!isTemporaryName(name)) continue;
        const QByteArray native = QFile::encodeName(folder + QLatin1Char('/') + name);
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue; // a link, or gone already
        struct stat opened {};
        struct stat named {};
        // A writer that is alive holds the lock; a dead one's lock went with its process.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(native.constData(), &named) == 0 && sameFile(opened, named) &&
            ::unlink(native.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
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

std::optional<QString> resolveEntryInside(const QString& folder, const QString& storedName) {
    if (storedName.contains(QLatin1Char('/'))) return std::nullopt;
    return resolveInside(folder, storedName);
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

std::optional<QString> privateScratchFolder() {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) cache = QDir::homePath() + QStringLiteral("/.cache");
    if (!QDir().mkpath(cache + QStringLiteral("/Zavoro"))) return std::nullopt;
    return privateFolder(cache + QStringLiteral("/Zavoro/tmp"));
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

std::optional<QString> keepUnreadableAside(const QString& path) {
    const QString aside = path + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    if (QFileInfo::exists(aside) || !QFile::rename(path, aside)) return std::nullopt;
    return aside;
}

} // namespace zavoro::files
