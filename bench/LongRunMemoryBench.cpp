// Memory over long work: the resident memory (RSS) of a screen recording and of an export, each
// at two lengths, so that what grows with the length shows as a ratio.
//  - the recording: the primary display of $DISPLAY at 60 frames a second in HEVC (as recordings
//    are made by default), the system's sound as its second track, the microphone (the test
//    services' null sink monitor) and both pointer trackers, while a separate process animates
//    the screen;
//  - the export: the composited 1080p30 project of bench_export (zoom, camera, title, cursor
//    moves) to H.264.
// Each run is a process of its own (this program again) that samples its RSS every second. It
// prints the RSS before the run, its peak, at the end of the run, and after the run (the
// recorders or the export gone): what was not given back. Beside it, the C library's own count
// at the end of the run: what is in use and what it holds free, which tells a leak or a cache
// (in use grows) from memory the allocator keeps (held free grows). The anchor is ffmpeg doing
// the same work at the same lengths (x11grab with the same encoder and sound, and the bare
// encode of the export's recording): its peak, measured from outside.
//
//   scripts/with-test-services bench_long_run_memory [SHORT LONG]    (seconds, default 60 300)
//
// With ZAVORO_BENCH_ALLOCATOR_DEFAULT=1 the runs keep the C library's default for large blocks
// instead of the application's (core/Memory.h), to compare the two.

#include "BenchSupport.h"
#include "ExportProject.h"

#include "capture/CursorTracker.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/MouseTracker.h"
#include "capture/ScreenRecorderService.h"
#include "core/Memory.h"
#include "platform/x11/Screens.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace zavoro;

namespace {

const QString nullSinkMonitor = QStringLiteral("zavoro_null.monitor");

double rssMegabytes() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The RSS every second on a thread of its own, and its peak.
class Sampler {
public:
    Sampler() : thread_([this] { run(); }) {}
    ~Sampler() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    double peak() const { return peak_.load(); }
    std::vector<double> samples() const {
        std::lock_guard g(m_);
        return samples_;
    }

private:
    void run() {
        while (!stop_) {
            const double r = rssMegabytes();
            peak_ = std::max(peak_.load(), r);
            {
                std::lock_guard g(m_);
                samples_.push_back(r);
            }
            for (int i = 0; i < 10 && !stop_; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    std::atomic<bool> stop_{false};
    std::atomic<double> peak_{0};
    mutable std::mutex m_;
    std::vector<double> samples_;
    std::thread thread_;
};

void spinEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What a child run prints for its parent, in MB.
void printFigures(double before, const Sampler& sampler, double atEnd, double after, double cpuPerSecond) {
    const struct mallinfo2 heap = mallinfo2();
    const auto samples = sampler.samples();
    std::printf("samples:");
    for (double s : samples)
        std::printf(" %.0f", s);
    std::printf("\nfigures: %.1f %.1f %.1f %.1f %.1f %.1f %.3f\n", before, std::max(sampler.peak(), atEnd),
                atEnd, after, double(heap.uordblks + heap.hblkhd) / 1048576.0,
                double(heap.fordblks) / 1048576.0, cpuPerSecond);
}

// Moving bars over the whole screen, 60 times a second, until killed.
int animate() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bench::CoveringWindow covering = bench::coverScreen(c);
    for (std::uint32_t frame = 0;; ++frame) {
        for (int bar = 0; bar < 12; ++bar) {
            const std::uint32_t colour = (frame * 2654435761u + std::uint32_t(bar) * 40503u) & 0xffffff;
            xcb_change_gc(c, covering.gc, XCB_GC_FOREGROUND, &colour);
            const std::int16_t x = std::int16_t((frame * (7 + bar) + std::uint32_t(bar) * 160) %
                                                covering.screen->width_in_pixels);
            const xcb_rectangle_t r{x, std::int16_t(bar * 88), 240, 88};
            xcb_poly_fill_rectangle(c, covering.window, covering.gc, 1, &r);
        }
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

int runRecording(const QString& dir, int seconds) {
    const auto desktop = platform::x11::readDesktop();
    if (!desktop || desktop->displays.empty()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const auto& primary = desktop->displays.front();
    double before = 0, atEnd = 0, after = 0, cpuAtStart = 0, cpuPerSecond = 0;
    std::unique_ptr<Sampler> sampler;
    {
        zavoro::capture::ScreenRecorderService screen;
        zavoro::capture::MicrophoneRecorderService microphone;
        zavoro::capture::MouseTracker mouse;
        zavoro::capture::CursorTracker cursor;
        spinEventLoop(500);
        before = rssMegabytes();
        sampler = std::make_unique<Sampler>();
        cpuAtStart = bench::processCpuMs();
        zavoro::capture::ScreenRecorderService::Output o;
        o.path = QDir(dir).filePath(QStringLiteral("main.mov"));
        o.fps = 60;
        o.codec = zavoro::capture::VideoCodecType::hevc();
        o.bitrateLevel = zavoro::core::VideoBitrate::normal;
        o.systemAudio = true;
        if (auto r = screen.startDisplayRecording(primary.id, o); !r) {
            std::fprintf(stderr, "the recorder did not start: %s\n", qPrintable(r.error().description));
            return 1;
        }
        if (auto r = microphone.startRecording(QDir(dir).filePath(QStringLiteral("microphone.m4a")),
                                               nullSinkMonitor, 128000, false, 0);
            !r)
            std::fprintf(stderr, "the microphone did not start: %s\n", qPrintable(r.error().description));
        const QRectF bounds(primary.geometry);
        mouse.startTracking(bounds);
        cursor.startTracking(bounds);
        spinEventLoop(seconds * 1000);
        atEnd = rssMegabytes();
        sampler->stop();
        cpuPerSecond = (bench::processCpuMs() - cpuAtStart) / 1000.0 / seconds;
        (void)mouse.stopTracking();
        (void)cursor.stopTracking();
        (void)microphone.stopRecording();
        if (const auto r = screen.stopRecording(); !r.recorded())
            std::fprintf(stderr, "the recording failed: %s\n", qPrintable(r.error));
        // As the coordinator does once every recorder has stopped; the recorders stay, as the
        // application's do (the idle bar).
        zavoro::core::memory::returnFreedMemory();
        spinEventLoop(1000);
        after = rssMegabytes();
    }
    printFigures(before, *sampler, atEnd, after, cpuPerSecond);
    return 0;
}

int runExport(const QString& dir, int seconds) {
    const auto project = bench::benchProject(QDir(dir), seconds);
    const exporting::ExportContext context = exporting::ExportContext::make(project->inputs);
    exporting::ExportConfiguration cfg = bench::benchConfiguration();
    cfg.outputURL = QDir(dir).filePath(QStringLiteral("export.mp4"));
    const double before = rssMegabytes();
    const double cpuAtStart = bench::processCpuMs();
    Sampler sampler;
    double atEnd = 0;
    {
        exporting::VideoExportService service;
        double lastProgress = 0;
        const exporting::ExportResult r = service.run(context, cfg, [&](double p) {
            // the RSS as the last frames go out
            if (p > 0.89 && lastProgress <= 0.89) {
                atEnd = rssMegabytes();
                sampler.stop();
            }
            lastProgress = p;
        });
        if (!r) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(r.error().description()));
            return 1;
        }
        if (atEnd == 0) atEnd = rssMegabytes();
    }
    const double cpuPerSecond = (bench::processCpuMs() - cpuAtStart) / 1000.0 / seconds;
    spinEventLoop(1000);
    printFigures(before, sampler, atEnd, rssMegabytes(), cpuPerSecond);
    return 0;
}

struct Figures {
    bool ok = false;
    double before = 0, peak = 0, atEnd = 0, after = 0, inUse = 0, heldFree = 0, cpuPerSecond = 0;
    std::vector<double> samples;
};

Figures runChild(const QString& kind, const QString& dir, int seconds) {
    Figures f;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAVORO_BENCH_MEMORY_RUN"), kind);
    env.insert(QStringLiteral("ZAVORO_BENCH_MEMORY_DIR"), dir);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QString::number(seconds)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) return f;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("samples:"))
            for (const QByteArray& v : line.mid(8).simplified().split(' '))
                if (!v.isEmpty()) f.samples.push_back(v.toDouble());
        if (line.startsWith("figures:")) {
            const QList<QByteArray> v = line.mid(8).simplified().split(' ');
            if (v.size() != 7) return f;
            f.before = v[0].toDouble();
            f.peak = v[1].toDouble();
            f.atEnd = v[2].toDouble();
            f.after = v[3].toDouble();
            f.inUse = v[4].toDouble();
            f.heldFree = v[5].toDouble();
            f.cpuPerSecond = v[6].toDouble();
            f.ok = true;
        }
    }
    return f;
}

// MB a minute over the second half of the run (past the start-up), from the samples.
double growthPerMinute(const std::vector<double>& s) {
    if (s.size() < 8) return 0;
    const size_t from = s.size() / 2, to = s.size() - 1;
    return (s[to] - s[from]) / double(to - from) * 60.0;
}

void printRun(const char* what, int seconds, const Figures& f, double anchorPeak) {
    std::printf("  %s, %d s: RSS before %.0f MB, peak %.0f, at the end %.0f, after %.0f (%+.0f over before); "
                "growth %.1f MB/min over the second half; after it the C library had %.0f MB in use and held "
                "%.0f MB free; %.2f CPU-s per second; ffmpeg's peak %.0f MB\n",
                what, seconds, f.before, f.peak, f.atEnd, f.after, f.after - f.before,
                growthPerMinute(f.samples), f.inUse, f.heldFree, f.cpuPerSecond, anchorPeak);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZAVORO_BENCH_ANIMATE")) return animate();
    const QString kind = qEnvironmentVariable("ZAVORO_BENCH_MEMORY_RUN");
    const QString childDir = qEnvironmentVariable("ZAVORO_BENCH_MEMORY_DIR");
    if (!kind.isEmpty()) bench::setUpAllocatorAsTheApplication();
    if (kind == QLatin1String("record")) return runRecording(childDir, argc > 1 ? std::atoi(argv[1]) : 60);
    if (kind == QLatin1String("export")) return runExport(childDir, argc > 1 ? std::atoi(argv[1]) : 60);

    const int shortRun = argc > 1 ? std::max(10, std::atoi(argv[1])) : 60;
    const int longRun = argc > 2 ? std::max(shortRun + 1, std::atoi(argv[2])) : 300;
    QTemporaryDir dir;
    const auto desktop = platform::x11::readDesktop();
    if (!desktop || desktop->displays.empty()) {
        std::fprintf(stderr, "no X display: run it under scripts/with-test-services\n");
        return 1;
    }
    const QRect screen = desktop->displays.front().geometry;

    // The recordings, with the screen animated by another process.
    QProcess animation;
    QProcessEnvironment animated = QProcessEnvironment::systemEnvironment();
    animated.insert(QStringLiteral("ZAVORO_BENCH_ANIMATE"), QStringLiteral("1"));
    animation.setProcessEnvironment(animated);
    animation.start(QCoreApplication::applicationFilePath(), {});
    animation.waitForStarted();
    std::vector<Figures> recordings;
    std::vector<double> recordingAnchors;
    for (int seconds : {shortRun, longRun}) {
        recordings.push_back(runChild(QStringLiteral("record"), dir.path(), seconds));
        const bench::ProcessCost anchor = bench::runFfmpegMeasured(
            QStringList{"-f",
                        "x11grab",
                        "-draw_mouse",
                        "0",
                        "-framerate",
                        "60",
                        "-video_size",
                        QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
                        "-i",
                        qEnvironmentVariable("DISPLAY"),
                        "-f",
                        "pulse",
                        "-i",
                        nullSinkMonitor,
                        "-t",
                        QString::number(seconds),
                        "-c:v",
                        "libx265",
                        "-preset",
                        "veryfast",
                        "-tune",
                        "zerolatency",
                        "-x265-params",
                        "log-level=error",
                        "-pix_fmt",
                        "yuv420p10le",
                        "-c:a",
                        "aac",
                        dir.filePath(QStringLiteral("anchor.mov"))});
        recordingAnchors.push_back(anchor.ok ? anchor.peakMegabytes : -1);
    }
    animation.kill();
    animation.waitForFinished();

    // The exports, of a recording as long as the longer one.
    const QString len = QString::number(longRun);
    if (!bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30:duration=" + len, "-f",
                           "lavfi", "-i", "sine=frequency=440:duration=" + len, "-c:v", "libx264", "-preset",
                           "ultrafast", "-c:a", "aac", dir.filePath(QStringLiteral("screen.mp4"))}) ||
        !bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=480x480:rate=30:duration=" + len, "-c:v",
                           "libx264", "-preset", "ultrafast", dir.filePath(QStringLiteral("camera.mp4"))})) {
        std::fprintf(stderr, "could not make the export's fixtures\n");
        return 1;
    }
    const exporting::ExportConfiguration cfg = bench::benchConfiguration();
    const QSize size = cfg.outputSize();
    const QStringList encoder =
        bench::encoderOptions(cfg, size, cfg.exportBitrate(size.width(), size.height()));
    std::vector<Figures> exports;
    std::vector<double> exportAnchors;
    for (int seconds : {shortRun, longRun}) {
        exports.push_back(runChild(QStringLiteral("export"), dir.path(), seconds));
        const bench::ProcessCost anchor = bench::runFfmpegMeasured(
            QStringList{"-i", dir.filePath(QStringLiteral("screen.mp4")), "-t", QString::number(seconds)} +
            encoder + QStringList{dir.filePath(QStringLiteral("anchor.mp4"))});
        exportAnchors.push_back(anchor.ok ? anchor.peakMegabytes : -1);
    }

    std::printf("RSS over long work (each run a process of its own):\n");
    for (size_t i = 0; i < 2; ++i) {
        const int seconds = i == 0 ? shortRun : longRun;
        if (recordings[i].ok)
            printRun("recording", seconds, recordings[i], recordingAnchors[i]);
        else
            std::printf("  recording, %d s: failed\n", seconds);
    }
    for (size_t i = 0; i < 2; ++i) {
        const int seconds = i == 0 ? shortRun : longRun;
        if (exports[i].ok)
            printRun("export", seconds, exports[i], exportAnchors[i]);
        else
            std::printf("  export, %d s: failed\n", seconds);
    }
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    if (recordings[0].ok && recordings[1].ok)
        std::printf("recording, %d s over %d s: peak %.2fx, after the stop %.2fx (ffmpeg's peak %.2fx)\n",
                    longRun, shortRun, ratio(recordings[1].peak, recordings[0].peak),
                    ratio(recordings[1].after, recordings[0].after),
                    ratio(recordingAnchors[1], recordingAnchors[0]));
    if (exports[0].ok && exports[1].ok)
        std::printf("export, %d s over %d s: peak %.2fx, after the export %.2fx (ffmpeg's peak %.2fx)\n",
                    longRun, shortRun, ratio(exports[1].peak, exports[0].peak),
                    ratio(exports[1].after, exports[0].after), ratio(exportAnchors[1], exportAnchors[0]));
    return 0;
}
