// Runs the enhancement pass with every filter on over 1080p frames on a pool of four
// threads, then the ffmpeg command line with a comparable filter chain (Gaussian blur,
// enlargement and crop, lens remap, vibrance, curves, unsharp mask) on four threads, and
// prints both rates and their ratio.
//
//   bench_enhancement [frames]     (default 120)

#include "BenchSupport.h"
#include "media/EnhancementFilters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <cstdio>

using namespace zavoro;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 120;
    const int w = 1920, h = 1080;
    // Two textured pictures that differ by a small shift, so registration has work to do.
    QImage base(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y) {
        auto* p = base.scanLine(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const unsigned v = (unsigned(x / 7) * 73856093u ^ unsigned(y / 7) * 19349663u) * 2654435761u;
            p[0] = uchar(v >> 24);
            p[1] = uchar(v >> 16);
            p[2] = uchar(v >> 8);
            p[3] = 255;
        }
    }
    const QImage shifted = base.copy(3, 2, w, h);

    platform::vision::BandPool pool(4);
    zavoro::media::EnhancementPipeline pipeline(pool);
    zavoro::media::EnhancementOptions all;
    all.stabilizationEnabled = all.denoiseEnabled = all.autoEnhanceEnabled = all.lensCorrectionEnabled =
        all.sharpenEnabled = true;
    all.stabilizationStrength = all.autoEnhanceStrength = all.lensCorrectionStrength = 0.8;
    all.denoiseStrength = all.sharpenStrength = 0.5;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < frames; ++i) {
        const QImage out = pipeline.process(i % 2 ? shifted : base, i / 30.0, all);
        if (out.isNull()) return 1;
    }
    const double ours = frames / (timer.nsecsElapsed() / 1e9);

    const QString chain = QStringLiteral(
        "format=rgba,gblur=sigma=3,scale=iw*1.16:ih*1.16,crop=1920:1080,lenscorrection=k1=-0.1:k2=0,"
        "vibrance=intensity=1.2,curves=all='0/0 0.25/0.32 0.75/0.7 1/1',unsharp=13:13:0.5:13:13:0.5");
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    timer.restart();
    p.start(QStringLiteral("ffmpeg"),
            {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
             QStringLiteral("testsrc2=size=1920x1080:rate=30"), "-frames:v", QString::number(frames),
             "-filter_threads", "4", "-vf", chain, "-f", "null", "-"});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "the ffmpeg run failed\n");
        return 1;
    }
    const double anchor = frames / (timer.nsecsElapsed() / 1e9);
    std::printf("enhancement pass, every filter on, 1080p, 4 threads: %.1f frames/s\n", ours);
    std::printf("ffmpeg, comparable chain, 4 filter threads:          %.1f frames/s\n", anchor);
    std::printf("ratio (ours / ffmpeg): %.2f\n", ours / anchor);
    return 0;
}
