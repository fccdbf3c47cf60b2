/*
 * Checks how an audio clip's data is read from JSON and written back, how its volume points become
 * a gain over time, and how its waveform levels are cut to a stretch of the source file. Most JSON
 * tests start from one valid document and change a part of it, so a failure points at that part.
 * The envelope tests build clips directly from pairs of position and volume. The level tests cut a
 * clip twice, since a second cut to the same stretch must find nothing more to drop.
 */
#include "timeline/AudioClipData.h"

#include "core/JsonCoding.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

namespace {

// The same id as in validAudio(), but in upper case: the document holds it in lower case, so
// comparing written text with this constant proves that the writer sets the case itself.
constexpr const char* kPointId = "0F5B4E2C-8A77-4D1B-9C3E-2B6A1D0E9F11";

// Position 1.3 lies past the clip's end and volume -0.2 is below silence. Both are there on
// purpose, because reading has to keep such values as they are.
ojson validAudio() {
    return ojson::parse(R"({"url": "file:///home/me/voice.m4a", "waveform": [0.5, 0.25],
        "baseVolume": 0.8, "isCutSilenceSegment": true,
        "volumeAutomation": [{"id": "0f5b4e2c-8a77-4d1b-9c3e-2b6a1d0e9f11", "position": 1.3, "volume": -0.2}]})");
}

// Points are stored in the order given, unsorted. Each gets a fresh random id, so expectations
// built on this helper should look at positions and volumes, not at ids.
AudioClipData withPoints(double base, std::vector<std::pair<double, double>> points) {
    AudioClipData d;
    d.url = QUrl("file:///a.wav");
    d.baseVolume = base;
    for (auto [position, volume] : points)
        d.volumeAutomation.push_back({QUuid::createUuid(), position, volume});
    return d;
}

} // namespace

TEST(AudioClipDataJson, ReadsEveryKeyAndKeepsOutOfRangeValues) {
    const auto d = validAudio().get<AudioClipData>();
    EXPECT_EQ(d.url, QUrl("file:///home/me/voice.m4a"));
    ASSERT_TRUE(d.waveform);
    EXPECT_EQ(*d.waveform, (std::vector<float>{0.5f, 0.25f}));
    EXPECT_DOUBLE_EQ(d.baseVolume, 0.8);
    EXPECT_TRUE(d.isCutSilenceSegment);
    ASSERT_EQ(d.volumeAutomation.size(), 1u);
    EXPECT_EQ(d.volumeAutomation[0].id, QUuid(QString(kPointId)));
    EXPECT_DOUBLE_EQ(d.volumeAutomation[0].position, 1.3);
    EXPECT_DOUBLE_EQ(d.volumeAutomation[0].volume, -0.2);

    const ojson written = d;
    EXPECT_EQ(written["volumeAutomation"][0]["id"], kPointId); // upper case
    EXPECT_EQ(written.get<AudioClipData>(), d);
}

TEST(AudioClipDataJson, WaveformIsOptionalAndEmptyEnvelopeIsWritten) {
    ojson j = validAudio();
    j.erase("waveform");
    j["volumeAutomation"] = ojson::array();
    const auto d = j.get<AudioClipData>();
    EXPECT_FALSE(d.waveform);
    const ojson written = d;
    EXPECT_FALSE(written.contains("waveform"));
    EXPECT_EQ(written["volumeAutomation"], ojson::array());
    // An ordered_json keeps its keys in the order they were inserted, so this list pins the
    // writer's own order. In validAudio() isCutSilenceSegment comes before volumeAutomation, and
    // here it comes after, so the order is not carried over from the input.
    std::vector<std::string> keys;
    for (const auto& item : written.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"url", "baseVolume", "volumeAutomation", "isCutSilenceSegment"}));

    // A null waveform reads like an absent one, while null for url, volumeAutomation or
    // isCutSilenceSegment is an error in RejectsMissingOrMalformedKeys.
    j["waveform"] = nullptr;
    EXPECT_FALSE(j.get<AudioClipData>().waveform);
}

// The range the levels were read for is written beside them; older documents have none, and a
// range that cannot be used is left out rather than refusing the clip.
TEST(AudioClipDataJson, TheWaveformsSourceRangeIsKeptBesideItsLevels) {
    AudioClipData d = validAudio().get<AudioClipData>();
    EXPECT_FALSE(d.waveformSource);
    d.waveformSource = WaveformSource{1.5, 4.25};
    const ojson written = d;
    std::vector<std::string> keys;
    for (const auto& item : written.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"url", "waveform", "waveformSourceStart", "waveformSourceDuration",
                                        "baseVolume", "volumeAutomation", "isCutSilenceSegment"}));
    EXPECT_EQ(written.get<AudioClipData>(), d);

    // A usable range needs a finite start of zero or more and a length above zero, both of them
    // numbers. The NaN sits in the document as a number, although dump() prints it as null in the
    // failure message.
    const std::vector<std::pair<ojson, ojson>> unusable = {{-1.0, 2.0}, {0.0, 0.0},     {0.0, -1.0},
                                                           {"0", 2.0},  {0.0, nullptr}, {std::nan(""), 1.0}};
    for (const auto& [start, length] : unusable) {
        ojson j = written;
        j["waveformSourceStart"] = start;
        j["waveformSourceDuration"] = length;
        const auto read = j.get<AudioClipData>();
        EXPECT_FALSE(read.waveformSource) << j.dump();
        // The levels must outlive a bad range: the clip then has a waveform whose place in the
        // file is unknown.
        EXPECT_EQ(read.waveform, d.waveform);
    }
    ojson levelsGone = written;
    levelsGone.erase("waveform");
    EXPECT_FALSE(levelsGone.get<AudioClipData>().waveformSource) << "no levels, no range";
}

TEST(AudioClipDataJson, RejectsMissingOrMalformedKeys) {
    // One key is replaced at a time, so each throw comes from that value alone. The 0 for
    // isCutSilenceSegment shows that a number is not taken for a boolean, and the last entry that
    // one bad level refuses the whole waveform.
    const std::vector<std::pair<std::string, ojson>> changes = {
        {"url", nullptr},
        {"url", ""},
        {"url", "http://exa mple.com/"},
        {"url", 7},
        {"baseVolume", "1"},
        {"volumeAutomation", nullptr},
        {"volumeAutomation", ojson::object()},
        {"isCutSilenceSegment", nullptr},
        {"isCutSilenceSegment", 0},
        {"waveform", "0.5"},
        {"waveform", ojson::array({0.5, "x"})},
    };
    for (const auto& [key, value] : changes) {
        SCOPED_TRACE(key + " = " + value.dump());
        ojson j = validAudio();
        j[key] = value;
        EXPECT_THROW(j.get<AudioClipData>(), zavoro::core::json::DecodeError);
    }
    for (const char* pointKey : {"id", "position", "volume"}) {
        SCOPED_TRACE(pointKey);
        ojson j = validAudio();
        j["volumeAutomation"][0].erase(pointKey);
        EXPECT_THROW(j.get<AudioClipData>(), zavoro::core::json::DecodeError);
    }
    ojson badId = validAudio();
    badId["volumeAutomation"][0]["id"] = "not-a-uuid";
    EXPECT_THROW(badId.get<AudioClipData>(), zavoro::core::json::DecodeError);
}

TEST(AudioClipDataJson, WaveformBeyondFloatRangeIsClamped) {
    ojson j = validAudio();
    // The largest float is about 3.4e38, and converting a double beyond it is undefined in C++, so
    // the limit has to be applied before the conversion.
    j["waveform"] = ojson::array({1e300, -1e300});
    const auto d = j.get<AudioClipData>();
    EXPECT_EQ(*d.waveform,
              (std::vector<float>{std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}));
}

TEST(AudioClipDataEnvelope, GainFollowsThePoints) {
    struct Case {
        const char* name;
        AudioClipData data;
        double clipStart, clipDuration, time, gain;
    };
    // A point's position is a fraction of the clip's duration. In a 10 s clip these points lie at
    // 0 s and 1 s, so the gain at 0.5 s is 0.5. In a 20 s clip the second moves to 2 s, and 0.5 is
    // reached at 1 s.
    const auto rise = withPoints(1.0, {{0.0, 0.0}, {0.1, 1.0}});
    const auto shuffled = withPoints(1.0, {{0.1, 1.0}, {0.0, 0.0}});
    // Outside the points the nearest one holds: with the first at 5 s, the gain at 1 s is already
    // its 0.4. The last case expects 2.0 where 1.5 times 2.0 would give 3.0.
    const Case cases[] = {
        {"no points: base volume", withPoints(0.7, {}), 0, 10, 5, 0.7},
        {"no points: base above 2 is limited", withPoints(2.5, {}), 0, 10, 5, 2.0},
        {"rise, start", rise, 0, 10, 0.0, 0.0},
        {"rise, half a second", rise, 0, 10, 0.5, 0.5},
        {"rise, after last point holds", rise, 0, 10, 8.0, 1.0},
        {"rise stretched to 20 s", rise, 0, 20, 1.0, 0.5},
        {"rise stretched, at 2 s", rise, 0, 20, 2.0, 1.0},
        {"clip placed at 100 s", rise, 100, 10, 100.5, 0.5},
        {"before first point", withPoints(1.0, {{0.5, 0.4}, {1.0, 1.0}}), 0, 10, 1.0, 0.4},
        {"stored order does not matter", shuffled, 0, 10, 0.5, 0.5},
        {"gain limited to 2.0", withPoints(1.5, {{0.0, 2.0}}), 0, 10, 0.0, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.data.gainAt(c.clipStart, c.clipDuration, c.time), c.gain, 1e-12);
    }
}

TEST(AudioClipDataEnvelope, EnvelopeIsSortedByPosition) {
    const auto d = withPoints(1.0, {{1.0, 0.0}, {0.0, 1.0}, {0.5, 0.5}});
    // Times are the clip's start plus position times duration: for a clip at 2 s lasting 4 s,
    // position 0.5 gives 2 + 0.5 * 4 = 4 s.
    EXPECT_EQ(d.volumeEnvelope(2.0, 4.0), (std::vector<VolumeRampPoint>{{2.0, 1.0}, {4.0, 0.5}, {6.0, 0.0}}));
}

TEST(AudioClipDataJson, NonFiniteValuesAreWrittenSoTheyReadBack) {
    // JSON has no NaN or infinity, so a substitute must come back: 1.0 for the base volume, 0.0
    // for a position or a level. The only point here has an infinite position, yet the envelope is
    // expected to hold one entry, not none.
    auto d = withPoints(std::numeric_limits<double>::quiet_NaN(),
                        {{std::numeric_limits<double>::infinity(), 0.5}});
    d.waveform = std::vector<float>{std::numeric_limits<float>::quiet_NaN(), 0.5f};
    const auto back = ojson(d).get<AudioClipData>();
    EXPECT_EQ(back.baseVolume, 1.0);
    EXPECT_EQ(back.volumeAutomation[0].position, 0.0);
    EXPECT_EQ(*back.waveform, (std::vector<float>{0.0f, 0.5f}));
    // The envelope skips points it cannot place.
    EXPECT_EQ(d.volumeEnvelope(0, 10).size(), 1u);
}

// Twelve levels over 2 … 8 s of the file, half a second each, level i holding the value i.
TEST(AudioClipDataLevels, AStretchKeepsTheLevelsWhoseSharesReachIntoIt) {
    struct Case {
        const char* what;
        double start, length;
        int first, last; // the levels kept, [first, last); -1: all go
    };
    // Level i covers 2 + 0.5 * i to 2.5 + 0.5 * i seconds. The stretch 3.2 to 4.3 s touches levels
    // 2 (from 3.0) to 4 (up to 4.5), hence [2, 5). An overlap of 1e-9 s does not count as
    // touching, so rounding in a start or length cannot pull in a neighbour.
    const Case cases[] = {
        {"the levels' own range", 2, 6, 0, 12},
        {"wider than the levels on both sides", 1, 10, 0, 12},
        {"on share boundaries", 3, 2, 2, 6},
        {"inside shares: those it touches", 3.2, 1.1, 2, 5},
        {"starting before the levels", 0, 4, 0, 4},
        {"ending after them", 7, 5, 10, 12},
        {"a hair before a share's end leaves that share out", 3.5 - 1e-9, 1, 3, 5},
        {"a hair past a share's start leaves the next one out", 3, 1 + 1e-9, 2, 4},
        {"after the levels", 9, 1, -1, -1},
        {"before them", 0, 1.5, -1, -1},
        {"of no length, at a share's start", 4, 0, -1, -1},
    };
    std::vector<float> levels(12);
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = float(i);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClipData d;
        d.waveform = levels;
        d.waveformSource = WaveformSource{2, 6};
        // The -1 cases count as dropping too, since -1 is not 0.
        const bool drops = c.first != 0 || c.last != 12;
        EXPECT_EQ(d.levelsReachBeyond(c.start, c.length), drops);
        d.keepLevelsWithin(c.start, c.length);
        if (c.first < 0) {
            EXPECT_FALSE(d.waveform);
            EXPECT_FALSE(d.waveformSource);
            continue;
        }
        ASSERT_TRUE(d.waveform && d.waveformSource);
        EXPECT_EQ(*d.waveform, std::vector<float>(levels.begin() + c.first, levels.begin() + c.last));
        // The range snaps to whole shares and may be wider than the stretch asked for: 3.2 to 4.3
        // s leaves a start of 3.0 and a length of 1.5. The check below must still find nothing to
        // drop.
        EXPECT_DOUBLE_EQ(d.waveformSource->start, 2 + 0.5 * c.first);
        EXPECT_DOUBLE_EQ(d.waveformSource->length, 0.5 * (c.last - c.first));
        EXPECT_FALSE(d.levelsReachBeyond(c.start, c.length)) << "kept once, kept again";
    }
    // Levels of unknown range are not placed, so nothing of them is dropped.
    AudioClipData unplaced;
    unplaced.waveform = levels;
    EXPECT_FALSE(unplaced.levelsReachBeyond(3, 1));
    unplaced.keepLevelsWithin(3, 1);
    EXPECT_EQ(unplaced.waveform, levels);
}
