// The timeline's pictures of a 1080p60 recording as a project opens: the cells of the first
// 16 s at zoom 1 (what the timeline asks for when the project opens: the seconds in view and
// one on each side), made by the editor's thumbnail maker, beside ffmpeg decoding the same
// 16 s (`ffmpeg -t 16 -i … -f null -`), and beside the previous way (a frame-exact seek for
// each cell, the whole frame converted, then scaled). Ours is timed to its first picture and
// to its last; the ratio is the anchor's time over ours to the last picture.
//
//   bench_thumbnails [seconds of video]   (default 60; encoded as a recording is: veryfast)
//
// Pin it and its anchor to the same cores: `taskset -c 8-11 bench_thumbnails`.

#include "BenchSupport.h"
#include "editing/ClipPictures.h"
#include "editor/ClipThumbnails.h"
#include "media/FrameGrabber.h"
#include "platform/av/VideoReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace zavoro;

namespace {

constexpr double kVisible = 16; // seconds of the timeline asked for

// The previous way: one frame-exact seek per cell, the whole frame converted and then scaled.
double perCellSeeks(const QString& path, const std::vector<double>& times) {
    QElapsedTimer timer;
    timer.start();
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return -1;
    for (double t : times)
        (void)zavoro::media::grabFrame(*reader, t, true, QSize(100, 56));
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(20, atoi(argv[1])) : 60;
    QTemporaryDir dir;
    const QString video = dir.filePath("recording.mp4");
    std::printf("making %d s of 1080p60 H.264 (veryfast, key frames as x264 places them)...\n", seconds);
    if (!bench::runFfmpeg({"-f", "lavfi", "-i",
                           QStringLiteral("testsrc2=size=1920x1080:rate=60:duration=%1").arg(seconds), "-c:v",
                           "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", video})) {
        std::fprintf(stderr, "could not make the video with ffmpeg\n");
        return 1;
    }

    // The cells the timeline asks for, as the editor asks: a clip of the whole recording.
    timeline::EditorClip clip;
    clip.startTime = 0;
    clip.duration = seconds;
    clip.sourceDuration = seconds;
    clip.clipData = timeline::ClipData::video(QUrl::fromLocalFile(video));
    const auto request = editing::clipPictureRequest(clip, 0, kVisible, 100);
    if (!request) return 1;
    const std::vector<double>& times = request->times;

    QElapsedTimer timer;
    timer.start();
    double first = -1, last = -1;
    std::size_t made = 0;
    const auto result =
        editor::makeClipThumbnails(video, times, [&](std::vector<timeline::VideoThumbnail> batch, bool) {
            const double now = timer.nsecsElapsed() / 1e9;
            if (first < 0) first = now;
            last = now;
            for (const auto& t : batch)
                made += t.picture.isEmpty() ? 0 : 1;
        });
    if (!result || made != times.size()) {
        std::fprintf(stderr, "the thumbnail maker made %zu of %zu pictures\n", made, times.size());
        return 1;
    }
    const double previous = perCellSeeks(video, times);
    const bench::ProcessCost anchor =
        bench::runFfmpegMeasured({"-t", QString::number(kVisible), "-i", video, "-f", "null", "-"});
    if (!anchor.ok || previous < 0) {
        std::fprintf(stderr, "the anchor failed\n");
        return 1;
    }
    std::printf("%zu cells over the first %.0f s of a %d s 1080p60 recording\n", times.size(), kVisible,
                seconds);
    std::printf("ours:                      first picture %.3f s, all %.3f s\n", first, last);
    std::printf("previous way (per cell):   all %.3f s\n", previous);
    std::printf("ffmpeg decoding the 16 s:  %.3f s (%.2f CPU-s)\n", anchor.seconds, anchor.cpuSeconds);
    std::printf("ratio (ffmpeg / ours, all): %.2f; ours against the previous way: %.1fx faster\n",
                anchor.seconds / last, previous / last);
    return 0;
}
