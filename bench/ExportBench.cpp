// Export of a composited 1080p30 project (zoom segments, camera bubble, text, cursor,
// background) to H.264, beside (a) ffmpeg encoding the same 1080p30 frames with the same
// encoder settings and (b) melt rendering an equivalent composition (picture-in-picture,
// text, scaling) to the same codec, in one run. Prints frames per second, the ratios and
// peak memory. Usage: bench_export [seconds, default 60]

#include "BenchSupport.h"
#include "export/VideoExportService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace zavoro;
using namespace zavoro::exporting;

namespace {

double peakMegabytes(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_maxrss) / 1024.0;
}

bool runMelt(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("melt"), QStringList{"-silent"} + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

template <class F> double timed(F&& f, bool& ok) {
    QElapsedTimer t;
    t.start();
    ok = f();
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int frames = seconds * 30;
    QTemporaryDir dir;
    const QString main = dir.filePath("screen.mp4"), camera = dir.filePath("camera.mp4");
    const QString len = QString::number(seconds);
    if (!bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + len, "-f", "lavfi", "-i",
                           "sine=frequency=440:duration=" + len, "-c:v", "libx264", "-preset", "ultrafast", "-c:a",
                           "aac", main}) ||
        !bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=480x480:rate=30:duration=" + len, "-c:v", "libx264",
                           "-preset", "ultrafast", camera})) {
        std::fprintf(stderr, "could not make the fixtures\n");
        return 1;
    }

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
    timeline::MagicZoomSegment zoom;
    zoom.startTime = 2;
    zoom.endTime = seconds / 2.0;
    zoom.keyframes = {{2, {0.3, 0.3}, 2.0}, {seconds / 2.0, {0.6, 0.6}, 2.0}};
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
    const QSize size = cfg.outputSize();
    const std::int64_t bitrate = cfg.exportBitrate(size.width(), size.height());

    VideoExportService service;
    bool ok = false;
    const double ours = timed([&] {
        const ExportResult r = service.run(context, cfg);
        if (!r) std::fprintf(stderr, "export failed: %s\n", qPrintable(r.error().description()));
        return bool(r);
    }, ok);
    if (!ok) return 1;
    const double ourPeak = peakMegabytes(RUSAGE_SELF);

    const QString kbit = QString::number(bitrate / 1000) + "k";
    const double ffmpeg = timed([&] {
        return bench::runFfmpeg({"-i", main, "-an", "-c:v", "libx264", "-preset", "veryfast", "-profile:v", "high",
                                 "-b:v", kbit, "-bf", "2", dir.filePath("anchor-a.mp4")});
    }, ok);
    if (!ok) return 1;
    const double melt = timed([&] {
        return runMelt({main, "-filter", "affine", "transition.rect=96/54:1728x972", "-track", camera, "-transition",
                        "composite", "a_track=0", "b_track=1", "geometry=1400/560:480x480", "-filter",
                        "avfilter.drawtext", "av.text=Export benchmark", "av.fontsize=64", "av.x=100", "av.y=100",
                        "av.fontcolor=white", "-consumer", "avformat:" + dir.filePath("anchor-b.mp4"),
                        "vcodec=libx264", "preset=veryfast", "b=" + kbit, "an=1", "real_time=0"});
    }, ok);
    if (!ok) {
        std::fprintf(stderr, "melt failed\n");
        return 1;
    }
    const double anchorPeak = peakMegabytes(RUSAGE_CHILDREN);

    const double f0 = frames / ours, fa = frames / ffmpeg, fb = frames / melt;
    std::printf("export of %d s composited 1080p30 to H.264 at %lld bit/s\n", seconds, static_cast<long long>(bitrate));
    std::printf("  ours:             %7.1f frames/s (%.1f s)\n", f0, ours);
    std::printf("  (a) ffmpeg:       %7.1f frames/s (%.1f s)   ratio %.2f (target >= 0.9)\n", fa, ffmpeg, f0 / fa);
    std::printf("  (b) melt:         %7.1f frames/s (%.1f s)   ratio %.2f (target >= 2)\n", fb, melt, f0 / fb);
    std::printf("  peak memory: ours %.0f MB, largest anchor %.0f MB\n", ourPeak, anchorPeak);
    return 0;
}
