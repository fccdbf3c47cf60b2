// The capture writer places each captured sound buffer at its own time: silence where
// buffers were lost, an overlap cut from the later buffer, the wobble of capture times left
// seamless. Every sample of the fed sound holds its own capture position ((frame + 1) ÷ 100000),
// so each sample of the file tells where it was captured.
//
// Pictures that waited too long give way to newer ones. Against real encoders, a backlog makes
// it change to the faster encoder configuration before it drops anything, and a writer far
// behind goes on with the newest pictures.

#include "platform/av/CaptureWriter.h"
#include "platform/av/AudioPlacement.h"
#include "platform/av/AudioReader.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/VideoReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <vector>

using namespace zavoro;
using namespace zavoro::platform::av;

namespace {

constexpr int rate = 48000;
constexpr int chunkFrames = 480; // 10 ms, as the sound server hands them over

struct Chunk {
    std::int64_t capturedAt; // frame at which its sound was captured
    std::int64_t stampedAt;  // the time it is handed over with, in frames
};

// Writes the chunks as a float linear-PCM track and reads the track back.
// A small picture encoded as the screen recorder sets its encoder up.
VideoEncoderSettings recorderVideo(VideoCodec codec, int depth) {
    VideoEncoderSettings v;
    v.codec = codec;
    v.bitDepth = depth;
    v.width = 640;
    v.height = 360;
    v.bitRate = 2000000;
    v.keyFrameInterval = 60;
    v.preset = QStringLiteral("veryfast");
    v.tune = QStringLiteral("zerolatency");
    return v;
}

// How many pictures decode from the file; -1 when it does not open.
int decodedPictures(const QString& path) {
    auto reader = VideoReader::open(path);
    if (!reader) return -1;
    int decoded = 0;
    while (auto f = reader->next()) {
        if (!*f) break;
        ++decoded;
    }
    return decoded;
}

std::vector<float> writeAndRead(const QString& path, const std::vector<Chunk>& chunks) {
    AudioEncoderSettings audio;
    audio.codec = AudioCodec::pcmF32;
    audio.channels = 1;
    audio.sampleRate = rate;
    WriterSettings settings{path, ContainerFormat::caf, false, std::nullopt, audio};
    auto writer = CaptureWriter::start(settings);
    EXPECT_TRUE(writer);
    if (!writer) return {};
    for (const Chunk& c : chunks) {
        QByteArray pcm(chunkFrames * qsizetype(sizeof(float)), Qt::Uninitialized);
        auto* s = reinterpret_cast<float*>(pcm.data());
        for (int i = 0; i < chunkFrames; ++i)
            s[i] = float(double(c.capturedAt + i + 1) / 100000.0);
        EXPECT_TRUE((*writer)->pushAudio(pcm, {rate, 1, SampleFormat::f32}, MediaTime(c.stampedAt, rate)));
    }
    EXPECT_TRUE((*writer)->finish());
    std::vector<float> out;
    auto reader = AudioReader::open(path, {rate, 1, SampleFormat::f32});
    EXPECT_TRUE(reader);
    if (!reader) return out;
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* s = reinterpret_cast<const float*>((*chunk)->data.constData());
        out.insert(out.end(), s, s + (*chunk)->frames);
    }
    return out;
}

// The capture position of the file's sample (−1: silence).
std::int64_t capturedFrame(float sample) {
    return std::llround(double(sample) * 100000.0) - 1;
}

} // namespace

TEST(CaptureWriter, EachSoundBufferLandsAtItsOwnTime) {
    QTemporaryDir dir;
    // Ten buffers; the fifth (frames 1920 to 2400) was lost before it reached the writer.
    std::vector<Chunk> lost;
    for (int k = 1; k < 10; ++k)
        if (k != 4) lost.push_back({k * chunkFrames, k * chunkFrames});
    lost.insert(lost.begin(), Chunk{0, 0});
    const std::vector<float> a = writeAndRead(dir.filePath("lost.caf"), lost);
    ASSERT_EQ(a.size(), 10u * chunkFrames) << "the track keeps its length";
    for (std::int64_t f = 0; f < std::int64_t(a.size()); ++f) {
        const std::int64_t expected = f >= 1920 && f < 2400 ? -1 : f;
        ASSERT_EQ(capturedFrame(a[f]), expected) << "frame " << f;
    }

    // The sixth buffer comes 5 ms early (the capture clock stepped back): its first 5 ms,
    // already covered, are cut, and it and the rest stay where they were captured.
    std::vector<Chunk> overlap;
    for (int k = 0; k < 10; ++k) {
        const std::int64_t at = k < 5 ? k * chunkFrames : k * chunkFrames - 240;
        overlap.push_back({at, at});
    }
    const std::vector<float> b = writeAndRead(dir.filePath("overlap.caf"), overlap);
    ASSERT_EQ(b.size(), 10u * chunkFrames - 240);
    for (std::int64_t f = 0; f < std::int64_t(b.size()); ++f)
        ASSERT_EQ(capturedFrame(b[f]), f) << "frame " << f << " never runs early";

    // Stamps that wobble by 2 ms around a steady capture follow on without a seam.
    std::vector<Chunk> wobble;
    for (int k = 0; k < 10; ++k)
        wobble.push_back({k * chunkFrames, k * chunkFrames + (k == 0 ? 0 : k % 2 ? 96 : -96)});
    const std::vector<float> c = writeAndRead(dir.filePath("wobble.caf"), wobble);
    ASSERT_EQ(c.size(), 10u * chunkFrames);
    for (std::int64_t f = 0; f < std::int64_t(c.size()); ++f)
        ASSERT_EQ(capturedFrame(c[f]), f) << "frame " << f;
}

TEST(AudioPlacement, LongRecordingsPlaceWithoutOverflow) {
    // Ten hours in, a buffer after a 100 ms loss still gets exactly 100 ms of silence.
    AudioPlacement placement;
    const std::int64_t tenHours = std::int64_t(10) * 3600 * 1000000; // microseconds
    EXPECT_EQ(placement.place(MediaTime(tenHours, 1000000), 480, rate).silenceFrames, 0);
    const auto step = placement.place(MediaTime(tenHours + 110000, 1000000), 480, rate);
    EXPECT_EQ(step.silenceFrames, 4800);
    EXPECT_EQ(step.skipFrames, 0);
    EXPECT_EQ(placement.endNs(), (tenHours + 120000) * 1000);
}

TEST(CaptureWriter, PicturesThatWaitedTooLongGiveWayToNewerOnes) {
    // Pictures queued at the given milliseconds before now, oldest first, with a limit of 200 ms.
    struct Case {
        const char* what;
        std::vector<int> waited;
        bool fastest;
        int givingWay;
    };
    const Case cases[] = {
        {"none waited the limit", {190, 150, 100}, false, 0},
        {"those over the limit, oldest first", {260, 230, 200, 170, 140}, false, 3},
        {"the newest stays, however long it waited", {400, 300}, false, 1},
        {"a single picture stays", {900}, false, 0},
        {"at the fastest level, all but the newest once the oldest waited the limit", {210, 180, 0}, true, 2},
        {"at the fastest level, a key frame's wait costs no picture", {150, 120, 90, 60, 30}, true, 0},
        {"at the fastest level, a single picture stays", {900}, true, 0},
    };
    const auto now = std::chrono::steady_clock::now();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<std::chrono::steady_clock::time_point> queuedAt;
        for (int ms : c.waited)
            queuedAt.push_back(now - std::chrono::milliseconds(ms));
        EXPECT_EQ(picturesGivingWay(queuedAt, now, 200, c.fastest), c.givingWay);
    }
    EXPECT_EQ(picturesGivingWay({now - std::chrono::seconds(5), now}, now, 0, false), 0) << "no limit";
}

TEST(CaptureWriter, AFullQueueGivesUpEverySecondPictureRatherThanARunOfThem) {
    // A picture a tick into a queue of ten; the encoder takes one every half tick but stops for
    // a while (at its start or a busy moment). The pictures given up are spread over the time the
    // queue waited, so the file's longest step grows with the stall's length over the queue's
    // (giving up the oldest left one step as long as the stall less the queue).
    struct Case {
        const char* what;
        double stallFrom, stallTicks;
        double longestStep;
    };
    const Case cases[] = {
        {"a stall as long as the queue costs nothing", 20, 10, 1},
        {"one and a half queues: every second picture for a while", 20, 15, 2},
        {"two queues", 20, 20, 2},
        {"three queues", 20, 30, 4},
        {"at the start: the first picture stays", 0, 15, 2},
    };
    constexpr int ticks = 80, queueLength = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::deque<double> queue;
        std::optional<double> taken;
        std::vector<double> file;
        double nextTake = 0.5;
        for (int t = 0; t < ticks; ++t) {
            for (; nextTake <= t; nextTake += 0.5) {
                if (nextTake >= c.stallFrom && nextTake < c.stallFrom + c.stallTicks) continue;
                if (queue.empty()) continue;
                taken = queue.front();
                queue.pop_front();
                file.push_back(*taken);
            }
            if (int(queue.size()) >= queueLength)
                queue.erase(queue.begin() + std::ptrdiff_t(pictureGivingWayToANewOne(queue, taken, t)));
            queue.push_back(t);
        }
        file.insert(file.end(), queue.begin(), queue.end());
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(file.front(), 0);
        EXPECT_EQ(file.back(), ticks - 1) << "the newest picture is written";
        double longest = 0;
        for (std::size_t i = 1; i < file.size(); ++i)
            longest = std::max(longest, file[i] - file[i - 1]);
        EXPECT_EQ(longest, c.longestStep);
    }
    EXPECT_EQ(pictureGivingWayToANewOne({3}, 2, 4), 0u) << "a single waiting picture";
    EXPECT_EQ(pictureGivingWayToANewOne({0, 1, 2, 3}, std::nullopt, 4), 1u)
        << "nothing taken yet: the first stays";
    EXPECT_EQ(pictureGivingWayToANewOne({0, 4, 5, 9}, -4, 13), 1u)
        << "the shortest step left, the oldest of equals";
}

TEST(EncoderLevelRule, ALevelBackThatDoesNotHoldWaitsLongerForTheNextOne) {
    // Pictures every 33 ms on an encoder of three levels, a queue of ten: a level back takes
    // 28 calm pictures in a row; a backlog of four moves to the faster level.
    using namespace std::chrono_literals;
    constexpr int queue = 10, calm = 2 * queue + 8;
    auto now = std::chrono::steady_clock::time_point() + 1h;
    EncoderLevelRule rule(queue, 1, now);
    int level = 1;
    // Calm pictures until the rule asks for a level back; how many it took.
    const auto calmUntilBack = [&] {
        for (int n = 1; n <= 20 * calm; ++n) {
            now += 33ms;
            const int wanted = rule.next(level, 3, 0, false, 20ms, now);
            if (wanted < level) {
                level = wanted;
                return n;
            }
        }
        return -1;
    };
    const auto backlog = [&] {
        now += 33ms;
        level = rule.next(level, 3, 4, false, 20ms, now);
    };
    EXPECT_EQ(calmUntilBack(), calm);
    EXPECT_EQ(level, 0);
    backlog();
    ASSERT_EQ(level, 1) << "a backlog right after the level back";
    EXPECT_EQ(calmUntilBack(), 2 * calm);
    backlog();
    EXPECT_EQ(calmUntilBack(), 4 * calm);
    backlog();
    EXPECT_EQ(calmUntilBack(), 8 * calm);
    backlog();
    EXPECT_EQ(calmUntilBack(), 8 * calm) << "eight times at most";
    // A level back that held for longer than five seconds starts over.
    now += 6s;
    backlog();
    EXPECT_EQ(calmUntilBack(), calm);
    // A slow picture with others waiting goes to the leanest level; back from there to the
    // faster one counts the same way.
    now += 6s;
    level = rule.next(level, 3, 2, false, 400ms, now);
    ASSERT_EQ(level, 2);
    EXPECT_EQ(calmUntilBack(), calm);
    EXPECT_EQ(level, 1);
    now += 33ms;
    level = rule.next(level, 3, 2, false, 400ms, now);
    ASSERT_EQ(level, 2);
    EXPECT_EQ(calmUntilBack(), 2 * calm);
}

TEST(EncoderLevelRule, TheLeanestLevelLeftForThePaceThatDoesNotHoldWaitsLongerToBeLeftAgain) {
    // Pictures every 33 ms, a queue of ten, always four waiting: at the leanest level (2) the
    // rule asks for the faster one's frame threads once no picture took 100 ms for a while; a
    // picture there that takes 400 ms sends it back to the leanest one.
    using namespace std::chrono_literals;
    constexpr int queue = 10;
    auto now = std::chrono::steady_clock::time_point() + 1h;
    EncoderLevelRule rule(queue, 2, now);
    int level = 2;
    // How long the backlog lasts at the leanest level before the rule leaves it, in seconds.
    const auto secondsUntilFaster = [&] {
        const auto from = now;
        for (int n = 0; n < 1000; ++n) {
            now += 33ms;
            level = rule.next(level, 3, 4, false, 20ms, now);
            if (level == 1) return int(std::chrono::round<std::chrono::seconds>(now - from).count());
        }
        return -1;
    };
    const auto slowPictureAfter = [&](std::chrono::milliseconds held) {
        now += held;
        level = rule.next(level, 3, 4, false, 400ms, now);
    };
    EXPECT_EQ(secondsUntilFaster(), 1);
    for (int expected : {2, 4, 8, 8}) {
        slowPictureAfter(800ms);
        ASSERT_EQ(level, 2);
        EXPECT_EQ(secondsUntilFaster(), expected) << "after a try that lasted 0.8 s";
    }
    // A try that held for longer than five seconds starts over.
    slowPictureAfter(6s);
    ASSERT_EQ(level, 2);
    EXPECT_EQ(secondsUntilFaster(), 1);
}

TEST(CaptureWriter, ABacklogChangesToTheFasterEncoderBeforeAnyPictureIsDropped) {
    QTemporaryDir dir;
    struct Case {
        VideoCodec codec;
        int depth;
        int frameThreads; // a faster HEVC that holds pictures in its frame threads
    };
    for (const Case c : {Case{VideoCodec::h264, 8, 0}, Case{VideoCodec::hevc, 10, 3}}) {
        SCOPED_TRACE(c.depth);
        const QString path = dir.filePath(QStringLiteral("backlog_%1.mov").arg(c.depth));
        VideoEncoderSettings v = recorderVideo(c.codec, c.depth);
        v.fasterFrameThreads = c.frameThreads;
        v.fasterFallback = true;
        WriterSettings s{path, ContainerFormat::mov, true, v, std::nullopt};
        s.maxFragmentMs = 500;
        CaptureWriterLimits limits;
        // Twelve pictures at once: the queue holds them all, and the encoder finds them waiting
        // (the first ones go through the configured encoder until its first picture is out).
        constexpr int n = 12;
        limits.videoFrames = n;
        auto writer = CaptureWriter::start(s, limits);
        ASSERT_TRUE(writer) << writer.error().description().toStdString();
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE((*writer)->pushVideo(test::numberedFrame(640, 360, i), MediaTime(i, 30)))
                << "picture " << i;
        ASSERT_TRUE((*writer)->finish());
        EXPECT_EQ((*writer)->droppedVideoFrames(), 0);
        EXPECT_EQ((*writer)->writtenVideoFrames(), n);
        EXPECT_GE((*writer)->fasterVideoFrames(), 4)
            << "the backlog is encoded with the faster configuration";
        const std::vector<test::ProbedFrame> frames = test::probeFrames(path);
        ASSERT_EQ(frames.size(), std::size_t(n));
        int keys = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            keys += frames[i].key;
            EXPECT_NEAR(frames[i].time, double(i) / 30, 1e-4) << "picture " << i;
        }
        // The first picture and the change (one when the backlog was there from the first picture).
        EXPECT_EQ(keys, 2);
        EXPECT_EQ(decodedPictures(path), n);
    }
}

TEST(CaptureWriter, AWriterFarBehindGoesOnWithTheNewestPictures) {
    // Pictures come far faster than the encoder takes them (all at once into a queue of four):
    // the queue gives up pictures spread over the backlog, so the newest is written, each at its
    // own time, no run of the newest pictures alone, and every picture given up is counted.
    QTemporaryDir dir;
    for (const VideoCodec codec : {VideoCodec::h264, VideoCodec::hevc}) {
        SCOPED_TRACE(codec == VideoCodec::hevc ? "HEVC" : "H.264");
        const QString path = dir.filePath(codec == VideoCodec::hevc ? "newest_hevc.mov" : "newest_h264.mov");
        VideoEncoderSettings v = recorderVideo(codec, codec == VideoCodec::hevc ? 10 : 8);
        WriterSettings s{path, ContainerFormat::mov, true, v, std::nullopt};
        s.maxFragmentMs = 500;
        CaptureWriterLimits limits;
        limits.videoFrames = 4;
        limits.keepNewestVideo = true;
        auto writer = CaptureWriter::start(s, limits);
        ASSERT_TRUE(writer) << writer.error().description().toStdString();
        constexpr int n = 48;
        std::vector<QImage> pictures;
        for (int i = 0; i < n; ++i)
            pictures.push_back(test::numberedFrame(640, 360, i));
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE((*writer)->pushVideo(pictures[std::size_t(i)], MediaTime(i, 30))) << "picture " << i;
        ASSERT_TRUE((*writer)->finish());
        const std::int64_t dropped = (*writer)->droppedVideoFrames();
        EXPECT_GT(dropped, 0) << "the encoder did not fall behind";
        EXPECT_EQ((*writer)->writtenVideoFrames() + dropped, n);
        const std::vector<test::ProbedFrame> frames = test::probeFrames(path);
        ASSERT_EQ(std::int64_t(frames.size()), n - dropped);
        ASSERT_FALSE(frames.empty());
        // The file keeps times to the millisecond.
        EXPECT_NEAR(frames.back().time, double(n - 1) / 30, 1e-3) << "the newest picture is written";
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const double index = frames[i].time * 30;
            EXPECT_NEAR(index, std::round(index), 0.05) << "a picture keeps its own time";
            if (i > 0) {
                EXPECT_GT(frames[i].time, frames[i - 1].time);
            }
        }
        // Giving up the oldest each time would leave only the newest four.
        EXPECT_NEAR(frames.front().time, 0, 1e-3) << "the first picture starts the file";
        double longest = 0;
        for (std::size_t i = 1; i < frames.size(); ++i)
            longest = std::max(longest, frames[i].time - frames[i - 1].time);
        EXPECT_LT(longest * 30, n / 2.0) << "the pictures given up are spread over the backlog";
        EXPECT_EQ(decodedPictures(path), int(frames.size()));
    }
}
