// A big library at start-up: projects folders of 200 and 2,000 projects whose project.json
// is about 112 KB each (a long recording's timeline), made at run time in a temporary home.
// For each size:
//  - the anchor: `cat` reading every project.json (the same bytes, warm in the page cache);
//  - the store reading every document on the GUI thread, as it did before it had a worker
//    (the time from start to the bar then, and the GUI's freeze on every refresh);
//  - start to bar now: the store made with its load on the worker, and a small window shown
//    and painted (the bar stands for it);
//  - the library filled: from the start until the list holds every project;
//  - the longest GUI stall while the library page is shown (built, painted, and the refresh
//    it asks for when it comes into view) and while it is shown again (the return from the
//    editor), measured by a 1 ms heartbeat timer on the GUI thread: the longest gap between
//    two of its ticks.
// The last lines give each figure of the big library over the small one (the growth).
//
//   QT_QPA_PLATFORM=offscreen bench_library_load [PROJECTS...]     (default 200 2000)

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "core/UserDefaults.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/ThumbnailService.h"
#include "project/ProjectRepository.h"
#include "services/ToastManager.h"
#include "ui/kit/ThemeManager.h"
#include "ui/workspace/LibraryContentView.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zavoro;

namespace {

constexpr int kTimelineBytes = 80 * 1024; // about 112 KB of project.json with its Base64

struct Figures {
    int projects = 0;
    double documentKB = 0;
    double catMs = 0;
    double beforeMs = 0; // every document read on the GUI thread
    double toBarMs = 0;  // start to the bar's first paint
    double filledMs = 0; // start to the whole list
    double showStallMs = 0, returnStallMs = 0;
};

// `cat` of every project.json, its output thrown away.
double catEveryDocument(const QString& projectsDir) {
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("find"),
            {projectsDir, QStringLiteral("-name"), QStringLiteral("project.json"), QStringLiteral("-exec"),
             QStringLiteral("cat"), QStringLiteral("{}"), QStringLiteral("+")});
    p.waitForFinished(-1);
    return t.nsecsElapsed() / 1e6;
}

// The longest gap between two ticks of a 1 ms timer on the GUI thread while `done` is false
// (the event loop running), minus the tick itself.
double longestStallUntil(const std::function<bool()>& done, int timeoutMs = 120000) {
    QEventLoop loop;
    QElapsedTimer clock, sinceTick;
    clock.start();
    sinceTick.start();
    double longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6 - 1.0);
        sinceTick.restart();
        if (done() || clock.elapsed() > timeoutMs) loop.quit();
    });
    tick.start();
    loop.exec();
    return std::max(0.0, longest);
}

// A small window standing for the recording bar.
class Bar : public QWidget {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(30, 30, 30));
        painted = true;
    }
};

Figures measure(int count) {
    Figures f;
    f.projects = count;
    QTemporaryDir home;
    const QString projectsDir = bench::makeLibrary(home, count, kTimelineBytes);
    const QString sample =
        QDir(projectsDir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot).value(0).filePath();
    f.documentKB = QFileInfo(sample + QStringLiteral("/project.json")).size() / 1024.0;

    catEveryDocument(projectsDir); // warm
    f.catMs = catEveryDocument(projectsDir);
    {
        QElapsedTimer t;
        t.start();
        zavoro::project::ProjectRepository before(zavoro::project::ProjectRepository::Loading::now);
        f.beforeMs = t.nsecsElapsed() / 1e6;
        if (before.projects().size() != count)
            std::fprintf(stderr, "read %lld of %d\n", qlonglong(before.projects().size()), count);
    }

    zavoro::core::UserDefaults defaults(home.filePath(QStringLiteral("preferences.json")));
    zavoro::ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    zavoro::services::ToastManager toasts;
    zavoro::media::ThumbnailGeneratorActor generator;
    zavoro::media::ThumbnailService thumbnails(generator);

    QElapsedTimer start;
    start.start();
    zavoro::project::ProjectRepository store(zavoro::project::ProjectRepository::Loading::inBackground);
    int loads = 0;
    QObject::connect(&store, &zavoro::project::ProjectRepository::loaded, [&] {
        ++loads;
        if (store.projects().size() == count && f.filledMs == 0) f.filledMs = start.nsecsElapsed() / 1e6;
    });
    Bar bar;
    bar.resize(420, 56);
    bar.show();
    longestStallUntil([&] { return bar.painted; });
    f.toBarMs = start.nsecsElapsed() / 1e6;

    // The library comes into view: built, painted, and the refresh it asks for.
    zavoro::ui::workspace::LibraryContentView page({store, theme, toasts, &thumbnails}, {}, {});
    page.resize(1200, 800);
    page.show();
    f.showStallMs = longestStallUntil([&] { return loads >= 2 && store.projects().size() == count; });
    longestStallUntil([&] { return false; }, 300); // the repaints it leads to
    // Back from the editor: the page is shown again, and asks for a refresh.
    page.hide();
    const int before = loads;
    page.show();
    f.returnStallMs = longestStallUntil([&] { return loads > before; });
    longestStallUntil([&] { return false; }, 300);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", config.filePath(QStringLiteral("cache")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zavoro"));
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty()) sizes = {200, 2000};

    std::vector<Figures> all;
    for (int count : sizes) {
        const Figures f = measure(count);
        all.push_back(f);
        std::printf("%d projects, project.json %.0f KB each (%.0f MB):\n", f.projects, f.documentKB,
                    f.projects * f.documentKB / 1024);
        std::printf("  anchor, cat of every project.json:                 %8.1f ms\n", f.catMs);
        std::printf("  every document read on the GUI thread (before):    %8.1f ms  (%.1fx cat)\n",
                    f.beforeMs, f.beforeMs / f.catMs);
        std::printf("  start to bar:                                      %8.1f ms\n", f.toBarMs);
        std::printf("  library filled on the worker, from the start:      %8.1f ms  (%.1fx cat)\n",
                    f.filledMs, f.filledMs / f.catMs);
        std::printf("  longest GUI stall, the library shown:              %8.1f ms\n", f.showStallMs);
        std::printf("  longest GUI stall, the library shown again:        %8.1f ms\n", f.returnStallMs);
    }
    if (all.size() == 2) {
        const Figures &a = all[0], &b = all[1];
        std::printf("growth, %d over %d projects (the documents' bytes grow %.1fx):\n", b.projects,
                    a.projects, b.projects * b.documentKB / (a.projects * a.documentKB));
        std::printf(
            "  cat %.1fx; before %.1fx; start to bar %.2fx; filled %.1fx; stall shown %.2fx, again %.2fx\n",
            b.catMs / a.catMs, b.beforeMs / a.beforeMs, b.toBarMs / a.toBarMs, b.filledMs / a.filledMs,
            b.showStallMs / std::max(0.01, a.showStallMs), b.returnStallMs / std::max(0.01, a.returnStallMs));
    }
    return 0;
}
