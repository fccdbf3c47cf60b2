// What the library's listing costs a big library: projects folders of 2,000 and 5,000 projects
// whose project.json is about 76 KB each (a long recording's timeline in its Base64), made at
// run time in a temporary home. For each size:
//  - the anchor: `cat` of every project.json (the same bytes, warm in the page cache), its wall
//    and CPU time;
//  - the CPU time one document costs read whole (what the store did for every card before) and
//    read for its card (what it does now), on this thread;
//  - the store's load on the worker, as the application makes it: the time until the first
//    card is listed and until the list is complete;
//  - what the listed projects hold: the resident memory the store adds, per project, and the
//    bytes of data (timelines and the rest) they keep.
// Run it pinned, quiet and busy (the busy run gives every other core a busy process):
//
//   taskset -c 2,3 build/default/bench/bench_library_cards [PROJECTS...]      (default 2000 5000)
//   ZAVORO_BENCH_OUTSIDE_LOAD=1 taskset -c 2,3 build/default/bench/bench_library_cards

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "core/Files.h"
#include "core/Memory.h"
#include "project/ProjectBackup.h"
#include "project/ProjectRepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace zavoro;

namespace {

constexpr int kTimelineBytes = 54 * 1024; // about 76 KB of project.json with its Base64

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double residentMB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

QStringList documentsIn(const QString& projectsDir) {
    QStringList out;
    for (const QFileInfo& f : QDir(projectsDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        out << f.filePath() + QStringLiteral("/project.json");
    return out;
}

// The CPU time of reading every document and making its project, per document.
double cpuPerDocumentMs(const QStringList& documents, project::ProjectBackup::Members members) {
    const double start = threadCpuMs();
    for (const QString& path : documents) {
        const auto bytes = core::files::readAll(path);
        if (!bytes) continue;
        const auto backup = project::ProjectBackup::decode(*bytes, members);
        if (backup) (void)project::Project::make(*backup);
    }
    return (threadCpuMs() - start) / double(documents.size());
}

qint64 dataBytesHeld(const QList<project::ProjectPtr>& projects) {
    qint64 bytes = 0;
    for (const auto& p : projects)
        for (const auto* data : {&p->timelineData(), &p->magicZoomEventsData(), &p->magicZoomSegmentsData(),
                                 &p->videoColorAdjustmentsData(), &p->cameraColorAdjustmentsData()})
            if (*data) bytes += (*data)->size();
    return bytes;
}

struct Figures {
    int projects = 0;
    double documentKB = 0;
    bench::ProcessCost cat;
    double wholeCpuMs = 0, cardCpuMs = 0;
    double firstCardMs = 0, filledMs = 0;
    double residentPerProjectKB = 0;
    qint64 dataHeld = 0;
};

Figures measure(int count) {
    Figures f;
    f.projects = count;
    QTemporaryDir home;
    const QString projectsDir = bench::makeLibrary(home, count, kTimelineBytes);
    const QStringList documents = documentsIn(projectsDir);
    f.documentKB = QFileInfo(documents.value(0)).size() / 1024.0;

    const QStringList catArgs{projectsDir,
                              QStringLiteral("-name"),
                              QStringLiteral("project.json"),
                              QStringLiteral("-exec"),
                              QStringLiteral("cat"),
                              QStringLiteral("{}"),
                              QStringLiteral("+")};
    (void)bench::runMeasured(QStringLiteral("find"), catArgs, true); // warm
    f.cat = bench::runMeasured(QStringLiteral("find"), catArgs, true);
    f.wholeCpuMs = cpuPerDocumentMs(documents, project::ProjectBackup::Members::all);
    f.cardCpuMs = cpuPerDocumentMs(documents, project::ProjectBackup::Members::withoutData);

    core::memory::returnFreedMemory();
    const double residentBefore = residentMB();
    QElapsedTimer start;
    start.start();
    auto store =
        std::make_unique<project::ProjectRepository>(project::ProjectRepository::Loading::inBackground);
    QObject::connect(store.get(), &project::ProjectRepository::objectWillChange, [&] {
        // Announced before the change: a list that is not empty while it loads was listed already.
        if (f.firstCardMs == 0 && store->isLoading() && !store->projects().isEmpty())
            f.firstCardMs = start.nsecsElapsed() / 1e6;
    });
    while (!store->hasLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    f.filledMs = start.nsecsElapsed() / 1e6;
    if (store->projects().size() != count)
        std::fprintf(stderr, "listed %lld of %d\n", qlonglong(store->projects().size()), count);
    core::memory::returnFreedMemory();
    f.residentPerProjectKB = (residentMB() - residentBefore) * 1024.0 / count;
    f.dataHeld = dataBytesHeld(store->projects());
    return f;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zavoro"));
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty()) sizes = {2000, 5000};

    for (int count : sizes) {
        const Figures f = measure(count);
        const double catMs = f.cat.seconds * 1e3, catCpuMs = f.cat.cpuSeconds * 1e3;
        std::printf("%d projects, project.json %.0f KB each (%.0f MB):\n", f.projects, f.documentKB,
                    f.projects * f.documentKB / 1024);
        std::printf(
            "  anchor, cat of every project.json:        %8.1f ms wall, %6.1f ms CPU (%.3f ms a document)\n",
            catMs, catCpuMs, catCpuMs / f.projects);
        std::printf("  a document read whole (the list before):  %8.3f ms CPU  (%.0fx cat's)\n", f.wholeCpuMs,
                    f.wholeCpuMs / std::max(1e-6, catCpuMs / f.projects));
        std::printf("  a document read for its card (now):       %8.3f ms CPU  (%.0fx cat's)\n", f.cardCpuMs,
                    f.cardCpuMs / std::max(1e-6, catCpuMs / f.projects));
        std::printf("  first card listed, from the start:        %8.1f ms\n", f.firstCardMs);
        std::printf("  every card listed, from the start:        %8.1f ms  (%.1fx cat's wall)\n", f.filledMs,
                    f.filledMs / std::max(1e-6, catMs));
        std::printf("  held by the list: %.1f KB resident a project, %lld bytes of data in all\n",
                    f.residentPerProjectKB, qlonglong(f.dataHeld));
    }
    return 0;
}
