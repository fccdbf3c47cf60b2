// Where a recorder's sound buffers go in its file: sound from before the start instant is cut
// off, sound captured once a pause began stays out also when it comes later, and at the stop
// silence carries the track on to where the recording reached.

#include "capture/RecordedSound.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zavoro;

namespace {

constexpr std::int64_t ms = 1000000;
const platform::av::AudioFormat mono{1000, 1, platform::av::SampleFormat::f32}; // a frame a millisecond

QByteArray frames(int count, float value = 0.5f) {
    std::vector<float> s(std::size_t(count), value);
    return QByteArray(reinterpret_cast<const char*>(s.data()), qsizetype(count * sizeof(float)));
}

int framesOf(const QByteArray& pcm) {
    return int(pcm.size() / qsizetype(sizeof(float)));
}

float sampleAt(const QByteArray& pcm, int i) {
    return reinterpret_cast<const float*>(pcm.constData())[i];
}

} // namespace

TEST(RecordedSound, ATrackStartsOnTimeAndLeavesOutWhatCameAfterAPauseBegan) {
    // The recording starts at 1 s; each case gives one or two 100 ms buffers.
    struct Buffer {
        std::int64_t capturedNs;
        int frames;
    };
    struct Case {
        const char* what;
        std::optional<std::int64_t> pausedAtNs; // before the last buffer comes
        std::vector<Buffer> buffers;
        int lastFrames;          // of the last buffer, as it goes into the file (-1: none)
        std::int64_t lastFileNs; // where it goes
    };
    const Case cases[] = {
        {"captured before the start: cut off", {}, {{950 * ms, 100}}, 50, 0},
        {"captured after the start: at its offset", {}, {{1200 * ms, 100}}, 100, 200 * ms},
        {"all of it before the start", {}, {{800 * ms, 100}}, -1, 0},
        {"a second buffer keeps its own time", {}, {{1000 * ms, 100}, {1300 * ms, 100}}, 100, 300 * ms},
        {"captured before the pause began, come after",
         1350 * ms,
         {{1000 * ms, 100}, {1300 * ms, 100}},
         50,
         300 * ms},
        {"captured once the pause began", 1250 * ms, {{1000 * ms, 100}, {1300 * ms, 100}}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zavoro::capture::RecordingTimeline timeline;
        timeline.begin(1000 * ms);
        zavoro::capture::RecordedSound sound;
        std::optional<zavoro::capture::RecordedSound::Piece> last;
        for (std::size_t i = 0; i < c.buffers.size(); ++i) {
            if (i + 1 == c.buffers.size() && c.pausedAtNs) timeline.pause(*c.pausedAtNs);
            last = sound.take(frames(c.buffers[i].frames), mono, c.buffers[i].capturedNs, timeline);
        }
        if (c.lastFrames < 0) {
            EXPECT_FALSE(last);
            continue;
        }
        ASSERT_TRUE(last);
        EXPECT_EQ(framesOf(last->pcm), c.lastFrames);
        EXPECT_EQ(last->fileNs, c.lastFileNs);
        EXPECT_EQ(sampleAt(last->pcm, 0), 0.5f);
    }
}

TEST(RecordedSound, AtTheStopSilenceCarriesTheTrackOnToWhereTheRecordingReached) {
    zavoro::capture::RecordingTimeline timeline;
    timeline.begin(1000 * ms);
    zavoro::capture::RecordedSound sound;
    EXPECT_FALSE(sound.silenceUntil(500 * ms)) << "no sound came: nothing to carry on";
    ASSERT_TRUE(sound.take(frames(100), mono, 1000 * ms, timeline));
    EXPECT_EQ(sound.endNs(), 100 * ms);
    EXPECT_FALSE(sound.silenceUntil(100 * ms)) << "the sound reaches the stop";
    timeline.pause(1400 * ms);
    EXPECT_EQ(timeline.endNs(2000 * ms), 400 * ms) << "a pause ends the recording where it began";
    const auto rest = sound.silenceUntil(timeline.endNs(2000 * ms));
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->fileNs, 100 * ms);
    EXPECT_EQ(framesOf(rest->pcm), 300);
    EXPECT_EQ(sampleAt(rest->pcm, 299), 0.0f);
}
