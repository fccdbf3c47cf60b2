#pragma once
// A library for the library benchmarks: `count` projects in the projects folder of a data home
// in `home`, each with a timeline of `timelineBytes` random bytes (its project.json holds them in
// Base64), made one after another ten minutes apart, the newest first. Gives the projects folder.

#include "project/Project.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

namespace zavoro::bench {

inline QString makeLibrary(const QTemporaryDir& home, int count, int timelineBytes) {
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QRandomGenerator random(7);
    QByteArray timeline(timelineBytes, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        auto p = project::Project::make(QStringLiteral("Recording %1").arg(i, 4, 10, QLatin1Char('0')), 1,
                                        QStringLiteral("Display"), 2560, 1440, 60, true,
                                        QStringLiteral("Vuzev Adaz"));
        p->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-600 * i));
        p->setDuration(900);
        p->setMainVideoPath(QStringLiteral("main.mov"));
        random.fillRange(reinterpret_cast<quint32*>(timeline.data()), qsizetype(timelineBytes / 4));
        p->setTimelineData(timeline);
        (void)p->createProjectFolder();
        (void)p->saveJSONBackup();
    }
    return project::Project::projectsDirectory();
}

} // namespace zavoro::bench
