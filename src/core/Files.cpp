#include "core/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>

#include <sys/stat.h>
#include <unistd.h>

namespace zavoro::core::files {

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
// `code` takes the error number of a failure.
Expected<int, QString> createTemporary(const QString& folder, const QString& fileName, QByteArray& native,
                                       int* code = nullptr) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        native = QFile::encodeName(folder + QLatin1Char('/') + temporaryNameFor(fileName));
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int e = errno;
            if (code) *code = e;
            return unexpected(systemError(e));
        }
        struct stat opened {};
        struct stat named {};
        // Between creating and locking, a clean-up may have taken the file for a stale one.
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(native.constData(), &named) == 0 && sameFile(opened, named))
            return fd;
        ::close(fd);
    }
    if (code) *code = EBUSY;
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

std::optional<QString> lookupFailure(const QString& path) {
    struct stat st {};
    const QByteArray local = QFile::encodeName(path);
    if (::lstat(local.constData(), &st) == 0 || errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return QString::fromLocal8Bit(std::strerror(errno));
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

namespace {

// Working folders: "<prefix>-<UUID>" in the scratch folder, with the owner's lock file inside.
const QLatin1String ownerLockName(".owner");

bool isWorkingFolderName(const QString& name) {
    const qsizetype dash = name.size() - 37;
    if (dash < 1 || name.at(dash) != QLatin1Char('-')) return false;
    for (qsizetype i = 0; i < dash; ++i)
        if (name.at(i) < QLatin1Char('a') || name.at(i) > QLatin1Char('z')) return false;
    return !QUuid::fromString(QStringView(name).mid(dash + 1)).isNull();
}

// Opens and locks the lock file at `native`. Whoever holds the lock owns the folder; the one
// locked must still be the one named there, else a clean-up took the folder in between.
int lockOwner(const QByteArray& native, int flags, int lockMode) {
    const int fd = ::open(native.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | flags, 0600);
    if (fd < 0) return -1;
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, lockMode) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(native.constData(), &named) == 0 && sameFile(opened, named))
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

std::optional<WorkingFolder> WorkingFolder::make(const QString& prefix) {
    const auto scratch = privateScratchFolder();
    if (!scratch) return std::nullopt;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString path = *scratch + QLatin1Char('/') + prefix + QLatin1Char('-') +
                             QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        // A clean-up may take the new folder before its lock exists: then a new one is made.
        const QByteArray lockFile = QFile::encodeName(path + QLatin1Char('/') + ownerLockName);
        const int lock = lockOwner(lockFile, O_CREAT | O_EXCL, LOCK_EX);
        if (lock >= 0) return WorkingFolder(path, lock);
        QDir(path).removeRecursively();
    }
    return std::nullopt;
}

WorkingFolder::WorkingFolder(WorkingFolder&& other) noexcept
    : path_(std::exchange(other.path_, QString())), lock_(std::exchange(other.lock_, -1)) {}

WorkingFolder& WorkingFolder::operator=(WorkingFolder&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, QString());
        lock_ = std::exchange(other.lock_, -1);
    }
    return *this;
}

WorkingFolder::~WorkingFolder() {
    remove();
}

void WorkingFolder::remove() {
    // The lock is let go only once the folder is gone.
    if (!path_.isEmpty()) QDir(path_).removeRecursively();
    if (lock_ >= 0) ::close(lock_);
    path_.clear();
    lock_ = -1;
}

int removeAbandonedWorkingFolders() {
    const auto scratch = privateScratchFolder();
    if (!scratch) return 0;
    const QStringList names =
        QDir(*scratch).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    int removed = 0;
    for (const QString& name : names) {
        if (!isWorkingFolderName(name)) continue;
        const QString path = *scratch + QLatin1Char('/') + name;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        // A folder without a lock file (an older version's, or one whose owner is just making
        // it) gets one here; the owner that comes second sees its folder taken and makes another.
        const int lock =
            lockOwner(QFile::encodeName(path + QLatin1Char('/') + ownerLockName), O_CREAT, LOCK_EX | LOCK_NB);
        if (lock < 0) continue; // a live owner holds it
        if (QDir(path).removeRecursively()) ++removed;
        ::close(lock);
    }
    return removed;
}

namespace {

// The folder of a path as the user knows it: its own name only.
QString folderName(const QString& path) {
    const QString name = QFileInfo(path).absoluteDir().dirName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

QString writeFailure(int code, const QString& to) {
    if (code == ENOSPC || code == EDQUOT)
        return QStringLiteral("There is not enough space in %1").arg(folderName(to));
    if (code == EEXIST)
        return QStringLiteral("%1 already exists in %2").arg(QFileInfo(to).fileName(), folderName(to));
    return QStringLiteral("Could not write into %1: %2").arg(folderName(to), systemError(code));
}

// rename() that never replaces what stands at `to`: 0 or the error number.
int renameWithoutReplacing(const QByteArray& from, const QByteArray& to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    // A file system without the flag: a hard link cannot replace anything either.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;
    // Nor links: the check and the rename are two steps there.
    struct stat st {};
    if (::lstat(to.constData(), &st) == 0) return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Copies all of `in` into `out`: 0 or the error number, with `readFailed` telling which side.
int copyAll(int in, int out, bool& readFailed) {
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            readFailed = true;
            return errno;
        }
        if (n == 0) return 0;
        errno = 0;
        if (!writeAll(out, QByteArray::fromRawData(buffer.data(), n))) return errno != 0 ? errno : EIO;
    }
}

bool isValidUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

// The length of the sequence a UTF-8 lead byte begins; 0 for a byte that begins none.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Gives `raw` (an entry of the open folder `dir`) the name `name`, never replacing an entry
// that has it.
Expected<void, QString> renameWithoutReplacing(int dir, const QByteArray& raw, const QString& name) {
    const QByteArray target = QFile::encodeName(name);
    if (::renameat2(dir, raw.constData(), dir, target.constData(), RENAME_NOREPLACE) == 0) return {};
    int error = errno;
    if (error == EINVAL || error == ENOSYS) {
        // A file system without the no-replace rename: the name is checked just before.
        struct stat st {};
        if (::fstatat(dir, target.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            error = EEXIST;
        else if (::renameat(dir, raw.constData(), dir, target.constData()) == 0)
            return {};
        else
            error = errno;
    }
    if (error == EEXIST) return unexpected(QStringLiteral("an entry named %1 is there already").arg(name));
    return unexpected(systemError(error));
}

} // namespace

QString decodableName(const QByteArray& raw) {
    QByteArray out;
    for (qsizetype i = 0; i < raw.size();) {
        const int length = sequenceLength(static_cast<unsigned char>(raw[i]));
        if (length > 0 && i + length <= raw.size() && isValidUtf8(QByteArrayView(raw).sliced(i, length))) {
            out += QByteArrayView(raw).sliced(i, length);
            i += length;
            continue;
        }
        static constexpr char hex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(raw[i]);
        out += '%';
        out += hex[byte >> 4];
        out += hex[byte & 0xF];
        ++i;
    }
    return QString::fromUtf8(out);
}

std::vector<UndecodableFolder> renameUndecodableFolders(const QString& folder, const QString& holding) {
    std::vector<UndecodableFolder> answers;
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return answers;
    // The names first: entries renamed while the folder is read could be met again.
    std::vector<QByteArray> undecodable;
    const int copy = ::dup(dir);
    DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!listing && copy >= 0) ::close(copy);
    if (listing) {
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name.startsWith('.') || isValidUtf8(name)) continue;
            undecodable.push_back(name);
        }
        ::closedir(listing);
    }
    const QByteArray inside = QFile::encodeName(holding);
    for (const QByteArray& raw : undecodable) {
        struct stat st {};
        if (::fstatat(dir, raw.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (::fstatat(dir, (raw + '/' + inside).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        UndecodableFolder answer;
        answer.shownAs = QFile::decodeName(raw);
        const QString name = decodableName(raw);
        if (auto renamed = renameWithoutReplacing(dir, raw, name); renamed)
            answer.renamed = name;
        else
            answer.renamed = unexpected(renamed.error());
        answers.push_back(std::move(answer));
    }
    ::close(dir);
    return answers;
}

Expected<void, QString> moveFile(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    const QString fileName = QFileInfo(from).fileName();
    const int renamed = renameWithoutReplacing(source, target);
    if (renamed == 0) return {};
    if (renamed == EEXIST) return unexpected(writeFailure(EEXIST, to));
    if (renamed != EXDEV) {
        struct stat st {};
        if (::lstat(source.constData(), &st) != 0)
            return unexpected(QStringLiteral("Could not read %1: %2").arg(fileName, systemError(errno)));
        return unexpected(writeFailure(renamed, to));
    }

    // Across file systems.
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = in < 0 ? errno : EINVAL;
        if (in >= 0) ::close(in);
        return unexpected(QStringLiteral("Could not read %1: %2").arg(fileName, systemError(e)));
    }
    const QFileInfo destination(to);
    const QString folder = destination.absolutePath();
    if (struct stat there{}; ::lstat(target.constData(), &there) == 0) {
        ::close(in);
        return unexpected(writeFailure(EEXIST, to));
    }
    // The copies of a move that a killed process left there go first.
    removeStaleTemporaryFiles(folder);
    QByteArray temp;
    int code = 0;
    auto out = createTemporary(folder, destination.fileName(), temp, &code);
    if (!out) {
        ::close(in);
        return unexpected(writeFailure(code, to));
    }
    auto fail = [&](QString why) -> Expected<void, QString> {
        ::unlink(temp.constData());
        ::close(*out);
        ::close(in);
        return unexpected(std::move(why));
    };
    bool readFailed = false;
    if (::fchmod(*out, st.st_mode & 0777) != 0) return fail(writeFailure(errno, to));
    if (const int e = copyAll(in, *out, readFailed); e != 0)
        return fail(readFailed ? QStringLiteral("Could not read %1: %2").arg(fileName, systemError(e))
                               : writeFailure(e, to));
    if (::fsync(*out) != 0) return fail(writeFailure(errno, to));
    if (const int e = renameWithoutReplacing(temp, target); e != 0) return fail(writeFailure(e, to));
    ::close(*out);
    ::close(in);
    if (::unlink(source.constData()) != 0) {
        const int e = errno;
        ::unlink(target.constData()); // a move leaves one file, never two
        return unexpected(
            QStringLiteral("Could not remove %1 from its folder: %2").arg(fileName, systemError(e)));
    }
    return {};
}

std::optional<QString> keepUnreadableAside(const QString& path) {
    const QString aside = path + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    if (QFileInfo::exists(aside) || !QFile::rename(path, aside)) return std::nullopt;
    return aside;
}

} // namespace zavoro::core::files
