#pragma once
// A home of the test's own with a Desktop and a Videos folder named in user-dirs.dirs, and the
// working folders that exports left in its scratch folder.

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace zavoro::test {

// A home of the test's own with a Desktop and a Videos folder named in user-dirs.dirs.
struct UserFolders {
    explicit UserFolders(const ScopedXdgHome& home)
        : oldHome(qgetenv("HOME")), desktop(home.path() + QStringLiteral("/Desktop")),
          videos(home.path() + QStringLiteral("/Videos")) {
        QDir().mkpath(desktop);
        QDir().mkpath(videos);
        QFile dirs(home.configHome() + QStringLiteral("/user-dirs.dirs"));
        dirs.open(QIODevice::WriteOnly);
        dirs.write(
            QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\nXDG_VIDEOS_DIR=\"%2\"\n").arg(desktop, videos).toUtf8());
        qputenv("HOME", home.path().toUtf8());
    }
    ~UserFolders() {
        ::chmod(QFile::encodeName(desktop).constData(), 0700);
        ::chmod(QFile::encodeName(videos).constData(), 0700);
        qputenv("HOME", oldHome);
    }
    QByteArray oldHome;
    QString desktop;
    QString videos;
};

// The working folders of exports (the job's and the run's) left in the scratch folder.
inline QStringList workingFolders(const ScopedXdgHome& home) {
    return QDir(home.path() + QStringLiteral("/cache/Zavoro/tmp"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace zavoro::test
