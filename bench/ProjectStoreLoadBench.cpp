// How long the project store takes to load every project.json (made to load at once; the
// application's store does the same work on its worker, see bench_library_load). Target: under
// a second for 1,000 projects.
//
//   build/default/bench/bench_project_store_load [projects]

#include "BenchSupport.h"
#include "project/ProjectRepository.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zavoro;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zavoro"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zavoro"));
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    {
        zavoro::project::ProjectRepository writer;
        for (int i = 0; i < count; ++i) {
            auto project =
                project::Project::make(QStringLiteral("Recording %1").arg(i), 1, QStringLiteral("Display"),
                                       2560, 1440, 60, true, QStringLiteral("Vuzev Adaz"));
            project->setMainVideoPath(QStringLiteral("main.mov"));
            writer.addProject(project);
        }
    }

    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        zavoro::project::ProjectRepository store; // loads every project.json
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (int(store.projects().size()) != count) {
            std::fprintf(stderr, "loaded %lld of %d projects\n", qlonglong(store.projects().size()), count);
            return 1;
        }
    }
    std::sort(runs.begin(), runs.end());
    std::printf("project store load, %d projects: median %.1f ms, best %.1f ms (target: under 1000 ms)\n",
                count, runs[runs.size() / 2], runs.front());
    return 0;
}
