// The Library page over a store of 1,000 projects with 640 × 360 thumbnails (made at run time
// in a temporary home): the time from building the page to its first painted frame (into an
// offscreen image), and each keystroke of a typed search (filter and repaint), as min, median
// and max over n runs. The anchor does the same steps with a QListView over a
// QStringListModel of the 1,000 names behind a QSortFilterProxyModel. Targets: first paint
// within 150 ms, every keystroke within 16 ms. Thumbnails stay off the first paint: the cards
// show placeholders first and only the painted ones load theirs.
//
//   QT_QPA_PLATFORM=offscreen bench_library [runs]     (default 10)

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
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zavoro;

namespace {

constexpr int kProjects = 1000;
const QSize kPage(1200, 800);
const QString kTyped = QStringLiteral("Recording 12");

struct Figures {
    double min = 0, median = 0, max = 0;
};

Figures figures(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void makeStore(ProjectRepository& store) {
    QImage picture(640, 360, QImage::Format_RGB32);
    for (int i = 0; i < kProjects; ++i) {
        auto p = Project::make(QStringLiteral("Recording %1").arg(i, 4, 10, QLatin1Char('0')), 1,
                               QStringLiteral("Display"), 1920, 1080, 60, false, QStringLiteral("auto"));
        p->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-600 * i));
        p->setDuration(30 + i % 300);
        (void)p->createProjectFolder();
        picture.fill(QColor::fromHsv(i % 360, 160, 200));
        picture.save(QDir(p->folder()).filePath(QStringLiteral("thumbnail.jpg")), "JPEG", 80);
        p->setThumbnailPath(QStringLiteral("thumbnail.jpg"));
        store.addProject(p);
    }
}

struct Result {
    Figures firstPaint, keystroke;
};

// Our page: built, laid out and painted; then the search typed one key at a time.
Result measureOurs(int runs, ProjectRepository& store, ThemeManager& theme, ToastManager& toasts,
                   ThumbnailService& thumbnails) {
    std::vector<double> first, keys;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        LibraryContentView page({store, theme, toasts, &thumbnails}, {}, {});
        page.resize(kPage);
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        QImage target(page.size(), QImage::Format_ARGB32_Premultiplied);
        page.render(&target);
        first.push_back(t.nsecsElapsed() / 1e6);
        for (int k = 1; k <= kTyped.size(); ++k) {
            QElapsedTimer kt;
            kt.start();
            page.searchField()->setText(kTyped.left(k));
            QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
            page.render(&frame);
            keys.push_back(kt.nsecsElapsed() / 1e6);
        }
        QApplication::processEvents();
    }
    return {figures(first), figures(keys)};
}

Result measureAnchor(int runs, const QStringList& names) {
    std::vector<double> first, keys;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        QStringListModel model(names);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        QListView view;
        view.setViewMode(QListView::IconMode);
        view.setModel(&proxy);
        view.resize(kPage);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        QImage target(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&target);
        first.push_back(t.nsecsElapsed() / 1e6);
        for (int k = 1; k <= kTyped.size(); ++k) {
            QElapsedTimer kt;
            kt.start();
            proxy.setFilterFixedString(kTyped.left(k));
            QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
            view.render(&frame);
            keys.push_back(kt.nsecsElapsed() / 1e6);
        }
    }
    return {figures(first), figures(keys)};
}

void print(const char* what, const Figures& ours, const Figures& anchor, double target) {
    std::printf("%s\n", what);
    std::printf("  ours:   min %.2f ms  median %.2f  max %.2f   (target %.0f ms)\n", ours.min, ours.median,
                ours.max, target);
    std::printf("  anchor: min %.2f ms  median %.2f  max %.2f   (QListView, QSortFilterProxyModel)\n",
                anchor.min, anchor.median, anchor.max);
    std::printf("  ratio (median, ours / anchor): %.2f\n",
                anchor.median > 0 ? ours.median / anchor.median : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    UserDefaults defaults(home.filePath(QStringLiteral("preferences.json")));
    ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    theme.setThemeMode(ThemeMode::dark);
    ToastManager toasts;
    ThumbnailGeneratorActor generator;
    ThumbnailService thumbnails(generator);
    ProjectRepository store;
    makeStore(store);
    QStringList names;
    for (const auto& p : store.projects())
        names << p->name();

    const Result ours = measureOurs(runs, store, theme, toasts, thumbnails);
    const Result anchor = measureAnchor(runs, names);
    std::printf("Library page %dx%d over %d projects with 640x360 thumbnails, %d runs, search \"%s\"\n",
                kPage.width(), kPage.height(), kProjects, runs, qPrintable(kTyped));
    print("build to first painted frame", ours.firstPaint, anchor.firstPaint, 150);
    print("each keystroke (filter and repaint)", ours.keystroke, anchor.keystroke, 16);
    return 0;
}
