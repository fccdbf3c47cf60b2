// Frames through the composition engine's frame source from a three-clip composition (the
// middle clip at speed 2) against plain decoding of the same stretch of the same file,
// with our reader and with the ffmpeg command line, and prints the rates and ratios.
//
//   bench_frame_source [seconds]     (default 12: a 1080p30 source of that length)

#include "composition/OfflinePump.h"
#include "platform/av/VideoReader.h"

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace zavoro;
using zavoro::bench::runFfmpeg;
using namespace zavoro::composition;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(3, atoi(argv[1])) : 12;
    QTemporaryDir dir;
    const QString source = dir.filePath("source.mp4");
    std::printf("making %d s of 1080p30 H.264...\n", seconds);
    if (!runFfmpeg({"-f", "lavfi", "-i",
                    QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(seconds), "-c:v",
                    "libx264", "-preset", "ultrafast", "-g", "60", "-pix_fmt", "yuv420p", source})) {
        std::fprintf(stderr, "could not make the source file with ffmpeg\n");
        return 1;
    }
    // Three clips cut from the file, back to back: thirds of it, the middle one at speed 2.
    const double third = seconds / 3.0;
    Composition c;
    CompositionTrack& track = c.addTrack(1, TrackKind::video);
    const QUrl url = QUrl::fromLocalFile(source);
    for (int i = 0; i < 3; ++i)
        if (!track.insertTimeRange(url, compositionRange(i * third, third), compositionTime(i * third)))
            return 1;
    track.scaleTimeRange(compositionRange(third, third), compositionTime(third / 2));

    QElapsedTimer timer;
    // --- the engine ----------------------------------------------------------------------
    timer.start();
    OfflinePump pump(c, {1}, {30, 1});
    std::int64_t shown = 0;
    for (;;) {
        auto f = pump.next();
        if (!f) {
            std::fprintf(stderr, "%s\n", qPrintable(f.error().description()));
            return 1;
        }
        if (!*f) break;
        ++shown;
    }
    const double engineSeconds = timer.nsecsElapsed() / 1e9;
    // --- plain decoding of the same file ---------------------------------------------------
    timer.start();
    auto reader = platform::av::VideoReader::open(source);
    if (!reader) return 1;
    std::int64_t decoded = 0;
    while (auto f = reader->next()) {
        if (!*f) break;
        ++decoded;
    }
    const double plainSeconds = timer.nsecsElapsed() / 1e9;
    // --- the anchor: ffmpeg decoding the file --------------------------------------------------
    timer.start();
    if (!runFfmpeg({"-i", source, "-f", "null", "-"})) return 1;
    const double ffmpegSeconds = timer.nsecsElapsed() / 1e9;

    // The engine decodes every source frame (the speed-2 clip shows only every second one).
    std::printf("source frames decoded: %lld, composition frames shown: %lld\n", (long long)decoded,
                (long long)shown);
    std::printf("engine frame source: %.3f s (%.1f source frames/s)\n", engineSeconds,
                decoded / engineSeconds);
    std::printf("plain decoding:      %.3f s (%.1f frames/s)\n", plainSeconds, decoded / plainSeconds);
    std::printf("ffmpeg -f null:      %.3f s (%.1f frames/s)\n", ffmpegSeconds, decoded / ffmpegSeconds);
    std::printf("engine / plain decoding: %.2fx   engine / ffmpeg: %.2fx   (target >= 0.90x)\n",
                plainSeconds / engineSeconds, ffmpegSeconds / engineSeconds);
    return 0;
}
