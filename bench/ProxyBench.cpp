// Makes a 960×540 proxy of a 1080p30 H.264 file with stereo audio, first with our proxy
// generator (no throttle) and then with the ffmpeg command line doing the same work (same
// size, encoder settings and AAC audio), and prints both times and the speed ratio.
//
//   bench_proxy [seconds]     (default 30)

#include "BenchSupport.h"
#include "capture/VideoWriterConfiguration.h"
#include "media/ProxyVideoGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace zavoro;

using bench::runFfmpeg;

// Both sides read the same generated source in turn, the generator first, and one timer is
// restarted between them. The anchor's encoder numbers come from the generator's own bit-rate
// function, so a change there moves both sides together. A failed step ends the run with 1 before
// any figures are printed; a ratio under the target still returns 0.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-5" all become a 1-second
    // run.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    // Holds the source and both results, and is deleted with them when main returns, early returns
    // included.
    QTemporaryDir dir;
    const QString source = dir.filePath("source.mp4");
    std::printf("making %d s of 1080p30 H.264 with stereo AAC...\n", seconds);
    // The sine source is mono, so -ac 2 makes the stereo track. This encode is not timed.
    if (!runFfmpeg({"-f", "lavfi", "-i",
                    QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(seconds), "-f", "lavfi",
                    "-i", QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds),
                    "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                    "aac", source})) {
        std::fprintf(stderr, "could not make the source file with ffmpeg\n");
        return 1;
    }
    const int w = 960, h = 540;

    QElapsedTimer timer;
    timer.start();
    zavoro::media::ProxyRequest request;
    request.source = source;
    request.output = dir.filePath("ours.mp4");
    request.proxySize = QSizeF(w, h);
    if (!zavoro::media::ProxyVideoGenerator::generateNow(request)) {
        std::fprintf(stderr, "the proxy generator failed\n");
        return 1;
    }
    const double ours = timer.nsecsElapsed() / 1e9;

    // The 30 here and in the bit rate must match the source's rate.
    const zavoro::capture::VideoWriterConfiguration config{
        w,
        h,
        30,
        zavoro::capture::VideoCodecType::h264(),
        zavoro::media::ProxyVideoGenerator::proxyBitrate(30, w, h),
        true,
        zavoro::core::VideoColorMode::sdr};
    auto encoder = encoderSettings(config.videoSettings(false));
    if (!encoder) return 1;
    // Restarted only now, so working out the settings does not count against ffmpeg.
    timer.restart();
    const bool ok = runFfmpeg(
        QStringList{"-i", source, "-vf", QStringLiteral("scale=%1:%2:flags=bicubic").arg(w).arg(h), "-c:v",
                    "libx264", "-preset", encoder->preset, "-b:v", QString::number(encoder->bitRate),
                    "-maxrate", QString::number(encoder->maxBitRate), "-bufsize",
                    QString::number(encoder->bufferSize), "-g", QString::number(encoder->keyFrameInterval)} +
        bench::bt709WithoutBFrames() +
        QStringList{"-c:a", "aac", "-b:a", "128k", "-ar", "48000", "-ac", "2", dir.filePath("anchor.mp4")});
    const double anchor = timer.nsecsElapsed() / 1e9;
    if (!ok) {
        std::fprintf(stderr, "the ffmpeg run failed\n");
        return 1;
    }
    // The source has 30 frames a second: 30 s is 900 frames, so a 3 s run prints 300.0 frames/s.
    std::printf("proxy generator: %.2f s (%.1f frames/s)\n", ours, seconds * 30 / ours);
    std::printf("ffmpeg:          %.2f s (%.1f frames/s)\n", anchor, seconds * 30 / anchor);
    // Above 1 means the generator was faster: 9 s for ffmpeg against our 10 s gives 0.90.
    std::printf("speed ratio (ffmpeg time / ours): %.2f (target at least 0.9)\n", anchor / ours);
    return 0;
}
