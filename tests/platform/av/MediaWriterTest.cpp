/*
 * Writes small real files with MediaWriter and reads them back with ffprobe, ffmpeg, probeMedia
 * and the project's own readers, so that a mistake shared by writer and reader still shows. A
 * writer is created from WriterSettings, takes pictures and sound with their times, and puts the
 * file under its final name in finish; until then the data sits in a hidden partial file, which
 * several tests open to see what an interrupted recording would leave. Expected lengths, times and
 * brightness are worked out from the input. Each test has its own temporary folder and shares no
 * state with the others, but the ffmpeg and ffprobe programs must be installed.
 */
#include "platform/av/MediaWriter.h"
#include "platform/av/AudioReader.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/JoinFiles.h"
#include "platform/av/MediaSource.h"
#include "platform/av/VideoReader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace zavoro;
using namespace zavoro::platform::av;

namespace {

// The common base of the video tests, which then change single fields. Callers that pass other
// picture sizes must hand the same size to the frames they write, or the writer has to fit them.
VideoEncoderSettings smallVideo(VideoCodec codec, int w = 64, int h = 48) {
    VideoEncoderSettings v;
    v.codec = codec;
    v.width = w;
    v.height = h;
    v.frameRate = {30, 1};
    v.bitRate = 500000;
    v.keyFrameInterval = 10;
    v.preset = QStringLiteral("ultrafast");
    return v;
}

// Writes `frames` numbered pictures at 30 per second; an empty string on success.
QString writeFrames(MediaWriter& w, int frames, int width, int height) {
    // Picture i gets the time i/30, so n pictures should make a stream of n/30 seconds. The first
    // error ends the loop and its text is returned, which lets a caller compare with an empty
    // string and see the reason on failure.
    for (int i = 0; i < frames; ++i) {
        auto r = w.writeVideo(test::numberedFrame(width, height, i), MediaTime(i, 30));
        if (!r) return r.error().description();
    }
    // Finishing belongs to the helper, so the file is complete under its final name when this
    // returns, and the caller can probe it at once.
    auto f = w.finish();
    return f ? QString() : f.error().description();
}

QStringList entries(const QString& dir) {
    // The Hidden flag matters: partial files start with a dot and would otherwise be missed, both
    // where one is expected and where none may be left.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Where the first loud frame (above a half) of a file's sound lies, in seconds, as the ffmpeg
// command line decodes it (a player: its first decoded frame at its own time) and as our
// reader gives it from the file's start; −1 where there is none.
double firstLoudByFfmpeg(const QString& path) {
    QProcess probe;
    // ffprobe prints one time per decoded frame, one to a line, and the first line is the one
    // wanted.
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-show_entries",
                                            "frame=pts_time", "-of", "csv=p=0", path});
    probe.waitForFinished(60000);
    const double first = probe.readAllStandardOutput().split('\n').value(0).toDouble();
    QProcess decode;
    // Raw floats carry no times, so the position found in them has to be added to the time of the
    // first frame. Mixing to mono keeps the level when both channels hold the same signal.
    decode.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-i", path, "-map", "0:a:0", "-ac", "1", "-f", "f32le", "-"});
    decode.waitForFinished(60000);
    const QByteArray raw = decode.readAllStandardOutput();
    const auto* f = reinterpret_cast<const float*>(raw.constData());
    // Four bytes make one mono sample. The division by 48000 holds only for files at that rate,
    // since ffmpeg is not asked to resample.
    for (qsizetype i = 0; i < raw.size() / 4; ++i)
        if (std::abs(f[i]) > 0.5f) return first + double(i) / 48000;
    return -1;
}

double firstLoudByOurReader(const QString& path) {
    // One channel of floats means one value per frame, so the index in the loop below is a frame
    // count.
    auto reader = AudioReader::open(path, {48000, 1, SampleFormat::f32});
    if (!reader || !reader->seek(MediaTime::zero())) return -1;
    // An error ends the loop through its condition, the end of the stream through the empty chunk
    // inside a good result. Both come out as −1.
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* f = reinterpret_cast<const float*>((*chunk)->data.constData());
        for (int i = 0; i < (*chunk)->frames; ++i)
            if (std::abs(f[i]) > 0.5f) return (*chunk)->time.seconds() + double(i) / 48000;
    }
    return -1;
}

} // namespace

TEST(MediaWriter, WritesH264WithSdrTagsAndEvenSize) {
    QTemporaryDir dir;
    struct Case {
        int width, height, expectW, expectH;
    };
    // 4:2:0 video halves the chroma in both directions, so odd sizes are rounded down: 853×49
    // becomes 852×48.
    for (const Case c : {Case{64, 48, 64, 48}, Case{853, 49, 852, 48}}) {
        const QString path = dir.filePath(QStringLiteral("sdr_%1.mov").arg(c.width));
        WriterSettings s{path, ContainerFormat::mov, false, smallVideo(VideoCodec::h264, c.width, c.height),
                         std::nullopt};
        auto w = MediaWriter::create(s);
        ASSERT_TRUE(w) << w.error().description().toStdString();
        EXPECT_EQ(w->videoSize(), QSize(c.expectW, c.expectH));
        // The pictures go in at the size asked for, odd or not; fitting them to the even size is
        // the writer's work.
        ASSERT_EQ(writeFrames(*w, 15, c.width, c.height), QString());
        const QJsonObject v = test::probeStream(test::ffprobe(path), QStringLiteral("video"));
        EXPECT_EQ(v.value("codec_name").toString(), "h264");
        EXPECT_EQ(v.value("width").toInt(), c.expectW);
        EXPECT_EQ(v.value("height").toInt(), c.expectH);
        EXPECT_EQ(v.value("pix_fmt").toString(), "yuv420p");
        EXPECT_EQ(v.value("color_primaries").toString(), "bt709");
        EXPECT_EQ(v.value("color_transfer").toString(), "bt709");
        EXPECT_EQ(v.value("color_space").toString(), "bt709");
        // ffprobe counted these packets by reading them, so the number does not rest on the file's
        // header. Fifteen at 30 per second give the half second checked next.
        EXPECT_EQ(v.value("nb_read_packets").toString(), "15");
        EXPECT_NEAR(v.value("duration").toString().toDouble(), 0.5, 0.01);
    }
}

TEST(MediaWriter, AVideoStreamLastsItsFramesOverTheRateAlsoWhenCopied) {
    // The export's way (frame reordering, unfragmented) and the recorder's (fragments of half
    // a second, no frame held back), for both encoders; then stream copies of the written
    // file, alone and with sound: the last picture keeps its duration throughout.
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.m4a"));
    // The sound lasts 3 s and the pictures 1.5 s, so a picture track that took its length from the
    // sound would be noticed.
    ASSERT_TRUE(test::makeLavfi(tone, QStringLiteral("sine=frequency=440:sample_rate=48000:duration=3"),
                                {"-c:a", "aac"}));
    struct Case {
        VideoCodec codec;
        int bFrames;
        bool recorder;
    };
    const Case cases[] = {{VideoCodec::h264, 2, false},
                          {VideoCodec::hevc, 2, false},
                          {VideoCodec::h264, 0, true},
                          {VideoCodec::hevc, 0, true}};
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("length%1.mp4").arg(n++));
        VideoEncoderSettings v = smallVideo(c.codec);
        v.maxBFrames = c.bFrames;
        if (c.recorder)
            v.tune = QStringLiteral("zerolatency");
        else
            v.preset = QStringLiteral("veryfast"); // the export's: ultrafast would turn reordering off
        WriterSettings s{path, ContainerFormat::mp4, c.recorder, v, std::nullopt};
        // Only the recorder's cases are fragmented, so only they get a fragment length.
        if (c.recorder) s.maxFragmentMs = 500;
        auto w = MediaWriter::create(s);
        ASSERT_TRUE(w) << w.error().description().toStdString();
        ASSERT_EQ(writeFrames(*w, 45, 64, 48), QString());
        const QString copy = path + QStringLiteral(".copy.mov"),
                      joined = path + QStringLiteral(".joined.mp4");
        // The copy goes from MP4 to MOV, so the length has to survive a change of container too.
        ASSERT_TRUE(remuxFile(path, copy, ContainerFormat::mov));
        ASSERT_TRUE(muxVideoWithAudio(path, tone, joined, ContainerFormat::mp4));
        for (const QString& file : {path, copy, joined}) {
            SCOPED_TRACE(file.toStdString());
            auto info = probeMedia(file);
            ASSERT_TRUE(info && info->firstVideo());
            // Compared exactly, which works because 45/30 = 1.5 has an exact double. If the last
            // picture lost its duration, the stream would last 44/30, about 1.467 s.
            EXPECT_EQ(info->firstVideo()->duration.seconds(), 1.5);
            EXPECT_EQ(info->firstVideo()->video->averageFrameRate, (Rational{30, 1}));
            EXPECT_EQ(info->firstVideo()->video->frameCount, 45);
        }
    }
}

TEST(MediaWriter, WritesHdrHevcMain10) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hdr.mp4"));
    VideoEncoderSettings v = smallVideo(VideoCodec::hevc);
    // Ten-bit output needs the profile and the bit depth together; the color tags are a separate
    // setting and are checked separately below.
    v.profile = VideoProfile::hevcMain10;
    v.bitDepth = 10;
    v.colors = ColorTags::hdrHlg();
    auto w = MediaWriter::create({path, ContainerFormat::mp4, false, v, std::nullopt});
    ASSERT_TRUE(w) << w.error().description().toStdString();
    ASSERT_EQ(writeFrames(*w, 10, 64, 48), QString());
    const QJsonObject s = test::probeStream(test::ffprobe(path), QStringLiteral("video"));
    EXPECT_EQ(s.value("codec_name").toString(), "hevc");
    // HEVC in MP4 can be tagged hvc1 or hev1, and Apple's players accept only the first.
    EXPECT_EQ(s.value("codec_tag_string").toString(), "hvc1");
    EXPECT_EQ(s.value("profile").toString(), "Main 10");
    EXPECT_EQ(s.value("pix_fmt").toString(), "yuv420p10le");
    EXPECT_EQ(s.value("color_primaries").toString(), "bt2020");
    // This is ffmpeg's name for the HLG transfer curve.
    EXPECT_EQ(s.value("color_transfer").toString(), "arib-std-b67");
    EXPECT_EQ(s.value("color_space").toString(), "bt2020nc");
    EXPECT_EQ(s.value("nb_read_packets").toString(), "10");

    // The same facts again through the project's own probe: the tags written must come back as the
    // same ColorTags value.
    auto info = probeMedia(path);
    ASSERT_TRUE(info);
    const VideoStreamInfo& vi = *info->firstVideo()->video;
    EXPECT_EQ(vi.bitDepth, 10);
    EXPECT_EQ(vi.codecTag, "hvc1");
    EXPECT_EQ(vi.colors, ColorTags::hdrHlg());
}

TEST(MediaWriter, StoresRotationInTheTrackMatrix) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rotated.mov"));
    VideoEncoderSettings v = smallVideo(VideoCodec::h264);
    v.rotationDegrees = 90;
    auto w = MediaWriter::create({path, ContainerFormat::mov, false, v, std::nullopt});
    ASSERT_TRUE(w);
    ASSERT_EQ(writeFrames(*w, 3, 64, 48), QString());
    auto info = probeMedia(path);
    ASSERT_TRUE(info);
    const VideoStreamInfo& vi = *info->firstVideo()->video;
    EXPECT_EQ(vi.rotationDegrees, 90);
    // A quarter turn has zeros on the diagonal and 1 and −1 beside it; the last two values stay
    // zero. The pictures themselves are stored unturned.
    EXPECT_EQ(vi.transform, (DisplayTransform{0, 1, -1, 0, 0, 0}));
    const QJsonObject s = test::probeStream(test::ffprobe(path), QStringLiteral("video"));
    const QJsonArray side = s.value("side_data_list").toArray();
    ASSERT_FALSE(side.isEmpty());
    EXPECT_EQ(side.first().toObject().value("rotation").toInt(), -90); // ffprobe counts anticlockwise

    // A stream copy keeps the pictures and the rotation.
    const QString copy = dir.filePath(QStringLiteral("copy.mp4"));
    ASSERT_TRUE(remuxFile(path, copy, ContainerFormat::mp4));
    auto copied = probeMedia(copy);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->firstVideo()->video->rotationDegrees, 90);
    EXPECT_EQ(
        test::probeStream(test::ffprobe(copy), QStringLiteral("video")).value("nb_read_packets").toString(),
        "3");
    // The source does not exist but the target does, from the copy made above.
    EXPECT_FALSE(remuxFile(dir.filePath(QStringLiteral("missing.mov")), copy, ContainerFormat::mp4));
    EXPECT_TRUE(QFile::exists(copy)); // a failed copy leaves the old file alone
}

TEST(MediaWriter, FragmentedWritingEndsAsARegularFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frag.mp4"));
    // With AAC beside the pictures: its priming delay must not move the pictures.
    auto w = MediaWriter::create(
        {path, ContainerFormat::mp4, true, smallVideo(VideoCodec::h264), AudioEncoderSettings{}});
    ASSERT_TRUE(w);
    // 48000 / 30 = 1600 frames, times two channels: each buffer lasts exactly as long as one
    // picture, so sound and pictures advance together.
    const std::vector<float> quiet(1600 * 2, 0.0f);
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(w->writeVideo(test::numberedFrame(64, 48, i), MediaTime(i, 30)));
        // Only the first buffer carries a time. An invalid time means that the buffer follows
        // directly on the one before.
        ASSERT_TRUE(w->writeAudio(quiet.data(), 1600, {48000, 2, SampleFormat::f32},
                                  i == 0 ? MediaTime::zero() : MediaTime::invalid()));
    }
    // While running, only a hidden partial file exists.
    ASSERT_EQ(entries(dir.path()).size(), 1);
    EXPECT_TRUE(entries(dir.path()).first().startsWith(".frag.mp4.partial-"));
    ASSERT_TRUE(w->finish());
    EXPECT_EQ(entries(dir.path()), QStringList{"frag.mp4"});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A moof box heads each fragment of a fragmented MP4, so its absence shows that finish turned
    // the file into a regular one.
    EXPECT_FALSE(f.readAll().contains("moof"));
    const QJsonObject s = test::probeStream(test::ffprobe(path), QStringLiteral("video"));
    EXPECT_EQ(s.value("nb_read_packets").toString(), "25");
    EXPECT_NEAR(s.value("duration").toString().toDouble(), 25 / 30.0, 0.001);
    auto reader = VideoReader::open(path);
    ASSERT_TRUE(reader);
    // The container's duration would not reveal pictures that were all shifted alike, so each time
    // is compared, and exactly. MediaTime equality works across timescales, so the file may count
    // in finer units than thirtieths.
    for (int i = 0; i < 25; ++i) {
        auto f = reader->next();
        // The outer result is empty on an error, the inner one at the end of the stream; a picture
        // needs both.
        ASSERT_TRUE(f && *f);
        EXPECT_EQ((*f)->time(), MediaTime(i, 30)) << i;
    }
}

TEST(MediaWriter, FragmentedAudioOnlyKeepsWhatWasWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("voice.m4a"));
    auto w = MediaWriter::create({path, ContainerFormat::m4a, true, std::nullopt, AudioEncoderSettings{}});
    ASSERT_TRUE(w);
    // Each buffer is 0.1 s of stereo silence, and thirty of them make the three seconds.
    const std::vector<float> quiet(4800 * 2, 0.0f);
    for (int i = 0; i < 30; ++i) // 3 s
        ASSERT_TRUE(w->writeAudio(quiet.data(), 4800, {48000, 2, SampleFormat::f32},
                                  i == 0 ? MediaTime::zero() : MediaTime::invalid()));
    // What a crash now would leave: the partial file plays its first seconds.
    ASSERT_EQ(entries(dir.path()).size(), 1);
    // The probe runs while the writer is still open, and it must come before finish, which takes
    // the partial file away.
    const QJsonObject partial =
        test::probeStream(test::ffprobe(dir.filePath(entries(dir.path()).first())), QStringLiteral("audio"));
    // Of the 3 s handed over, up to 1.1 s may still be on the way to the file.
    EXPECT_GE(partial.value("duration").toString().toDouble(), 1.9);
    ASSERT_TRUE(w->finish());
    EXPECT_EQ(entries(dir.path()), QStringList{"voice.m4a"});
    const QJsonObject probe = test::ffprobe(path);
    // The margin is a little more than one AAC packet, 1024 / 48000 = 21 ms.
    EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 3.0, 0.03);
}

TEST(MediaWriter, LeavesNothingBehindWithoutFinish) {
    QTemporaryDir dir;
    {
        // The writer lives only in this inner block. Leaving it without finish destroys the
        // writer, and that has to remove the partial file before the folder is listed.
        auto w = MediaWriter::create(
            {dir.filePath("x.mov"), ContainerFormat::mov, false, smallVideo(VideoCodec::h264), std::nullopt});
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->writeVideo(test::numberedFrame(64, 48, 0), MediaTime(0, 30)));
        // A time that does not advance is refused.
        auto again = w->writeVideo(test::numberedFrame(64, 48, 1), MediaTime(0, 30));
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error().code, AvErrorCode::invalidArgument);
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(MediaWriter, RefusesBadOutputs) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("sub");
    // The output path is an existing folder, which is told apart from a path whose parent folder
    // is missing, as in the next case.
    auto onFolder = MediaWriter::create(
        {dir.filePath("sub"), ContainerFormat::mov, false, smallVideo(VideoCodec::h264), std::nullopt});
    ASSERT_FALSE(onFolder);
    EXPECT_EQ(onFolder.error().code, AvErrorCode::notRegularFile);
    EXPECT_TRUE(onFolder.error().description().contains("sub"));
    auto noFolder = MediaWriter::create({dir.filePath("missing/x.mov"), ContainerFormat::mov, false,
                                         smallVideo(VideoCodec::h264), std::nullopt});
    ASSERT_FALSE(noFolder);
    EXPECT_EQ(noFolder.error().code, AvErrorCode::writeFailed);
    // An M4A file holds sound only, so video settings for it are refused already at creation.
    auto videoInM4a = MediaWriter::create(
        {dir.filePath("x.m4a"), ContainerFormat::m4a, false, smallVideo(VideoCodec::h264), std::nullopt});
    EXPECT_FALSE(videoInM4a);
}

TEST(MediaWriter, WritesAudioContainers) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        ContainerFormat container;
        AudioCodec codec;
        // The name ffprobe gives the codec. For PCM it also tells the sample format and the byte
        // order.
        const char* expect;
    };
    const Case cases[] = {
        {"a.m4a", ContainerFormat::m4a, AudioCodec::aac, "aac"},
        {"a.caf", ContainerFormat::caf, AudioCodec::pcmS24, "pcm_s24le"},
        {"f.caf", ContainerFormat::caf, AudioCodec::pcmF32, "pcm_f32le"},
        {"a.mov", ContainerFormat::mov, AudioCodec::pcmS16, "pcm_s16le"},
    };
    // One second of interleaved stereo, with the same 440 Hz tone in both channels at half of full
    // scale.
    std::vector<float> tone(48000 * 2);
    for (int i = 0; i < 48000; ++i)
        tone[2 * i] = tone[2 * i + 1] = 0.5f * std::sin(2 * M_PI * 440 * i / 48000.0);
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        auto w = MediaWriter::create(
            {path, c.container, false, std::nullopt, AudioEncoderSettings{c.codec, 48000, 2, 128000}});
        ASSERT_TRUE(w) << c.name << w.error().description().toStdString();
        // Ten buffers of 0.1 s. The offset counts frames, so it is doubled to index the
        // interleaved samples.
        for (int off = 0; off < 48000; off += 4800)
            ASSERT_TRUE(w->writeAudio(tone.data() + off * 2, 4800, {48000, 2, SampleFormat::f32},
                                      off == 0 ? MediaTime::zero() : MediaTime::invalid()));
        ASSERT_TRUE(w->finish()) << c.name;
        const QJsonObject probe = test::ffprobe(path);
        const QJsonObject s = test::probeStream(probe, QStringLiteral("audio"));
        EXPECT_EQ(s.value("codec_name").toString(), c.expect) << c.name;
        EXPECT_EQ(s.value("sample_rate").toString(), "48000") << c.name;
        EXPECT_EQ(s.value("channels").toInt(), 2) << c.name;
        // The margin is needed for AAC, whose whole packets need not end at exactly one second.
        EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 1.0, 0.03)
            << c.name;
    }
}

TEST(MediaWriter, AnEncodedPictureIsInTheUnfinishedFileAtOnce) {
    // A recording's settings: fragments of half a second, an encoder that holds no picture back
    // (x264 with no look-ahead) or one (x265 at its leanest level, where a recording starts, with
    // its pictures in slices: each comes out when the next one goes in).
    QTemporaryDir dir;
    for (const VideoCodec codec : {VideoCodec::h264, VideoCodec::hevc}) {
        SCOPED_TRACE(codec == VideoCodec::hevc ? "HEVC" : "H.264");
        const QString sub = dir.filePath(codec == VideoCodec::hevc ? "hevc" : "h264");
        ASSERT_TRUE(QDir().mkpath(sub));
        VideoEncoderSettings v = smallVideo(codec, 128, 96);
        v.preset = QStringLiteral("veryfast");
        v.tune = QStringLiteral("zerolatency");
        // The test writes only four or five pictures, far fewer than this interval, so the
        // interval brings no further key frame that could start a new fragment.
        v.keyFrameInterval = 60;
        v.fasterFallback = true;
        v.leanFallback = true;
        WriterSettings s{sub + "/main.mov", ContainerFormat::mov, true, v, std::nullopt};
        // Half a second is 15 pictures. The test sees pictures in the file long before that many
        // are written, so a full fragment cannot be what lets them out.
        s.maxFragmentMs = 500;
        auto w = MediaWriter::create(s);
        ASSERT_TRUE(w) << w.error().description().toStdString();
        // What a reader finds in the file while it is being written (as after a kill).
        const auto readable = [&] {
            const QStringList left = entries(sub);
            if (left.size() != 1) return -1;
            auto reader = VideoReader::open(sub + "/" + left.front());
            int n = 0;
            while (reader) {
                auto f = reader->next();
                if (!f || !*f) break;
                ++n;
            }
            return n;
        };
        // Pictures the encoder keeps back: the HEVC one gives picture n only when picture n + 1
        // goes in.
        const int held = codec == VideoCodec::hevc ? 1 : 0;
        // The loop below writes until the file shows a picture, and the limit of eight makes a
        // writer that holds everything back fail instead of looping on.
        int i = 0;
        // The first picture goes out on its own, the moment the encoder gives it.
        for (; i < 8 && readable() <= 0; ++i)
            ASSERT_TRUE(w->writeVideo(test::numberedFrame(128, 96, i), MediaTime(i, 30)));
        EXPECT_EQ(readable(), 1) << "after " << i << " pictures";
        // One picture is enough for H.264, two for HEVC.
        EXPECT_EQ(i, 1 + held) << "the first picture is out at once";
        if (codec == VideoCodec::hevc) {
            EXPECT_EQ(w->encoderLevel(), 2);
        }
        // Each later picture is in the file as soon as the encoder gave it, not held for a later
        // packet.
        for (const int until = i + 3; i < until; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            ASSERT_TRUE(w->writeVideo(test::numberedFrame(128, 96, i), MediaTime(i, 30)));
            // After picture i, i + 1 pictures have gone in, less the one held back. For HEVC at i
            // = 2, three are in and two can be read.
            EXPECT_EQ(readable(), i + 1 - held) << "picture " << i;
        }
        ASSERT_TRUE(w->finish());
    }
}

TEST(MediaWriter, AFasterConfigurationContinuesTheSameStreamFromAKeyFrame) {
    QTemporaryDir dir;
    struct Case {
        VideoCodec codec;
        int depth;
        const char* format;
    };
    for (const Case c : {Case{VideoCodec::h264, 8, "yuv420p"}, Case{VideoCodec::hevc, 10, "yuv420p10le"}}) {
        SCOPED_TRACE(c.format);
        const QString path = dir.filePath(QStringLiteral("adapt_%1.mov").arg(c.depth));
        // The recorders' settings: veryfast, no reordering; the faster x265 holds pictures in its
        // frame threads.
        VideoEncoderSettings v = smallVideo(c.codec, 128, 96);
        v.preset = QStringLiteral("veryfast");
        v.tune = QStringLiteral("zerolatency");
        // Longer than the 30 pictures written, so key frames after the first can only come from a
        // change of encoder, which the check of the key flags relies on.
        v.keyFrameInterval = 60;
        v.bitDepth = c.depth;
        v.fasterFallback = true;
        if (c.codec == VideoCodec::hevc) v.fasterFrameThreads = 3; // each holds a picture back
        WriterSettings s{path, ContainerFormat::mov, true, v, std::nullopt};
        s.maxFragmentMs = 500;
        auto w = MediaWriter::create(s);
        ASSERT_TRUE(w) << w.error().description().toStdString();
        // The change is possible only when the headers agree, since the file stores one set for
        // the whole stream.
        EXPECT_TRUE(w->canEncodeFaster()) << "both configurations write the same stream headers";
        EXPECT_EQ(w->videoPixelFormat(), c.format);
        EXPECT_EQ(w->videoColors(), ColorTags::sdr());
        // Pictures in the encoder's own format go in without a conversion; each has its own level.
        // Each change takes effect once the other encoder is open (it opens off the writer's
        // thread; pictures come in real time, so it is, soon).
        VideoFramePool pool(128, 96, QString::fromLatin1(c.format), ColorTags::sdr());
        // The first picture at which the writer reports each change, or −1 while it has not
        // happened. Both serve later as the places where key frames must be.
        int fast = -1, back = -1;
        for (int i = 0; i < 30; ++i) {
            if (i == 10) w->setEncodeFaster(true);
            if (i == 20) w->setEncodeFaster(false);
            // A little longer than the 33 ms between the pictures' times, so the other encoder
            // gets at least as long to open as in a real recording.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            VideoFramePool::Picture p = pool.acquire();
            ASSERT_FALSE(p.isNull());
            // Each picture is 5 brighter than the one before, from 40 to 185. With the tolerance
            // of 3 used on reading, a picture that is lost or out of place cannot pass for its
            // neighbour.
            const int level = 40 + i * 5;
            for (int plane = 0; plane < 3; ++plane) {
                // Plane 0 is luma at full size; the two chroma planes of 4:2:0 are half as wide
                // and half as high.
                const int rows = plane == 0 ? 96 : 48, cols = plane == 0 ? 128 : 64;
                // Ten-bit values are four times the eight-bit ones: luma 40 becomes 160 and
                // neutral chroma 128 becomes 512.
                const int value = (plane == 0 ? level : 128) << (c.depth - 8);
                for (int y = 0; y < rows; ++y) {
                    // Rows are stepped by the line size in bytes, which may exceed the visible
                    // width, and only then read as 8-bit or 16-bit samples.
                    std::uint8_t* row = p.plane(plane) + std::ptrdiff_t(p.lineSize(plane)) * y;
                    for (int x = 0; x < cols; ++x) {
                        if (c.depth > 8)
                            reinterpret_cast<std::uint16_t*>(row)[x] = std::uint16_t(value);
                        else
                            row[x] = std::uint8_t(value);
                    }
                }
            }
            // Times in steps of 1001/30000 s, the 29.97 rate, though the settings say 30: the file
            // must keep the times given and not count pictures at the nominal rate.
            auto r = w->writeVideo(p.share(), MediaTime(i * 1001, 30000));
            ASSERT_TRUE(r) << r.error().description().toStdString();
            if (i < 10) {
                EXPECT_FALSE(w->encodesFaster()) << "picture " << i;
            }
            // The request does not change encodesFaster by itself; it turns once a picture is
            // written with the other encoder, so it is asked after each write.
            if (i >= 10 && i < 20 && fast < 0 && w->encodesFaster()) fast = i;
            if (i >= 20 && back < 0 && !w->encodesFaster()) back = i;
        }
        ASSERT_TRUE(w->finish());
        EXPECT_GE(fast, 10);
        // Picture 15 is the last one allowed, which gives the opening of the encoder about six
        // pauses of 40 ms.
        EXPECT_LT(fast, 16) << "faster within a few pictures";
        EXPECT_GE(back, 20);
        EXPECT_LT(back, 26) << "back to the configured encoder within a few pictures";

        const std::vector<test::ProbedFrame> packets = test::probeFrames(path);
        // All 30 must be there: pictures still inside the old encoder at a change have to come out
        // before the new one takes over.
        ASSERT_EQ(packets.size(), 30u);
        for (std::size_t i = 0; i < packets.size(); ++i) {
            EXPECT_NEAR(packets[i].time, double(i) * 1001 / 30000, 1e-4) << "picture " << i;
            // A decoder can go from one encoder's output to the other's only at a picture that
            // refers to none before it, so each change needs a key frame.
            EXPECT_EQ(packets[i].key, i == 0 || int(i) == fast || int(i) == back) << "picture " << i;
        }
        // One valid stream: every picture decodes, with its own level.
        auto reader = VideoReader::open(path);
        ASSERT_TRUE(reader);
        for (int i = 0; i < 30; ++i) {
            auto frame = reader->next();
            ASSERT_TRUE(frame && *frame) << "picture " << i;
            // Ten-bit samples are shifted down by two bits, so that both depths compare with the
            // same eight-bit level.
            const int luma = c.depth > 8
                                 ? reinterpret_cast<const std::uint16_t*>((*frame)->planeData(0))[10] >> 2
                                 : (*frame)->planeData(0)[10];
            EXPECT_NEAR(luma, 40 + i * 5, 3) << "picture " << i;
        }
    }
}

TEST(MediaWriter, AFullHdHevcRecordingStartsLeanAndReachesEveryLevelInOneStream) {
    // A 1080p HEVC 10-bit recording as the screen recorder writes it: it starts on the encoder
    // that holds at most one picture back; the faster and the configured ones (opened off the writer's
    // thread) write the very same headers, so each can continue the stream from a key frame.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("levels.mov"));
    VideoEncoderSettings v = smallVideo(VideoCodec::hevc, 1920, 1080);
    v.bitDepth = 10;
    v.profile = VideoProfile::hevcMain10;
    v.bitRate = 4000000;
    v.maxBitRate = 6000000;
    v.bufferSize = 6000000;
    v.keyFrameInterval = 60;
    v.preset = QStringLiteral("veryfast");
    v.tune = QStringLiteral("zerolatency");
    v.fasterFallback = true;
    v.leanFallback = true;
    WriterSettings s{path, ContainerFormat::mov, true, v, std::nullopt};
    s.maxFragmentMs = 500;
    auto w = MediaWriter::create(s);
    ASSERT_TRUE(w) << w.error().description().toStdString();
    // Level 2 is the lean one on which the stream starts; 0 is the configured encoder and 1 the
    // faster one.
    EXPECT_EQ(w->encoderLevels(), 3);
    EXPECT_EQ(w->encoderLevel(), 2);
    // Each change takes effect once the encoder wanted is open, at the next picture.
    std::vector<int> levels;
    const auto write = [&](int i) {
        auto r = w->writeVideo(test::numberedFrame(1920, 1080, i), MediaTime(i, 30));
        ASSERT_TRUE(r) << r.error().description().toStdString();
        levels.push_back(w->encoderLevel());
    };
    int i = 0;
    write(i++);
    // Together with the start this visits all three levels in the order 2, 0, 1, with two changes
    // in one stream.
    for (const int wanted : {0, 1}) {
        w->setEncoderLevel(wanted);
        // Opening a full HD x265 encoder can be slow on a busy machine. The deadline turns one
        // that never opens into a failed check instead of an endless loop.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Waiting alone would change nothing, because the writer moves to the new encoder only
        // when a picture is written. The number of pictures therefore depends on the machine, and
        // i keeps count.
        while (w->encoderLevel() != wanted && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            write(i++);
        }
        EXPECT_EQ(w->encoderLevel(), wanted);
        // One more picture on the new level shows that the stream carries on after the key frame.
        write(i++);
    }
    ASSERT_TRUE(w->finish());
    EXPECT_EQ(w->discardedVideoFrames(), 0) << "every picture the faster one held came out before the change";
    const std::vector<test::ProbedFrame> packets = test::probeFrames(path);
    ASSERT_EQ(packets.size(), std::size_t(i));
    for (std::size_t k = 0; k < packets.size(); ++k) {
        EXPECT_NEAR(packets[k].time, double(k) / 30, 1e-4) << "picture " << k;
        // Picture k is the first from another encoder when its level differs from that of picture
        // k − 1.
        const bool change = k > 0 && levels[k] != levels[k - 1];
        EXPECT_EQ(packets[k].key, k == 0 || change) << "picture " << k;
    }
    auto reader = VideoReader::open(path);
    ASSERT_TRUE(reader);
    for (int k = 0; k < i; ++k) {
        auto frame = reader->next();
        ASSERT_TRUE(frame && *frame) << "picture " << k;
        const int luma = reinterpret_cast<const std::uint16_t*>((*frame)->planeData(0))[10] >> 2;
        // The frames grow brighter by 8 per picture on a scale of 0 to 255 and start over every 32
        // pictures; the formula maps that to video range. For k = 5: 40 × 219 / 255 = 34, plus 16
        // gives 50. Neighbours lie about 7 apart, beyond the tolerance of 4.
        EXPECT_NEAR(luma, 16 + ((k * 8) % 256) * 219 / 255, 4) << "picture " << k;
    }
}

TEST(MediaWriter, APictureAfterAGapKeepsItsTimeInTheUnfinishedFileAndTheFinishedOne) {
    // A recording's fragments go to the file as the pictures come; a slow encoder leaves gaps
    // between them (here half a second, with every picture flushed at once). Each picture keeps
    // its own time, with sound beside the pictures and without.
    QTemporaryDir dir;
    for (const bool withSound : {false, true}) {
        SCOPED_TRACE(withSound ? "with sound" : "pictures only");
        // A folder for each pass, so that the listing below finds just the partial file of this
        // pass.
        const QString sub = dir.filePath(withSound ? "sound" : "pictures");
        ASSERT_TRUE(QDir().mkpath(sub));
        VideoEncoderSettings v = smallVideo(VideoCodec::h264, 128, 96);
        v.tune = QStringLiteral("zerolatency");
        std::optional<AudioEncoderSettings> audio;
        if (withSound) audio = AudioEncoderSettings{};
        WriterSettings s{sub + "/main.mov", ContainerFormat::mov, true, v, audio};
        s.maxFragmentMs = 500;
        auto w = MediaWriter::create(s);
        ASSERT_TRUE(w) << w.error().description().toStdString();
        // Gaps of half a second and more, with one ordinary step of 1/30 s in between. A writer
        // that took each picture's length from the frame rate would move the ones after a gap
        // forward.
        const std::vector<double> times{0.0, 0.5, 1.0, 1.0 + 1.0 / 30, 1.7, 2.4};
        const std::vector<float> quiet(4800 * 2, 0.0f);
        double soundUntil = 0;
        for (std::size_t i = 0; i < times.size(); ++i) {
            // Sound is kept at least 0.1 s ahead of the next picture, so the track beside it never
            // runs dry. For the picture at 0 that is one buffer, for the one at 0.5 s five more.
            while (withSound && soundUntil < times[i] + 0.1) { // sound runs on without gaps
                ASSERT_TRUE(w->writeAudio(quiet.data(), 4800, {48000, 2, SampleFormat::f32},
                                          soundUntil == 0 ? MediaTime::zero() : MediaTime::invalid()));
                soundUntil += 0.1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // each picture its own fragment
            // Rounded and not cut off, because a product such as 1.7 × 30000 may fall just below
            // the whole number in floating point.
            ASSERT_TRUE(w->writeVideo(test::numberedFrame(128, 96, int(i)),
                                      MediaTime(std::int64_t(std::llround(times[i] * 30000)), 30000)));
        }
        const QStringList left = entries(sub);
        ASSERT_EQ(left.size(), 1);
        // Read before finish, since the partial file is gone afterwards.
        const std::vector<test::ProbedFrame> unfinished = test::probeFrames(sub + "/" + left.front());
        ASSERT_TRUE(w->finish());
        const std::vector<test::ProbedFrame> finished = test::probeFrames(sub + "/main.mov");
        // Both readings are held to the same list of times, so finishing may neither repair nor
        // shift what the partial file said.
        for (const auto* frames : {&unfinished, &finished}) {
            SCOPED_TRACE(frames == &unfinished ? "unfinished" : "finished");
            ASSERT_GE(frames->size(), times.size() - 1); // the last may still wait for its fragment
            for (std::size_t i = 0; i < frames->size(); ++i)
                EXPECT_NEAR((*frames)[i].time, times[i], 2e-3) << "picture " << i;
        }
        // The finished file gets no allowance for a missing last picture.
        EXPECT_EQ(finished.size(), times.size());
    }
}

TEST(MediaWriter, SoundStartsAtItsTimeInEveryContainerThePrimingSkipped) {
    // A click 0.5 s into sound that starts at 0 or 25 ms of file time, written as a recording
    // writes it (fragments turned into a regular file, pictures beside the sound; the fragments
    // are read before the finish too) and whole.
    // The AAC encoder's first 1024 frames are its priming: were they played, the click would
    // come 21 ms late.
    QTemporaryDir dir;
    struct Case {
        const char* name;
        ContainerFormat container;
        bool fragmented, pictures;
        AudioCodec codec;
    };
    const Case cases[] = {
        {"main.mov", ContainerFormat::mov, true, true, AudioCodec::aac},
        {"microphone.m4a", ContainerFormat::m4a, true, false, AudioCodec::aac},
        {"whole.mov", ContainerFormat::mov, false, true, AudioCodec::aac},
        {"microphone.caf", ContainerFormat::caf, false, false, AudioCodec::pcmS24},
    };
    // The click is 48 frames, one millisecond, at 0.9 in both channels, well above the half that
    // the two search helpers look for; all else is silence.
    std::vector<float> pcm(48000 * 2 * 2, 0.0f); // 2 s, the click at 0.5 s
    for (int i = 24000; i < 24048; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = 0.9f;
    for (const Case& c : cases)
        for (const int startMs : {0, 25}) {
            SCOPED_TRACE(std::string(c.name) + ", sound from " + std::to_string(startMs) + " ms");
            // Each combination gets its own folder, so the partial file is the only entry there
            // when it is looked up.
            const QString sub = dir.filePath(QStringLiteral("%1-%2").arg(c.name).arg(startMs));
            ASSERT_TRUE(QDir().mkpath(sub));
            const QString path = sub + "/" + c.name;
            std::optional<VideoEncoderSettings> video;
            if (c.pictures) {
                video = smallVideo(VideoCodec::h264);
                video->tune = QStringLiteral("zerolatency");
            }
            WriterSettings s{path, c.container, c.fragmented, video,
                             AudioEncoderSettings{c.codec, 48000, 2, 128000}};
            if (c.fragmented) s.maxFragmentMs = 500;
            auto w = MediaWriter::create(s);
            ASSERT_TRUE(w) << w.error().description().toStdString();
            int picture = 0;
            for (int at = 0; at < 96000; at += 480) { // 10 ms buffers, the pictures at their times
                // The buffer's start in file time, that is with the delay of the sound included.
                const double t = startMs / 1000.0 + at / 48000.0;
                // Writes the pictures that are due before the buffer goes in. With sound from 25
                // ms, the second buffer starts at 35 ms and picture 1, due at 33 ms, goes ahead of
                // it.
                for (; c.pictures && picture / 30.0 <= t; ++picture)
                    ASSERT_TRUE(w->writeVideo(test::numberedFrame(64, 48, picture), MediaTime(picture, 30)));
                // Only the first buffer says where the sound starts, and the rest run on from it.
                // A writer that ignored this one time would put the click 25 ms early in the
                // second round.
                ASSERT_TRUE(w->writeAudio(pcm.data() + at * 2, 480, {48000, 2, SampleFormat::f32},
                                          at == 0 ? MediaTime(startMs, 1000) : MediaTime::invalid()));
            }
            // The click has to lie at 0.5 s or at 0.525 s.
            const double expected = 0.5 + startMs / 1000.0;
            if (c.fragmented) { // what a crash would leave: the fragments so far
                // With no entry, value gives an empty name, and the checks below fail without
                // indexing an empty list.
                const QString partial = sub + "/" + entries(sub).value(0);
                // One millisecond of tolerance is far below the 1024 / 48000 = 21 ms that
                // unskipped priming would add. Two independent decoders are asked, so the skip has
                // to be recorded in the file and not just known to our reader.
                EXPECT_NEAR(firstLoudByFfmpeg(partial), expected, 0.001) << "unfinished, decoded by ffmpeg";
                EXPECT_NEAR(firstLoudByOurReader(partial), expected, 0.001)
                    << "unfinished, decoded by our reader";
            }
            ASSERT_TRUE(w->finish());
            EXPECT_NEAR(firstLoudByFfmpeg(path), expected, 0.001) << "decoded by ffmpeg";
            EXPECT_NEAR(firstLoudByOurReader(path), expected, 0.001) << "decoded by our reader";
        }
}
