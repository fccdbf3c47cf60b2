// Screen recording at 1080p: records the primary display of $DISPLAY (run it under
// scripts/with-test-services, whose Xvfb screen is 1920×1080) while a separate process
// animates a full-screen window with a time code in its corner, with our recorder and with
// `ffmpeg -f x11grab` at the same encoder settings (a live recording's: libx264 veryfast or
// libx265 ultrafast, zerolatency, the same average and peak bit rate, key frames every two
// seconds, no B-frames; HEVC in 10 bits as our default records it). Each case runs on an idle machine and
// again while one busy process per core runs beside it (nice 0). Prints, for both sides and their ratio: the
// frames per second that reached the file, the frames dropped (ffmpeg fills a missed frame
// with a duplicate: its duplicates count as drops), CPU seconds per recorded second, and the
// seconds lost when the recording process is killed (SIGKILL at a random moment 1.5 to 6 s
// after its start, three times per case: min / median / max, measured from the time code of
// the last picture in the file it left; "none": no picture could be read).
//
// The "-defaults" cases record as the program does at its defaults: the system's sound as a
// second track and the microphone into a file of its own (AAC), with a window of this process
// on screen that the recorder leaves out of the picture; their anchor grabs, encodes and
// writes the same (the pulse monitor and the default input, AAC at the same rate, into the
// same containers; our window stays in its picture, patching it out is work of ours alone).
//
//   bench_screen_capture [SECONDS [CASES [RUNS]]]
//
// The "-program" cases record as the program itself does at those defaults: the recording stack
// the application assembles (its capture sources with both pointer trackers, behind the
// screen-recording coordinator, the project store and the thumbnails) is started and stopped
// as the display picker and the stop do, and the CPU of this whole process is counted (and
// printed by thread), also its finishing of the project after the stop (printed apart); the
// anchor is the defaults', and beside it a second one encoding with libx264 veryfast. These
// cases record at the "ultra" bit rate, also at 60 frames a second ("hevc-60-program": the
// program's defaults), and print what a viewer sees, from the time codes: the longest a picture
// stood (ms) and the pictures a second, with what the program told the user (a lower rate).
// The encoder's pace the program measures at its first recording is measured once first.
//
// CASES picks the cases whose names hold it ("loaded", "hevc", "idle-h264-60", "defaults",
// "program", ...); `--busy` before the arguments picks the loaded cases only (a busy process
// beside each of its cores).
// RUNS > 1 runs each case that many times, ours and the anchor taking turns at going first,
// and prints every pair and the median of the CPU ratios (no kills then). Run it pinned
// (`taskset -c 0-3`: the anchor inherits the cores), and with ZAVORO_BENCH_OUTSIDE_LOAD=1 for
// the figures beside a busy neighbour on each other core.

#include "BenchSupport.h"
#include "capture/CaptureClock.h"
#include "capture/MicrophoneRecorderService.h"
#include "capture/ScreenRecorderService.h"
#include "core/ChoiceTypes.h"
#include "core/Memory.h"
#include "core/Threads.h"
#include "platform/av/VideoReader.h"
#include "platform/x11/Screens.h"
#include "recording/CaptureAdapters.h"
#include "recording/CaptureSources.h"
#include "recording/RecordingCoordinator.h"

#include "capture/CameraHub.h"
#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/ThumbnailService.h"
#include "media/VideoAnalysisActor.h"
#include "project/Project.h"
#include "project/ProjectRepository.h"
#include "services/AppSettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace zavoro;

namespace {

constexpr int codeBits = 22, codeBlock = 16;

double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Moving bars over a changing background, 60 times a second, and a strip of squares in the
// top-left corner showing the milliseconds since `baseNs` when each picture was drawn, until
// killed.
int animate(std::int64_t baseNs) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bench::CoveringWindow covering = bench::coverScreen(c);
    xcb_screen_t* s = covering.screen;
    const xcb_window_t w = covering.window;
    const xcb_gcontext_t gc = covering.gc;
    std::vector<std::uint32_t> code(std::size_t(codeBits * codeBlock * codeBlock));
    for (std::uint32_t frame = 0;; ++frame) {
        for (int bar = 0; bar < 12; ++bar) {
            const std::uint32_t colour = (frame * 2654435761u + std::uint32_t(bar) * 40503u) & 0xffffff;
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const std::int16_t x =
                std::int16_t((frame * (7 + bar) + std::uint32_t(bar) * 160) % s->width_in_pixels);
            const xcb_rectangle_t r{x, std::int16_t(codeBlock + bar * 88), 240, 88};
            xcb_poly_fill_rectangle(c, w, gc, 1, &r);
        }
        // The clock is read before the code is sent: a picture is never older than its code.
        const std::int64_t ms = (zavoro::capture::clockNowNs() - baseNs) / 1000000;
        for (int y = 0; y < codeBlock; ++y)
            for (int b = 0; b < codeBits; ++b)
                std::fill_n(code.begin() + (y * codeBits + b) * codeBlock, codeBlock,
                            (ms >> b) & 1 ? 0xffffffu : 0u);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, gc, codeBits * codeBlock, codeBlock, 0, 0, 0, 24,
                      std::uint32_t(code.size() * 4), reinterpret_cast<const std::uint8_t*>(code.data()));
        xcb_flush(c);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

// The time code of the last picture that decodes in `path` (a file a kill cut off), in
// milliseconds since the animation's base; −1 when none reads.
std::int64_t lastTimeCode(const QString& path) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return -1;
    platform::av::VideoFrame last;
    while (auto frame = reader->next()) {
        if (!*frame) break;
        last = **frame;
    }
    if (last.isNull()) return -1;
    const QImage picture = last.toImage();
    std::int64_t ms = 0;
    for (int b = 0; b < codeBits; ++b) {
        const int grey = qGray(picture.pixel(b * codeBlock + codeBlock / 2, codeBlock / 2));
        if (grey > 96 && grey < 160) return -1;
        if (grey >= 160) ms |= std::int64_t(1) << b;
    }
    return ms;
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

// The steps between the pictures' times in `path`: where a recorder that writes no duplicates
// left out pictures, apart from how the animation kept its own pace. The longest (ms), where
// it lies (seconds into the file), and how many steps are over twice the usual one (the
// median): the pictures the recording gave up within its own rate.
struct TimeGaps {
    double largestMs = 0;
    double largestAt = 0;
    int overTwoSteps = 0;
};
TimeGaps timeGaps(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(120000);
    std::vector<double> times;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (bool ok = false; !line.trimmed().isEmpty()) {
            const double t = line.trimmed().toDouble(&ok);
            if (ok) times.push_back(t);
        }
    std::sort(times.begin(), times.end());
    TimeGaps g;
    if (times.size() < 2) return g;
    std::vector<double> steps;
    for (std::size_t i = 1; i < times.size(); ++i) {
        const double ms = (times[i] - times[i - 1]) * 1000.0;
        steps.push_back(ms);
        if (ms > g.largestMs) {
            g.largestMs = ms;
            g.largestAt = times[i - 1] - times.front();
        }
    }
    std::vector<double> sorted = steps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double usual = sorted[sorted.size() / 2];
    g.overTwoSteps =
        int(std::count_if(steps.begin(), steps.end(), [&](double ms) { return ms > 2.05 * usual; }));
    return g;
}

// What a viewer sees of `path`: the pictures whose time code differs from the one before them
// (those a recorder took, without the copies ffmpeg writes in place of the frames it missed:
// the animation paints a new code more often than 30 times a second), the longest step between
// two of them in the codes' milliseconds, and how many there are a second of the codes' span.
struct Seen {
    std::int64_t pictures = 0;
    double largestGapMs = 0;
    double rate = 0;
};
Seen seenPictures(const QString& path) {
    const int width = codeBits * codeBlock;
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
             QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-vf"),
             QStringLiteral("crop=%1:%2:0:0,format=gray").arg(width).arg(codeBlock), QStringLiteral("-f"),
             QStringLiteral("rawvideo"), QStringLiteral("-")});
    p.waitForFinished(600000);
    const QByteArray grey = p.readAllStandardOutput();
    const qsizetype frameBytes = qsizetype(width) * codeBlock;
    std::int64_t count = 0, last = -1, first = -1;
    Seen seen;
    for (qsizetype at = 0; at + frameBytes <= grey.size(); at += frameBytes) {
        std::int64_t code = 0;
        for (int b = 0; b < codeBits; ++b)
            if (std::uint8_t(grey[at + (codeBlock / 2) * width + b * codeBlock + codeBlock / 2]) >= 128)
                code |= std::int64_t(1) << b;
        if (code != last) {
            ++count;
            if (last >= 0 && code > last)
                seen.largestGapMs = std::max(seen.largestGapMs, double(code - last));
            if (first < 0) first = code;
        }
        last = code;
    }
    seen.pictures = count;
    if (last > first && first >= 0) seen.rate = double(count - 1) * 1000.0 / double(last - first);
    return seen;
}

struct Case {
    bool hevc = false;
    int fps = 30;
    std::int64_t bitrate = 0;
    QRect area;
    int seconds = 20;
    bool defaults = false;   // system sound, microphone, a window of ours on screen
    bool program = false;    // through the program's recording stack (at the defaults)
    bool anchorH264 = false; // the anchor encodes with libx264 veryfast (8 bits) instead
};

constexpr std::int64_t soundBitrate = 256000;

// A window of this process (its id in _NET_WM_PID) over a corner of the screen while it lives:
// the recorder at its defaults paints such windows out of each picture.
class OwnWindow {
public:
    OwnWindow() {
        c_ = xcb_connect(nullptr, nullptr);
        xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        w_ = xcb_generate_id(c_);
        const std::uint32_t values[] = {s->white_pixel};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w_, s->root, 1500, 40, 360, 120, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual, XCB_CW_BACK_PIXEL, values);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
        const std::uint32_t pid = std::uint32_t(::getpid());
        if (atom)
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w_, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(atom);
        xcb_map_window(c_, w_);
        // Kept above the animation, which covers the screen
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_, w_, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        sync();
    }
    ~OwnWindow() {
        xcb_destroy_window(c_, w_);
        xcb_flush(c_);
        xcb_disconnect(c_);
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_ = nullptr;
    xcb_window_t w_ = 0;
};

struct Figures {
    double fps = 0;
    std::int64_t dropped = 0;
    std::int64_t written = 0, duplicates = 0; // frames in the file, and ffmpeg's fillers among them
    double cpuPerSecond = 0;
    double finishingCpu = 0;        // the program's: CPU seconds from its stop to the complete project
    std::string threads;            // the program's: CPU seconds of its threads while it recorded
    std::vector<double> lostAtKill; // each kill's loss, −1 where no picture could be read
    std::string announced;          // the program's: what it told the user while recording
    double largestGapMs = 0;        // the longest a picture stood, by the time codes
    TimeGaps timeGaps;              // the program's: the steps between its pictures' times
    double fileRate = 0;            // new pictures a second of the file's length
};

zavoro::capture::ScreenRecorderService::Output ourOutput(const QString& path, const Case& c) {
    zavoro::capture::ScreenRecorderService::Output o;
    o.path = path;
    o.fps = c.fps;
    o.bitrate = c.bitrate;
    o.systemAudio = c.defaults;
    if (c.hevc) o.codec = zavoro::capture::VideoCodecType::hevc(); // a QuickTime movie: HEVC in 10 bits
    return o;
}

Figures runOurs(std::uint32_t display, const QString& path, const Case& c) {
    std::unique_ptr<OwnWindow> window;
    if (c.defaults) window = std::make_unique<OwnWindow>();
    zavoro::capture::ScreenRecorderService recorder;
    zavoro::capture::MicrophoneRecorderService microphone;
    const double before = cpuSeconds(RUSAGE_SELF);
    const std::int64_t originNs = zavoro::capture::clockNowNs();
    zavoro::capture::ScreenRecorderService::Output output = ourOutput(path, c);
    output.originNs = originNs;
    if (auto r = recorder.startDisplayRecording(display, output); !r) {
        std::fprintf(stderr, "our recorder did not start: %s\n", qPrintable(r.error().description));
        return {};
    }
    if (c.defaults) {
        if (auto r = microphone.startRecording(path + QStringLiteral(".microphone.m4a"), std::nullopt,
                                               soundBitrate, false, 0, originNs);
            !r)
            std::fprintf(stderr, "our microphone did not start: %s\n", qPrintable(r.error().description));
    }
    std::this_thread::sleep_for(std::chrono::seconds(c.seconds));
    const auto result = recorder.stopRecording();
    if (c.defaults) microphone.stopRecording();
    const double cpu = cpuSeconds(RUSAGE_SELF) - before;
    if (!result.recorded()) std::fprintf(stderr, "our recording failed: %s\n", qPrintable(result.error));
    const std::int64_t expected = std::int64_t(c.seconds) * c.fps;
    const std::int64_t written = countFrames(path);
    Figures f{double(written) / c.seconds, std::max(recorder.droppedFrames(), expected - written), written,
              0};
    f.cpuPerSecond = cpu / c.seconds;
    return f;
}

// The recording stack as the application assembles it, on preferences of its own: the
// defaults, with no countdown, the case's codec, rate and bit-rate level, and the system's
// sound, the microphone and both pointer trackers on.
struct ProgramStack {
    core::UserDefaults defaults;
    services::AppSettingsStore settings{defaults};
    capture::DeviceManager devices{defaults, capture::DeviceManager::Environment{}};
    capture::CameraHub cameraHub;
    media::ThumbnailGeneratorActor thumbnailGenerator;
    media::ThumbnailService thumbnails{thumbnailGenerator};
    media::VideoAnalysisActor videoAnalysis;
    recording::CaptureSources sources{{settings, devices, thumbnails, nullptr, cameraHub, &videoAnalysis}};
    project::ProjectRepository repository{project::ProjectRepository::Loading::now};
    recording::RecordingCoordinator coordinator{sources.container(nullptr, nullptr)};
    recording::RecordingState::Kind state = recording::RecordingState::Kind::idle;
    project::ProjectPtr project;
    std::string announced;

    ProgramStack(const QString& preferences, const Case& c) : defaults(preferences) {
        settings.setRecordingCountdown(0);
        settings.setRecordingCodec(c.hevc ? QStringLiteral("h265") : QStringLiteral("h264"));
        settings.setRecordingBitrate(QStringLiteral("ultra"));
        settings.setFrameRate(c.fps);
        settings.setRecordSystemAudio(true);
        settings.setMicEnabled(true);
        settings.setMagicZoomEnabled(true);
        devices.refreshDevices();
        coordinator.setRepository(&repository);
        QObject::connect(&coordinator, &recording::RecordingCoordinator::stateChanged, &coordinator,
                         [this](const recording::RecordingState& s) {
                             state = s.kind;
                             if (s.kind == recording::RecordingState::Kind::completed) project = s.project;
                         });
        QObject::connect(&coordinator, &recording::RecordingCoordinator::recordingWarned, &coordinator,
                         [this](const QString& message) {
                             announced += (announced.empty() ? "" : "; ") + message.toStdString();
                         });
    }
    // Runs the event loop until the state is `kind` (or failed), at most `ms`.
    bool reach(recording::RecordingState::Kind kind, int ms) {
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        const auto connection =
            QObject::connect(&coordinator, &recording::RecordingCoordinator::stateChanged, &loop,
                             [&](const recording::RecordingState& s) {
                                 if (s.kind == kind || s.kind == recording::RecordingState::Kind::failed)
                                     loop.quit();
                             });
        deadline.start(ms);
        if (state != kind && state != recording::RecordingState::Kind::failed) loop.exec();
        QObject::disconnect(connection);
        return state == kind;
    }
    void runFor(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// The microphone the program records: the one the device list chose, else the sound server's
// default input (a test server has only its null sink's monitor, which the list leaves out).
std::optional<QString> programMicrophone(const ProgramStack& stack) {
    if (auto chosen = stack.devices.selectedMicrophoneId()) return chosen;
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("get-default-source")});
    p.waitForFinished(10000);
    const QString name = QString::fromUtf8(p.readAllStandardOutput().trimmed());
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

// The CPU seconds of each thread of this process so far, by thread id, with the thread's name.
struct ThreadTime {
    std::string name;
    double seconds = 0;
};
std::map<int, ThreadTime> threadTimes() {
    std::map<int, ThreadTime> out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& id :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(id));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        // After the name: the state (the third field), ..., user and system time (14th, 15th).
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13) continue;
        out[id.toInt()] = {line.mid(open + 1, close - open - 1).toStdString(),
                           double(fields[11].toLongLong() + fields[12].toLongLong()) / tick};
    }
    return out;
}

// "name seconds, ..." of the threads' CPU between two readings, the most first: the threads
// alive at the second by name (those left unnamed, which carry the process's name, are the
// encoder's pools), the main thread apart, and what the threads that ended meanwhile took.
std::string threadShares(const std::map<int, ThreadTime>& from, const std::map<int, ThreadTime>& to,
                         double total) {
    std::map<std::string, double> byName;
    double alive = 0;
    const auto process = to.find(int(::getpid()));
    const std::string unnamed = process != to.end() ? process->second.name : std::string();
    for (const auto& [id, t] : to) {
        const auto before = from.find(id);
        const double spent = t.seconds - (before != from.end() ? before->second.seconds : 0.0);
        byName[id == int(::getpid()) ? std::string("main thread")
               : t.name == unnamed   ? std::string("unnamed (the encoder's)")
                                     : t.name] += spent;
        alive += spent;
    }
    byName["(threads that ended)"] += std::max(0.0, total - alive);
    std::vector<std::pair<double, std::string>> sorted;
    for (const auto& [name, spent] : byName)
        sorted.emplace_back(spent, name);
    std::sort(sorted.rbegin(), sorted.rend());
    std::string text;
    for (const auto& [spent, name] : sorted) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.1f", text.empty() ? "" : ", ", name.c_str(), spent);
        text += part;
    }
    return text;
}

Figures runProgram(const platform::x11::DisplayDescription& display, const QTemporaryDir& dir,
                   const Case& c) {
    std::unique_ptr<OwnWindow> window = std::make_unique<OwnWindow>();
    ProgramStack stack(dir.filePath(QStringLiteral("preferences.json")), c);
    const auto threadsAtStart = threadTimes();
    const double before = cpuSeconds(RUSAGE_SELF);
    stack.coordinator.startDisplayRecording(
        {display.id, display.name, QSizeF(display.geometry.size()), QRectF(display.geometry), true},
        stack.settings.magicZoomEnabled(), c.fps, false, true, std::nullopt, programMicrophone(stack));
    if (!stack.reach(recording::RecordingState::Kind::recording, 60000)) {
        std::fprintf(stderr, "the program's recording did not start\n");
        return {};
    }
    stack.runFor(c.seconds * 1000);
    const auto threadsAtStop = threadTimes();
    stack.coordinator.stopRecording();
    const double stopped = cpuSeconds(RUSAGE_SELF);
    if (!stack.reach(recording::RecordingState::Kind::completed, 600000) || !stack.project) {
        std::fprintf(stderr, "the program's recording did not complete\n");
        return {};
    }
    const QString folder = stack.project->folder();
    const std::int64_t expected = std::int64_t(c.seconds) * c.fps;
    const QString main = QDir(folder).filePath(QStringLiteral("main.mov"));
    const std::int64_t written = countFrames(main);
    Figures f{double(written) / c.seconds, std::max<std::int64_t>(0, expected - written), written, 0};
    const Seen seen = seenPictures(main);
    f.largestGapMs = seen.largestGapMs;
    f.fileRate = seen.rate;
    f.timeGaps = timeGaps(main);
    f.announced = stack.announced;
    f.cpuPerSecond = (stopped - before) / c.seconds;
    f.finishingCpu = cpuSeconds(RUSAGE_SELF) - stopped;
    f.threads = threadShares(threadsAtStart, threadsAtStop, stopped - before);
    QDir(folder).removeRecursively();
    return f;
}

QStringList ffmpegArgs(const Case& c, const QString& path, int seconds) {
    const QString rate = QString::number(c.bitrate);
    const QString peak = QString::number(c.bitrate * 3 / 2);
    QStringList args{
        "-nostats",
        "-progress",
        "pipe:1",
        "-f",
        "x11grab",
        "-draw_mouse",
        "0",
        "-framerate",
        QString::number(c.fps),
        "-video_size",
        QStringLiteral("%1x%2").arg(c.area.width()).arg(c.area.height()),
        "-i",
        QStringLiteral("%1+%2,%3").arg(qEnvironmentVariable("DISPLAY")).arg(c.area.x()).arg(c.area.y())};
    if (seconds > 0) args << "-t" << QString::number(seconds);
    const bool hevc = c.hevc && !c.anchorH264;
    // Our live recipe: HEVC at x265's fastest preset, H.264 at x264's fast one.
    args << "-c:v" << (hevc ? "libx265" : "libx264") << "-preset" << (hevc ? "ultrafast" : "veryfast")
         << "-tune"
         << "zerolatency"
         << "-b:v" << rate << "-maxrate" << peak << "-bufsize" << peak << "-g" << QString::number(c.fps * 2);
    args += bench::bt709WithoutBFrames();
    // x265's pool as ours has it: a thread per CPU given.
    if (hevc)
        args << "-pix_fmt"
             << "yuv420p10le"
             << "-profile:v"
             << "main10"
             << "-x265-params" << QStringLiteral("log-level=error:pools=%1").arg(QThread::idealThreadCount())
             << "-tag:v"
             << "hvc1";
    args << "-movflags"
         << "frag_keyframe+empty_moov+delay_moov+default_base_moof"
         << "-frag_duration"
         << "500000" << path;
    return QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args;
}

// The sound of a recording at the defaults, beside the picture: the system's sound and the
// microphone, each into AAC at our rate. A command of its own: one ffmpeg reading the screen
// and the sound server in turn misses most of the screen's frames.
QStringList ffmpegSoundArgs(const QString& path, int seconds) {
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    for (const char* source : {"@DEFAULT_MONITOR@", "@DEFAULT_SOURCE@"})
        args << "-f"
             << "pulse"
             << "-sample_rate"
             << "48000"
             << "-channels"
             << "2"
             << "-i" << source;
    const QString rate = QString::number(soundBitrate), length = QString::number(seconds);
    args << "-map"
         << "0:a"
         << "-t" << length << "-c:a"
         << "aac"
         << "-b:a" << rate << path + ".sound.m4a";
    args << "-map"
         << "1:a"
         << "-t" << length << "-c:a"
         << "aac"
         << "-b:a" << rate << path + ".microphone.m4a";
    return args;
}

Figures runFfmpeg(const QString& path, const Case& c) {
    QProcess p, sound;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sound.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double before = cpuSeconds(RUSAGE_CHILDREN);
    if (c.defaults) sound.start(QStringLiteral("ffmpeg"), ffmpegSoundArgs(path, c.seconds));
    p.start(QStringLiteral("ffmpeg"), ffmpegArgs(c, path, c.seconds));
    p.waitForFinished(-1);
    if (c.defaults) sound.waitForFinished(-1);
    const double cpu = cpuSeconds(RUSAGE_CHILDREN) - before;
    // The last progress report counts the duplicates ffmpeg wrote in place of missed frames.
    std::int64_t duplicates = 0;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (line.startsWith("dup_frames=")) duplicates = line.mid(11).trimmed().toLongLong();
    // What ffmpeg grabbed: the pictures whose time code is new, where the animation paints
    // faster than the grid (its progress report counts duplicates of pictures cut off by -t
    // too); else what it wrote less the duplicates. Every other frame of the grid is lost.
    const std::int64_t expected = std::int64_t(c.seconds) * c.fps;
    const std::int64_t written = countFrames(path);
    const Seen seen = seenPictures(path);
    const std::int64_t grabbed =
        c.fps <= 30 ? seen.pictures : std::max<std::int64_t>(0, written - duplicates);
    Figures f{double(grabbed) / c.seconds, std::max<std::int64_t>(0, expected - grabbed), written,
              duplicates};
    f.largestGapMs = seen.largestGapMs;
    f.fileRate = seen.rate;
    f.cpuPerSecond = cpu / c.seconds;
    return f;
}

// Starts `program` with `args`, kills it with SIGKILL at a random moment between 1.5 and 6 s
// after it started recording, and gives the seconds between the kill and the time code of
// the last picture in the file it left in `dir`.
double lostAtKill(const QString& program, const QStringList& args, const QTemporaryDir& dir,
                  std::int64_t baseNs, std::mt19937& rng, bool waitForWord) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForStarted(10000)) return -1;
    if (waitForWord && !(p.waitForReadyRead(30000) && p.readAllStandardOutput().startsWith("recording")))
        return -1;
    std::uniform_int_distribution<int> after(1500, 6000);
    std::this_thread::sleep_for(std::chrono::milliseconds(after(rng)));
    const std::int64_t killedNs = zavoro::capture::clockNowNs();
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    double lost = -1;
    for (const QString& name : left) {
        const std::int64_t code = lastTimeCode(dir.filePath(name));
        if (code >= 0) lost = zavoro::capture::nsToSeconds(killedNs - baseNs) - double(code) / 1000;
        QFile::remove(dir.filePath(name));
    }
    return lost;
}

// Records the primary display (our recorder, `hevc` or H.264) into `path` until killed.
int recordUntilKilled(const QString& path, bool hevc, int fps, std::int64_t bitrate) {
    auto desktop = platform::x11::readDesktop();
    if (!desktop) return 3;
    zavoro::capture::ScreenRecorderService recorder;
    Case c;
    c.hevc = hevc;
    c.fps = fps;
    c.bitrate = bitrate;
    if (!recorder.startDisplayRecording(desktop->displays.front().id, ourOutput(path, c))) return 4;
    std::printf("recording\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// One busy process per core while it lives.
class Load {
public:
    Load() {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            p->waitForStarted();
            busy_.push_back(std::move(p));
        }
    }
    ~Load() {
        for (auto& p : busy_) {
            p->kill();
            p->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> busy_;
};

// "min / median / max" of the kills' losses; one that left no readable picture counts as the
// worst and shows as "none".
std::string spread(std::vector<double> lost) {
    for (double& l : lost)
        if (l < 0) l = 1e9;
    std::sort(lost.begin(), lost.end());
    const auto show = [](double l) {
        char text[16];
        std::snprintf(text, sizeof text, l >= 1e9 ? "none" : "%.2f", l);
        return std::string(text);
    };
    if (lost.empty()) return "-";
    return show(lost.front()) + " / " + show(lost[lost.size() / 2]) + " / " + show(lost.back());
}

double ratio(double ours, double anchor) {
    return anchor > 0 ? ours / anchor : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && QByteArray(argv[1]) == "--animate") return animate(QByteArray(argv[2]).toLongLong());
    QCoreApplication app(argc, argv);
    if (argc > 5 && QByteArray(argv[1]) == "--record-until-killed")
        return recordUntilKilled(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "hevc",
                                 QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toLongLong());
    const bool busyOnly = argc > 1 && QByteArray(argv[1]) == "--busy";
    if (busyOnly) {
        --argc;
        ++argv;
    }
    const int seconds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20;
    const QByteArray cases = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const int runs = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 1;
    auto desktop = platform::x11::readDesktop();
    if (!desktop) {
        std::fprintf(stderr, "%s\n", qPrintable(desktop.error()));
        return 1;
    }
    const auto& display = desktop->displays.front();
    const std::int64_t baseNs = zavoro::capture::clockNowNs();
    QProcess animator;
    animator.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--animate"), QString::number(baseNs)});
    animator.waitForStarted();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    QTemporaryDir dir;
    std::mt19937 rng(std::random_device{}());
    std::printf("screen recording of %dx%d with moving content, %d s per run, %d run(s) per case, %d cores\n",
                display.geometry.width(), display.geometry.height(), seconds, runs,
                QThread::idealThreadCount());
    struct Kind {
        bool hevc;
        int fps;
        bool defaults;
        bool program = false;
    };
    const Kind kinds[] = {{false, 30, false},     {false, 60, false},    {true, 30, false},
                          {false, 30, true},      {true, 30, true},      {false, 30, true, true},
                          {true, 30, true, true}, {true, 60, true, true}};
    const auto name = [](bool loaded, const Kind& k) {
        return QByteArray(loaded ? "loaded" : "idle") + (k.hevc ? "-hevc-" : "-h264-") +
               QByteArray::number(k.fps) +
               (k.program    ? "-program"
                : k.defaults ? "-defaults"
                             : "");
    };
    const auto wanted = [&](bool loaded, const Kind& k) {
        if (busyOnly && !loaded) return false;
        // 60 fps: H.264 on the idle machine, and the program at its defaults
        if (k.fps == 60 && (k.hevc || loaded) && !k.program) return false;
        if (k.defaults && cases.isEmpty()) return false; // asked for by name
        return name(loaded, k).contains(cases);
    };
    // The program maps large blocks on their own from its start: so does this process when it
    // records as the program does, for every case of the run.
    if (std::any_of(std::begin(kinds), std::end(kinds),
                    [&](const Kind& k) { return k.program && (wanted(false, k) || wanted(true, k)); })) {
        core::memory::mapLargeBlocksOnTheirOwn();
        std::printf("large blocks mapped on their own, as the program does (every case of this run)\n");
    }
    // The program measures its encoder at its first recording and keeps the figure in its
    // preferences: measured here before the cases, so no case's figures hold it, and again
    // before a case where the program's start would measure it again (a figure that lowers the
    // rate holds for an hour).
    const auto measureProgramEncoder = [&](bool hevc, int fps) {
        core::UserDefaults defaults(dir.filePath(QStringLiteral("preferences.json")));
        services::AppSettingsStore settings(defaults);
        zavoro::capture::ScreenRecorderService::Output o;
        o.fps = fps;
        o.codec = hevc ? zavoro::capture::VideoCodecType::hevc() : zavoro::capture::VideoCodecType::h264();
        o.bitrateLevel = zavoro::core::VideoBitrate::ultra;
        const QString paceName = zavoro::capture::ScreenRecorderService::encoderPaceName(o);
        const int cores = core::threads::allowedCpuCount();
        o.encoderPace = settings.recordingEncoderPace(paceName, cores);
        if (!recording::ScreenRecorderAdapter::measuresAgain(
                o, settings.recordingEncoderPaceMeasuredAt(paceName, cores)))
            return;
        const double cpuBefore = cpuSeconds(RUSAGE_SELF);
        const auto wallBefore = std::chrono::steady_clock::now();
        const auto pace = zavoro::capture::ScreenRecorderService::measureEncoderPace(o);
        if (!pace) return;
        settings.setRecordingEncoderPace(paceName, cores, *pace);
        std::printf("the program's encoder (%s, %d fps) measured: %.1f pictures/s of 1920x1080, in %.2f s "
                    "(%.2f CPU s)\n",
                    qPrintable(paceName), fps, *pace,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count(),
                    cpuSeconds(RUSAGE_SELF) - cpuBefore);
    };
    for (const Kind& k : kinds)
        if (k.program && (wanted(false, k) || wanted(true, k))) measureProgramEncoder(k.hevc, k.fps);
    for (const bool loaded : {false, true}) {
        if (std::none_of(std::begin(kinds), std::end(kinds),
                         [&](const Kind& k) { return wanted(loaded, k); }))
            continue;
        // The busy processes are reaped only after the anchors' CPU time is read.
        std::unique_ptr<Load> load;
        if (loaded) load = std::make_unique<Load>();
        for (const Kind& k : kinds) {
            if (!wanted(loaded, k)) continue;
            Case c;
            c.hevc = k.hevc;
            c.fps = k.fps;
            c.defaults = k.defaults;
            c.program = k.program;
            c.seconds = seconds;
            c.area = display.geometry;
            // The program records at its defaults' "ultra"; the recorder's cases at "normal".
            c.bitrate = bitsPerSecond(k.program ? zavoro::core::VideoBitrate::ultra
                                                : zavoro::core::VideoBitrate::normal,
                                      c.area.width(), c.area.height(), k.fps);
            std::printf("%s, %s %d fps%s:\n", loaded ? "loaded" : "idle", k.hevc ? "HEVC 10-bit" : "H.264",
                        k.fps,
                        k.program    ? ", the program's recording stack (sound, microphone, trackers)"
                        : k.defaults ? ", system sound, microphone, a window of ours"
                                     : "");
            std::vector<double> ratios;
            for (int run = 0; run < runs; ++run) {
                const double loadBefore = bench::loadAverage();
                Figures ours, anchor, anchorH264;
                const auto runZavoro = [&] {
                    if (c.program) measureProgramEncoder(c.hevc, c.fps);
                    return c.program ? runProgram(display, dir, c)
                                     : runOurs(display.id, dir.filePath(QStringLiteral("ours.mov")), c);
                };
                // Turns at going first: neither side always meets a machine the other warmed.
                // The program's cases also run the anchor with libx264 veryfast.
                Case h264 = c;
                h264.anchorH264 = true;
                const auto runH264 = [&] {
                    if (c.program && c.hevc)
                        anchorH264 = runFfmpeg(dir.filePath(QStringLiteral("ffmpeg-h264.mov")), h264);
                };
                if (run % 2 == 0) {
                    ours = runZavoro();
                    anchor = runFfmpeg(dir.filePath(QStringLiteral("ffmpeg.mov")), c);
                    runH264();
                } else {
                    runH264();
                    anchor = runFfmpeg(dir.filePath(QStringLiteral("ffmpeg.mov")), c);
                    ours = runZavoro();
                }
                if (runs == 1 && !c.program) {
                    for (int kill = 0; kill < 3; ++kill) {
                        QTemporaryDir killDir;
                        ours.lostAtKill.push_back(
                            lostAtKill(QCoreApplication::applicationFilePath(),
                                       {QStringLiteral("--record-until-killed"),
                                        killDir.filePath(QStringLiteral("main.mov")),
                                        k.hevc ? QStringLiteral("hevc") : QStringLiteral("h264"),
                                        QString::number(k.fps), QString::number(c.bitrate)},
                                       killDir, baseNs, rng, true));
                        anchor.lostAtKill.push_back(
                            lostAtKill(QStringLiteral("ffmpeg"),
                                       ffmpegArgs(c, killDir.filePath(QStringLiteral("main.mov")), 0),
                                       killDir, baseNs, rng, false));
                    }
                }
                ratios.push_back(ratio(ours.cpuPerSecond, anchor.cpuPerSecond));
                if (runs > 1)
                    std::printf("  run %d (%s first, 1-min load %.1f to %.1f):\n", run + 1,
                                run % 2 == 0 ? "zavoro" : "ffmpeg", loadBefore, bench::loadAverage());
                std::printf("  frames/s     zavoro %6.2f | ffmpeg %6.2f | ratio %.2f\n", ours.fps, anchor.fps,
                            ratio(ours.fps, anchor.fps));
                std::printf(
                    "  dropped      zavoro %6lld | ffmpeg %6lld (%lld written, %lld of them duplicates)\n",
                    static_cast<long long>(ours.dropped), static_cast<long long>(anchor.dropped),
                    static_cast<long long>(anchor.written), static_cast<long long>(anchor.duplicates));
                std::printf("  CPU s per s  zavoro %6.3f | ffmpeg %6.3f | ratio %.2f\n", ours.cpuPerSecond,
                            anchor.cpuPerSecond, ratios.back());
                // Where frames are lost, the CPU per frame written compares the work (ffmpeg
                // encodes its duplicates too).
                const auto perFrame = [&](const Figures& f) {
                    return f.written > 0 ? 1000.0 * f.cpuPerSecond * c.seconds / double(f.written) : 0.0;
                };
                std::printf(
                    "  CPU ms/frame zavoro %6.1f | ffmpeg %6.1f | ratio %.2f (per frame in the file)\n",
                    perFrame(ours), perFrame(anchor), ratio(perFrame(ours), perFrame(anchor)));
                if (c.program) {
                    std::printf(
                        "  largest gap  zavoro %6.0f | ffmpeg %6.0f ms (the longest a picture stood)\n",
                        ours.largestGapMs, anchor.largestGapMs);
                    std::printf("  file's rate  zavoro %6.2f | ffmpeg %6.2f pictures/s a viewer sees\n",
                                ours.fileRate, anchor.fileRate);
                    std::printf(
                        "  time gap     zavoro %6.0f ms at %.1f s (the longest step between its pictures' "
                        "times); %d steps over two frame times\n",
                        ours.timeGaps.largestMs, ours.timeGaps.largestAt, ours.timeGaps.overTwoSteps);
                    std::printf("  told         zavoro: %s\n",
                                ours.announced.empty() ? "(nothing)" : ours.announced.c_str());
                    if (c.hevc)
                        std::printf(
                            "  x264 anchor  frames/s %6.2f, dropped %lld, CPU s per s %6.3f (ratio zavoro / "
                            "it %.2f), largest gap %.0f ms, file's rate %.2f\n",
                            anchorH264.fps, static_cast<long long>(anchorH264.dropped),
                            anchorH264.cpuPerSecond, ratio(ours.cpuPerSecond, anchorH264.cpuPerSecond),
                            anchorH264.largestGapMs, anchorH264.fileRate);
                    std::printf("  finishing    zavoro %6.2f CPU s after the stop (the project made whole)\n",
                                ours.finishingCpu);
                    std::printf("  by thread    zavoro CPU s: %s\n", ours.threads.c_str());
                }
                if (runs == 1 && !c.program)
                    std::printf("  lost at kill zavoro %s s | ffmpeg %s s (min / median / max)\n",
                                spread(ours.lostAtKill).c_str(), spread(anchor.lostAtKill).c_str());
                std::fflush(stdout);
            }
            if (runs > 1) {
                std::sort(ratios.begin(), ratios.end());
                std::printf("  CPU ratio zavoro / ffmpeg over %d runs: median %.2f (%.2f to %.2f)\n", runs,
                            ratios[ratios.size() / 2], ratios.front(), ratios.back());
            }
        }
    }
    animator.kill();
    animator.waitForFinished();
    return 0;
}
