// Decodes a 60 s 1080p30 H.264 file to RGBA pictures and encodes them again at the
// settings of a screen recording, first with our media layer and then with the ffmpeg
// command line doing the same work, and prints both rates and their ratio.
//
//   bench_av_transcode [seconds]     (default 60)

#include "BenchSupport.h"
#include "capture/VideoWriterConfiguration.h"
#include "core/ChoiceTypes.h"
#include "platform/av/BackgroundVideoDecoder.h"
#include "platform/av/MediaWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace zavoro;

using bench::runFfmpeg;

// Runs the two pipelines one after the other over one generated source and the same encoder
// settings. Each time covers everything from opening the source to closing the output. A failed
// step returns 1 before the rates are printed.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is no number reads as 0 and is raised to 1, so the frame count is at least 30; the
    // default 60 s gives 1800 frames.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    const int fps = 30, width = 1920, height = 1080;
    const int frames = seconds * fps;
    QTemporaryDir dir;
    const QString source = dir.filePath("source.mp4");
    std::printf("making %d s of 1080p30 H.264...\n", seconds);
    // Made before the timer starts, so it counts in neither figure. The size and rate in the
    // string must agree with `width`, `height` and `fps`, or the frame count check after the loop
    // fails.
    if (!runFfmpeg({"-f", "lavfi", "-i",
                    QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(seconds), "-c:v",
                    "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", source})) {
        std::fprintf(stderr, "could not make the source file with ffmpeg\n");
        return 1;
    }

    // The settings of a screen recording: H.264, "normal" bit rate, colour tags, SDR.
    const std::int64_t bitrate = bitsPerSecond(zavoro::core::VideoBitrate::normal, width, height, fps);
    const zavoro::capture::VideoWriterConfiguration config{width,
                                                           height,
                                                           fps,
                                                           zavoro::capture::VideoCodecType::h264(),
                                                           bitrate,
                                                           true,
                                                           zavoro::core::VideoColorMode::sdr};
    // Both runs take their preset, peak rate, buffer size and key frame interval from this one
    // result, which keeps them comparable.
    auto encoder = encoderSettings(config.videoSettings(false));
    if (!encoder) return 1;

    // --- our layer ---------------------------------------------------------------------
    QElapsedTimer timer;
    timer.start();
    {
        // Decoding and the RGBA conversion run on the decoder's thread, encoding here.
        auto reader = platform::av::BackgroundVideoDecoder::open(source);
        if (!reader) {
            std::fprintf(stderr, "%s\n", qPrintable(reader.error().description()));
            return 1;
        }
        auto writer = platform::av::MediaWriter::create(
            {dir.filePath("layer.mov"), platform::av::ContainerFormat::mov, false, *encoder, std::nullopt});
        if (!writer) {
            std::fprintf(stderr, "%s\n", qPrintable(writer.error().description()));
            return 1;
        }
        int n = 0;
        QElapsedTimer waitTimer;
        qint64 waited = 0;
        for (;;) {
            // Restarted for each frame, so `waited` sums only the time spent inside take(). A
            // large total points to decoding as the slower side, a small one to encoding.
            waitTimer.start();
            auto frame = (*reader)->take();
            waited += waitTimer.nsecsElapsed();
            if (!frame) {
                std::fprintf(stderr, "%s\n", qPrintable(frame.error().description()));
                return 1;
            }
            // Two levels are checked: an empty outer result is an error, an empty inner one is the
            // normal end of the video.
            if (!*frame) break;
            if (auto w = writer->writeVideo((*frame)->image, (*frame)->time()); !w) {
                std::fprintf(stderr, "%s\n", qPrintable(w.error().description()));
                return 1;
            }
            ++n;
        }
        std::printf("waiting for decoded frames: %.2f s\n", waited / 1e9);
        // A short decode has to fail here, because the rate below divides the expected `frames`,
        // not `n`, and would come out too high.
        if (auto f = writer->finish(); !f || n != frames) {
            std::fprintf(stderr, "layer run failed (%d frames)\n", n);
            return 1;
        }
    }
    // Read after the block closes, so tearing down the reader and writer is counted too.
    const double layerSeconds = timer.nsecsElapsed() / 1e9;

    // --- the ffmpeg command line, same work ----------------------------------------------
    timer.restart();
    const QString rate = QString::number(bitrate), peak = QString::number(encoder->maxBitRate);
    // The `format=rgba` filter makes ffmpeg convert to RGBA and back as our layer does; without it
    // the pictures could stay in 4:2:0 and it would do less work.
    const bool ok = runFfmpeg(
        QStringList{"-i", source, "-vf", "format=rgba", "-c:v", "libx264", "-preset", encoder->preset, "-b:v",
                    rate, "-maxrate", peak, "-bufsize", QString::number(encoder->bufferSize), "-g",
                    QString::number(encoder->keyFrameInterval)} +
        bench::bt709WithoutBFrames() + QStringList{"-f", "mov", dir.filePath("ffmpeg.mov")});
    const double ffmpegSeconds = timer.nsecsElapsed() / 1e9;
    if (!ok) {
        std::fprintf(stderr, "the ffmpeg run failed\n");
        return 1;
    }

    // For 1800 frames, 6 s in the layer is 300 frames/s and 5.4 s in ffmpeg is 333.3, a ratio of
    // 0.900. The target is only printed and does not change the exit code.
    const double layerFps = frames / layerSeconds, ffmpegFps = frames / ffmpegSeconds;
    std::printf("media layer : %7.1f frames/s (%.2f s)\n", layerFps, layerSeconds);
    std::printf("ffmpeg      : %7.1f frames/s (%.2f s)\n", ffmpegFps, ffmpegSeconds);
    std::printf("ratio       : %7.3f (target >= 0.90)\n", layerFps / ffmpegFps);
    return 0;
}
