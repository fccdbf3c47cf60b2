/*
 * Renders short compositions of generated sine tones to interleaved stereo floats and judges the
 * sound by numbers: level by RMS, pitch by counting zero crossings. The fixture makes the source
 * files; a test then places them on the tracks of its own Composition, hands that with an AudioMix
 * to an AudioRenderer, and measures time windows of the result. The windows keep away from edges
 * and fades where a steady level is expected. Tempo chains and gain envelopes are checked without
 * any audio.
 */
#include "composition/AudioRenderer.h"
#include "CompositionFixtures.h"
#include "platform/av/AudioFilterChain.h"
#include "platform/av/AudioReader.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::composition;

namespace {

constexpr int rate = 48000;

// RMS of the left channel over [from, from + length) seconds of an interleaved stereo buffer.
double rms(const std::vector<float>& pcm, double from, double length) {
    // Times become frame numbers and the left sample of frame i is pcm[2 * i], so the buffer must
    // hold 2 * b floats. From 1.5 s for 0.1 s is frames 72000 to 76800. A window shorter than one
    // frame would divide by zero.
    const std::size_t a = std::size_t(from * rate), b = std::size_t((from + length) * rate);
    double sum = 0;
    for (std::size_t i = a; i < b; ++i)
        sum += double(pcm[2 * i]) * pcm[2 * i];
    return std::sqrt(sum / double(b - a));
}

// Zero crossings per second of the left channel over a window: twice the pitch.
double pitch(const std::vector<float>& pcm, double from, double length) {
    const std::size_t a = std::size_t(from * rate), b = std::size_t((from + length) * rate);
    int crossings = 0;
    // Each frame is compared with the one before it, hence the start at a + 1. A sine changes sign
    // twice a cycle: 440 Hz gives about 880 changes a second, which the last line halves.
    for (std::size_t i = a + 1; i < b; ++i)
        if ((pcm[2 * i - 2] < 0) != (pcm[2 * i] < 0)) ++crossings;
    return crossings / length / 2.0;
}

// A sine's RMS is its amplitude over the square root of 2, here about 0.354. The 0.5 must stay
// equal to makeTone's default amplitude.
const double toneRms = 0.5 / std::sqrt(2.0);

// Two four-second tones, 440 Hz at amplitude 0.5 and 220 Hz at 0.25, made anew for each test.
// makeTone returns an empty path on failure, and a fatal assertion in SetUp keeps the test body
// from running without its files.
class AudioMixing : public ::testing::Test {
protected:
    void SetUp() override {
        tone = test::makeTone(dir, "tone.wav", 440, 4.0);
        low = test::makeTone(dir, "low.wav", 220, 4.0, 0.25);
        ASSERT_FALSE(tone.isEmpty());
        ASSERT_FALSE(low.isEmpty());
    }
    QTemporaryDir dir;
    QString tone, low;
};

// The factors of a chain multiply to the wanted tempo while each stays within 0.5 to 2: 3.0 is 2 ×
// 1.5, and 0.4 is 0.5 × 0.8. Tempo 1 needs no stage, and a negative tempo yields an empty chain
// too.
TEST(AudioTempo, ChainsStagesBelowHalfAndAboveDouble) {
    EXPECT_EQ(platform::av::tempoChain(1.0), QString());
    EXPECT_EQ(platform::av::tempoChain(0.25), QStringLiteral("atempo=0.5,atempo=0.5"));
    EXPECT_EQ(platform::av::tempoChain(3.0), QStringLiteral("atempo=2,atempo=1.5"));
    EXPECT_EQ(platform::av::tempoChain(0.4), QStringLiteral("atempo=0.5,atempo=0.8"));
    EXPECT_EQ(platform::av::tempoChain(-1), QString());
}

TEST(AudioMixGain, BaseVolumeRampsAndHolds) {
    // The ramps are listed out of time order on purpose: 4..6 s falling, then 1..2 s rising. The
    // base 0.8 counts only before the first ramp; after that the last ramp's end value holds, so
    // 3.0 s gives 1.0. Ramp values replace the base volume and are not multiplied by it.
    AudioMixTrack t{
        3,
        0.8f,
        {{{MediaTime(4, 1), MediaTime(2, 1)}, 1.0f, 0.0f}, {{MediaTime(1, 1), MediaTime(1, 1)}, 0.0f, 1.0f}}};
    struct Case {
        double at;
        float gain;
    } cases[] = {{0.5, 0.8f}, {1.0, 0.0f}, {1.5, 0.5f}, {3.0, 1.0f}, {5.0, 0.5f}, {7.0, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(t.gainAt(c.at), c.gain, 1e-6) << c.at;
    AudioMix mix{{t}};
    // The result points into mix.tracks, so it lasts only as long as that vector keeps its
    // elements in place. An id without an entry gives null.
    EXPECT_EQ(mix.parameters(3), &mix.tracks[0]);
    EXPECT_EQ(mix.parameters(4), nullptr);
}

TEST_F(AudioMixing, TracksSumWithGapsAndEnvelopes) {
    Composition c;
    CompositionTrack& t1 = c.addTrack(3, TrackKind::audio);
    ASSERT_TRUE(
        t1.insertTimeRange(QUrl::fromLocalFile(tone), {MediaTime(0, 1), MediaTime(2, 1)}, MediaTime(0, 1)));
    // The gap splits the tone and pushes its second half back, so it sounds at 0..1 s and 2..3 s.
    t1.insertEmptyTimeRange({MediaTime(1, 1), MediaTime(1, 1)}); // silence from 1 s to 2 s
    CompositionTrack& t2 = c.addTrack(100, TrackKind::audio);
    ASSERT_TRUE(
        t2.insertTimeRange(QUrl::fromLocalFile(low), {MediaTime(0, 1), MediaTime(3, 1)}, MediaTime(0, 1)));
    AudioMix mix;
    // track 3: fade in over its first second; track 100 at half volume, faded out over 2.5..3 s
    mix.tracks.push_back({3, 1.0f, {{{MediaTime(0, 1), MediaTime(1, 1)}, 0.0f, 1.0f}}});
    // The ramp starts at 0.5, the track's own volume, so the level doesn't jump at 2.5 s.
    mix.tracks.push_back({100, 0.5f, {{{MediaTime(5, 2), MediaTime(1, 2)}, 0.5f, 0.0f}}});
    AudioRenderer renderer(c, mix);
    // in chunks, as a player would take them
    std::vector<float> pcm;
    // Forty chunks of 4800 frames make 4 s, one second more than the tracks hold, which leaves
    // silence to measure. Positions are absolute frame numbers and must follow on without gaps for
    // the joined buffer to be continuous.
    for (int i = 0; i < 4 * 10; ++i) {
        auto chunk = renderer.render(std::int64_t(i) * 4800, 4800);
        ASSERT_TRUE(chunk);
        pcm.insert(pcm.end(), chunk->begin(), chunk->end());
    }
    const double lowRms = 0.25 / std::sqrt(2.0);
    EXPECT_NEAR(rms(pcm, 0.0, 0.05), lowRms * 0.5, 0.01); // tone faded to ~0, low at half
    EXPECT_NEAR(rms(pcm, 1.5, 0.1), lowRms * 0.5, 0.003); // tone's gap
    // after the gap the tone resumes where it left off (1 s into the file) at full gain
    const double both = std::sqrt(toneRms * toneRms + lowRms * lowRms * 0.25);
    // Tones of different pitch add by power, not by level: sqrt(0.125 + 0.03125 × 0.25) is about
    // 0.364, where 0.25 is the half volume squared. The window ends at 2.45 s, before the low
    // tone's fade.
    EXPECT_NEAR(rms(pcm, 2.1, 0.35), both, 0.01);
    EXPECT_LT(rms(pcm, 2.9, 0.1), toneRms + 0.01); // the low tone nearly faded out
    EXPECT_NEAR(rms(pcm, 3.5, 0.4), 0.0, 1e-6);    // everything over
    // the fade-in rises: the second quarter is quieter than the last quarter of that second
    EXPECT_LT(rms(pcm, 0.25, 0.1), rms(pcm, 0.85, 0.1));
}

TEST_F(AudioMixing, AMonoSourceKeepsItsLevelInBothChannels) {
    const QString mono = dir.filePath("mono.wav");
    ASSERT_TRUE(test::makeLavfi(mono, "aevalsrc='0.5*sin(2*PI*440*t)':s=48000:d=1", {"-c:a", "pcm_f32le"}));
    // the file's own level, read as it is (one channel)
    auto reader = platform::av::AudioReader::open(mono, {rate, 1, platform::av::SampleFormat::f32});
    ASSERT_TRUE(reader);
    double sum = 0;
    std::int64_t n = 0;
    while (auto chunk = reader->next()) {
        // An empty chunk ends the file, while an error ends the loop condition itself. The check
        // on n below catches a file that gave no samples and keeps the division valid.
        if (!*chunk) break;
        const auto* p = reinterpret_cast<const float*>((*chunk)->data.constData());
        for (int i = 0; i < (*chunk)->frames; ++i, ++n)
            sum += double(p[i]) * p[i];
    }
    ASSERT_GT(n, 0);
    const double level = std::sqrt(sum / double(n));
    Composition c;
    ASSERT_TRUE(
        c.addTrack(3, TrackKind::audio)
            .insertTimeRange(QUrl::fromLocalFile(mono), {MediaTime(0, 1), MediaTime(1, 1)}, MediaTime(0, 1)));
    AudioRenderer renderer(c, {});
    auto pcm = renderer.render(std::int64_t(0), rate);
    ASSERT_TRUE(pcm);
    for (int channel : {0, 1}) {
        double s2 = 0;
        // Only 0.1 s to 0.9 s is summed, so the edges of the sound don't count; that is why the
        // divisor is rate * 0.8.
        for (int i = rate / 10; i < rate * 9 / 10; ++i)
            s2 += double((*pcm)[2 * i + channel]) * (*pcm)[2 * i + channel];
        EXPECT_NEAR(std::sqrt(s2 / (rate * 0.8)), level, level * 0.01) << channel;
    }
}

TEST_F(AudioMixing, SoundThatStartsAfterItsFilesStartKeepsItsTime) {
    // A movie whose sound track begins 0.4 s into it (an edit list), as a recording's may.
    const QString late = dir.filePath("late.mov");
    // The input offset shifts the tone's timestamps by 0.4 s, so a reader that ignored them would
    // start the sound at zero.
    ASSERT_TRUE(test::runFfmpeg({"-itsoffset", "0.4", "-i", tone, "-c:a", "pcm_f32le", late}));
    Composition c;
    ASSERT_TRUE(
        c.addTrack(3, TrackKind::audio)
            .insertTimeRange(QUrl::fromLocalFile(late), {MediaTime(0, 1), MediaTime(2, 1)}, MediaTime(0, 1)));
    AudioRenderer renderer(c, {});
    auto pcm = renderer.render(std::int64_t(0), 2 * rate);
    ASSERT_TRUE(pcm);
    std::size_t first = 0;
    // The size is halved because it counts floats, not frames; this bound also ends the search in
    // a silent buffer. The tone passes 0.01 within a frame of its start, so the threshold adds
    // almost no delay.
    while (first < pcm->size() / 2 && std::abs((*pcm)[2 * first]) < 0.01f)
        ++first;
    EXPECT_NEAR(double(first) / rate, 0.4, 0.001) << "the sound begins where the file puts it";
    EXPECT_NEAR(rms(*pcm, 0.5, 1.0), toneRms, 0.01);
}

TEST_F(AudioMixing, SpeedChangesLengthButKeepsPitch) {
    // One source second is stretched to 1 / speed seconds, 4 s at speed 0.25. Half a second more
    // is rendered to show the silence after the segment.
    for (double speed : {2.0, 0.5, 0.25}) {
        Composition c;
        CompositionTrack& t = c.addTrack(3, TrackKind::audio);
        ASSERT_TRUE(t.insertTimeRange(QUrl::fromLocalFile(tone), {MediaTime(0, 1), MediaTime(1, 1)},
                                      MediaTime(0, 1)));
        const MediaTime stretched = compositionTime(1.0 / speed);
        t.scaleTimeRange({MediaTime(0, 1), MediaTime(1, 1)}, stretched);
        AudioRenderer renderer(c, {});
        const double length = 1.0 / speed;
        auto pcm = renderer.render(std::int64_t(0), int((length + 0.5) * rate));
        ASSERT_TRUE(pcm);
        EXPECT_NEAR(rms(*pcm, 0.1 * length, 0.7 * length), toneRms, 0.03) << speed;
        // Plain resampling would pass the length checks but move the pitch, to 880 Hz at speed 2;
        // the tolerance of 10 Hz rules that out.
        EXPECT_NEAR(pitch(*pcm, 0.1 * length, 0.7 * length), 440, 10) << speed;
        EXPECT_NEAR(rms(*pcm, length + 0.1, 0.3), 0.0, 0.01) << speed; // ends with the segment
    }
}

TEST_F(AudioMixing, WritesTheMixAsAFile) {
    Composition c;
    ASSERT_TRUE(
        c.addTrack(3, TrackKind::audio)
            .insertTimeRange(QUrl::fromLocalFile(tone), {MediaTime(0, 1), MediaTime(1, 1)}, MediaTime(0, 1)));
    AudioRenderer renderer(c, {});
    const QString out = dir.filePath("mix.caf");
    double last = 0;
    ASSERT_TRUE(renderer.writeMix(out, {MediaTime(0, 1), MediaTime(1, 1)}, platform::av::ContainerFormat::caf,
                                  platform::av::AudioCodec::pcmF32, 0, [&](double f) {
                                      // Returning true lets the writing go on; the cancelled mix
                                      // below returns false. The last value reported must be
                                      // exactly 1.
                                      last = f;
                                      return true;
                                  }));
    EXPECT_DOUBLE_EQ(last, 1.0);
    auto reader = platform::av::AudioReader::open(out, {rate, 2, platform::av::SampleFormat::f32});
    ASSERT_TRUE(reader);
    std::vector<float> pcm;
    while (auto chunk = reader->next()) {
        if (!*chunk) break;
        const auto* p = reinterpret_cast<const float*>((*chunk)->data.constData());
        pcm.insert(pcm.end(), p, p + (*chunk)->frames * 2);
    }
    // One second of stereo is 96000 floats exactly, so the file may carry no padding at either
    // end.
    EXPECT_EQ(pcm.size(), std::size_t(2 * rate));
    EXPECT_NEAR(rms(pcm, 0.1, 0.8), toneRms, 0.005);
    // a cancelled mix leaves nothing behind
    const QString cancelled = dir.filePath("cancelled.caf");
    EXPECT_FALSE(renderer.writeMix(cancelled, {MediaTime(0, 1), MediaTime(1, 1)},
                                   platform::av::ContainerFormat::caf, platform::av::AudioCodec::pcmF32, 0,
                                   [](double) { return false; }));
    // Hidden files are listed too, and the filter matches part of a name, so a leftover temporary
    // file named after the target would also be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("cancelled").size(), 0);
}

} // namespace
