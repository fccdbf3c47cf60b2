// Export of a composited 1080p30 project (the background picture, the main video with rounded
// corners and its shadow under a panning 2× zoom, the round camera with its shadow, a title,
// cursor moves: the cursor layer is off, as by default) to H.264, beside, in one run:
//  (b) an ffmpeg -filter_complex graph drawing the picture our export draws, from the same
//      inputs at the same size and frame count into the same encoder settings (taken from the
//      export's configuration) with the same sound: at 2× the main video covers the whole
//      frame, so the graph crops the recording where our zoom shows it (the crop of every
//      frame from the export's own zoom and placement, sent to ffmpeg's crop as commands) and
//      scales it with Lanczos as the export samples it, lays the camera's shadow and the round
//      camera (Lanczos) over it and writes the title; no cursor, and no background, rounded
//      corners or video shadow, which lie outside the frame (the program stops if they would
//      show). All of it in 4:2:0. The PSNR of its pictures against ours says how near they
//      match: the crop starts on whole even pixels of the recording where our zoom samples
//      between them, so under the pan its picture lies up to two pixels off ours, which on the
//      recording-like fixture's sharp text alone keeps it near 24 dB.
//  (r) ffmpeg encoding our own pictures with the same settings: our export's file decoded to
//      raw 4:2:0 (at its bit rate it differs from the composed pictures by the encoder's loss
//      only; at most 60 s of it), read from the file — the encoder's own limit on our pictures;
//      with the reading and the sound alone, and the graph without an encoder, it also gives
//      what each side spends outside x264;
//  (a) ffmpeg encoding the recording alone with the same settings;
//  (c) melt rendering a lighter composition (picture-in-picture, text, scaling) to the same codec.
// Every side runs as a process of its own (ours: this program run again for the export only),
// measured from outside like /usr/bin/time: wall time, CPU time, that process's own peak
// memory. Prints frames per second, CPU seconds per output second, peak memory and the ratios;
// then the CPU time per frame of decoding the recording alone, through the export's own frame
// source and through ffmpeg. Pin it (taskset): every side runs on the cores it is given.
// With `recording`, the recording and the camera are recording-like instead of test patterns: an
// editor window of text and a terminal, both scrolling, under a moving pointer, and a noisy
// camera; the project, the graph drawing it and the sound stay the same.
// Our export runs with the allocator set up as the application sets it (ZAVORO_BENCH_ALLOCATOR_DEFAULT=1:
// as the C library sets it, to compare the two).
// Usage: bench_export [seconds, default 60] [recording]

#include "BenchSupport.h"
#include "ExportProject.h"
#include "compositing/FrameComposer.h"
#include "compositing/MagicZoomResolver.h"
#include "composition/OfflinePump.h"
#include "export/VideoExportService.h"
#include "platform/raster/Masks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace zavoro;
using namespace zavoro::exporting;
using zavoro::bench::benchConfiguration;
using zavoro::bench::benchProject;
using zavoro::bench::encoderOptions;

namespace {

// The camera bubble the export draws for the project at 1920×1080 (its defaults: a circle of
// 250 pixels, 16 from the corner, its shadow of radius 5 at 0.9).
const QRect cameraRect(1654, 814, 250, 250);
constexpr double cameraShadowSigma = 5, cameraShadowOpacity = 0.9;

// A picture of one colour whose alpha is the mask (for ffmpeg's overlay), or the mask alone;
// `hole` (mask pixels) left transparent.
bool saveMask(const platform::raster::Mask& m, const QString& path, std::optional<QColor> c = {},
              QRect hole = {}) {
    QImage img(m.width, m.height, c ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const int a = hole.contains(x, y) ? 0 : m.at(x, y);
            if (c)
                img.setPixel(x, y, qRgba(c->red(), c->green(), c->blue(), a * c->alpha() / 255));
            else
                img.scanLine(y)[x] = std::uint8_t(a);
        }
    return img.save(path);
}

// Lines of text for the recording-like fixture's windows: source code and a terminal's log.
bool writeWindowTexts(const QDir& dir) {
    QFile code(dir.filePath("code.txt")), log(dir.filePath("terminal.txt"));
    if (!code.open(QIODevice::WriteOnly) || !log.open(QIODevice::WriteOnly)) return false;
    const char* const statements[] = {"auto frame = pump.next();",
                                      "if (!frame) return core::unexpected(frame.error());",
                                      "const QRectF box = placement.canvasRect;",
                                      "for (int y = 0; y < height; ++y) {",
                                      "    row[x] = blend(row[x], overlay[x], alpha);",
                                      "}",
                                      "std::lock_guard guard(lock);",
                                      "queue.push_back(std::move(picture));"};
    for (int i = 0; i < 400; ++i) {
        QByteArray line = QByteArray(4 * (i % 3), ' ') + statements[i % 8];
        if (i % 11 == 0)
            line = "// " + QByteArray::number(i) + ": the next frame is composed on its own thread";
        code.write(line + "\n");
    }
    for (int i = 0; i < 600; ++i)
        log.write(QStringLiteral("[%1/1234] Building CXX object src/part%2/File%3.cpp.o\n")
                      .arg(i)
                      .arg(i % 17)
                      .arg(i * 7 % 101)
                      .toUtf8());
    return true;
}

// The recording-like fixture: `screen`, a desktop with an editor window and a terminal whose
// texts scroll under a moving pointer, with a tone; `camera`, a picture under heavy noise.
bool makeRecordingLike(const QDir& dir, const QString& screen, const QString& camera, const QString& len) {
    if (!writeWindowTexts(dir)) return false;
    const QString mono = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    const QString desktop =
        QStringLiteral(
            "color=c=0x1e1f22:s=1920x1080:r=30:d=%1,"
            "drawbox=x=24:y=48:w=1180:h=1008:color=0xfafafa:t=fill,"
            "drawtext=fontfile=%2:textfile=%3:fontsize=22:fontcolor=0x202020:line_spacing=6:x=48:"
            "y=64-mod(t*36\\,6000),"
            "drawbox=x=1228:y=48:w=668:h=1008:color=0x0c0c0c:t=fill,"
            "drawtext=fontfile=%2:textfile=%4:fontsize=18:fontcolor=0x3ee66b:line_spacing=4:x=1244:"
            "y=1040-mod(t*120\\,9000),"
            "drawbox=x=0:y=0:w=1920:h=36:color=0x2d2f33:t=fill,drawbox=x=0:y=1056:w=1920:h=24:color=0x1e1f22:"
            "t=fill[desk];"
            "color=c=white:s=14x22:r=30:d=%1[pointer];"
            "[desk][pointer]overlay=x='900+600*sin(t/3)':y='560+300*cos(t/4)':shortest=1")
            .arg(len, mono, dir.filePath("code.txt"), dir.filePath("terminal.txt"));
    return bench::runFfmpeg({"-f", "lavfi", "-i", desktop, "-f", "lavfi", "-i",
                             "sine=frequency=440:duration=" + len, "-c:v", "libx264", "-preset", "veryfast",
                             "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", screen}) &&
           bench::runFfmpeg({"-f", "lavfi", "-i",
                             "testsrc=size=480x480:rate=30:duration=" + len + ",noise=alls=28:allf=t+u",
                             "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", camera});
}

// The project's export, in this process (the child run of the program).
int runOurExport(const QString& dirPath, int seconds) {
    bench::setUpAllocatorAsTheApplication();
    const QDir dir(dirPath);
    const auto project = benchProject(dir, seconds);
    const ExportContext context = ExportContext::make(project->inputs);
    ExportConfiguration cfg = benchConfiguration();
    cfg.outputURL = dir.filePath("export.mp4");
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

// The part of the recording each frame of the export shows under the zoom, as commands for a
// crop named crop@zoom (ffmpeg's sendcmd), and the crop's size; empty when the picture does
// not cover the whole frame at some time (the graph draws no background, corners or shadow).
struct ZoomCrop {
    QString commands;
    QSize size;
};
std::optional<ZoomCrop> zoomCrop(const ExportContextInputs& in, QSizeF recording, QSize out, int frames) {
    const timeline::TransformSettings& settings = in.transformSettings;
    ZoomCrop crop;
    const QRectF frame(QPointF(0, 0), out);
    for (int i = 0; i < frames; ++i) {
        const double t = i / 30.0;
        const auto zoom = compositing::resolveMagicZoomState(in.magicZoomSegments, t);
        const compositing::VideoPlacement place = compositing::placeVideo(
            recording, settings, zoom, false, false, std::nullopt, out.width(), out.height());
        if (!place.valid() || !place.canvasRect.contains(frame)) return std::nullopt;
        // the source behind the frame, its corner on the even pixel 4:2:0 allows
        const double x = place.sourceRect.left() + (0 - place.canvasRect.left()) / place.scale;
        const double y = place.sourceRect.top() + (0 - place.canvasRect.top()) / place.scale;
        const QSize size(2 * int(std::lround(out.width() / place.scale / 2)),
                         2 * int(std::lround(out.height() / place.scale / 2)));
        if (i == 0)
            crop.size = size;
        else if (size != crop.size)
            return std::nullopt;
        crop.commands += QStringLiteral("%1 crop@zoom x %2, crop@zoom y %3;\n")
                             .arg(t, 0, 'f', 4)
                             .arg(2 * int(std::lround(x / 2)))
                             .arg(2 * int(std::lround(y / 2)));
    }
    return crop;
}

// The PSNR (dB, the average of the planes) of the first seconds of b's pictures against a's.
double picturePsnr(const QString& a, const QString& b, int seconds) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {"-hide_banner", "-nostats", "-i", a, "-i", b, "-t", QString::number(seconds), "-lavfi",
             "[0:v][1:v]psnr", "-f", "null", "-"});
    if (!p.waitForFinished(-1)) return -1;
    const auto m = QRegularExpression(QStringLiteral("PSNR .* average:([0-9.]+|inf)"))
                       .match(QString::fromUtf8(p.readAllStandardError()));
    if (!m.hasMatch()) return -1;
    return m.captured(1) == QLatin1String("inf") ? 99 : m.captured(1).toDouble();
}

void printSide(const char* name, const bench::ProcessCost& c, int frames, const bench::ProcessCost* ours) {
    std::printf("  %-40s %6.1f frames/s (%5.1f s), %5.2f CPU-s per output s, peak %5.0f MB\n", name,
                frames / c.seconds, c.seconds, c.cpuSeconds / (frames / 30.0), c.peakMegabytes);
    if (ours)
        std::printf("  %-40s ours / this: speed %.2fx, CPU %.2fx, memory %.2fx\n", "",
                    (frames / ours->seconds) / (frames / c.seconds), ours->cpuSeconds / c.cpuSeconds,
                    ours->peakMegabytes / c.peakMegabytes);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 60;
    const QString child = qEnvironmentVariable("ZAVORO_BENCH_EXPORT_DIR");
    if (!child.isEmpty()) return runOurExport(child, seconds);
    const QString decodeChild = qEnvironmentVariable("ZAVORO_BENCH_DECODE_FILE");
    if (!decodeChild.isEmpty()) return runOurDecode(decodeChild, seconds);

    const int frames = seconds * 30;
    const bool recordingLike = argc > 2 && QByteArray(argv[2]) == "recording";
    QTemporaryDir dir;
    const QString main = dir.filePath("screen.mp4"), camera = dir.filePath("camera.mp4");
    const QString len = QString::number(seconds);
    const auto testPatterns = [&] {
        return bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + len, "-f",
                                 "lavfi", "-i", "sine=frequency=440:duration=" + len, "-c:v", "libx264",
                                 "-preset", "ultrafast", "-c:a", "aac", main}) &&
               bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=480x480:rate=30:duration=" + len, "-c:v",
                                 "libx264", "-preset", "ultrafast", camera});
    };
    if (!(recordingLike ? makeRecordingLike(QDir(dir.path()), main, camera, len) : testPatterns())) {
        std::fprintf(stderr, "could not make the fixtures\n");
        return 1;
    }
    const ExportConfiguration cfg = benchConfiguration();
    const QSize size = cfg.outputSize();
    const std::int64_t bitrate = cfg.exportBitrate(size.width(), size.height());
    const QStringList encoder = encoderOptions(cfg, size, bitrate);

    // ours, in a process of its own
    qputenv("ZAVORO_BENCH_EXPORT_DIR", dir.path().toUtf8());
    const bench::ProcessCost ours = bench::runMeasured(QCoreApplication::applicationFilePath(), {len}, true);
    qunsetenv("ZAVORO_BENCH_EXPORT_DIR");
    if (!ours.ok) return 1;

    // our decode of the recording as the export reads it, and ffmpeg's decode of it alone
    qputenv("ZAVORO_BENCH_DECODE_FILE", main.toUtf8());
    const bench::ProcessCost ourDecode =
        bench::runMeasured(QCoreApplication::applicationFilePath(), {len}, true);
    qunsetenv("ZAVORO_BENCH_DECODE_FILE");
    const bench::ProcessCost ffmpegDecode = bench::runFfmpegMeasured({"-i", main, "-an", "-f", "null", "-"});
    if (!ourDecode.ok || !ffmpegDecode.ok) return 1;

    // (a) the bare encode of the recording
    const bench::ProcessCost bare = bench::runFfmpegMeasured(QStringList{"-i", main} + encoder +
                                                             QStringList{dir.filePath("anchor-a.mp4")});
    if (!bare.ok) return 1;

    // (b) the picture our export draws as an ffmpeg graph; the still pictures are decoded once
    // and looped
    const auto project = benchProject(QDir(dir.path()), seconds);
    const auto crop = zoomCrop(project->inputs, QSizeF(1920, 1080), size, frames);
    if (!crop) {
        std::fprintf(stderr, "the graph draws the zoomed recording over the whole frame, which this zoom "
                             "does not keep covered\n");
        return 1;
    }
    const int pad = platform::raster::shadowPadding(cameraShadowSigma);
    const bool stills =
        saveMask(*platform::raster::ellipseMask(cameraRect.size(), QRectF(QPointF(0, 0), cameraRect.size())),
                 dir.filePath("circle.png")) &&
        saveMask(
            *platform::raster::shadowMask(cameraRect.size(), cameraRect.width() / 2.0, cameraShadowSigma),
            dir.filePath("camshadow.png"), QColor(0, 0, 0, int(255 * cameraShadowOpacity)),
            QRect(QPoint(pad, pad), cameraRect.size()));
    QFile commands(dir.filePath("zoom.cmd"));
    if (!stills || !commands.open(QIODevice::WriteOnly) || commands.write(crop->commands.toUtf8()) < 0) {
        std::fprintf(stderr, "could not make the graph's still pictures\n");
        return 1;
    }
    commands.close();
    const QString font = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
    // the commands file's path goes into the graph as a quoted option value
    const QString commandsPath =
        QString(commands.fileName()).replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    const QString graph =
        QStringLiteral(
            "[2:v]format=gray,loop=-1:1:0[mc];[3:v]format=yuva420p,loop=-1:1:0[cs];"
            // the recording where the zoom shows it, over the whole frame
            "[0:v]sendcmd=f='%1',crop@zoom=w=%2:h=%3,scale=%4:%5:flags=lanczos[z];"
            // the camera's shadow and the round camera
            "[1:v]scale=%6:%6:flags=lanczos,format=yuva420p[c0];[c0][mc]alphamerge[c1];"
            "[z][cs]overlay=%7:%8[b1];[b1][c1]overlay=%9:%10[b2];"
            // the title
            "[b2]drawtext=fontfile=%11:text='Export benchmark':fontsize=48:fontcolor=white:"
            "shadowcolor=black@0.6:shadowy=2:x=(w-tw)/2:y=80:enable='between(t,1,%12)',format=yuv420p[out]")
            .arg(commandsPath)
            .arg(crop->size.width())
            .arg(crop->size.height())
            .arg(size.width())
            .arg(size.height())
            .arg(cameraRect.width())
            .arg(cameraRect.left() - pad)
            .arg(cameraRect.top() - pad)
            .arg(cameraRect.left())
            .arg(cameraRect.top())
            .arg(font)
            .arg(seconds - 1);
    QStringList graphArgs{"-i", main, "-i", camera};
    for (const char* png : {"circle", "camshadow"})
        graphArgs << "-framerate"
                  << "30"
                  << "-i" << dir.filePath(QString::fromLatin1(png) + ".png");
    graphArgs << "-filter_complex" << graph << "-map"
              << "[out]"
              << "-map"
              << "0:a"
              << "-frames:v" << QString::number(frames);
    const bench::ProcessCost layered =
        bench::runFfmpegMeasured(graphArgs + encoder + QStringList{dir.filePath("anchor-b.mp4")});
    if (!layered.ok) {
        std::fprintf(stderr, "the ffmpeg graph failed\n");
        return 1;
    }
    const double psnr = picturePsnr(dir.filePath("export.mp4"), dir.filePath("anchor-b.mp4"), 5);

    // (r) ffmpeg encoding our pictures: the export decoded to raw 4:2:0, then encoded alone; and
    // the same reading and sound without the video encoder. Ours less the difference is what our
    // export spends outside x264, at most (the decoded pictures have lost some of the camera's
    // noise, so x264 alone costs a little less on them than inside our export); the graph run
    // without an encoder (its pictures dropped) is what ffmpeg spends outside x264.
    const int rawSeconds = std::min(seconds, 60), rawFrames = rawSeconds * 30;
    const QString raw = dir.filePath("pictures.yuv");
    const QStringList rawInput{
        "-f",         "rawvideo", "-pix_fmt",
        "yuv420p",    "-s",       QStringLiteral("%1x%2").arg(size.width()).arg(size.height()),
        "-framerate", "30",       "-i",
        raw,          "-i",       main,
        "-map",       "0:v",      "-map",
        "1:a",        "-t",       QString::number(rawSeconds)};
    const auto encodeRaw = [&](const QString& pictures, const QStringList& encoding) {
        bench::ProcessCost cost;
        if (bench::runFfmpeg({"-i", pictures, "-an", "-frames:v", QString::number(rawFrames), "-f",
                              "rawvideo", "-pix_fmt", "yuv420p", raw}))
            cost = bench::runFfmpegMeasured(rawInput + encoding);
        QFile::remove(raw);
        return cost;
    };
    const bench::ProcessCost rawEncode =
        encodeRaw(dir.filePath("export.mp4"), encoder + QStringList{dir.filePath("anchor-r.mp4")});
    const QStringList sound{"-c:a", "aac", "-b:a", "192000", "-ar", "48000", "-ac", "2"};
    const bench::ProcessCost rawRead = encodeRaw(
        dir.filePath("export.mp4"), QStringList{"-c:v", "wrapped_avframe", "-c:a", "aac", "-b:a", "192000",
                                                "-ar", "48000", "-ac", "2", "-f", "null", "-"});
    const bench::ProcessCost graphAlone = bench::runFfmpegMeasured(
        graphArgs + QStringList{"-c:v", "wrapped_avframe"} + sound + QStringList{"-f", "null", "-"});
    if (!rawEncode.ok || !rawRead.ok || !graphAlone.ok) return 1;

    // (c) melt, a lighter composition
    const QString kbit = QString::number(bitrate / 1000) + "k";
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
    std::printf("  inputs: %s\n", recordingLike
                                      ? "recording-like (editor and terminal windows of scrolling text, a "
                                        "moving pointer, a noisy camera)"
                                      : "test patterns (testsrc2, testsrc)");
    std::printf("  encoder (every side): %s\n", qPrintable(encoder.join(QLatin1Char(' '))));
    printSide("ours:", ours, frames, nullptr);
    printSide("(b) ffmpeg graph, the same picture:", layered, frames, &ours);
    std::printf("      its pictures against ours: PSNR %.1f dB over the first 5 s\n", psnr);
    std::printf("      targets: speed >= 1.25x, CPU <= 1.0x, memory <= 1.0x\n");
    printSide("(r) ffmpeg encoding our pictures (raw):", rawEncode, rawFrames, nullptr);
    std::printf("  %-40s ours / this: speed %.2fx (target >= 0.9x; its %d s read from a raw file)\n", "",
                (frames / ours.seconds) / (rawFrames / rawEncode.seconds), rawSeconds);
    {
        // CPU-s per output second outside x264
        const double perRawSecond = 30.0 / rawFrames, perSecond = 30.0 / frames;
        const double oursX264 = (rawEncode.cpuSeconds - rawRead.cpuSeconds) * perRawSecond;
        const double oursOutside = ours.cpuSeconds * perSecond - oursX264;
        const double graphOutside = graphAlone.cpuSeconds * perSecond;
        std::printf(
            "  outside x264, CPU-s per output s: ours %.3f at most (ours less x264 alone on our pictures, "
            "%.3f),\n  %-40s the graph without an encoder %.3f; ratio %.2fx (target <= 1.0x)\n",
            oursOutside, oursX264, "", graphOutside, oursOutside / graphOutside);
    }
    printSide("(a) ffmpeg, the bare encode:", bare, frames, &ours);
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
