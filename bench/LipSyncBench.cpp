// Lip sync of recordings, measured from the files: a stimulus process (not pinned, at a higher
// priority where allowed, so its instants hold on a busy machine) shows a full-screen window
// that flashes white for 100 ms once a second while a 1 kHz tone burst is heard from the
// default output (the test server's null sink) at the same instants (see TimedTone), with a
// time code of the milliseconds since its start in the window's corner, redrawn every 2 ms.
// Recorded by our screen recorder (the display with its system audio, main.mov) and
// microphone recorder (the default input, the null sink's monitor: microphone.m4a) from one
// start instant, and by the anchor, `ffmpeg -f x11grab -f pulse` with the input timestamps
// kept (-copyts), both in a process pinned with taskset to the same cores. Each case runs on
// an idle machine and again with one busy process per core (nice 0, ended after the case).
//
// From each file: the picture's offset (file time less the time code it shows, the median of
// all pictures: a picture is taken at most a redraw after its code was drawn) and each burst's
// onset (the first sample above half its level, as ffmpeg decodes the file, its first frame at
// its own time) less the burst's instant. The sound's lag behind the picture is the onset's
// offset less the picture's: positive when the sound comes late. Prints the median over the
// bursts with their least and greatest, for main.mov and for the microphone file against
// main.mov's pictures (the anchor records one sound track: its lag stands for both), their
// ratio (of the medians' sizes), the 1-minute load and the cores.
//
// Run under scripts/with-test-services (an X display and a sound server):
//
//   bench_lip_sync [SECONDS [CASES [CORES]]]
//
// CASES picks the cases whose names hold it ("idle", "loaded"); CORES is a taskset list
// ("0-3"; all cores when not given).

#include "BenchSupport.h"
#include "capture/CaptureClock.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/ScreenRecorderService.h"
#include "capture/TimedTone.h"
#include "platform/x11/Screens.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace zavoro;

namespace {

constexpr int codeBits = 22, codeBlock = 16;
constexpr int periodMs = 1000, flashMs = 100, firstFlashMs = 1500;

// The window, the time code and the bursts until killed; `baseNs` is the time code's zero,
// the flashes and bursts come at firstFlashMs + k × periodMs after it.
int stimulus(std::int64_t baseNs) {
    setpriority(PRIO_PROCESS, 0, -10); // where allowed
    test::TimedTone tone;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!tone.ok() || xcb_connection_has_error(c)) return 2;
    const bench::CoveringWindow covering = bench::coverScreen(c);
    xcb_screen_t* s = covering.screen;
    const xcb_window_t w = covering.window;
    const xcb_gcontext_t gc = covering.gc;
    const xcb_rectangle_t field{0, std::int16_t(codeBlock * 2), s->width_in_pixels,
                                std::uint16_t(s->height_in_pixels - codeBlock * 2)};
    std::vector<std::uint32_t> code(std::size_t(codeBits * codeBlock * codeBlock));
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);
    bool white = false;
    int asked = -1; // the last burst asked of the tone, which wants it ahead of time
    for (int flash = 0;;) {
        const std::int64_t ms = (zavoro::capture::clockNowNs() - baseNs) / 1000000;
        const std::int64_t at = firstFlashMs + std::int64_t(flash) * periodMs;
        if (ms >= at - 600 && asked < flash) {
            tone.burst(baseNs + at * 1000000, flashMs / 1000.0);
            asked = flash;
        }
        const bool shouldBeWhite = ms >= at && ms < at + flashMs;
        if (shouldBeWhite != white) {
            white = shouldBeWhite;
            const std::uint32_t colour = white ? s->white_pixel : s->black_pixel;
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            xcb_poly_fill_rectangle(c, w, gc, 1, &field);
            if (!white) ++flash;
        }
        // The clock is read before the code is sent: a picture is never older than its code.
        const std::int64_t codeMs = (zavoro::capture::clockNowNs() - baseNs) / 1000000;
        for (int y = 0; y < codeBlock; ++y)
            for (int b = 0; b < codeBits; ++b)
                std::fill_n(code.begin() + (y * codeBits + b) * codeBlock, codeBlock,
                            (codeMs >> b) & 1 ? 0xffffffu : 0u);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, gc, codeBits * codeBlock, codeBlock, 0, 0, 0, 24,
                      std::uint32_t(code.size() * 4), reinterpret_cast<const std::uint8_t*>(code.data()));
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Our recorders into `dir` for `seconds`: the display with its system audio and the default
// input, from one start instant, as a recording does.
int recordOurs(const QString& dir, int seconds) {
    auto desktop = platform::x11::readDesktop();
    if (!desktop) return 3;
    const std::int64_t origin = zavoro::capture::clockNowNs();
    zavoro::capture::ScreenRecorderService screen;
    zavoro::capture::ScreenRecorderService::Output o;
    o.path = dir + QStringLiteral("/main.mov");
    o.bitrateLevel = zavoro::core::VideoBitrate::normal;
    o.systemAudio = true;
    o.originNs = origin;
    if (auto r = screen.startDisplayRecording(desktop->displays.front().id, o); !r) {
        std::fprintf(stderr, "the screen recorder did not start: %s\n", qPrintable(r.error().description));
        return 4;
    }
    zavoro::capture::MicrophoneRecorderService microphone;
    if (auto r = microphone.startRecording(dir + QStringLiteral("/microphone.m4a"), std::nullopt, 256000,
                                           false, 0, origin);
        !r) {
        std::fprintf(stderr, "the microphone recorder did not start: %s\n",
                     qPrintable(r.error().description));
        return 5;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const std::int64_t at = zavoro::capture::clockNowNs();
    screen.pauseRecording(at);
    microphone.pauseRecording(at);
    const zavoro::capture::RecordingResult a = screen.stopRecording(), b = microphone.stopRecording();
    if (!a.recorded() || !b.recorded()) {
        std::fprintf(stderr, "recording failed: %s %s\n", qPrintable(a.error), qPrintable(b.error));
        return 6;
    }
    return 0;
}

QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return p.readAllStandardOutput();
}

// The picture's offset: file time less the time code shown, in seconds, the median over the
// pictures whose code reads (each code once: a picture repeated by the encoder counts once),
// as the ffmpeg command line decodes the file.
std::optional<double> pictureOffset(const QString& path) {
    // One line a picture ("0.014000," and, after one with side data, an empty line).
    QList<QByteArray> times;
    for (const QByteArray& line :
         run(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                         "frame=pts_time", "-of", "csv=p=0", path})
             .split('\n'))
        if (!line.trimmed().isEmpty()) times.push_back(line.split(',').front());
    const int width = codeBits * codeBlock;
    const QByteArray strips =
        run(QStringLiteral("ffmpeg"),
            {"-v", "error", "-i", path, "-map", "0:v:0", "-vsync", "passthrough", "-vf",
             QStringLiteral("crop=%1:%2:0:0,format=gray").arg(width).arg(codeBlock), "-f", "rawvideo", "-"});
    const qsizetype size = qsizetype(width) * codeBlock;
    std::vector<double> offsets;
    std::int64_t last = -1;
    for (qsizetype i = 0; (i + 1) * size <= strips.size() && i < times.size(); ++i) {
        const auto* line =
            reinterpret_cast<const std::uint8_t*>(strips.constData() + i * size + codeBlock / 2 * width);
        std::int64_t code = 0;
        bool readable = true;
        for (int b = 0; b < codeBits; ++b) {
            const int grey = line[b * codeBlock + codeBlock / 2];
            readable = readable && (grey <= 96 || grey >= 160);
            if (grey >= 160) code |= std::int64_t(1) << b;
        }
        if (!readable || code == last || code == 0) continue;
        last = code;
        offsets.push_back(times[i].toDouble() - double(code) / 1000);
    }
    if (offsets.empty()) return std::nullopt;
    std::nth_element(offsets.begin(), offsets.begin() + std::ptrdiff_t(offsets.size() / 2), offsets.end());
    return offsets[offsets.size() / 2];
}

// The bursts' onsets in the file's first sound track, in seconds of file time, as the ffmpeg
// command line decodes it: its first decoded frame at that frame's own time.
std::vector<double> soundOnsets(const QString& path, int stream = 0) {
    const QString map = QStringLiteral("a:%1").arg(stream);
    const double first =
        run(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", map, "-show_entries",
                                        "frame=pts_time", "-of", "csv=p=0", path})
            .split('\n')
            .value(0)
            .split(',')
            .front()
            .toDouble();
    const QByteArray raw = run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-map", "0:" + map,
                                                          "-ac", "1", "-ar", "48000", "-f", "f32le", "-"});
    const auto* f = reinterpret_cast<const float*>(raw.constData());
    // An onset: the first frame above a quarter after at least 0.2 s below a twentieth (the
    // codec's smoothing puts a few frames in between).
    std::vector<double> onsets;
    std::int64_t quiet = 0;
    bool armed = false;
    for (qsizetype i = 0; i < raw.size() / 4; ++i) {
        const float a = std::abs(f[i]);
        quiet = a < 0.05f ? quiet + 1 : 0;
        armed = armed || quiet >= 9600;
        if (armed && a > 0.25f) {
            onsets.push_back(first + double(i) / 48000);
            armed = false;
        }
    }
    return onsets;
}

struct Lag {
    double median = 0, least = 0, most = 0; // ms
    int bursts = 0;
};

// The sound's lag behind the picture for each burst heard (its onset less its instant, less
// the picture's offset), matched to the burst whose instant it follows by less than 0.3 s.
std::optional<Lag> lagOf(const std::vector<double>& onsets, double picture) {
    std::vector<double> lags;
    for (double onset : onsets) {
        const double stimulusMs = (onset - picture) * 1000; // the onset on the stimulus clock
        const double k = std::round((stimulusMs - firstFlashMs) / periodMs);
        const double instantMs = firstFlashMs + k * periodMs;
        if (k < 0 || std::abs(stimulusMs - instantMs) > 300) continue;
        lags.push_back(stimulusMs - instantMs);
    }
    if (lags.empty()) return std::nullopt;
    std::sort(lags.begin(), lags.end());
    return Lag{lags[lags.size() / 2], lags.front(), lags.back(), int(lags.size())};
}

// One busy process per core while it lives, each ended after `seconds` in any case.
class Load {
public:
    explicit Load(int seconds) {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("timeout"),
                     {QString::number(seconds), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("while :; do :; done")});
            p->waitForStarted();
            busy_.push_back(std::move(p));
        }
    }
    ~Load() {
        for (auto& p : busy_) { // timeout passes the signal on to its busy process
            p->terminate();
            p->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> busy_;
};

double loadAverage() {
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

std::string show(const std::optional<Lag>& l) {
    if (!l) return "none within 0.3 s";
    char text[64];
    std::snprintf(text, sizeof text, "%+6.1f ms (%+.1f to %+.1f, %d bursts)", l->median, l->least, l->most,
                  l->bursts);
    return text;
}

double ratio(const std::optional<Lag>& ours, const std::optional<Lag>& anchor) {
    return ours && anchor && std::abs(anchor->median) > 0 ? std::abs(ours->median) / std::abs(anchor->median)
                                                          : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--stimulus") return stimulus(QByteArray(argv[2]).toLongLong());
    QCoreApplication app(argc, argv);
    if (argc > 3 && QByteArray(argv[1]) == "--record")
        return recordOurs(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    const int seconds = argc > 1 ? std::max(3, QByteArray(argv[1]).toInt()) : 10;
    const QByteArray cases = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const QString cores = argc > 3 ? QString::fromLocal8Bit(argv[3])
                                   : QStringLiteral("0-%1").arg(QThread::idealThreadCount() - 1);
    auto desktop = platform::x11::readDesktop();
    if (!desktop) {
        std::fprintf(stderr, "%s\n", qPrintable(desktop.error()));
        return 1;
    }
    const QRect screen = desktop->displays.front().geometry;
    std::printf("lip sync of %dx%d recordings with their sound, %d s per run, %d cores, pinned to %s\n",
                screen.width(), screen.height(), seconds, QThread::idealThreadCount(), qPrintable(cores));
    // The test server's null output starts a capture stream slowly while no reader with a
    // short latency keeps it running (a sound card does not): one does here, as in the tests.
    QProcess awake;
    awake.setStandardOutputFile(QProcess::nullDevice());
    awake.start(QStringLiteral("parec"), {QStringLiteral("--raw"), QStringLiteral("--latency-msec=10"),
                                          QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@")});
    awake.waitForStarted();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    QTemporaryDir dir;
    for (const bool loaded : {false, true}) {
        const char* name = loaded ? "loaded" : "idle";
        if (!QByteArray(name).contains(cases)) continue;
        std::unique_ptr<Load> load;
        if (loaded) load = std::make_unique<Load>(3 * seconds + 60);
        const auto startStimulus = [&](QProcess& p) {
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--stimulus"), QString::number(zavoro::capture::clockNowNs())});
            return p.waitForReadyRead(30000) && p.readAllStandardOutput().startsWith("ready");
        };
        // Ours: both recorders in one process on the given cores.
        QProcess stimulusForUs;
        if (!startStimulus(stimulusForUs)) {
            std::fprintf(stderr, "the stimulus did not start\n");
            return 1;
        }
        const QString ours = dir.filePath(QStringLiteral("ours-%1").arg(name));
        QDir().mkpath(ours);
        const bench::ProcessCost recorded = bench::runMeasured(
            QStringLiteral("taskset"), {QStringLiteral("-c"), cores, QCoreApplication::applicationFilePath(),
                                        QStringLiteral("--record"), ours, QString::number(seconds)});
        stimulusForUs.kill();
        stimulusForUs.waitForFinished();
        // The anchor: x11grab and pulse, their timestamps kept, into a NUT file.
        QProcess stimulusForAnchor;
        startStimulus(stimulusForAnchor);
        const QString anchorFile = dir.filePath(QStringLiteral("ffmpeg-%1.nut").arg(name));
        // Stopped as a user stops it ("q"): with the timestamps kept, -t would count from the
        // clock's zero.
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.setStandardOutputFile(QProcess::nullDevice());
        ffmpeg.start(
            QStringLiteral("taskset"),
            {QStringLiteral("-c"),
             cores,
             QStringLiteral("ffmpeg"),
             "-hide_banner",
             "-loglevel",
             "error",
             "-y",
             "-thread_queue_size",
             "1024",
             "-f",
             "x11grab",
             "-draw_mouse",
             "0",
             "-framerate",
             "30",
             "-video_size",
             QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()),
             "-i",
             QStringLiteral("%1+%2,%3").arg(qEnvironmentVariable("DISPLAY")).arg(screen.x()).arg(screen.y()),
             "-thread_queue_size",
             "1024",
             "-f",
             "pulse",
             "-i",
             "@DEFAULT_MONITOR@",
             "-copyts",
             "-vsync",
             "passthrough",
             "-enc_time_base:v",
             "-1",
             "-c:v",
             "libx264",
             "-preset",
             "veryfast",
             "-tune",
             "zerolatency",
             "-bf",
             "0",
             "-c:a",
             "pcm_s16le",
             anchorFile});
        ffmpeg.waitForStarted();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        ffmpeg.write("q");
        ffmpeg.closeWriteChannel();
        if (!ffmpeg.waitForFinished(60000)) ffmpeg.kill();
        stimulusForAnchor.kill();
        stimulusForAnchor.waitForFinished();
        const double loadNow = loadAverage();
        if (!recorded.ok) std::fprintf(stderr, "our recording failed\n");

        const auto ourPicture = pictureOffset(ours + QStringLiteral("/main.mov"));
        const auto anchorPicture = pictureOffset(anchorFile);
        std::optional<Lag> ourMain, ourMicrophone, anchor;
        if (ourPicture) {
            ourMain = lagOf(soundOnsets(ours + QStringLiteral("/main.mov")), *ourPicture);
            ourMicrophone = lagOf(soundOnsets(ours + QStringLiteral("/microphone.m4a")), *ourPicture);
        }
        if (anchorPicture) anchor = lagOf(soundOnsets(anchorFile), *anchorPicture);
        const QByteArray start =
            run(QStringLiteral("ffprobe"),
                {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=start_time", "-of",
                 "csv=p=0", ours + QStringLiteral("/main.mov")})
                .trimmed();
        std::printf("%s (load %.1f, cores %s):\n", name, loadNow, qPrintable(cores));
        std::printf("  main.mov sound after picture   zavoro %s | ffmpeg %s | ratio %.2f\n",
                    show(ourMain).c_str(), show(anchor).c_str(), ratio(ourMain, anchor));
        std::printf("  microphone against main.mov    zavoro %s | ffmpeg %s | ratio %.2f\n",
                    show(ourMicrophone).c_str(), show(anchor).c_str(), ratio(ourMicrophone, anchor));
        std::printf("  (main.mov's sound track starts at %s s of file time)\n", start.constData());
        std::fflush(stdout);
    }
    awake.kill();
    awake.waitForFinished();
    return 0;
}
