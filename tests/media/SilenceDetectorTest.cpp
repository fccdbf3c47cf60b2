/*
 * Runs silence detection on audio files made on the spot, with loud and quiet stretches at known
 * times, and compares the ranges it returns in seconds. detectSilenceNow takes a path, a threshold
 * in dB, the shortest silence to keep and a padding taken off both ends of a range; it answers
 * with ranges or an error. The cases go from plain pauses and levels at the threshold to files
 * that are silent, have no audio, are missing, damaged or cut short. Shrinking by the padding and
 * the background call are checked separately.
 */
#include "media/SilenceDetectorActor.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/MediaWriter.h"
#include "support/TempDir.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;
using platform::av::MediaTime;

namespace {

// Loud 440 Hz, quiet from 1 to 2 s, from 3 to 3.45 s, from 4 to 4.5 s and from 5 s to the end (6 s).
const char* kPauses = "aevalsrc=if(between(t\\,1\\,2)+between(t\\,3\\,3.45)+between(t\\,4\\,4.5)+gte(t\\,5)"
                      "\\,0\\,0.5*sin(2*PI*440*t))"
                      ":s=%1:d=6";

// Fills the sample rate into kPauses and writes the sound as 16-bit PCM; an empty path means the
// file could not be made.
QString tone(const QTemporaryDir& dir, const QString& name, int rate, int channels) {
    const QString path = dir.filePath(name);
    const QString src = QString::fromLatin1(kPauses).arg(rate);
    return test::makeLavfi(path, src, {"-ac", QString::number(channels), "-c:a", "pcm_s16le"}) ? path
                                                                                               : QString();
}

// Needs a result that holds ranges; expectRanges asserts that before it calls this.
std::vector<std::pair<double, double>> seconds(const zavoro::media::SilenceResult& r) {
    std::vector<std::pair<double, double>> out;
    for (const auto& range : r.value())
        out.emplace_back(range.start.seconds(), range.end().seconds());
    return out;
}

// A failed ASSERT in here leaves only this helper, and the calling test goes on. The counts are
// compared first because the loop indexes got by the size of want.
void expectRanges(const zavoro::media::SilenceResult& r, const std::vector<std::pair<double, double>>& want,
                  const char* what) {
    ASSERT_TRUE(r) << what << " " << r.error().message.toStdString();
    const auto got = seconds(r);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        // 2 ms is 96 samples at 48000 Hz and about 88 at 44100 Hz.
        EXPECT_NEAR(got[i].first, want[i].first, 0.002) << what << " range " << i;
        EXPECT_NEAR(got[i].second, want[i].second, 0.002) << what << " range " << i;
    }
}

} // namespace

TEST(SilenceDetector, FindsPausesAtAnyRateAndChannelCount) {
    QTemporaryDir dir;
    // 0.45 s is too short; 0.5 s is kept; the last silence runs to the end of the file.
    const std::vector<std::pair<double, double>> want{{1.1, 1.9}, {4.1, 4.4}, {5.1, 5.9}};
    for (auto [name, rate, channels] : {std::tuple{"m48.wav", 48000, 1}, std::tuple{"s48.wav", 48000, 2},
                                        std::tuple{"s44.wav", 44100, 2}}) {
        const QString path = tone(dir, name, rate, channels);
        ASSERT_FALSE(path.isEmpty());
        // The minimum length applies before the padding is taken off: the pause from 4 to 4.5 s
        // passes as 0.5 s and comes back as 4.1 to 4.4, only 0.3 s long.
        expectRanges(zavoro::media::SilenceDetectorActor::detectSilenceNow(path, -40.0f, 0.5, 0.1), want,
                     name);
    }
}

// -40 dB is 10^(-40/20) = 0.01 of full scale, and 0.01 × 32768 = 327.68 lies between the samples
// 327 and 328. The other two values are the extremes: -32768 has no positive counterpart in 16
// bits, and 0 has no finite level in dB.
TEST(SilenceDetector, PeakLevelsAtTheThreshold) {
    QTemporaryDir dir;
    const QString path = dir.filePath("levels.mov");
    auto w = platform::av::MediaWriter::create(
        {path, platform::av::ContainerFormat::mov, false, std::nullopt,
         platform::av::AudioEncoderSettings{platform::av::AudioCodec::pcmS16, 48000, 1, 0}});
    ASSERT_TRUE(w);
    // One second each: 328 (just loud at -40 dB), 327 (just quiet), -32768 (0 dB), 0 (digital silence).
    for (int value : {328, 327, -32768, 0}) {
        std::vector<std::int16_t> s(48000, static_cast<std::int16_t>(value));
        // Only the first block states a time; the expected ranges need the later blocks to follow
        // it end to end.
        ASSERT_TRUE(w->writeAudio(s.data(), 48000, {48000, 1, platform::av::SampleFormat::s16},
                                  value == 328 ? MediaTime::zero() : MediaTime()));
    }
    ASSERT_TRUE(w->finish());
    expectRanges(zavoro::media::SilenceDetectorActor::detectSilenceNow(path, -40.0f, 0.5, 0.0),
                 {{1.0, 2.0}, {3.0, 4.0}}, "levels");
}

// Keeps three outcomes apart: a wholly silent file gives one range, padded at the file's own ends
// too (0 to 3 s becomes 0.1 to 2.9); a file without audio succeeds with no ranges; a missing file
// is an error that names it.
TEST(SilenceDetector, SilentFileNoAudioAndErrors) {
    QTemporaryDir dir;
    const QString quiet = dir.filePath("quiet.wav");
    ASSERT_TRUE(test::makeLavfi(quiet, "anullsrc=r=48000:cl=mono:d=3", {"-c:a", "pcm_s16le"}));
    expectRanges(zavoro::media::SilenceDetectorActor::detectSilenceNow(quiet, -40.0f, 0.5, 0.1), {{0.1, 2.9}},
                 "quiet");

    const QString video = dir.filePath("video.mp4");
    ASSERT_TRUE(test::makeLavfi(video, "testsrc=size=32x32:rate=5:duration=1", {"-c:v", "libx264"}));
    auto none = zavoro::media::SilenceDetectorActor::detectSilenceNow(video, -40.0f, 0.5, 0.1);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());

    auto missing =
        zavoro::media::SilenceDetectorActor::detectSilenceNow(dir.filePath("missing.m4a"), -40.0f, 0.5, 0.1);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().message.contains("missing.m4a"));
}

// Damaged audio must fail the detection, not read as silence to be cut.
TEST(SilenceDetector, DecodeErrorFailsTheDetection) {
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.m4a");
    // faststart puts the index at the front, so overwriting the third quarter of the file hits the
    // sound and not the index.
    ASSERT_TRUE(test::makeLavfi(path, "sine=frequency=440:sample_rate=48000:duration=4",
                                {"-c:a", "aac", "-movflags", "+faststart"}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    f.seek(size / 2);
    QByteArray junk(size / 4, '\0');
    // A fixed formula (13, 151, ...) makes the damage the same in every run.
    for (qsizetype i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919 + 13) % 251);
    f.write(junk);
    f.close();
    auto r = zavoro::media::SilenceDetectorActor::detectSilenceNow(path, -40.0f, 0.5, 0.1);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().domain, "SilenceDetector");

    // PCM cut off in a pause (its index intact): the reading just stops, and the rest of
    // the file, loud from 4 s on, must not become one silence to the end.
    const QString cut = dir.filePath("cut.mov");
    ASSERT_TRUE(test::makeLavfi(cut, "aevalsrc=if(between(t\\,3\\,4)\\,0\\,0.5*sin(2*PI*440*t)):s=48000:d=8",
                                {"-c:a", "pcm_s16le", "-movflags", "+faststart"}));
    // A WAV cut at half its stated length, between two samples: FFmpeg measures it by what is
    // left and reads it to the end without an error; only its header still tells the length.
    const QString wav = dir.filePath("cut.wav");
    ASSERT_TRUE(test::makeLavfi(wav, "aevalsrc=if(between(t\\,3\\,4)\\,0\\,0.5*sin(2*PI*440*t)):s=48000:d=8",
                                {"-c:a", "pcm_s16le"}));
    QFile w(wav);
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    const QByteArray header = w.read(4096);
    w.close();
    const qsizetype data = header.indexOf("data");
    ASSERT_GT(data, 0);
    // The chunk's size follows the four letters "data", lowest byte first. 8 s of mono 16-bit
    // sound is 768000 bytes, stored as 00 B8 0B 00; without the cast to uint8, a signed char B8
    // would spread its sign over the higher bytes.
    const auto byteAt = [&](qsizetype i) {
        return std::uint32_t(std::uint8_t(header[data + 4 + i])) << (8 * i);
    };
    const std::uint32_t dataSize = byteAt(0) | byteAt(1) | byteAt(2) | byteAt(3);
    const qint64 wavCut = data + 8 + dataSize / 2;          // 4 s of 8, ending in the pause
    const qint64 movCut = QFileInfo(cut).size() * 45 / 100; // about 3.6 s of samples left
    for (const auto& [path, size] : {std::pair{cut, movCut}, std::pair{wav, wavCut}}) {
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFile::resize(path, size));
        // Both cuts fall between 3 and 4 s, so a silence is still open when the samples run out.
        auto shortened = zavoro::media::SilenceDetectorActor::detectSilenceNow(path, -40.0f, 0.5, 0.1);
        ASSERT_FALSE(shortened);
        EXPECT_EQ(shortened.error().domain, "SilenceDetector");
        EXPECT_TRUE(shortened.error().message.contains(QFileInfo(path).fileName() + "\u201D ends at"))
            << shortened.error().message.toStdString();
    }
}

TEST(SilenceDetector, ShrinkKeepsRangesInsideTheFile) {
    const MediaTime d(10, 1);
    // Shrinking comes before clamping to the file. 2 to 3 s gives 2.1 to 2.9; 2 to 2.15 s would
    // turn inside out (2.1 to 2.05) and is dropped; -1 to 1 s becomes -0.9 to 0.9 and then starts
    // at 0, not 0.1; 9 to 12 s becomes 9.1 to 11.9 and then ends at 10.
    auto r = zavoro::media::shrinkSilenceRanges({{MediaTime(2, 1), MediaTime(1, 1)},
                                                 {MediaTime(200, 100), MediaTime(15, 100)},
                                                 {MediaTime(-1, 1), MediaTime(2, 1)},
                                                 {MediaTime(9, 1), MediaTime(3, 1)}},
                                                d, 0.1);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0].start.seconds(), 2.1, 1e-9);
    EXPECT_NEAR(r[0].end().seconds(), 2.9, 1e-9);
    EXPECT_EQ(r[1].start, MediaTime::zero());
    EXPECT_NEAR(r[1].end().seconds(), 0.9, 1e-9);
    EXPECT_NEAR(r[2].start.seconds(), 9.1, 1e-9);
    EXPECT_EQ(r[2].end(), d);
    EXPECT_TRUE(zavoro::media::shrinkSilenceRanges({}, d, 0.1).empty());
}

TEST(SilenceDetector, RunsOffTheCallingThread) {
    QTemporaryDir dir;
    const QString path = tone(dir, "t.wav", 48000, 1);
    zavoro::media::SilenceDetectorActor detector;
    auto future = detector.detectSilence(path, -40.0f, 0.5, 0.1);
    // result() blocks until there is an answer, so the bounded wait comes first and a detection
    // that hangs fails here.
    ASSERT_TRUE(test::waitUntil([&] { return future.isFinished(); }, 20000));
    ASSERT_TRUE(future.result());
    EXPECT_EQ(future.result()->size(), 3u);
}
