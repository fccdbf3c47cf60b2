// Export of a composited 1080p30 project (the background picture, the main video with rounded
// corners and its shadow under a panning 2× zoom, the round camera with its shadow, a title,
// cursor moves) to H.264, beside (a) ffmpeg encoding the main video alone with the same encoder
// settings (the limit), (b) an ffmpeg -filter_complex graph drawing the same layers from the same
// inputs at the same size and frame count into the same encoder, and (c) melt rendering a
// lighter composition (picture-in-picture, text, scaling) to the same codec, in one run. Every
// side runs as a process of its own, measured from outside like /usr/bin/time (wall time, CPU
// time, that process's own peak memory); ours is this program run again for the export only.
// Prints frames per second, the ratios and peak memory; then the CPU time per frame of decoding the
// recording alone, through the export's own frame source and through ffmpeg.
// Usage: bench_export [seconds, default 60]

#include "BenchSupport.h"
#include "compositing/BackgroundPicture.h"
#include "compositing/SyntheticCursor.h"
#include "composition/OfflinePump.h"
#include "export/VideoExportService.h"
#include "platform/raster/Masks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace zavoro;
using namespace zavoro::exporting;

namespace {

// The layout the export draws for the project at 1920×1080 (its defaults), for the filter graph.
const QRect mainRect(38, 22, 1844, 1036);
const QRect cameraRect(1654, 814, 250, 250);
constexpr double cornerRadius = 40, shadowSigma = 5, shadowOpacity = 0.9;

// A picture of one colour whose alpha is the mask (for ffmpeg's overlay), or the mask alone.
bool saveMask(const raster::Mask& m, const QString& path, std::optional<QColor> c = {}) {
    QImage img(m.width, m.height, c ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (c)
                img.setPixel(x, y, qRgba(c->red(), c->green(), c->blue(), m.at(x, y) * c->alpha() / 255));
            else
                img.scanLine(y)[x] = m.at(x, y);
    return img.save(path);
}

// The project's export, in this process (the child run of the program).
int runOurExport(const QString& dirPath, int seconds) {
    const QDir dir(dirPath);
    const QString main = dir.filePath("screen.mp4"), camera = dir.filePath("camera.mp4");
    // The project: the recording whole, a zoom, the camera bubble, a text, cursor moves.
    timeline::EditorTimeline tl;
    timeline::EditorTrack video{.type = timeline::TrackType::video};
    timeline::EditorTrack text{.type = timeline::TrackType::text};
    timeline::EditorClip title;
    title.startTime = 1;
    title.duration = seconds - 2;
    title.clipData = timeline::ClipData::text(timeline::TextClipData::forText("Export benchmark"));
    text.clips = {title};
    tl.tracks = {video, text};
    ExportContextInputs in;
    in.mainVideoURL = main;
    in.cameraVideoURL = camera;
    in.duration = seconds;
    in.showCameraOverlay = true;
    in.timeline = &tl;
    // zoomed 2× for the whole export, panning from (0.3, 0.3) to (0.6, 0.6)
    timeline::MagicZoomSegment zoom;
    zoom.startTime = 0;
    zoom.endTime = seconds;
    zoom.keyframes = {{0, {0.3, 0.3}, 2.0}, {double(seconds), {0.6, 0.6}, 2.0}};
    in.magicZoomSegments = {zoom};
    timeline::CursorRecording cursor;
    for (int i = 0; i < seconds * 10; ++i)
        cursor.moves.push_back({"arrow", i * 100.0, 200.0 + (i * 7) % 1500, 200.0 + (i * 3) % 700, {}});
    in.cursorRecording = cursor;
    const ExportContext context = ExportContext::make(in);
    ExportConfiguration cfg;
    cfg.outputURL = dir.filePath("export.mp4");
    cfg.quality = ExportQuality::hd1080p;
    cfg.bitrateLevel = VideoBitrate::normal;
    VideoExportService service;
    const ExportResult r = service.run(context, cfg);
    if (!r) std::fprintf(stderr, "export failed: %s\n", qPrintable(r.error().description()));
    return r ? 0 : 1;
}

// Decoding alone: every frame of the recording through the same frame source the export reads
// it with (the child run of the program), for the line beside ffmpeg's decode of it.
int runOurDecode(const QString& path, int seconds) {
    composition::Composition c;
    const auto length = composition::compositionTime(seconds);
    if (!c.addTrack(1, composition::TrackKind::video)
             .insertTimeRange(QUrl::fromLocalFile(path), {composition::MediaTime::zero(), length},
                              composition::MediaTime::zero()))
        return 1;
    composition::OfflinePump pump(c, {1}, {30, 1},
                                  composition::MediaTimeRange{composition::MediaTime::zero(), length});
    int frames = 0;
    for (;;) {
        auto next = pump.next();
        if (!next) return 1;
        if (!*next) break;
        if ((*next)->frames.at(1).isNull()) return 1;
        ++frames;
    }
    return frames == seconds * 30 ? 0 : 1;
}

void printSide(const char* name, const bench::ProcessCost& c, int frames, const bench::ProcessCost* ours) {
    std::printf("  %-34s %7.1f frames/s (%5.1f s), %5.2f CPU-s per output s, peak %5.0f MB", name,
                frames / c.seconds, c.seconds, c.cpuSeconds / (frames / 30.0), c.peakMegabytes);
    if (ours)
        std::printf("   ours / this: speed %.2fx, memory %.2fx", c.seconds / ours->seconds,
                    ours->peakMegabytes / c.peakMegabytes);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 60;
    const QString child = qEnvironmentVariable("ZAVORO_BENCH_EXPORT_DIR");
    if (!child.isEmpty()) return runOurExport(child, seconds);
    const QString decodeChild = qEnvironmentVariable("ZAVORO_BENCH_DECODE_FILE");
    if (!decodeChild.isEmpty()) return runOurDecode(decodeChild, seconds);

    const int frames = seconds * 30;
    QTemporaryDir dir;
    const QString main = dir.filePath("screen.mp4"), camera = dir.filePath("camera.mp4");
    const QString len = QString::number(seconds);
    if (!bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + len, "-f",
                           "lavfi", "-i", "sine=frequency=440:duration=" + len, "-c:v", "libx264", "-preset",
                           "ultrafast", "-c:a", "aac", main}) ||
        !bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=480x480:rate=30:duration=" + len, "-c:v",
                           "libx264", "-preset", "ultrafast", camera})) {
        std::fprintf(stderr, "could not make the fixtures\n");
        return 1;
    }
    ExportConfiguration cfg;
    cfg.quality = ExportQuality::hd1080p;
    cfg.bitrateLevel = VideoBitrate::normal;
    const QSize size = cfg.outputSize();
    const std::int64_t bitrate = cfg.exportBitrate(size.width(), size.height());
    const QString kbit = QString::number(bitrate / 1000) + "k";
    const QStringList x264{"-an",  "-c:v", "libx264", "-preset", "veryfast", "-profile:v",
                           "high", "-b:v", kbit,      "-bf",     "2"};

    // ours, in a process of its own
    qputenv("ZAVORO_BENCH_EXPORT_DIR", dir.path().toUtf8());
    const bench::ProcessCost ours = bench::runMeasured(QCoreApplication::applicationFilePath(), {len});
    qunsetenv("ZAVORO_BENCH_EXPORT_DIR");
    if (!ours.ok) return 1;

    // our decode of the recording as the export reads it, and ffmpeg's decode of it alone
    qputenv("ZAVORO_BENCH_DECODE_FILE", main.toUtf8());
    const bench::ProcessCost ourDecode = bench::runMeasured(QCoreApplication::applicationFilePath(), {len});
    qunsetenv("ZAVORO_BENCH_DECODE_FILE");
    const bench::ProcessCost ffmpegDecode = bench::runFfmpegMeasured({"-i", main, "-an", "-f", "null", "-"});
    if (!ourDecode.ok || !ffmpegDecode.ok) return 1;

    // (a) the bare encode of the main video
    const bench::ProcessCost bare =
        bench::runFfmpegMeasured(QStringList{"-i", main} + x264 + QStringList{dir.filePath("anchor-a.mp4")});
    if (!bare.ok) return 1;

    // (b) the same layers as an ffmpeg graph; every still picture is decoded once and looped
    if (const auto bg = compositing::presetBackgroundPicture(QStringLiteral("bg-1.webp")))
        bg->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(dir.filePath("bg.png"));
    const int pad = raster::shadowPadding(shadowSigma);
    const QColor shadowColour(0, 0, 0, int(255 * shadowOpacity));
    const bool stills =
        QFile::exists(dir.filePath("bg.png")) &&
        saveMask(*raster::shadowMask(mainRect.size(), cornerRadius, shadowSigma), dir.filePath("shadow.png"),
                 shadowColour) &&
        saveMask(
            *raster::roundedRectMask(mainRect.size(), QRectF(QPointF(0, 0), mainRect.size()), cornerRadius),
            dir.filePath("rounded.png")) &&
        saveMask(*raster::ellipseMask(cameraRect.size(), QRectF(QPointF(0, 0), cameraRect.size())),
                 dir.filePath("circle.png")) &&
        saveMask(*raster::shadowMask(cameraRect.size(), cameraRect.width() / 2.0, shadowSigma),
                 dir.filePath("camshadow.png"), shadowColour) &&
        compositing::CursorOverlayBuilder::builtInCursorImage(timeline::CursorType::arrow)
            .save(dir.filePath("cursor.png"));
    if (!stills) {
        std::fprintf(stderr, "could not make the graph's still pictures\n");
        return 1;
    }
    const QString font = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
    const QString graph =
        QStringLiteral(
            "[2:v]format=yuv420p,loop=-1:1:0[bg];[3:v]format=yuva420p,loop=-1:1:0[sh];[4:v]format=gray,loop=-"
            "1:1:0[mr];"
            "[5:v]format=gray,loop=-1:1:0[mc];[6:v]format=yuva420p,loop=-1:1:0[cs];[7:v]format=yuva420p,loop="
            "-1:1:0[cur];"
            // the canvas: the background, the shadow, the main video with rounded corners and its cursor
            "[0:v]scale=%2:%3:flags=lanczos,format=yuva420p[v0];[v0][mr]alphamerge[v1];"
            "[bg][sh]overlay=%5:%6[b1];[b1][v1]overlay=%7:%8[b2];"
            "[b2][cur]overlay=x='%7+0.96*(200+mod(floor(t*10)*7,1500))':y='%8+0.96*(200+mod(floor(t*10)*3,"
            "700))'"
            ":eval=frame[b3];"
            // the zoom, 2x, panning from (0.3, 0.3) to (0.6, 0.6)
            "[b3]crop=960:540:x='96+576*t/%1':y='54+324*t/%1',scale=1920:1080:flags=lanczos[z];"
            // the camera with its shadow and the title above the zoom
            "[1:v]scale=%4:%4:flags=lanczos,format=yuva420p[c0];[c0][mc]alphamerge[c1];"
            "[z][cs]overlay=%9:%10[b4];[b4][c1]overlay=%11:%12[b5];"
            "[b5]drawtext=fontfile=%13:text='Export "
            "benchmark':fontsize=48:fontcolor=white:shadowcolor=black@0.6:"
            "shadowy=2:x=(w-tw)/2:y=80:enable='between(t,1,%14)',format=yuv420p[out]")
            .arg(seconds)
            .arg(mainRect.width())
            .arg(mainRect.height())
            .arg(cameraRect.width())
            .arg(mainRect.left() - pad)
            .arg(mainRect.top() - pad)
            .arg(mainRect.left())
            .arg(mainRect.top())
            .arg(cameraRect.left() - pad)
            .arg(cameraRect.top() - pad)
            .arg(cameraRect.left())
            .arg(cameraRect.top())
            .arg(font)
            .arg(seconds - 1);
    QStringList graphArgs{"-i", main, "-i", camera};
    for (const char* png : {"bg", "shadow", "rounded", "circle", "camshadow", "cursor"})
        graphArgs << "-framerate"
                  << "30"
                  << "-i" << dir.filePath(QString::fromLatin1(png) + ".png");
    graphArgs << "-filter_complex" << graph << "-map"
              << "[out]"
              << "-frames:v" << QString::number(frames);
    const bench::ProcessCost layered =
        bench::runFfmpegMeasured(graphArgs + x264 + QStringList{dir.filePath("anchor-b.mp4")});
    if (!layered.ok) {
        std::fprintf(stderr, "the ffmpeg graph failed\n");
        return 1;
    }

    // (c) melt, a lighter composition
    const bench::ProcessCost melt = bench::runMeasured(QStringLiteral("melt"),
                                                       {"-silent",
                                                        main,
                                                        "-filter",
                                                        "affine",
                                                        "transition.rect=96/54:1728x972",
                                                        "-track",
                                                        camera,
                                                        "-transition",
                                                        "composite",
                                                        "a_track=0",
                                                        "b_track=1",
                                                        "geometry=1400/560:480x480",
                                                        "-filter",
                                                        "avfilter.drawtext",
                                                        "av.text=Export benchmark",
                                                        "av.fontsize=64",
                                                        "av.x=100",
                                                        "av.y=100",
                                                        "av.fontcolor=white",
                                                        "-consumer",
                                                        "avformat:" + dir.filePath("anchor-c.mp4"),
                                                        "vcodec=libx264",
                                                        "preset=veryfast",
                                                        "b=" + kbit,
                                                        "an=1",
                                                        "real_time=0"},
                                                       true);

    std::printf("export of %d s composited 1080p30 to H.264 at %lld bit/s, every side a process of its own\n",
                seconds, static_cast<long long>(bitrate));
    printSide("ours:", ours, frames, nullptr);
    printSide("(b) ffmpeg graph, the same layers:", layered, frames, &ours);
    std::printf("      targets: speed >= 1.25x, memory <= 1.2x\n");
    printSide("(a) ffmpeg, the bare encode:", bare, frames, &ours);
    std::printf("      target: speed >= 0.75x\n");
    std::printf(
        "  decoding the recording alone: ours %.2f ms CPU per frame (%.1f s), ffmpeg %.2f ms (%.1f s); "
        "ratio %.2f (target <= 1)\n",
        ourDecode.cpuSeconds * 1e3 / frames, ourDecode.seconds, ffmpegDecode.cpuSeconds * 1e3 / frames,
        ffmpegDecode.seconds, ourDecode.cpuSeconds / ffmpegDecode.cpuSeconds);
    if (melt.ok)
        printSide("(c) melt, a lighter composition:", melt, frames, &ours);
    else
        std::fprintf(stderr, "melt failed\n");
    return 0;
}
