// The editor's preview showing the preview frames of a 1080p recording (rendered at most 480
// high, so grown to fit) in a 1600 × 900 area with the zoom box on top: the time each new
// frame's repaint takes on the GUI thread (one core), least, median and most over n ≥ 600
// frames of real playback, beside the anchor in the same run: a plain QLabel given the same
// frames, scaled alike (smooth, aspect kept) and repainted.
//
//   QT_QPA_PLATFORM=offscreen bench_editor_preview [frames]   (default 600)

#include "BenchSupport.h"

#include "core/Scheduler.h"
#include "core/UserDefaults.h"
#include "editor/EditorViewModel.h"
#include "editor/EditorZoomSegments.h"
#include "editor/PlayerPreview.h"
#include "editor/ProjectSaver.h"
#include "project/ProjectRepository.h"
#include "ui/editor/EditorPreviewView.h"
#include "ui/kit/ThemeManager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zavoro;

namespace {
// The program makes its own recording with ffmpeg, opens it through a view model over a throwaway
// project folder, and then leaves the work to the event loop. A polling timer starts playback once
// the first build is in. From then on each frame the player signals is painted by the editor's
// view and then by the label, so the two lists of times grow in step. The loop ends at the wanted
// count or at a time limit, and the figures are worked out only after it.
struct Spread {
    double min, median, max;
};
// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; main's
// check for 600 samples sees to that. An even count gives the upper of the two middle values: of
// 600, the one at index 300.
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}
} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int wanted = argc > 1 ? std::max(600, std::atoi(argv[1])) : 600;
    QTemporaryDir home;
    // Set before the preferences and the project store exist, so whatever looks up these folders
    // lands in the temporary directory, which goes away when main returns.
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    zavoro::core::UserDefaults defaults(home.filePath("preferences.json"));
    zavoro::ui::kit::ThemeManager theme(defaults, QDBusConnection(QStringLiteral("none")));

    zavoro::project::ProjectRepository store;
    zavoro::project::ProjectPtr project = project::Project::make(
        QStringLiteral("Bench"), 1, QStringLiteral("Display"), 1920, 1080, 30, true, QStringLiteral("auto"));
    store.addProject(project);
    // Four seconds more than the wanted frames fill at 25 a second: 600 frames give 28 s, which is
    // 700 frames, leaving 100 to spare.
    const double seconds = wanted / 25.0 + 4;
    if (!bench::runFfmpeg({"-f", "lavfi", "-i",
                           QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=%1").arg(seconds), "-c:v",
                           "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                           project->folder() + QStringLiteral("/main.mp4")})) {
        std::fprintf(stderr, "ffmpeg failed\n");
        return 1;
    }
    project->setMainVideoPath(QStringLiteral("main.mp4"));
    project->setDuration(seconds);
    project->setPreviewResolutionRaw(QStringLiteral("1080p (Full)"));
    store.saveProject(project);

    core::TimerScheduler scheduler;
    editor::ProjectSaver saver;
    editor::PlayerPreview player;
    // Holds bare pointers, so the scheduler, saver and player are declared before the view model
    // and outlive it.
    editor::EditorServices services;
    services.scheduler = &scheduler;
    services.saver = &saver;
    services.preview = &player;
    editor::EditorViewModel vm(services);
    vm.loadProject(project, &store);
    vm.setPreviewResolution(zavoro::core::PreviewResolution::p1080);

    ui::editor::EditorPreviewView view(vm, theme, &player.player(), scheduler);
    view.resize(1600, 900);
    view.show();
    QLabel label;
    label.setAlignment(Qt::AlignCenter);
    label.resize(1600, 900);
    label.show();

    std::vector<double> ours, anchor;
    QSize frameSize;
    bool playing = false;
    QObject::connect(&player.player(), &preview::PreviewPlayer::frameChanged, &view, [&](double) {
        // Frames shown before playback starts are not counted.
        if (!playing) return;
        const QImage frame = player.player().currentFrame();
        frameSize = frame.size();
        QElapsedTimer t;
        t.start();
        // repaint() paints before it returns, where update() would only queue the work outside the
        // timed span.
        view.repaint();
        ours.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // The anchor's time includes fitting and converting the image: 854x480, for example,
        // becomes 1600x899.
        const QSize fitted = frame.size().scaled(label.size(), Qt::KeepAspectRatio);
        label.setPixmap(
            QPixmap::fromImage(frame.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        label.repaint();
        anchor.push_back(t.nsecsElapsed() / 1e6);
        if (int(ours.size()) >= wanted) app.quit();
    });
    // Once the first build is in: the zoom box of a segment, then play.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The timer keeps firing after the start, so the first test makes the rest run once.
        if (playing || vm.isRebuildingComposition() || vm.videoSize().width == 0) return;
        vm.zoomSegments().addMagicZoomSegment(std::nullopt, 0.5, 1.9, 3.0);
        // Set before play(), so a frame signalled from within that call counts too.
        playing = true;
        vm.play();
    });
    poll.start(50);
    // Ends a stalled playback: with 28 s of recording, after 88 s.
    QTimer::singleShot(int((seconds + 60) * 1000), &app, &QCoreApplication::quit);
    app.exec();
    vm.cleanup();
    // The floor is 600 even when more were asked for, so a longer run that falls short still
    // reports.
    if (ours.size() < 600) {
        std::fprintf(stderr, "only %zu frames arrived\n", ours.size());
        return 1;
    }
    const Spread o = spread(ours), a = spread(anchor);
    std::printf("editor preview, %dx%d preview frames of a 1080p recording in 1600x900 with the zoom box, "
                "%zu frames: ms per frame\n",
                frameSize.width(), frameSize.height(), ours.size());
    std::printf("  ours   (EditorPreviewView):        min %.2f  median %.2f  max %.2f\n", o.min, o.median,
                o.max);
    std::printf("  anchor (QLabel, scaled alike):     min %.2f  median %.2f  max %.2f\n", a.min, a.median,
                a.max);
    std::printf("  ratio of the medians: %.2f (target at most 1.0; median at most 5 ms)\n",
                o.median / a.median);
    return 0;
}
