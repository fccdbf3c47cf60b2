// Files from elsewhere, imported and exported as the program does, read back with the ffmpeg
// command: every exported frame shows the source frame it should (each source frame numbers
// itself in bars along its top), a flash meets its tone burst, and imported sound lands where
// it sounds in its file.

#include "ExportFixtures.h"
#include "media/ImportedProject.h"
#include "platform/av/MediaSource.h"

#include "support/TempDir.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace zavoro::exporting {
namespace {

using test::ffprobe;
using test::probeStream;

constexpr int markerWidth = 320, markerHeight = 180;
constexpr int bits = 8; // 40 px bars along the top, frame number in binary, lowest bit left

// A video of `seconds` at `rate` ("24000/1001") whose frames show their number in bars along
// the top and flash white in the bottom third from frame `flash` for three frames; with
// `sound`, a 1 kHz burst of 0.1 s starts at the flash frame's time (both from the start). With
// `pictureDelay`, the picture starts that long after the sound (the burst still meets the flash).
bool makeMarkedVideo(const QString& path, const QString& rate, int flash, double seconds, bool sound,
                     const QStringList& codecArgs, double pictureDelay = 0) {
    const QStringList r = rate.split('/');
    const double fps = r.size() == 2 ? r[0].toDouble() / r[1].toDouble() : rate.toDouble();
    const QString lum = QStringLiteral("if(lt(Y,100),if(mod(floor(N/pow(2,floor(X/40))),2),235,16),"
                                       "if(gte(Y,120)*between(N,%1,%2),235,16))")
                            .arg(flash)
                            .arg(flash + 2);
    QStringList args;
    if (pictureDelay > 0) args << "-itsoffset" << QString::number(pictureDelay);
    args << QStringList{
        "-f", "lavfi", "-i",
        QStringLiteral("color=c=black:s=%1x%2:r=%3:d=%4,format=yuv420p,geq=lum='%5':cb=128:cr=128")
            .arg(markerWidth)
            .arg(markerHeight)
            .arg(rate)
            .arg(seconds)
            .arg(lum)};
    if (sound)
        args << "-f"
             << "lavfi"
             << "-i"
             << QStringLiteral("aevalsrc='0.5*sin(2*PI*1000*t)*between(t,%1,%2)':s=48000:d=%3")
                    .arg(pictureDelay + flash / fps, 0, 'f', 9)
                    .arg(pictureDelay + flash / fps + 0.1, 0, 'f', 9)
                    .arg(seconds + pictureDelay);
    args += codecArgs;
    args << path;
    return test::runFfmpeg(args);
}

// A sound file with a 1 kHz burst of 0.1 s at `at` seconds.
bool makeBurst(const QString& path, double at, double seconds, int channels, const QStringList& codecArgs) {
    QStringList args{"-f",
                     "lavfi",
                     "-i",
                     QStringLiteral("aevalsrc='0.5*sin(2*PI*1000*t)*between(t,%1,%2)':s=48000:d=%3")
                         .arg(at)
                         .arg(at + 0.1)
                         .arg(seconds),
                     "-ac",
                     QString::number(channels)};
    args += codecArgs;
    args << path;
    return test::runFfmpeg(args);
}

QByteArray ffmpegOutput(const QStringList& args) {
    QProcess p;
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error"} + args);
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

struct SeenFrame {
    int number = -1; // the source frame shown, by its bars
    bool flash = false;
};

// Every video frame of `path` in order, at the marker's size.
std::vector<SeenFrame> seenFrames(const QString& path) {
    const QByteArray raw = ffmpegOutput({"-i", path, "-map", "0:v:0", "-vsync", "0", "-vf",
                                         QStringLiteral("scale=%1:%2").arg(markerWidth).arg(markerHeight),
                                         "-f", "rawvideo", "-pix_fmt", "gray", "pipe:"});
    const int size = markerWidth * markerHeight;
    std::vector<SeenFrame> out;
    for (int at = 0; at + size <= raw.size(); at += size) {
        const auto px = [&](int x, int y) { return quint8(raw[at + y * markerWidth + x]); };
        SeenFrame f;
        f.number = 0;
        for (int b = 0; b < bits; ++b)
            if (px(40 * b + 20, 50) > 128) f.number |= 1 << b;
        f.flash = px(markerWidth / 2, 150) > 128;
        out.push_back(f);
    }
    return out;
}

// The time of the first sound louder than a fifth of full scale in `path`'s first audio stream,
// on its own clock (the stream's start time added); negative when there is none.
double burstTime(const QString& path) {
    const QJsonObject audio = probeStream(ffprobe(path), "audio");
    const double start = audio.value("start_time").toString().toDouble();
    const QByteArray raw =
        ffmpegOutput({"-i", path, "-map", "0:a:0", "-ac", "1", "-ar", "48000", "-f", "s16le", "pipe:"});
    const auto* s = reinterpret_cast<const qint16*>(raw.constData());
    for (qsizetype i = 0; i < raw.size() / 2; ++i)
        if (std::abs(int(s[i])) > 32767 / 5) return start + double(i) / 48000;
    return -1;
}

class MediaTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        service.setUseGraphicsAcceleration(false);
    }

    // The file imported as a project, and the editor's timeline of it: the whole video on the
    // video track and its sound (or `sound` at `soundAt`) on the audio track.
    struct Imported {
        project::ProjectPtr project;
        timeline::EditorTimeline timeline;
    };
    Imported import(const QString& path, std::optional<QString> sound = std::nullopt, double soundAt = 0) {
        QFuture<media::ImportResult> f = media::createImportedProject(path, std::nullopt);
        EXPECT_TRUE(test::waitUntil([&] { return f.isFinished(); }, 30000));
        media::ImportResult r = f.result();
        EXPECT_TRUE(r) << (r ? "" : r.error().toStdString());
        if (!r) return {};
        Imported out{*r, {}};
        const double d = out.project->duration();
        timeline::EditorTrack video;
        video.type = timeline::TrackType::video;
        timeline::EditorClip clip;
        clip.duration = d;
        clip.sourceDuration = d;
        clip.clipData = timeline::ClipData::video(QUrl::fromLocalFile(path));
        video.clips.push_back(clip);
        timeline::EditorTrack audio;
        audio.type = timeline::TrackType::audio;
        const QString heard = sound.value_or(path);
        if (auto info = platform::av::probeMedia(heard); info && info->firstAudio()) {
            timeline::EditorClip a;
            a.name = "Audio";
            a.startTime = soundAt;
            a.duration = sound ? info->duration.seconds() : d;
            a.sourceDuration = a.duration;
            a.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile(heard)});
            audio.clips.push_back(a);
        }
        out.timeline.tracks = {video, audio};
        out.timeline.duration = d;
        return out;
    }

    ExportResult exportOf(const Imported& imported, const QString& name) {
        ExportContextInputs in;
        in.mainVideoURL = *imported.project->mainVideoPath();
        in.duration = imported.project->duration();
        in.project = imported.project.get();
        in.timeline = &imported.timeline;
        ExportConfiguration config = test::smallConfig(dir.filePath(name));
        config.aspectRatio = AspectRatio::landscape16x9; // 1280 × 720: the marker's shape
        config.frameRate = int(imported.project->fps());
        return service.run(ExportContext::make(in), config);
    }

    test::ScopedXdgHome home;
    QTemporaryDir dir;
    VideoExportService service;
};

// The source frames' times on the file's clock: the video's first frame sits where the file
// puts it after the file's first time stamp (a transport stream's clock starts anywhere).
std::vector<double> sourceFrameTimes(const QString& path) {
    const QJsonObject format = ffprobe(path).value("format").toObject();
    const double origin = format.value("start_time").toString().toDouble();
    std::vector<double> times;
    for (const test::ProbedFrame& f : test::probeFrames(path))
        times.push_back(f.time - origin);
    return times;
}

// Sources whose frames are not on the export's grid or whose streams start after zero and
// apart: each exported frame shows the source frame showing in its middle (the one nearest
// its time, so the picture is never a frame behind), the export lasts as long as the timeline,
// and the flash meets its tone within half a frame.
TEST_F(MediaTimingTest, EveryExportedFrameShowsTheSourceFrameOfItsTime) {
    struct Case {
        const char* name;
        const char* file;
        const char* rate;
        QStringList codec;
        double pictureDelay = 0;
    };
    const QStringList h264{"-c:v", "libx264", "-preset", "superfast", "-bf",
                           "2",    "-g",      "12",      "-pix_fmt",  "yuv420p"};
    const Case cases[] = {
        {"transport stream", "camera.ts", "30", h264 + QStringList{"-c:a", "aac", "-f", "mpegts"}},
        {"23.976 fps", "film.mp4", "24000/1001", h264 + QStringList{"-c:a", "aac"}},
        {"59.94 fps", "sport.mp4", "60000/1001", h264 + QStringList{"-c:a", "aac"}},
        {"VP9 WebM",
         "browser.webm",
         "30",
         {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-g", "15", "-c:a", "libopus"}},
        {"picture 0.5 s after its sound", "late.mp4", "30",
         h264 + QStringList{"-c:a", "aac", "-fps_mode", "passthrough"}, 0.5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString source = dir.filePath(k.file);
        const QStringList r = QString(k.rate).split('/');
        const double sourceRate = r.size() == 2 ? r[0].toDouble() / r[1].toDouble() : r[0].toDouble();
        const int flash = int(std::lround(sourceRate)); // about 1 s in
        ASSERT_TRUE(makeMarkedVideo(source, k.rate, flash, 2.5, true, k.codec, k.pictureDelay));
        const Imported imported = import(source);
        ASSERT_TRUE(imported.project);
        const ExportResult result = exportOf(imported, QString(k.file) + ".mp4");
        ASSERT_TRUE(result) << result.error().description().toStdString();

        const double fps = double(imported.project->fps());
        const double half = 0.5 / fps;
        const std::vector<double> times = sourceFrameTimes(source);
        const std::vector<SeenFrame> seen = seenFrames(result->url);
        ASSERT_FALSE(times.empty());
        ASSERT_FALSE(seen.empty());
        // the timeline's length in frames, to the nearest one
        EXPECT_EQ(int(seen.size()), int(std::lround(imported.project->duration() * fps)));
        int wrong = 0, longestHold = 1, hold = 1, firstFlash = -1;
        QString misses;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const double middle = double(i) / fps + half;
            int want = 0; // the last source frame that starts at or before the middle
            while (want + 1 < int(times.size()) && times[std::size_t(want) + 1] <= middle + 0.0005)
                ++want;
            if (seen[i].number != (want & 0xFF) && ++wrong <= 5)
                misses += QStringLiteral(" frame %1 shows %2, want %3;").arg(i).arg(seen[i].number).arg(want);
            if (i > 0) hold = seen[i].number == seen[i - 1].number ? hold + 1 : 1;
            longestHold = std::max(longestHold, hold);
            if (seen[i].flash && firstFlash < 0) firstFlash = int(i);
        }
        const double tone = burstTime(result->url);
        const double offset = tone - firstFlash / fps;
        std::printf(
            "[timing] %s: %zu frames (want %ld), %d off their time, longest hold %d, sound %.1f ms after "
            "the flash\n",
            k.name, seen.size(), std::lround(imported.project->duration() * fps), wrong, longestHold,
            1000 * offset);
        EXPECT_EQ(wrong, 0) << misses.toStdString();
        ASSERT_GE(firstFlash, 0);
        ASSERT_GE(tone, 0);
        EXPECT_LE(std::abs(offset), half + 0.003);
    }
}

// Imported sound whose file declares its encoder's delay (MP3's, AAC's, Opus's priming) is
// heard from its first real sample: a burst 1 s into the file is 1 s into the export, as it
// is when the file plays alone.
TEST_F(MediaTimingTest, ImportedSoundSkipsItsEncodersDelay) {
    const QString video = dir.filePath("silent.mp4");
    ASSERT_TRUE(makeMarkedVideo(video, "30", 30, 2.5, false,
                                {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}));
    struct Case {
        const char* file;
        QStringList codec;
    };
    const Case cases[] = {
        {"burst.mp3", {"-c:a", "libmp3lame", "-ar", "44100"}},
        {"burst.m4a", {"-c:a", "aac"}},
        {"burst.opus", {"-c:a", "libopus"}},
        {"burst.webm", {"-c:a", "libopus"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const QString sound = dir.filePath(k.file);
        ASSERT_TRUE(makeBurst(sound, 1.0, 2.5, 2, k.codec));
        const Imported imported = import(video, sound, 0);
        ASSERT_TRUE(imported.project);
        const ExportResult result = exportOf(imported, QString(k.file) + ".mp4");
        ASSERT_TRUE(result) << result.error().description().toStdString();
        const double tone = burstTime(result->url);
        std::printf("[timing] %s: the burst at %.1f ms (want 1000)\n", k.file, 1000 * tone);
        EXPECT_NEAR(tone, 1.0, 0.002);
    }
}

// The exported sound track starts with the picture, silent up to the first clip, in stereo
// whatever the clip holds: players that ignore a track's start offset play it in its place.
TEST_F(MediaTimingTest, TheSoundTrackStartsWithThePicture) {
    const QString video = dir.filePath("silent.mp4");
    ASSERT_TRUE(makeMarkedVideo(video, "30", 30, 3, false,
                                {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}));
    struct Case {
        const char* file;
        int channels;
        double at;
    };
    const Case cases[] = {{"mono.m4a", 1, 0.99}, {"stereo.m4a", 2, 0.99}, {"mono-at-start.m4a", 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const QString sound = dir.filePath(k.file);
        ASSERT_TRUE(makeBurst(sound, 0.5, 1.5, k.channels, {"-c:a", "aac"}));
        const Imported imported = import(video, sound, k.at);
        ASSERT_TRUE(imported.project);
        const ExportResult result = exportOf(imported, QString(k.file) + ".mp4");
        ASSERT_TRUE(result) << result.error().description().toStdString();
        const QJsonObject audio = probeStream(ffprobe(result->url), "audio");
        const double start = audio.value("start_time").toString().toDouble();
        const double tone = burstTime(result->url);
        std::printf(
            "[timing] %s at %.2f s: the track starts at %.3f s with %d channels, the burst at %.1f ms\n",
            k.file, k.at, start, audio.value("channels").toInt(), 1000 * tone);
        EXPECT_NEAR(start, 0.0, 0.001);
        EXPECT_EQ(audio.value("channels").toInt(), 2);
        EXPECT_NEAR(tone, k.at + 0.5, 0.002);
    }
}

} // namespace
} // namespace zavoro::exporting
