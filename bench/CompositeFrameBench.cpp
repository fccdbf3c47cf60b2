// One representative 1080p frame composed with the raster kit on its band pool's threads, at the
// preview's settings (bilinear sampling, large blurs on a downscaled copy) and again at the
// export's (Lanczos, full-resolution blur): a gradient
// background, the main video zoomed 2× with rounded corners, a shadow and a border, a
// circular camera bubble with a border, a text overlay, a subtitle line, a blur region and
// the cursor with its trail. The same layers run through an ffmpeg -filter_complex graph on
// the same frames (with the same masks as pictures, each decoded once) on as many threads, in
// 4:2:0 throughout, sampling bilinearly beside our preview settings and with Lanczos beside the
// export's; its figure is what one more frame costs it (the run of twice the frames less the
// run of the frames, so its start-up is left out). Both figures and their ratio print.
//
//   bench_composite_frame [frames]     (default 120)

#include "BenchSupport.h"
#include "LayerGraph.h"
#include "compositing/SyntheticCursor.h"
#include "compositing/TextLayerRenderer.h"
#include "platform/av/VideoReader.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Effects.h"
#include "platform/raster/Gaussian.h"
#include "platform/raster/Masks.h"
#include "platform/raster/PainterBridge.h"
#include "platform/raster/VideoSampler.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

using namespace zavoro;
using zavoro::bench::runFfmpeg;
using namespace zavoro::platform::raster;

namespace {

// The layout of the frame.
const QRect mainRect(192, 108, 1536, 864);
const QRect cameraRect(1560, 720, 300, 300);
const QRect blurRect(260, 180, 420, 240);
constexpr double cornerRadius = 40, shadowSigma = 12, border = 4;
const QPoint shadowOffset(0, 10);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 120;
    QTemporaryDir dir;
    const QString mainPath = dir.filePath("main.mp4"), cameraPath = dir.filePath("camera.mp4");
    std::printf("making the main (1080p) and camera (640x480) videos...\n");
    // long enough for the anchor's second run, of twice the frames
    const QString seconds = QString::number(2 * frames / 30.0 + 1);
    if (!runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + seconds, "-c:v",
                    "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", mainPath}) ||
        !runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=640x480:rate=30:duration=" + seconds, "-c:v",
                    "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", cameraPath})) {
        std::fprintf(stderr, "could not make the videos with ffmpeg\n");
        return 1;
    }

    // Everything a compositor keeps between frames: masks, rendered text, cursor art.
    const auto shadow = shadowMask(mainRect.size(), cornerRadius, shadowSigma);
    const int pad = shadowPadding(shadowSigma);
    const auto rounded =
        roundedRectMask(mainRect.size(), QRectF(QPointF(0, 0), mainRect.size()), cornerRadius);
    const auto ring =
        roundedRingMask(mainRect.size(), QRectF(QPointF(0, 0), mainRect.size()), cornerRadius, border);
    const auto circle = ellipseMask(cameraRect.size(), QRectF(QPointF(0, 0), cameraRect.size()));
    const auto circleRing =
        roundedRingMask(cameraRect.size(), QRectF(QPointF(0, 0), cameraRect.size()), 150, border);
    compositing::TextLayerRenderer::RenderSpec title;
    title.text = QStringLiteral("Quarterly review");
    title.fontSize = 64;
    title.textColor = Qt::white;
    title.shadow = compositing::TextLayerRenderer::ShadowSpec{Qt::black, 6, QSizeF(0, -3), 0.6f};
    compositing::TextLayerRenderer::RenderSpec subtitle;
    subtitle.text = QStringLiteral("and this is where the numbers start to move");
    subtitle.fontSize = 40;
    subtitle.padding = QSizeF(16, 8);
    subtitle.backgroundColor = Qt::black;
    subtitle.backgroundOpacity = 0.6;
    subtitle.cornerRadius = 10;
    const auto titleImage = compositing::TextLayerRenderer::renderText(title);
    const auto subtitleImage = compositing::TextLayerRenderer::renderText(subtitle);
    const Frame8 cursor =
        frameFromImage(compositing::CursorOverlayBuilder::builtInCursorImage(timeline::CursorType::arrow));
    timeline::CursorSettings cursorSettings;
    cursorSettings.trailOpacity = 0.5;
    auto trail = compositing::CursorOverlayBuilder::renderTrail(
        {{0.5, 0.5}, {0.48, 0.49}, {0.46, 0.48}, {0.44, 0.47}, {0.42, 0.46}}, cursorSettings,
        QRectF(mainRect), 48);
    const QPoint titlePos(120, 40), subtitlePos(960 - int(subtitleImage->size.width()) / 2, 960),
        cursorPos(940, 520);

    // --- our kit ---------------------------------------------------------------------------
    std::array<qint64, 8> stageNs{}, exportStageNs{};
    double cpuMs = 0; // CPU of every thread per frame, decoding included, of the last run
    const char* stageNames[] = {"background", "shadow", "video sampling", "video mask and border",
                                "camera",     "text",   "blur",           "cursor"};
    FramePool& pool = FramePool::shared();
    // Composes `count` frames; returns (compose ns, total ns) and keeps the last picture.
    auto run = [&](int count, SampleFilter filter, BlurQuality blur, Frame8& last,
                   std::array<qint64, 8>& stageNs) {
        auto mainReader = platform::av::VideoReader::open(mainPath);
        auto cameraReader = platform::av::VideoReader::open(cameraPath);
        if (!mainReader || !cameraReader) std::exit(1);
        VideoSampler sampler(filter);
        Frame8 still;
        qint64 composeNs = 0;
        QElapsedTimer total, compose, st;
        total.start();
        const double cpuFrom = bench::processCpuMs();
        for (int i = 0; i < count; ++i) {
            auto m = mainReader->next();
            auto c = cameraReader->next();
            if (!m || !*m || !c || !*c) std::exit(1);
            compose.start();
            int si = 0;
            st.start();
            auto lap = [&] {
                stageNs[std::size_t(si++)] += st.nsecsElapsed();
                st.start();
            };
            // the background holds still: drawn once, copied as a compositor does
            if (still.isNull()) {
                still = pool.frame8(1920, 1080, false);
                verticalGradient(still, still.rect(), {0.15, 0.1, 0.35, 1}, {0.05, 0.3, 0.45, 1});
            }
            Frame8 canvas = pool.frame8(1920, 1080, false);
            BandPool::shared().run(1080, [&](int y0, int y1) {
                std::memcpy(canvas.row(y0), still.row(y0),
                            std::size_t(canvas.stride()) * std::size_t(y1 - y0));
            });
            lap();
            fillMaskedAround(canvas, *shadow, mainRect.topLeft() - QPoint(pad, pad) + shadowOffset,
                             {0, 0, 0, 1}, 0.6,
                             mainRect.adjusted(int(cornerRadius), int(cornerRadius), -int(cornerRadius),
                                               -int(cornerRadius)));
            lap();
            Frame8 video = pool.frame8(mainRect.width(), mainRect.height(), false);
            // zoomed 2×, the view panning a little every frame as Vuzev Adaz does
            sampler.sample(**m, QRectF(480 + 0.37 * (i % 50), 270 + 0.21 * (i % 50), 960, 540), video,
                           video.rect());
            lap();
            overMasked(canvas, video, mainRect.topLeft(), *rounded);
            fillMasked(canvas, *ring, mainRect.topLeft(), {1, 1, 1, 1});
            lap();
            Frame8 camera = pool.frame8(cameraRect.width(), cameraRect.height(), false);
            sampler.sample(**c, QRectF(80, 0, 480, 480), camera, camera.rect());
            overMasked(canvas, camera, cameraRect.topLeft(), *circle);
            fillMasked(canvas, *circleRing, cameraRect.topLeft(), {1, 1, 1, 1});
            lap();
            over(canvas, titleImage->frame, titlePos);
            over(canvas, subtitleImage->frame, subtitlePos);
            lap();
            gaussianBlur(canvas, blurRect, 20, blur);
            lap();
            over(canvas, trail->frame, trail->origin);
            over(canvas, cursor, cursorPos);
            lap();
            composeNs += compose.nsecsElapsed();
            last = canvas;
        }
        cpuMs = (bench::processCpuMs() - cpuFrom) / count;
        return std::pair{composeNs, total.nsecsElapsed()};
    };
    Frame8 last, lastExport;
    const auto [composeNs, totalNs] =
        run(frames, SampleFilter::bilinear, BlurQuality::preview, last, stageNs);
    const double previewCpuMs = cpuMs;
    const auto [exportComposeNs, exportTotalNs] =
        run(frames, SampleFilter::lanczos, BlurQuality::exact, lastExport, exportStageNs);
    const double exportCpuMs = cpuMs;
    painterImage(last).save(dir.filePath("ours.png"));

    // --- the anchor: the same layers as an ffmpeg filter graph ---------------------------------
    // as many threads as our kit's band pool; bilinear beside our preview settings, Lanczos
    // beside the export's; what one more frame costs it (its start-up left out)
    const QString threads = QString::number(BandPool::shared().threads());
    auto anchorCost = [&](bool lanczos) {
        const auto layers = bench::representativeLayerGraph(dir.path(), {1920, 1080}, lanczos);
        if (!layers) {
            std::fprintf(stderr, "could not make the graph's still pictures\n");
            std::exit(1);
        }
        const bench::MarginalCost cost = bench::marginalFfmpegCost(
            [&](int n) {
                return QStringList{"-threads", threads, "-i", mainPath, "-i", cameraPath} + layers->inputs +
                       QStringList{"-filter_complex_threads",
                                   threads,
                                   "-filter_complex",
                                   layers->graph,
                                   "-frames:v",
                                   QString::number(n),
                                   "-f",
                                   "null",
                                   "-"};
            },
            frames);
        if (!cost.ok) {
            std::fprintf(stderr, "the ffmpeg graph failed\n");
            std::exit(1);
        }
        return cost;
    };
    const bench::MarginalCost bilinear = anchorCost(false), lanczos = anchorCost(true);
    std::printf("frames: %d at 1920x1080 on %d threads\n", frames, BandPool::shared().threads());
    // one setting's figures: ours (composing, with decoding, CPU) beside the graph's
    auto print = [&](const char* setting, const char* filter, qint64 oursNs, qint64 oursTotalNs,
                     double oursCpuMs, const bench::MarginalCost& graph, const char* target,
                     const char* ratioTarget) {
        const double totalMs = oursTotalNs / 1e6 / frames;
        std::printf("%s:\n", setting);
        std::printf("  raster kit: composing %.2f ms/frame, with decoding %.2f (target %s), CPU %.2f\n",
                    oursNs / 1e6 / frames, totalMs, target, oursCpuMs);
        std::printf(
            "  ffmpeg graph, %s: %.2f ms/frame, CPU %.2f (decoding included, start-up %.0f ms left out)\n",
            filter, graph.ms, graph.cpuMs, graph.startupMs);
        std::printf("  ffmpeg / raster kit: %.2fx (target %s), CPU %.2fx\n", graph.ms / totalMs, ratioTarget,
                    graph.cpuMs / oursCpuMs);
    };
    print("preview settings (bilinear, large blurs on a smaller copy)", "bilinear", composeNs, totalNs,
          previewCpuMs, bilinear, "<= 12 ms", "> 1");
    print("export settings (Lanczos, full-resolution blur)", "Lanczos", exportComposeNs, exportTotalNs,
          exportCpuMs, lanczos, "<= 8 ms", ">= 1.5");
    std::printf("stages (ms/frame)         preview  export\n");
    for (std::size_t i = 0; i < stageNs.size(); ++i)
        std::printf("  %-22s %6.2f  %6.2f\n", stageNames[i], stageNs[i] / 1e6 / frames,
                    exportStageNs[i] / 1e6 / frames);
    return 0;
}
