#pragma once
// A small file system of a test's own: a tmpfs of a given size mounted on a folder, in a mount
// namespace of this process's own, so no other process sees it and it goes with the process
// even when the test dies. Needs root (CI runs as root; ctest runs each test case in a process
// of its own). Mounted from the calling thread: that thread, and the threads and processes it
// starts afterwards, see it.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zavoro::test {

class SmallFileSystem {
public:
    // Mounts `bytes` of tmpfs on `folder`, which must exist.
    SmallFileSystem(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder)) {
        if (::geteuid() != 0) {
            problem_ = QStringLiteral("needs root to mount a small file system");
            return;
        }
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            problem_ = QStringLiteral("no mount namespace of its own: ") +
                       QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) != 0) {
            problem_ = QStringLiteral("no tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        mounted_ = true;
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Empty once mounted; otherwise why not, for GTEST_SKIP.
    const QString& problem() const { return problem_; }

private:
    QByteArray folder_;
    QString problem_;
    bool mounted_ = false;
};

} // namespace zavoro::test
