#pragma once
// A small disk for the tests of what a full one does: a tmpfs mounted on a folder in a mount
// namespace of its own, which the calling thread enters and every thread and process it starts
// afterwards shares; nothing else sees it, and it goes with the process. Mounting needs root
// (CI runs the tests as root; ctest runs each test in a process of its own): without it the
// test is skipped and says why.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace zavoro::test {

// Writes the file `path` until its disk has no room left (to the last byte); removing it gives
// the room back.
inline void fillDisk(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const QByteArray block(64 * 1024, 'x');
    for (std::size_t size = std::size_t(block.size()); size > 0; size /= 2)
        while (::write(fd, block.constData(), size) > 0) {
        }
    ::close(fd);
}

class SmallDisk {
public:
    // A tmpfs of `bytes` on `folder` (made when missing); a read-only one (which nobody, root
    // included, can write to) when `readOnly`.
    SmallDisk(const QString& folder, qint64 bytes, bool readOnly = false) : folder_(folder) {
        if (::geteuid() != 0) {
            problem_ = QStringLiteral("mounting a small disk needs root");
            return;
        }
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                    MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0), options.constData()) != 0) {
            problem_ =
                QStringLiteral("no tmpfs could be mounted: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        // Unmounted before the folder around it is removed.
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Why it could not be mounted; empty once it is.
    const QString& problem() const { return problem_; }

    qint64 freeBytes() const {
        struct statvfs fs {};
        if (::statvfs(QFile::encodeName(folder_).constData(), &fs) != 0) return -1;
        return qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }

    // Fills the disk to its last byte with one file, as another program would; emptying it
    // gives the room back.
    void fill() { fillDisk(folder_ + QStringLiteral("/filler")); }
    void empty() { QFile::remove(folder_ + QStringLiteral("/filler")); }

private:
    QString folder_;
    QString problem_;
    bool mounted_ = false;
};

} // namespace zavoro::test
