// The Library page over a store of 1,000 projects with 640 × 360 thumbnails (made at run time
// in a temporary home): the time from building the page to its first painted frame (into an
// offscreen image), and each keystroke of a typed search (filter and repaint), as min, median
// and max over n runs. The anchor does the same steps with a QListView over a
// QStringListModel of the 1,000 names behind a QSortFilterProxyModel. Targets: first paint
// within 150 ms, every keystroke within 16 ms. Thumbnails stay off the first paint: the cards
// show placeholders first and only the painted ones load theirs.
//
// Two moving figures follow, each a frame within 16 ms: a frame of a card's hover spring (the
// card and what its shadow reaches repainted, at ten moments of the spring's clock), and a
// scroll step through the chips (the page repainted at each 12-pixel step while the chips and
// the list's header move out); the anchor repaints the same rectangle and scrolls its
// QListView by the same steps.
//
//   QT_QPA_PLATFORM=offscreen bench_library [runs]     (default 10)

#include "BenchSupport.h"
#include "core/UserDefaults.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/ThumbnailService.h"
#include "project/ProjectRepository.h"
#include "services/ToastManager.h"
#include "ui/kit/ThemeManager.h"
#include "ui/workspace/LibraryContentView.h"
#include "ui/workspace/LibraryScrollArea.h"
#include "ui/workspace/ProjectCard.h"
#include "ui/workspace/ProjectListModel.h"
#include "ui/workspace/VideoListView.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace zavoro;

namespace {

// Fills a store with generated projects, then takes two pairs of measurements, the page first and
// a stock Qt list view after it, and prints each pair against its target. The samples are
// wall-clock milliseconds around synchronous calls: the widgets are rendered straight into images,
// so no repaint waits for the event loop. Both sides allocate their target image inside the timed
// stretch and so carry that cost alike. The moving pair shares state: the page's pass records the
// rectangles it repainted, and the list view's pass replays them. The targets are only printed; a
// missed one doesn't change the exit code.
constexpr int kProjects = 1000;
const QSize kPage(1200, 800);
// Typed as growing prefixes, "R", "Re" and so on: 12 characters make 12 keystroke samples a run,
// so 10 runs give 120.
const QString kTyped = QStringLiteral("Recording 12");

struct Figures {
    double min = 0, median = 0, max = 0;
};

// Takes the vector by value because it sorts it. With an even count the median is the upper of the
// two middle samples: 10 samples give index 5, the sixth smallest. No samples give zeros.
Figures figures(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2], ms.back()};
}

// Names are padded to four digits, "Recording 0000" to "Recording 0999". One image is refilled for
// each project, so only its colour differs between the files.
void makeStore(project::ProjectRepository& store) {
    QImage picture(640, 360, QImage::Format_RGB32);
    for (int i = 0; i < kProjects; ++i) {
        auto p =
            project::Project::make(QStringLiteral("Recording %1").arg(i, 4, 10, QLatin1Char('0')), 1,
                                   QStringLiteral("Display"), 1920, 1080, 60, false, QStringLiteral("auto"));
        // Ten minutes apart going back from now, so no two projects share a creation time by
        // design; the last one lies 999 × 600 s, about 6.9 days, in the past.
        p->setCreatedAt(QDateTime::currentDateTimeUtc().addSecs(-600 * i));
        // Durations run from 30 to 329 and then repeat.
        p->setDuration(30 + i % 300);
        (void)p->createProjectFolder();
        // The hue goes once round in 360 projects, then starts again.
        picture.fill(QColor::fromHsv(i % 360, 160, 200));
        // Written after the project's folder is created, since the file goes inside it; the
        // project itself is given just the file name.
        picture.save(QDir(p->folder()).filePath(QStringLiteral("thumbnail.jpg")), "JPEG", 80);
        p->setThumbnailPath(QStringLiteral("thumbnail.jpg"));
        store.addProject(p);
    }
}

struct Result {
    Figures firstPaint, keystroke;
};

// Our page: built, laid out and painted; then the search typed one key at a time.
Result measureOurs(int runs, zavoro::project::ProjectRepository& store, zavoro::ui::kit::ThemeManager& theme,
                   zavoro::services::ToastManager& toasts, zavoro::media::ThumbnailService& thumbnails) {
    // One first-paint sample a run, but one keystroke sample per typed character, so the two
    // medians rest on different counts.
    std::vector<double> first, keys;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        // Starts before the page is constructed, so construction, sizing, showing and painting all
        // count towards the first paint.
        t.start();
        zavoro::ui::workspace::LibraryContentView page({store, theme, toasts, &thumbnails}, {}, {});
        page.resize(kPage);
        // Lets show() go through the widget's usual showing and layout without putting a window on
        // screen. It has to be set before show().
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.show();
        QImage target(page.size(), QImage::Format_ARGB32_Premultiplied);
        page.render(&target);
        first.push_back(t.nsecsElapsed() / 1e6);
        for (int k = 1; k <= kTyped.size(); ++k) {
            QElapsedTimer kt;
            kt.start();
            // The text changes and the render follows with no event processing between them, so
            // the sample holds what the page does at once on a change, plus the repaint.
            page.searchField()->setText(kTyped.left(k));
            QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
            page.render(&frame);
            keys.push_back(kt.nsecsElapsed() / 1e6);
        }
        // Delivers queued events while the page still exists, outside the timed stretches.
        QApplication::processEvents();
    }
    return {figures(first), figures(keys)};
}

struct Moving {
    Figures hover, scroll;
};

// Our page, built once: frames of a card's hover spring, then scroll steps through the chips.
Moving measureOursMoving(int runs, zavoro::project::ProjectRepository& store,
                         zavoro::ui::kit::ThemeManager& theme, zavoro::services::ToastManager& toasts,
                         zavoro::media::ThumbnailService& thumbnails, std::vector<QRect>& hoverRects) {
    std::vector<double> hover, scroll;
    // The page's motion clock, in seconds, advanced by hand so that the spring's moments don't
    // depend on how fast the machine paints. It is declared before the page because the clock's
    // lambda holds a reference to it.
    double now = 0;
    zavoro::ui::workspace::LibraryContentView page({store, theme, toasts, &thumbnails}, {}, {});
    page.setMotionClock([&now] { return now; });
    page.resize(kPage);
    page.setAttribute(Qt::WA_DontShowOnScreen);
    page.show();
    QImage warm(page.size(), QImage::Format_ARGB32_Premultiplied);
    // An untimed render, so the cost of the first paint stays out of the hover and scroll samples.
    page.render(&warm);
    zavoro::ui::workspace::VideoListView& list = *page.list();
    QListView* grid = list.grid();
    QScrollBar* bar = page.scrollArea()->scrollBar();
    for (int r = 0; r < runs; ++r) {
        // Goes round the first four cards: runs 0 to 3 hover rows 0 to 3, and run 4 is back at row
        // 0.
        const int row = r % 4;
        const int m = zavoro::ui::workspace::kProjectCardPaintMargin;
        // visualRect() answers in the viewport's coordinates. The rectangle is grown by the card's
        // paint margin on each side, then moved into the page's coordinates, which render()
        // expects below.
        const QRect rect = grid->visualRect(list.model().index(row))
                               .adjusted(-m, -m, m, m)
                               .translated(grid->viewport()->mapTo(&page, QPoint()));
        // One rectangle a run, so the anchor later does as many rounds as this pass did.
        hoverRects.push_back(rect);
        list.cardDelegate().setHoveredRow(row, list.model().projectAt(row), now);
        for (int f = 0; f < 10; ++f) {
            // Steps before painting, so the ten frames show the spring 16 ms to 160 ms after the
            // hover began, not its resting start.
            now += 0.016;
            QElapsedTimer t;
            t.start();
            QImage frame(rect.size(), QImage::Format_ARGB32_Premultiplied);
            // Only the rectangle is painted, and its top left corner lands at the image's origin,
            // which is why an image of the rectangle's size is enough.
            page.render(&frame, QPoint(), QRegion(rect));
            hover.push_back(t.nsecsElapsed() / 1e6);
        }
        // Moves the clock two seconds on, so the scroll steps aren't painted at the hover frames'
        // moments.
        now += 2;
        for (int step = 1; step <= 10; ++step) {
            QElapsedTimer t;
            t.start();
            // Absolute positions, 12 to 120 pixels, not increments.
            bar->setValue(step * 12);
            QImage frame(page.size(), QImage::Format_ARGB32_Premultiplied);
            page.render(&frame);
            scroll.push_back(t.nsecsElapsed() / 1e6);
        }
        // Back to the top, so the next run measures its card's rectangle and begins its scrolling
        // from the same position.
        bar->setValue(0);
        QApplication::processEvents();
    }
    return {figures(hover), figures(scroll)};
}

// Runs one round per recorded rectangle, so its run count comes from hoverRects; an empty list
// would give all-zero figures. The names go straight into the view with no proxy, as nothing is
// filtered here.
Moving measureAnchorMoving(const QStringList& names, const std::vector<QRect>& hoverRects) {
    std::vector<double> hover, scroll;
    QStringListModel model(names);
    QListView view;
    view.setViewMode(QListView::IconMode);
    // Makes the scroll bar count pixels, so that a value of 12 means the same distance as on the
    // page.
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setModel(&model);
    view.resize(kPage);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QImage warm(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&warm);
    for (const QRect& rect : hoverRects) {
        for (int f = 0; f < 10; ++f) {
            QElapsedTimer t;
            t.start();
            QImage frame(rect.size(), QImage::Format_ARGB32_Premultiplied);
            view.render(&frame, QPoint(), QRegion(rect));
            hover.push_back(t.nsecsElapsed() / 1e6);
        }
        for (int step = 1; step <= 10; ++step) {
            QElapsedTimer t;
            t.start();
            view.verticalScrollBar()->setValue(step * 12);
            QImage frame(view.size(), QImage::Format_ARGB32_Premultiplied);
            view.render(&frame);
            scroll.push_back(t.nsecsElapsed() / 1e6);
        }
        view.verticalScrollBar()->setValue(0);
    }
    return {figures(hover), figures(scroll)};
}

// Model, proxy and view are built anew inside the timed stretch, as the page is. They are declared
// in that order so that the view is destroyed first and the source model last.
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

void print(const char* what, const Figures& ours, const Figures& anchor, double target,
           const char* anchorIs = "QListView, QSortFilterProxyModel") {
    std::printf("%s\n", what);
    std::printf("  ours:   min %.2f ms  median %.2f  max %.2f   (target %.0f ms)\n", ours.min, ours.median,
                ours.max, target);
    std::printf("  anchor: min %.2f ms  median %.2f  max %.2f   (%s)\n", anchor.min, anchor.median,
                anchor.max, anchorIs);
    // Below 1 ours is the faster; an anchor median of zero prints 0.00 instead of dividing by it.
    std::printf("  ratio (median, ours / anchor): %.2f\n",
                anchor.median > 0 ? ours.median / anchor.median : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // The three folders are redirected before the application and the store exist, so that paths
    // looked up later from these variables fall inside the temporary home.
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    QApplication app(argc, argv);
    // Read after QApplication has taken its own options out of argc and argv. Text that isn't a
    // number reads as 0 and becomes 1 run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    zavoro::core::UserDefaults defaults(home.filePath(QStringLiteral("preferences.json")));
    // No bus connection was opened under this name, so the theme manager is handed a disconnected
    // one and the desktop's settings can't reach it through that.
    zavoro::ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));
    theme.setThemeMode(zavoro::ui::kit::ThemeMode::dark);
    zavoro::services::ToastManager toasts;
    zavoro::media::ThumbnailGeneratorActor generator;
    zavoro::media::ThumbnailService thumbnails(generator);
    zavoro::project::ProjectRepository store;
    makeStore(store);
    QStringList names;
    for (const auto& p : store.projects())
        names << p->name();

    const Result ours = measureOurs(runs, store, theme, toasts, thumbnails);
    const Result anchor = measureAnchor(runs, names);
    std::vector<QRect> hoverRects;
    // Must run before the anchor's moving pass, as it fills hoverRects.
    const Moving oursMoving = measureOursMoving(runs, store, theme, toasts, thumbnails, hoverRects);
    const Moving anchorMoving = measureAnchorMoving(names, hoverRects);
    std::printf("Library page %dx%d over %d projects with 640x360 thumbnails, %d runs, search \"%s\"\n",
                kPage.width(), kPage.height(), kProjects, runs, qPrintable(kTyped));
    print("build to first painted frame", ours.firstPaint, anchor.firstPaint, 150);
    print("each keystroke (filter and repaint)", ours.keystroke, anchor.keystroke, 16);
    print("a frame of a card's hover spring (the card and its shadow's reach)", oursMoving.hover,
          anchorMoving.hover, 16, "QListView over QStringListModel, the same rectangle");
    print("a scroll step through the chips (the page repainted)", oursMoving.scroll, anchorMoving.scroll, 16,
          "QListView over QStringListModel, the same steps");
    return 0;
}
