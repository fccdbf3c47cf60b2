// The representative frame through the compositors themselves: the export compositor at
// 1920×1080 and the preview compositor at 854×480, each on 4 and on 2 raster threads (the
// program runs itself once per thread count). A gradient background, the main video in a
// frame of 80 % with rounded corners, a shadow and a border, zoomed 2× inside its frame (a
// zoom of the clip), a circular camera bubble with a border, a text overlay, a subtitle line,
// a blur region and the cursor with its trail: the layers of bench/LayerGraph.h. The anchor,
// in the same run: that ffmpeg -filter_complex graph drawing the same layers from the same
// main and camera videos at the same size with as many threads (4:2:0 throughout, Lanczos
// beside the export compositor and bilinear beside the preview's, the still frame's shadow on
// its background picture as ours keeps it), decoding included, what one more frame costs it
// (its start-up left out), beside our decoding and composing of the same frames (the ratios
// are the anchor's over ours: above 1, ours is the faster); our composing alone is printed
// too, and the CPU time per frame of every thread on either side. The export compositor runs
// again with the camera left for it to read from its file, and without the subtitle line.
//
//   bench_compositors [frames]     (default 90)

#include "BenchSupport.h"
#include "LayerGraph.h"
#include "compositing/ExportVideoCompositor.h"
#include "compositing/PreviewVideoCompositor.h"
#include "platform/av/VideoReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

using namespace zavoro;
using namespace zavoro::compositing;

namespace {

// The blur region's centre and size in fractions of the frame, and the same region in the
// layout of 1920×1080 for the anchor's graph.
constexpr QPointF blurCentre(0.25, 0.25);
constexpr QSizeF blurSize(0.3, 0.2);
QRect blurArea() {
    return QRect(int(std::lround((blurCentre.x() - blurSize.width() / 2) * 1920)),
                 int(std::lround((blurCentre.y() - blurSize.height() / 2) * 1080)),
                 int(std::lround(blurSize.width() * 1920)), int(std::lround(blurSize.height() * 1080)));
}

CompositionInstructionInputs representativeEdit() {
    CompositionInstructionInputs in;
    in.duration = 60;
    in.outputSize = {1920, 1080};
    in.videoSize = {1920, 1080};
    in.backgroundSettings.type = timeline::BackgroundType::gradient;
    auto& s = in.transformSettings;
    s.videoScale = 0.8;
    s.videoCornerRadius = 40;
    s.videoShadowEnabled = true;
    s.videoShadowRadius = 12;
    s.videoBorderEnabled = true;
    s.cameraShape = timeline::CameraShape::circle;
    s.cameraBorderEnabled = true;
    s.cursorSettings.enabled = true;
    s.cursorSettings.trailEnabled = true;
    in.showCameraOverlay = true;
    in.cameraTrackID = 2;
    timeline::EditorClip clip;
    clip.duration = 60;
    clip.sourceDuration = 60;
    // zoomed 2× inside its frame (the frame, its corners, shadow and border hold still)
    timeline::ClipEffect zoom;
    zoom.startTime = 0;
    zoom.duration = 60;
    zoom.zoomScale = 2;
    clip.effects = {zoom};
    s.cameraShadowEnabled = false;
    s.cameraScale = 1.2;
    in.videoClips = {clip};
    auto text = timeline::TextClipData::forText("Quarterly review");
    text.animation.animation = timeline::TextAnimationType::none;
    in.clips.of<ClipType::text>() = {{clip, text}};
    auto sub = timeline::SubtitleClipData::forText("and this is where the numbers start to move");
    sub.backgroundOpacity = 0.6;
    in.clips.of<ClipType::subtitle>() = {{clip, sub}};
    timeline::BlurClipData blur;
    blur.position = {blurCentre.x(), blurCentre.y()};
    blur.size = {blurSize.width(), blurSize.height()};
    in.clips.of<ClipType::blur>() = {{clip, blur}};
    return in;
}

struct Figures {
    double composeMs = 0, totalMs = 0; // composing alone; decoding and composing
    double cpuMs = 0;                  // CPU time of every thread, decoding and composing
};

// The frame as it stands, or with the camera's frames not handed in (the compositor reads them
// from the camera's file itself, as the export does where the engine delivers none), or without
// the subtitle line.
enum class Variant { asIs, cameraFromFile, noSubtitle };

// The frames start past the clip zoom's ramp, where it holds at 2×.
constexpr double firstFrameTime = 1.5;

template <class C, class I>
Figures millisecondsPerFrame(const QString& mainPath, const QString& cameraPath, QSize size, int frames,
                             Variant variant = Variant::asIs) {
    const bool cameraFromFile = variant == Variant::cameraFromFile;
    auto in = representativeEdit();
    if (variant == Variant::noSubtitle) in.clips.of<ClipType::subtitle>().clear();
    auto ins = std::make_shared<I>(in);
    if (cameraFromFile) ins->cameraVideoURL = QUrl::fromLocalFile(cameraPath);
    ins->allVideoTrackClips = {in.videoClips};
    ins->videoTrackIDs = {1};
    ins->prepareAllVideoTrackLookups();
    std::vector<timeline::CursorEvent> events;
    for (int i = 0; i <= 600; ++i)
        events.push_back({i * 0.1, {0.5 + 0.2 * std::sin(i * 0.1), 0.5 + 0.2 * std::cos(i * 0.13)}});
    ins->cursorEvents = events;
    auto main = platform::av::VideoReader::open(mainPath);
    auto camera = platform::av::VideoReader::open(cameraPath);
    if (!main || !camera) std::exit(1);
    C compositor;
    qint64 ns = 0, totalNs = 0;
    double cpuFrom = 0;
    QElapsedTimer timer, total;
    for (int i = 0; i < frames; ++i) {
        if (i == 1) cpuFrom = bench::processCpuMs();
        total.start();
        auto m = main->next();
        if (!m || !*m) std::exit(1);
        CompositionRequest r;
        r.instruction = ins;
        r.compositionTime = firstFrameTime + i / 30.0;
        r.renderSize = size;
        r.sourceFrames[1] = **m;
        if (!cameraFromFile) {
            auto c = camera->next();
            if (!c || !*c) std::exit(1);
            r.sourceFrames[2] = **c;
        }
        timer.start();
        const auto out = compositor.renderFrame(r);
        if (i > 0) { // the first frame fills the caches
            ns += timer.nsecsElapsed();
            totalNs += total.nsecsElapsed();
        }
        if (out.status != CompositionOutcome::Status::composed) std::exit(1);
    }
    return {ns / 1e6 / (frames - 1), totalNs / 1e6 / (frames - 1),
            (bench::processCpuMs() - cpuFrom) / (frames - 1)};
}

// The same layers as an ffmpeg graph, decoding included: what one more frame costs it in wall
// and CPU milliseconds (the whole process measured from outside, its start-up left out).
bench::MarginalCost anchorMilliseconds(const QString& mainPath, const QString& cameraPath, QSize size,
                                       bool lanczos, int threads, int frames) {
    QTemporaryDir stills;
    // ours keeps the still frame's shadow on the background: the graph's background has it too
    // the graph blurs the region ours does
    const auto layers = bench::representativeLayerGraph(stills.path(), size, lanczos, true, blurArea());
    if (!layers) std::exit(1);
    const QString n = QString::number(threads);
    const bench::MarginalCost cost = bench::marginalFfmpegCost(
        [&](int count) {
            return QStringList{"-threads", n, "-i", mainPath, "-i", cameraPath} + layers->inputs +
                   QStringList{"-filter_complex_threads",
                               n,
                               "-filter_complex",
                               layers->graph,
                               "-frames:v",
                               QString::number(count),
                               "-f",
                               "null",
                               "-"};
        },
        frames);
    if (!cost.ok) std::exit(1);
    return cost;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 90;
    const QString child = qEnvironmentVariable("ZAVORO_BENCH_CHILD");
    if (child.isEmpty()) {
        QTemporaryDir dir;
        const QString mainPath = dir.filePath("main.mp4"), cameraPath = dir.filePath("camera.mp4");
        std::printf("making the main (1080p) and camera (640x480) videos...\n");
        // long enough for the anchor's second run, of twice the frames
        const QString seconds = QString::number(2 * frames / 30.0 + 1);
        if (!bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + seconds,
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", mainPath}) ||
            !bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=640x480:rate=30:duration=" + seconds,
                               "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", cameraPath}))
            return 1;
        std::fflush(stdout);
        for (int threads : {4, 2}) {
            QProcess p;
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("ZAVORO_RASTER_THREADS", QString::number(threads));
            env.insert("ZAVORO_BENCH_CHILD", mainPath + QLatin1Char('|') + cameraPath);
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(QCoreApplication::applicationFilePath(), {QString::number(frames)});
            p.waitForFinished(-1);
        }
        return 0;
    }
    const QString mainPath = child.section(QLatin1Char('|'), 0, 0),
                  cameraPath = child.section(QLatin1Char('|'), 1, 1);
    const int threads = qEnvironmentVariableIntValue("ZAVORO_RASTER_THREADS");
    struct Row {
        const char* name;
        QSize size;
        double target;
        bool exporter;
    };
    for (const Row& row :
         {Row{"export compositor", {1920, 1080}, 8, true}, Row{"preview compositor", {854, 480}, 3, false}}) {
        const Figures ours =
            row.exporter ? millisecondsPerFrame<ExportVideoCompositor, ExportVideoCompositionInstruction>(
                               mainPath, cameraPath, row.size, frames)
                         : millisecondsPerFrame<PreviewVideoCompositor, PreviewVideoCompositionInstruction>(
                               mainPath, cameraPath, row.size, frames);
        const bench::MarginalCost a =
            anchorMilliseconds(mainPath, cameraPath, row.size, row.exporter, threads, frames);
        const double anchor = a.ms, anchorCpu = a.cpuMs;
        std::printf(
            "%-19s %4dx%-4d %d threads: composing %6.2f ms/frame; decoding + composing %6.2f (target %.0f); "
            "anchor ffmpeg graph, the same layers (4:2:0, %s), decoding included %6.2f ms/frame (start-up "
            "%.0f ms left out); anchor / ours %.2fx\n"
            "%-19s CPU per frame (every thread): ours %6.2f ms, the anchor's %6.2f ms; anchor / ours %.2fx\n",
            row.name, row.size.width(), row.size.height(), threads, ours.composeMs, ours.totalMs, row.target,
            row.exporter ? "Lanczos" : "bilinear", anchor, a.startupMs, anchor / ours.totalMs, "", ours.cpuMs,
            anchorCpu, anchorCpu / ours.cpuMs);
        if (row.exporter) {
            // the same frames with the camera read by the compositor from its file, and without the
            // subtitle line (what that one layer costs)
            for (const auto& [variant, what] :
                 {std::pair{Variant::cameraFromFile, "the camera read from its file"},
                  std::pair{Variant::noSubtitle, "without the subtitle line"}}) {
                const Figures f =
                    millisecondsPerFrame<ExportVideoCompositor, ExportVideoCompositionInstruction>(
                        mainPath, cameraPath, row.size, frames, variant);
                std::printf("%-19s %s: decoding + composing %6.2f ms/frame, CPU %6.2f ms; anchor / "
                            "ours %.2fx\n",
                            "", what, f.totalMs, f.cpuMs, anchor / f.totalMs);
            }
        }
    }
    return 0;
}
