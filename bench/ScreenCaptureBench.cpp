// Screen recording at 1080p: records the primary display of $DISPLAY (run it under
// scripts/with-test-services, whose Xvfb screen is 1920×1080) while a separate process
// animates a full-screen window, for a number of seconds (20 by default) at 30 and at 60
// frames a second, with our recorder and with `ffmpeg -f x11grab` at the same encoder
// settings (libx264 veryfast, zerolatency, the same average and peak bit rate, key frames
// every two seconds, no B-frames). Prints dropped frames and CPU seconds per recorded second.
//
//   bench_screen_capture [SECONDS]

#include "BenchSupport.h"
#include "capture/ScreenRecorderService.h"
#include "core/ChoiceTypes.h"
#include "platform/x11/Screens.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace zavoro;

namespace {

double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Moving bars over a changing background, 60 times a second, until killed.
int animate() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const std::uint32_t values[] = {s->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 0, 0, s->width_in_pixels, s->height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, w);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, w, 0, nullptr);
    for (std::uint32_t frame = 0;; ++frame) {
        for (int bar = 0; bar < 12; ++bar) {
            const std::uint32_t colour = (frame * 2654435761u + std::uint32_t(bar) * 40503u) & 0xffffff;
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const std::int16_t x =
                std::int16_t((frame * (7 + bar) + std::uint32_t(bar) * 160) % s->width_in_pixels);
            const xcb_rectangle_t r{x, std::int16_t(bar * 90), 240, 90};
            xcb_poly_fill_rectangle(c, w, gc, 1, &r);
        }
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

std::int64_t countFrames(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
             QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=nb_read_packets"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
             path});
    p.waitForFinished(120000);
    return p.readAllStandardOutput().trimmed().toLongLong();
}

struct Figures {
    std::int64_t dropped = 0;
    double cpuPerSecond = 0;
};

Figures runOurs(std::uint32_t display, const QString& path, int fps, std::int64_t bitrate, int seconds) {
    ScreenRecorderService recorder;
    ScreenRecorderService::Output o;
    o.path = path;
    o.fps = fps;
    o.bitrate = bitrate;
    const double before = cpuSeconds(RUSAGE_SELF);
    if (auto r = recorder.startDisplayRecording(display, o); !r) {
        std::fprintf(stderr, "our recorder did not start: %s\n", qPrintable(r.error().description));
        return {};
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const auto result = recorder.stopRecording();
    const double cpu = cpuSeconds(RUSAGE_SELF) - before;
    if (!result.recorded()) std::fprintf(stderr, "our recording failed: %s\n", qPrintable(result.error));
    const std::int64_t expected = std::int64_t(seconds) * fps;
    const std::int64_t written = countFrames(path);
    return {std::max(recorder.droppedFrames(), expected - written), cpu / seconds};
}

Figures runFfmpeg(const QRect& area, const QString& path, int fps, std::int64_t bitrate, int seconds) {
    const QString rate = QString::number(bitrate);
    const QString peak = QString::number(bitrate * 3 / 2);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    p.start(QStringLiteral("ffmpeg"),
            QStringList{
                "-hide_banner",
                "-loglevel",
                "error",
                "-y",
                "-f",
                "x11grab",
                "-draw_mouse",
                "0",
                "-framerate",
                QString::number(fps),
                "-video_size",
                QStringLiteral("%1x%2").arg(area.width()).arg(area.height()),
                "-i",
                QStringLiteral("%1+%2,%3").arg(qEnvironmentVariable("DISPLAY")).arg(area.x()).arg(area.y()),
                "-t",
                QString::number(seconds),
                "-c:v",
                "libx264",
                "-preset",
                "veryfast",
                "-tune",
                "zerolatency",
                "-b:v",
                rate,
                "-maxrate",
                peak,
                "-bufsize",
                peak,
                "-g",
                QString::number(fps * 2)} +
                bench::bt709WithoutBFrames() +
                QStringList{"-movflags", "frag_keyframe+empty_moov+delay_moov+default_base_moof",
                            "-frag_duration", "1000000", path});
    p.waitForFinished(-1);
    const double cpu = cpuSeconds(RUSAGE_CHILDREN) - before;
    const std::int64_t expected = std::int64_t(seconds) * fps;
    return {std::max<std::int64_t>(0, expected - countFrames(path)), cpu / seconds};
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--animate") return animate();
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    auto desktop = platform::x11::readDesktop();
    if (!desktop) {
        std::fprintf(stderr, "%s\n", qPrintable(desktop.error()));
        return 1;
    }
    const auto& display = desktop->displays.front();
    QProcess animator;
    animator.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--animate")});
    animator.waitForStarted();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    QTemporaryDir dir;
    std::printf("screen recording of %dx%d with moving content, %d s per run\n", display.geometry.width(),
                display.geometry.height(), seconds);
    for (const int fps : {30, 60}) {
        const std::int64_t bitrate =
            bitsPerSecond(VideoBitrate::normal, display.geometry.width(), display.geometry.height(), fps);
        const Figures ours =
            runOurs(display.id, dir.filePath(QStringLiteral("ours.mov")), fps, bitrate, seconds);
        const Figures anchor =
            runFfmpeg(display.geometry, dir.filePath(QStringLiteral("ffmpeg.mov")), fps, bitrate, seconds);
        std::printf("%d fps: zavoro dropped %lld frames, %.3f CPU s per s | ffmpeg x11grab dropped %lld "
                    "frames, %.3f CPU "
                    "s per s | CPU ratio %.2f\n",
                    fps, static_cast<long long>(ours.dropped), ours.cpuPerSecond,
                    static_cast<long long>(anchor.dropped), anchor.cpuPerSecond,
                    anchor.cpuPerSecond > 0 ? ours.cpuPerSecond / anchor.cpuPerSecond : 0.0);
        std::fflush(stdout);
    }
    animator.kill();
    animator.waitForFinished();
    return 0;
}
