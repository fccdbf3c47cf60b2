// Plays a composited 1080p project (Vuzev Adaz zooms, camera bubble, text, cursor) through
// the preview player at 854×480 and 30 fps on two cores, and prints the late frames and the
// CPU seconds per second of playback, beside `ffmpeg -re` decoding the same inputs (the main
// video and its sound, the camera) and scaling the main video to 854×480 and the camera to its
// bubble on the same two cores.
//
//   bench_player [seconds]     (default 60)

#include "preview/PreviewPlayer.h"

#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <sched.h>
#include <sys/resource.h>

#include <cstdio>

using namespace zavoro;
using namespace zavoro::preview;

namespace {

// Adds user and system time. Both are running totals, so callers take a reading before and after
// the stretch they measure and subtract. With RUSAGE_CHILDREN only children that have ended and
// been waited for count.
double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Keeps this process (and what it starts) on the first two CPUs it may use.
bool limitToTwoCores() {
    cpu_set_t allowed, two;
    // Starts from the CPUs already allowed, so a narrower mask set from outside is respected: with
    // 2, 3 and 5 allowed, it picks 2 and 3.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    CPU_ZERO(&two);
    int n = 0;
    for (int c = 0; c < CPU_SETSIZE && n < 2; ++c)
        if (CPU_ISSET(c, &allowed)) {
            CPU_SET(c, &two);
            ++n;
        }
    // With fewer than two CPUs allowed, this returns false and leaves the mask unchanged. Threads
    // and processes created afterwards inherit the mask, which is how the ffmpeg anchor comes
    // under the same limit.
    return n == 2 && sched_setaffinity(0, sizeof two, &two) == 0;
}

timeline::EditorTrack track(timeline::TrackType type, std::vector<timeline::EditorClip> clips) {
    timeline::EditorTrack t;
    t.type = type;
    t.clips = std::move(clips);
    return t;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the QGuiApplication, which picks its platform plugin while being
    // constructed. A value set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The floor of 5 keeps the text clip's duration, seconds - 4, positive. An argument that is
    // not a number reads as 0 and so becomes 5.
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
    if (!limitToTwoCores()) std::fprintf(stderr, "could not limit the process to two cores\n");
    QTemporaryDir dir;
    const QString main = dir.filePath("main.mp4"), camera = dir.filePath("camera.mp4");
    std::printf("making %d s of 1080p30 screen video and a 640x360 camera...\n", seconds);
    if (!bench::runFfmpeg(
            {"-f", "lavfi", "-i", QStringLiteral("testsrc2=size=1920x1080:rate=30:duration=%1").arg(seconds),
             "-f", "lavfi", "-i", QStringLiteral("sine=f=440:r=48000:d=%1").arg(seconds), "-c:v", "libx264",
             "-preset", "veryfast", "-g", "60", "-pix_fmt", "yuv420p", "-c:a", "aac", main}) ||
        !bench::runFfmpeg({"-f", "lavfi", "-i",
                           QStringLiteral("testsrc=size=640x360:rate=30:duration=%1").arg(seconds), "-c:v",
                           "libx264", "-preset", "veryfast", "-g", "60", "-pix_fmt", "yuv420p", camera})) {
        std::fprintf(stderr, "could not make the source files with ffmpeg\n");
        return 1;
    }

    PreviewBuildInputs in;
    in.mainVideoURL = QUrl::fromLocalFile(main);
    in.cameraVideoURL = QUrl::fromLocalFile(camera);
    in.showCameraOverlay = true;
    in.previewHeight = 480;
    timeline::EditorClip text;
    text.startTime = 2;
    // The text starts at 2 s and stops 2 s before the end: from 2 to 58 in a 60 s run.
    text.duration = seconds - 4;
    text.clipData = timeline::ClipData::text(timeline::TextClipData::forText("Zavoro preview"));
    in.timeline.tracks = {track(timeline::TrackType::text, {text})};
    // One 6 s zoom every 10 s, each ending before the video does. A 60 s run gets six, starting at
    // 3, 13, 23, 33, 43 and 53; a run of 9 s or less gets none.
    for (double s = 3; s + 6 < seconds; s += 10) {
        timeline::MagicZoomSegment z;
        z.startTime = s;
        z.endTime = s + 6;
        // Keyframe times count from the start of the timeline, not of the segment. The values go
        // from 1.0 to 1.8 in the first second, hold 1.8 for four while the point moves, and return
        // to 1.0 in the last.
        z.keyframes = {{s, {0.5, 0.5}, 1.0},
                       {s + 1, {0.3, 0.4}, 1.8},
                       {s + 5, {0.6, 0.5}, 1.8},
                       {s + 6, {0.5, 0.5}, 1.0}};
        in.magicZoomSegments.push_back(z);
    }
    timeline::CursorRecording cursor;
    // Sixty moves a second, two for each source frame. Both coordinates stay between 0.2 and 0.8,
    // and their different periods (about 9.4 s and 7.3 s) keep the path from being a plain
    // ellipse.
    for (int i = 0; i < seconds * 60; ++i) {
        timeline::CursorRecordingMove m;
        m.time_ms = i * 1000.0 / 60;
        m.x = 0.5 + 0.3 * std::sin(i / 90.0);
        m.y = 0.5 + 0.3 * std::cos(i / 70.0);
        cursor.moves.push_back(m);
    }
    in.cursorRecording = cursor;
    auto built = PreviewCompositionBuilder::buildComposition(in);
    if (!built) {
        std::fprintf(stderr, "%s\n", qPrintable(built.error().description()));
        return 1;
    }
    std::printf("render size %dx%d at %d fps\n", built->videoComposition.renderSize.width(),
                built->videoComposition.renderSize.height(), built->videoComposition.frameRate);

    // --- the player ---------------------------------------------------------------------------
    PreviewPlayer player;
    QEventLoop loop;
    QObject::connect(&player, &PreviewPlayer::playbackEnded, &loop, &QEventLoop::quit);
    QObject::connect(&player, &PreviewPlayer::playingSilently,
                     [](const QString& why) { std::printf("playing silently: %s\n", qPrintable(why)); });
    player.setBuild(*built, 0);
    // This wait ends before the first CPU reading, so the start-up cost stays out of the playback
    // figure.
    QTimer::singleShot(2500, &loop, &QEventLoop::quit); // let the sound device start
    loop.exec();
    const double cpu0 = cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    player.play();
    // Ends the wait if playbackEnded does not come within 5 s past the video's length.
    QTimer::singleShot((seconds + 5) * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double playWall = wall.nsecsElapsed() / 1e9;
    const double playCpu = cpuSeconds(RUSAGE_SELF) - cpu0;
    const auto stats = player.statistics();

    // --- the anchor ---------------------------------------------------------------------------
    const double child0 = cpuSeconds(RUSAGE_CHILDREN);
    wall.start();
    // the camera's bubble is 250 lines of 1080, cut square from the middle of the picture
    if (!bench::runFfmpeg({"-re", "-i", main, "-re", "-i", camera, "-filter_complex",
                           "[0:v]scale=854:480[v];[1:v]crop=360:360,scale=112:112[c]", "-map", "[v]", "-map",
                           "[c]", "-map", "0:a", "-f", "null", "-"}))
        return 1;
    const double anchorWall = wall.nsecsElapsed() / 1e9;
    // The children's total already holds the ffmpeg runs that made the sources, hence the
    // subtraction.
    const double anchorCpu = cpuSeconds(RUSAGE_CHILDREN) - child0;

    // CPU time is divided by each run's own wall time, so runs of unequal length compare: 30 CPU s
    // over 60 s prints 0.50.
    std::printf("player:      %.1f s, %lld frames shown, %lld late (target 0), %.2f CPU s per s\n", playWall,
                (long long)stats.delivered, (long long)stats.late, playCpu / playWall);
    std::printf("ffmpeg -re, the same inputs decoded:  %.1f s, %.2f CPU s per s\n", anchorWall,
                anchorCpu / anchorWall);
    std::printf("player CPU / ffmpeg CPU: %.2fx\n", (playCpu / playWall) / (anchorCpu / anchorWall));
    // Exit status: 0 with no late frame, 2 with at least one, and 1 above when a step failed
    // before there were figures to print.
    return stats.late == 0 ? 0 : 2;
}
