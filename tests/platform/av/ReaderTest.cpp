/*
 * Writes small movies and sounds into temporary folders, reads them back through the library, and
 * checks times, pixels and samples against values known beforehand. Several video tests share one
 * movie whose grey level tells the frame's number, so a wrong picture shows up even when its time
 * is right. A read gives a result that may be an error and, inside it, an optional that is empty
 * at the end of the stream, which is why two checks come before a frame is used. Seeks are mixed
 * with reading on, since both move the same reader's position.
 */
#include "platform/av/AudioReader.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/BackgroundVideoDecoder.h"
#include "platform/av/FilterGraph.h"
#include "platform/av/MediaWriter.h"
#include "platform/av/VideoReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace zavoro;
using namespace zavoro::platform::av;

namespace {

// 30 numbered frames at 30 per second, a key frame every 10.
QString numberedMovie(const QTemporaryDir& dir) {
    // Gives an empty path when creating, writing or finishing fails, so each caller asserts that
    // the path is not empty before opening it.
    const QString path = dir.filePath("numbered.mov");
    VideoEncoderSettings v;
    v.width = 32;
    v.height = 32;
    v.bitRate = 400000;
    // Key frames fall on 0, 10 and 20, so reaching frame 17 means decoding from frame 10 and
    // dropping the seven pictures before it.
    v.keyFrameInterval = 10;
    v.preset = QStringLiteral("ultrafast");
    auto w = MediaWriter::create({path, ContainerFormat::mov, false, v, std::nullopt});
    if (!w) return {};
    // Times are exact fractions, i/30, which lets the tests compare them for equality instead of
    // within a tolerance.
    for (int i = 0; i < 30; ++i)
        if (!w->writeVideo(test::numberedFrame(32, 32, i), MediaTime(i, 30))) return {};
    // The path is handed out only after finish() succeeds, because a plain MOV has no index to
    // read it by until then.
    return w->finish() ? path : QString();
}

// One channel is enough because the numbered frames are grey. Frame n reads as about n * 8, so 17
// gives 136 and the last, 29, gives 232, still within a byte. The sampled pixel is the middle of a
// 32 x 32 picture; a frame smaller than 17 pixels either way has no such pixel.
int greyOf(const VideoFrame& f) {
    return qRed(f.toImage().pixel(16, 16));
}

} // namespace

TEST(VideoReader, SeeksFrameExactly) {
    QTemporaryDir dir;
    const QString path = numberedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    auto reader = VideoReader::open(path);
    ASSERT_TRUE(reader);
    struct Case {
        MediaTime at;
        int frame;
    };
    // A time between two frames belongs to the earlier one: 35/60 s is 17.5 frames in, so frame
    // 17. A time before the start gives the first frame and one past the end gives the last. All
    // cases use one reader, so the seeks also go backwards, from 17 to 3 and from 29 to 20.
    for (const Case c :
         {Case{MediaTime(17, 30), 17}, Case{MediaTime(35, 60), 17}, Case{MediaTime(3, 30), 3},
          Case{MediaTime(-1, 1), 0}, Case{MediaTime(10, 1), 29}, Case{MediaTime(20, 30), 20}}) {
        auto f = reader->frameAt(c.at);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->has_value()) << c.at.seconds();
        EXPECT_EQ((*f)->time(), MediaTime(c.frame, 30)) << c.at.seconds();
        // Neighbouring frames differ by 8, so a tolerance of 3 absorbs the coding loss and still
        // fails on the frame next door.
        EXPECT_NEAR(greyOf(**f), c.frame * 8, 3) << c.at.seconds();
    }
    // Reading on after a seek continues in order.
    ASSERT_TRUE(reader->seek(MediaTime(25, 30)));
    int count = 0;
    for (;;) {
        auto f = reader->next();
        ASSERT_TRUE(f);
        if (!*f) break;
        EXPECT_EQ((*f)->time(), MediaTime(25 + count, 30));
        ++count;
    }
    // Frames 25 to 29 remain. Without this count the loop above would also pass if the stream
    // ended at once.
    EXPECT_EQ(count, 5);
}

// Files whose clock does not start at zero: a transport stream (its clock starts anywhere and
// it has no index of key frames, so a seek may enter it between them) and a Matroska file
// written with a start offset. Their frames are at their own times from the first one, and a
// seek anywhere, back or on, gives the frame shown then.
TEST(VideoReader, FilesWhoseClockStartsLaterSeekFrameExactly) {
    QTemporaryDir dir;
    const QString numbered = numberedMovie(dir);
    ASSERT_FALSE(numbered.isEmpty());
    struct Case {
        const char* file;
        QStringList args;
    };
    // B-frames make the stored order differ from the shown order, and the low crf keeps the coding
    // loss small enough for the grey level to identify the frame.
    const QStringList h264{"-c:v", "libx264", "-preset", "superfast", "-bf", "2", "-g", "10", "-crf", "10"};
    const Case cases[] = {
        {"numbered.ts", h264 + QStringList{"-f", "mpegts"}},
        {"numbered.mkv", h264 + QStringList{"-output_ts_offset", "2"}},
        // a camcorder's: its pictures made whole one behind the decoder
        {"interlaced.ts", h264 + QStringList{"-flags", "+ildct+ilme", "-x264-params", "tff=1", "-field_order",
                                             "tt", "-f", "mpegts"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const QString path = dir.filePath(k.file);
        ASSERT_TRUE(test::runFfmpeg(QStringList{"-i", numbered} + k.args + QStringList{path}));
        auto reader = VideoReader::open(path);
        ASSERT_TRUE(reader);
        // Whatever the file's own clock says, even the two seconds added to the Matroska file, the
        // reader counts from the first frame.
        EXPECT_EQ(reader->stream().startTime, MediaTime::zero());
        for (const int frame : {0, 17, 3, 29, 12, 1, 25, 9}) {
            // For frame 17 this asks for 35/60 s, midway between its start at 34/60 and its end at
            // 36/60. Rounding the stored times to milliseconds therefore cannot move the request
            // to a neighbour.
            auto f = reader->frameAt(MediaTime(2 * frame + 1, 60)); // half a frame in
            ASSERT_TRUE(f);
            ASSERT_TRUE(f->has_value()) << frame;
            EXPECT_NEAR((*f)->time().seconds(), frame / 30.0, 0.001) << frame; // Matroska's milliseconds
            EXPECT_NEAR(greyOf(**f), frame * 8, 4) << frame;
        }
        // After the scattered seeks, a plain read from the start must still give all thirty
        // frames, none skipped or repeated.
        ASSERT_TRUE(reader->seek(MediaTime::zero()));
        for (int i = 0; i < 30; ++i) {
            auto f = reader->next();
            ASSERT_TRUE(f && f->has_value()) << i;
            EXPECT_NEAR((*f)->time().seconds(), i / 30.0, 0.001) << i;
        }
    }
}

TEST(VideoReader, ConvertsWithTheFramesOwnMatrix) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        VideoCodec codec;
        ColorTags colors;
        int depth;
    };
    for (const Case c : {Case{"sdr.mov", VideoCodec::h264, ColorTags::sdr(), 8},
                         Case{"hdr.mov", VideoCodec::hevc, ColorTags::hdrHlg(), 10}}) {
        const QString path = dir.filePath(c.name);
        VideoEncoderSettings v;
        v.codec = c.codec;
        v.width = 64;
        v.height = 64;
        v.bitRate = 2000000;
        v.bitDepth = c.depth;
        v.colors = c.colors;
        v.preset = QStringLiteral("ultrafast");
        auto w = MediaWriter::create({path, ContainerFormat::mov, false, v, std::nullopt});
        ASSERT_TRUE(w) << w.error().description().toStdString();
        QImage red(64, 64, QImage::Format_RGBA8888);
        // A strong colour is needed here: grey comes out the same under every YCbCr matrix, while
        // this red shifts visibly if the frame is converted with the wrong one.
        red.fill(QColor(220, 40, 30));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(w->writeVideo(red, MediaTime(i, 30)));
        ASSERT_TRUE(w->finish());
        auto reader = VideoReader::open(path);
        ASSERT_TRUE(reader);
        auto f = reader->next();
        ASSERT_TRUE(f && *f);
        EXPECT_EQ((*f)->bitDepth(), c.depth);
        EXPECT_EQ((*f)->colors().matrix, c.colors.matrix);
        const QColor got = QColor::fromRgba((*f)->toImage().pixel(32, 32));
        EXPECT_NEAR(got.red(), 220, 6) << c.name;
        EXPECT_NEAR(got.green(), 40, 6) << c.name;
        EXPECT_NEAR(got.blue(), 30, 6) << c.name;
        // The requested size is taken as it is, without keeping the proportions: a square picture
        // comes back 16 x 8.
        EXPECT_EQ((*f)->toImage(QSize(16, 8)).size(), QSize(16, 8));
    }
}

// A phone stores a portrait video on its side and shows it through the track's display
// matrix: the readers give every frame upright (and mirrored where the matrix mirrors), in the
// size it is shown at, whatever the pixel format.
TEST(VideoReader, GivesFramesUprightAsTheTrackShowsThem) {
    QTemporaryDir dir;
    struct Case {
        test::ShownTurn turn;
        const char* pixelFormat;
        int rotation;
        bool mirrored;
    };
    for (const Case& c :
         {Case{test::portraitTurn, "yuv420p", 90, false}, Case{test::halfTurn, "yuv420p", 180, false},
          Case{test::otherSideTurn, "yuv420p", 270, false}, Case{test::portraitTurn, "yuv422p", 90, false},
          Case{test::mirrorTurn, "yuv420p", 180, true}, Case{test::transposeTurn, "yuv420p10le", 90, true},
          Case{test::storedAsShown, "yuv420p", 0, false}}) {
        const QString name = QStringLiteral("%1-%2").arg(c.turn.name, c.pixelFormat);
        const QString path =
            test::turnedQuarters(dir.filePath(name + ".mov"), 64, 32, c.pixelFormat, c.turn.matrix);
        ASSERT_FALSE(path.isEmpty()) << name.toStdString();
        auto reader = VideoReader::open(path);
        ASSERT_TRUE(reader) << name.toStdString();
        const VideoStreamInfo& v = *reader->stream().video;
        EXPECT_EQ(v.rotationDegrees, c.rotation) << name.toStdString();
        EXPECT_EQ(v.mirrored, c.mirrored) << name.toStdString();
        // A quarter turn swaps the sides and a half turn keeps them: 90 % 180 and 270 % 180 are
        // both 90, giving 32 x 64, while 180 % 180 is 0, giving 64 x 32.
        const QSize upright = c.rotation % 180 ? QSize(32, 64) : QSize(64, 32);
        EXPECT_EQ(v.uprightSize(), upright) << name.toStdString();
        // The upright size is already known here, before a frame has been decoded.
        EXPECT_EQ(reader->pictureSize(), upright) << name.toStdString();
        auto f = reader->next();
        ASSERT_TRUE(f && *f) << name.toStdString();
        EXPECT_EQ(QSize((*f)->width(), (*f)->height()), upright) << name.toStdString();
        EXPECT_EQ(test::cornersOf((*f)->toImage()), c.turn.corners) << name.toStdString();
        // asked for them as stored, it gives the picture as it lies in the file
        reader->setUpright(false);
        // The switch is made on a reader that has already given an upright frame, so it must take
        // effect for the frames that follow.
        auto stored = reader->frameAt(MediaTime(2, 10));
        ASSERT_TRUE(stored && *stored) << name.toStdString();
        EXPECT_EQ(test::cornersOf((*stored)->toImage()), test::storedAsShown.corners) << name.toStdString();
    }
    // the decoder running ahead gives its pictures upright too
    const QString portrait = dir.filePath("portrait-yuv420p.mov");
    // This file was left by the first case of the loop. Its name is built there from the turn's
    // name and the pixel format, so changing either one breaks this open.
    auto decoder = BackgroundVideoDecoder::open(portrait);
    ASSERT_TRUE(decoder);
    auto picture = (*decoder)->take();
    ASSERT_TRUE(picture && *picture);
    EXPECT_EQ(test::cornersOf((*picture)->image), test::portraitTurn.corners);
}

TEST(VideoReader, APictureSizeFfmpegRefusesIsReportedAsUnsupported) {
    QTemporaryDir dir;
    for (const char* kind : {"gif", "avi"}) {
        SCOPED_TRACE(kind);
        const QString path = dir.filePath(QStringLiteral("huge.") + kind);
        ASSERT_TRUE(test::makeOversizedPicture(path, kind));
        auto reader = VideoReader::open(path);
        // The refusal has to come from open() itself, not from the first read, and its description
        // names the file so that a user can tell which one failed.
        ASSERT_FALSE(reader);
        EXPECT_EQ(reader.error().code, AvErrorCode::unsupported);
        EXPECT_EQ(reader.error().detail, "the picture size is not supported");
        EXPECT_TRUE(reader.error().description().contains(QStringLiteral("huge.") + kind));
    }
}

TEST(AudioReader, DecodesResamplesAndSeeks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    ASSERT_TRUE(test::makeLavfi(path, "aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*440*t):s=48000:d=2", {}));
    // A rate and a channel count of zero keep the file's own, here 48000 and 2; only the sample
    // format is asked for.
    auto reader = AudioReader::open(path, {0, 0, SampleFormat::s16});
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->outputFormat(), (AudioFormat{48000, 2, SampleFormat::s16}));
    std::int64_t frames = 0;
    int peakLeft = 0, peakRight = 0;
    for (;;) {
        auto c = reader->next();
        ASSERT_TRUE(c);
        if (!*c) break;
        // Samples are interleaved and frames counts one sample per channel, so frame i has its
        // left sample at 2 * i and its right one at 2 * i + 1.
        const auto* s = reinterpret_cast<const std::int16_t*>((*c)->data.constData());
        for (int i = 0; i < (*c)->frames; ++i) {
            peakLeft = std::max(peakLeft, std::abs(int(s[2 * i])));
            peakRight = std::max(peakRight, std::abs(int(s[2 * i + 1])));
        }
        frames += (*c)->frames;
    }
    EXPECT_EQ(frames, 96000);
    // Half of the 16-bit full scale of 32768 is 16384, and a quarter is 8192. Different levels on
    // the two sides reveal swapped channels.
    EXPECT_NEAR(peakLeft, 16384, 50);
    EXPECT_NEAR(peakRight, 8192, 50);

    ASSERT_TRUE(reader->seek(MediaTime(1, 1)));
    auto first = reader->next();
    ASSERT_TRUE(first && *first);
    EXPECT_EQ((*first)->time, MediaTime(1, 1));

    // Resampled to 44.1 kHz with the channels swapped and one silent channel added.
    auto mapped = AudioReader::open(path, {44100, 0, SampleFormat::f32}, {1, 0, -1});
    ASSERT_TRUE(mapped);
    // Each entry of the map names the input channel for that output, and -1 means silence. The
    // map's length sets the channel count, three here, although the file has two.
    EXPECT_EQ(mapped->outputFormat().channels, 3);
    std::int64_t out = 0;
    float peak0 = 0, peak2 = 0;
    for (;;) {
        auto c = mapped->next();
        ASSERT_TRUE(c);
        if (!*c) break;
        const auto* s = reinterpret_cast<const float*>((*c)->data.constData());
        for (int i = 0; i < (*c)->frames; ++i) {
            peak0 = std::max(peak0, std::fabs(s[3 * i]));
            peak2 = std::max(peak2, std::fabs(s[3 * i + 2]));
        }
        out += (*c)->frames;
    }
    // 96000 frames * 44100 / 48000 makes 88200; the margin allows for the resampler's edges.
    EXPECT_NEAR(double(out), 88200.0, 64);
    // Output 0 now carries the file's right channel, hence the quieter peak of 0.25.
    EXPECT_NEAR(peak0, 0.25f, 0.02f);
    EXPECT_EQ(peak2, 0.0f);
}

// The sound of a transport stream, whose clock starts anywhere, and of an MP3 file, whose
// times start after its encoder's delay, is on the file's clock: a burst 1 s into the sound
// is 1 s in (the transport stream's unmarked AAC delay of 1024 frames after it), from the
// start and after seeks back and on.
TEST(AudioReader, SoundOfFilesWhoseClockStartsLaterIsAtItsTime) {
    QTemporaryDir dir;
    const QString burst = "aevalsrc='0.5*sin(2*PI*1000*t)*between(t,1,1.1)':s=48000:d=2";
    struct Case {
        const char* file;
        QStringList args;
        double at;
    };
    const Case cases[] = {
        {"burst.ts", {"-c:a", "aac", "-f", "mpegts"}, 1.0 + 1024 / 48000.0},
        {"burst.mp3", {"-c:a", "libmp3lame"}, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        const QString path = dir.filePath(k.file);
        ASSERT_TRUE(test::makeLavfi(path, burst, k.args));
        auto reader = AudioReader::open(path, {48000, 1, SampleFormat::f32});
        ASSERT_TRUE(reader);
        // The second seek jumps to just before the burst; the third goes back after the reader has
        // passed it.
        for (const double from : {0.0, 0.9, 0.2}) {
            ASSERT_TRUE(reader->seek(MediaTime::fromSeconds(from, 48000)));
            // Stays at -1 if the sound ends before a burst is heard, which then fails the
            // comparison below.
            double heard = -1;
            while (heard < 0) {
                auto c = reader->next();
                ASSERT_TRUE(c);
                if (!*c) break;
                const auto* v = reinterpret_cast<const float*>((*c)->data.constData());
                // At 1000 Hz and 48000 samples per second, the sine passes 0.2 about four samples
                // into the burst, under 0.1 ms, well within the 1 ms allowed.
                for (int i = 0; i < (*c)->frames && heard < 0; ++i)
                    if (std::abs(v[i]) > 0.2f) heard = ((*c)->time + MediaTime(i, 48000)).seconds();
            }
            EXPECT_NEAR(heard, k.at, 0.001) << "from " << from;
        }
    }
}

TEST(AudioReader, FileWithoutAudioIsAnError) {
    QTemporaryDir dir;
    const QString path = dir.filePath("video.mp4");
    ASSERT_TRUE(test::makeLavfi(path, "testsrc=size=32x32:rate=5:duration=1", {"-c:v", "libx264"}));
    auto reader = AudioReader::open(path, {});
    ASSERT_FALSE(reader);
    // The code sets a readable file that has no sound apart from other failures to open.
    EXPECT_EQ(reader.error().code, AvErrorCode::noStream);
}

TEST(AudioResampler, ConvertsRateAndChannels) {
    auto r = AudioResampler::create({48000, 2, SampleFormat::s16}, {24000, 1, SampleFormat::f32});
    ASSERT_TRUE(r);
    std::vector<std::int16_t> in(4800 * 2, 16384);
    auto out = r->convert(in.data(), 4800);
    ASSERT_TRUE(out);
    // The resampler holds back its last samples until it is flushed, so both parts are needed for
    // the full length.
    auto rest = r->flush();
    ASSERT_TRUE(rest);
    // Sizes are in bytes and a mono float frame takes 4. Halving the rate turns 4800 frames into
    // about 2400.
    const qsizetype frames = (out->size() + rest->size()) / 4;
    EXPECT_NEAR(double(frames), 2400.0, 16);
}

TEST(FilterGraph, CollectsFilterMetadata) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    ASSERT_TRUE(test::makeLavfi(path, "aevalsrc=0.5*sin(2*PI*440*t):s=48000:d=1", {}));
    auto stats = runAudioAnalysis(path, "astats=metadata=1:reset=1");
    ASSERT_TRUE(stats) << stats.error().description().toStdString();
    ASSERT_FALSE(stats->empty());
    const QString peak = stats->back().values.value("lavfi.astats.Overall.Peak_level");
    ASSERT_FALSE(peak.isEmpty());
    // A peak of half the full scale is 20 * log10(0.5), about -6.02 dB.
    EXPECT_NEAR(peak.toDouble(), 20 * std::log10(0.5), 0.1);
    EXPECT_FALSE(runAudioAnalysis(path, "no_such_filter"));
}

TEST(BackgroundVideoDecoder, DecodesAheadAndSeeks) {
    QTemporaryDir dir;
    const QString path = numberedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    auto decoder = BackgroundVideoDecoder::open(path, {3, true, QSize(16, 16)});
    ASSERT_TRUE(decoder);
    for (int i = 0; i < 5; ++i) {
        auto p = (*decoder)->take();
        ASSERT_TRUE(p && *p);
        EXPECT_EQ((*p)->time(), MediaTime(i, 30));
        EXPECT_EQ((*p)->image.size(), QSize(16, 16));
    }
    (*decoder)->seek(MediaTime(17, 30));
    // Pictures after the fifth may already have been decoded ahead; the seek must discard them, so
    // the next one taken is 17.
    int expected = 17;
    for (;;) {
        auto p = (*decoder)->take();
        ASSERT_TRUE(p);
        if (!*p) break;
        EXPECT_EQ((*p)->time(), MediaTime(expected, 30));
        EXPECT_NEAR(qRed((*p)->image.pixel(8, 8)), expected * 8, 3);
        ++expected;
    }
    // The last picture taken is 29, and the count moves one past it.
    EXPECT_EQ(expected, 30);
    // Stopping while the queue is full joins the decode thread.
    (*decoder)->seek(MediaTime::zero());
    // Nothing is taken after the seek, so a decode thread waiting for room has to be woken here,
    // or the test would hang.
    decoder->reset();
}

TEST(MediaWriter, ReencodesDecodedFramesDirectly) {
    QTemporaryDir dir;
    const QString path = numberedMovie(dir);
    ASSERT_FALSE(path.isEmpty());
    auto reader = VideoReader::open(path);
    ASSERT_TRUE(reader);
    VideoEncoderSettings v;
    v.codec = VideoCodec::hevc;
    v.width = 33; // odd: written 32 wide, the last column cropped
    v.height = 32;
    v.bitRate = 400000;
    v.preset = QStringLiteral("ultrafast");
    const QString out = dir.filePath("copy.mp4");
    auto w = MediaWriter::create({out, ContainerFormat::mp4, false, v, std::nullopt});
    ASSERT_TRUE(w);
    // The writer reports the size it really writes, so callers need not repeat the cropping.
    EXPECT_EQ(w->videoSize(), QSize(32, 32));
    for (;;) {
        auto f = reader->next();
        ASSERT_TRUE(f);
        if (!*f) break;
        // The decoded frame goes to the encoder without passing through a QImage, and keeps its
        // own time.
        ASSERT_TRUE(w->writeVideo(**f, (*f)->time()));
    }
    ASSERT_TRUE(w->finish());
    auto copy = VideoReader::open(out);
    ASSERT_TRUE(copy);
    auto f = copy->frameAt(MediaTime(12, 30));
    ASSERT_TRUE(f && *f);
    EXPECT_NEAR(greyOf(**f), 12 * 8, 4);
    const QJsonObject probe = test::probeStream(test::ffprobe(out), "video");
    // Counts what is in the file, so frames the encoder still held when finish() was called must
    // be there too.
    EXPECT_EQ(probe.value("nb_read_packets").toString(), "30");
    EXPECT_EQ(probe.value("profile").toString(), "Main"); // 8-bit HEVC
    EXPECT_EQ(probe.value("width").toInt(), 32);
}

// With B-frames and an edit list (ffmpeg's own H.264 in MP4), a seek lands on the very
// picture that sequential decoding gives at that time.
TEST(VideoReader, SeekMatchesSequentialDecodingWithBFrames) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bframes.mp4");
    ASSERT_TRUE(test::makeLavfi(path, "testsrc=size=64x48:rate=25:duration=2",
                                {"-c:v", "libx264", "-g", "10", "-bf", "3"}));
    auto reader = VideoReader::open(path);
    ASSERT_TRUE(reader);
    std::vector<std::pair<MediaTime, QImage>> frames;
    for (;;) {
        auto f = reader->next();
        ASSERT_TRUE(f);
        if (!*f) break;
        frames.emplace_back((*f)->time(), (*f)->toImage());
    }
    ASSERT_EQ(frames.size(), 50u);
    // The order jumps both ways and includes 11 then 10, a step back by a single frame.
    for (int i : {37, 3, 49, 11, 10, 0, 24}) {
        auto f = reader->frameAt(frames[i].first);
        ASSERT_TRUE(f && *f);
        EXPECT_EQ((*f)->time(), frames[i].first) << i;
        // The images must match exactly, since decoding gives the same pixels wherever it was
        // entered.
        EXPECT_EQ((*f)->toImage(), frames[i].second) << i;
    }
}
