#pragma once
// What the benchmark programs share: running the ffmpeg command line, their anchor, and the
// conditions every program prints beside its figures when it ends (the 1-minute load when it
// started and when it ended, the cores it may run on, the outside load it was given).
// ZAVORO_BENCH_OUTSIDE_LOAD=1 gives a program a stated outside load: a busy process on each
// online core it is not pinned to, for as long as it runs, as a user's machine has other work
// beside it (run it under `taskset`, so that the load lies beside it and not on its cores).

#include "core/Memory.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>

#include <xcb/xcb.h>

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zavoro::bench {

// The 1-minute load average (-1 when it cannot be read).
inline double loadAverage() {
    double load = -1;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

// The cores this process may run on (as `taskset -c` writes them: "0-3,8"), and how many.
inline std::string allowedCores(int* count = nullptr) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (count) *count = 0;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return "?";
    std::string list;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (!CPU_ISSET(c, &allowed)) continue;
        int last = c;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &allowed))
            ++last;
        if (!list.empty()) list += ',';
        list += std::to_string(c);
        if (last > c) list += '-' + std::to_string(last);
        if (count) *count += last - c + 1;
        c = last;
    }
    return list;
}

// With ZAVORO_BENCH_OUTSIDE_LOAD set: a busy process on each online core outside this process's
// affinity, each pinned to its core, ended with the program (and with it if it is killed). The
// setting is taken away before anything else runs, so that the program's own child runs (and
// the anchors) add none of their own.
struct OutsideLoad {
    std::vector<pid_t> busy;
    OutsideLoad() {
        const char* wanted = std::getenv("ZAVORO_BENCH_OUTSIDE_LOAD");
        if (!wanted || !*wanted || std::string(wanted) == "0") return;
        unsetenv("ZAVORO_BENCH_OUTSIDE_LOAD");
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
        const pid_t parent = getpid();
        for (long c = 0, online = sysconf(_SC_NPROCESSORS_ONLN); c < online; ++c) {
            if (CPU_ISSET(c, &allowed)) continue;
            const pid_t child = fork();
            if (child == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent) _exit(0);
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(c, &one);
                sched_setaffinity(0, sizeof one, &one);
                volatile std::uint64_t spin = 0;
                for (;;) {
                    const std::uint64_t next = spin + 1;
                    spin = next;
                }
            }
            if (child > 0) busy.push_back(child);
        }
    }
    ~OutsideLoad() { end(); }
    void end() {
        for (pid_t p : busy)
            kill(p, SIGKILL);
        for (pid_t p : busy)
            waitpid(p, nullptr, 0);
        busy.clear();
    }
};
inline OutsideLoad outsideLoad;

// One line: the load when the program started and now, the cores it runs on, the outside load,
// and whether the machine was quiet enough for a figure to stand (a load of at most a quarter of
// its cores, not counting the outside load it was given).
inline std::string conditionsLine(double loadAtStart) {
    int pinned = 0;
    const std::string cores = allowedCores(&pinned);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const double now = loadAverage(), highest = std::max(loadAtStart, now);
    const int given = int(outsideLoad.busy.size());
    std::string outside = "no outside load given";
    if (given > 0)
        outside = "outside load: a busy process on each of the " + std::to_string(given) + " other cores";
    char line[400];
    std::snprintf(
        line, sizeof line,
        "conditions: 1-min load %.2f at the start, %.2f at the end; on cores %s (%d of %ld online); %s; %s",
        loadAtStart, now, cores.c_str(), pinned, online, outside.c_str(),
        highest < 0                       ? "load unknown"
        : highest - given <= online / 4.0 ? "quiet (load <= cores/4)"
                                          : "busy (load > cores/4): quote the figures with their load");
    return line;
}

// Prints the conditions when the program ends (any program that includes this header): the
// load is read once at start-up and again at the end.
struct ConditionsAtExit {
    double loadAtStart = loadAverage();
    ~ConditionsAtExit() {
        const std::string line = conditionsLine(loadAtStart);
        outsideLoad.end();
        std::fflush(stdout);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
};
inline const ConditionsAtExit conditionsAtExit;

// CPU time of every thread of this process so far, in milliseconds.
// The allocator set up as the application sets it at start-up; with ZAVORO_BENCH_ALLOCATOR_DEFAULT
// set, as the C library sets it, for comparison.
inline void setUpAllocatorAsTheApplication() {
    if (!qEnvironmentVariableIsSet("ZAVORO_BENCH_ALLOCATOR_DEFAULT"))
        core::memory::mapLargeBlocksOnTheirOwn();
}

inline double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e6 +
            double(u.ru_utime.tv_usec + u.ru_stime.tv_usec)) /
           1e3;
}

// Keeps this process on the first core it may run on, so a figure is one core's.
inline bool limitToOneCore() {
    cpu_set_t allowed, one;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    CPU_ZERO(&one);
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &one);
            return sched_setaffinity(0, sizeof one, &one) == 0;
        }
    return false;
}

// Runs ffmpeg with `args` (no shell), its errors on our standard error; true when it succeeded.
inline bool runFfmpeg(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What one process cost, measured from outside as /usr/bin/time does it: its wall time, CPU time
// and its own peak resident memory. The process is started by /usr/bin/time, a small program,
// so its peak is not raised by the size of the program that asked for it (a child forked from
// a large process carries that process's peak into its own figures and into RUSAGE_CHILDREN).
struct ProcessCost {
    bool ok = false;
    double seconds = 0, cpuSeconds = 0, peakMegabytes = 0;
};

inline ProcessCost runMeasured(const QString& program, const QStringList& args, bool quiet = false) {
    ProcessCost cost;
    QTemporaryFile figures;
    if (!figures.open()) return cost;
    QProcess p;
    p.setProcessChannelMode(quiet ? QProcess::ForwardedErrorChannel : QProcess::ForwardedChannels);
    if (quiet) p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral("/usr/bin/time"),
            QStringList{"-f", "%e %U %S %M", "-o", figures.fileName(), program} + args);
    cost.ok = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    QFile f(figures.fileName());
    if (!f.open(QIODevice::ReadOnly)) return cost;
    // the figures are the last line (a failing command is reported on a line before)
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    const QList<QByteArray> v = lines.isEmpty() ? QList<QByteArray>{} : lines.back().simplified().split(' ');
    if (v.size() != 4) {
        cost.ok = false;
        return cost;
    }
    cost.seconds = v[0].toDouble();
    cost.cpuSeconds = v[1].toDouble() + v[2].toDouble();
    cost.peakMegabytes = v[3].toDouble() / 1024.0;
    return cost;
}

// ffmpeg as `runFfmpeg` runs it, measured by `runMeasured`.
inline ProcessCost runFfmpegMeasured(const QStringList& args) {
    return runMeasured(QStringLiteral("ffmpeg"),
                       QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
}

// What one more frame costs an ffmpeg command, its start-up left out: the command (`args` for a
// frame count) runs for `frames` frames and again for twice as many, and the difference of
// the two is divided by `frames`. Milliseconds of wall and of CPU time per frame; the shorter
// run's wall time includes the start-up the difference leaves out.
struct MarginalCost {
    bool ok = false;
    double ms = 0, cpuMs = 0, startupMs = 0;
};
template <class Args> MarginalCost marginalFfmpegCost(const Args& args, int frames) {
    MarginalCost m;
    const ProcessCost once = runFfmpegMeasured(args(frames));
    const ProcessCost twice = runFfmpegMeasured(args(2 * frames));
    if (!once.ok || !twice.ok) return m;
    m.ok = true;
    m.ms = (twice.seconds - once.seconds) * 1e3 / frames;
    m.cpuMs = (twice.cpuSeconds - once.cpuSeconds) * 1e3 / frames;
    m.startupMs = std::max(0.0, once.seconds * 1e3 - m.ms * frames);
    if (!(m.ms > 0))
        std::fprintf(stderr, "the run of twice the frames took no longer than the other: the machine is too "
                             "busy for the anchor's figure\n");
    return m;
}

// The picture options every recorder-like anchor shares: no B-frames, 4:2:0, BT.709 tags.
inline QStringList bt709WithoutBFrames() {
    return {"-bf",   "0",          "-pix_fmt", "yuv420p",     "-color_primaries",
            "bt709", "-color_trc", "bt709",    "-colorspace", "bt709"};
}

// A black override-redirect window over the whole first screen, mapped, and a graphics
// context to draw on it: the stimulus a capture benchmark records.
struct CoveringWindow {
    xcb_screen_t* screen = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
};
inline CoveringWindow coverScreen(xcb_connection_t* c) {
    CoveringWindow out;
    out.screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    out.window = xcb_generate_id(c);
    const std::uint32_t values[] = {out.screen->black_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, out.window, out.screen->root, 0, 0,
                      out.screen->width_in_pixels, out.screen->height_in_pixels, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, out.screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, out.window);
    out.gc = xcb_generate_id(c);
    xcb_create_gc(c, out.gc, out.window, 0, nullptr);
    return out;
}

} // namespace zavoro::bench
