/*
 * Checks subtitle clips: their JSON form, the splitting of text into words, the timing of the
 * active word and of the drop-in animation, and the style presets. Timing has two modes. If no
 * word has times, the words share the clip's duration evenly; once a single word is timed, the
 * times stored in the words decide. The JSON tests change a minimal payload, and the timing tests
 * build clips with forText, replacing the word list where they need times. Style presets are not
 * stored but recognised again from the field values, so they are also matched after a round trip.
 */
#include "timeline/SubtitleClipData.h"

#include "core/JsonCoding.h"
#include "support/StoredTexts.h"

#include <gtest/gtest.h>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;
using SC = SubtitleClipData;

namespace {

// Holds just the eight required keys. The double space and the line break in the text matter,
// because the word list is derived from it when "words" is absent.
ojson minimalSubtitle() {
    return ojson::parse(
        R"({"text": "Hello  big\nworld", "font": "Inter", "fontSize": 30, "fontWeight": "bold",
        "textColor": "#FFFFFF", "backgroundColor": "#000000", "backgroundOpacity": 0.5, "position": "Top"})");
}

// Replaces only the word list, so its length need not fit the text "a b c d". The timing tests
// that use this rest on the words alone.
SubtitleClipData withWords(std::vector<SubtitleWord> words) {
    SubtitleClipData d = SC::forText("a b c d");
    d.words = std::move(words);
    return d;
}

// An end of 0 stands for a word without an end, and 0 for both start and end for an untimed word.
SubtitleWord word(double start, double end) {
    return {"w", start, end, false};
}

// ASSERT_TRUE leaves only this helper, before the optional is dereferenced; the calling test goes
// on with its next check.
void expectTransition(const std::optional<SubtitleWordTransition>& t, std::size_t current, std::size_t next,
                      double progress) {
    ASSERT_TRUE(t);
    EXPECT_EQ(t->currentIndex, current);
    EXPECT_EQ(t->nextIndex, next);
    EXPECT_NEAR(t->progress, progress, 1e-9);
}

} // namespace

TEST(SubtitleClipDataJson, MissingOptionalKeysTakeDefaults) {
    const auto d = minimalSubtitle().get<SubtitleClipData>();
    EXPECT_EQ(d.words, SC::wordsFromText("Hello big world"));
    EXPECT_EQ(d.highlightColor, colorFromHex("FFD700"));
    EXPECT_TRUE(d.animationEnabled);
    EXPECT_EQ(d.animationType, SC::SubtitleAnimationType::highlight);
    EXPECT_EQ(d.shadowColor, SC::black);
    EXPECT_EQ(d.shadowRadius, 8);
    EXPECT_EQ(d.shadowOffsetX, 0);
    EXPECT_EQ(d.shadowOffsetY, 4);
    EXPECT_EQ(d.backgroundCornerRadius, 8);
    EXPECT_EQ(d.backgroundPadding, 12);
    EXPECT_EQ(d.position, SC::SubtitlePosition::top);

    // For these ten keys null means the same as an absent key. Required keys throw on null
    // instead.
    ojson nulls = minimalSubtitle();
    for (const char* key :
         {"words", "highlightColor", "animationEnabled", "animationType", "shadowColor", "shadowRadius",
          "shadowOffsetX", "shadowOffsetY", "backgroundCornerRadius", "backgroundPadding"})
        nulls[key] = nullptr;
    EXPECT_EQ(nulls.get<SubtitleClipData>(), d);
}

TEST(SubtitleClipDataJson, UnreadableColoursFallBackPerField) {
    // Each colour has its own fallback, so one unreadable text affects neither the other fields
    // nor the reading as a whole.
    ojson j = minimalSubtitle();
    j["textColor"] = "white";
    j["highlightColor"] = "gold";
    j["backgroundColor"] = "none";
    j["shadowColor"] = "";
    const auto d = j.get<SubtitleClipData>();
    EXPECT_EQ(d.textColor, SC::white);
    EXPECT_EQ(d.highlightColor, SC::yellow);
    EXPECT_EQ(d.backgroundColor, SC::black);
    EXPECT_EQ(d.shadowColor, SC::black);
}

TEST(SubtitleClipDataJson, RejectsBadPayloads) {
    // Optional keys may be absent or null, but a value of the wrong type or an unknown name still
    // throws, as "shadowRadius" and "animationType" show. One incomplete word, here without
    // "isHighlighted", rejects the whole payload.
    const std::vector<std::pair<std::string, ojson>> changes = {
        {"text", nullptr},
        {"font", 3},
        {"fontSize", "24"},
        {"fontWeight", nullptr},
        {"textColor", nullptr},
        {"backgroundColor", 0},
        {"backgroundOpacity", nullptr},
        {"position", "bottom"},
        {"position", "Middle"},
        {"animationType", "DropIn"},
        {"animationEnabled", "yes"},
        {"shadowRadius", "8"},
        {"words", "Hello"},
        {"words", ojson::parse(R"([{"text": "Hi", "startTime": 0, "endTime": 1}])")},
    };
    for (const auto& [key, value] : changes) {
        SCOPED_TRACE(key + " = " + value.dump());
        ojson j = minimalSubtitle();
        j[key] = value;
        EXPECT_THROW(j.get<SubtitleClipData>(), zavoro::core::json::DecodeError);
    }
    for (const char* key : {"text", "font", "fontSize", "fontWeight", "textColor", "backgroundColor",
                            "backgroundOpacity", "position"}) {
        SCOPED_TRACE(key);
        ojson j = minimalSubtitle();
        j.erase(key);
        EXPECT_THROW(j.get<SubtitleClipData>(), zavoro::core::json::DecodeError);
    }
}

TEST(SubtitleClipDataJson, RoundTripWritesAllKeysAndKeepsClearColours) {
    SubtitleClipData d = SC::forText("Timed words here");
    // Gives the word a start, an end and a highlight that differ from those of a new word, so that
    // a field lost in writing would show up in the comparison.
    d.words[0] = {"Timed", 0.1, 0.4, true};
    d.animationType = SC::SubtitleAnimationType::dropIn;
    const ojson j = d;
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"text", "words", "font", "fontSize", "fontWeight", "textColor",
                                              "highlightColor", "backgroundColor", "backgroundOpacity",
                                              "position", "animationEnabled", "animationType", "shadowColor",
                                              "shadowRadius", "shadowOffsetX", "shadowOffsetY",
                                              "backgroundCornerRadius", "backgroundPadding"}));
    EXPECT_EQ(j["animationType"], "Drop In");
    EXPECT_EQ(j["words"][0],
              ojson::parse(R"({"text": "Timed", "startTime": 0.1, "endTime": 0.4, "isHighlighted": true})"));
    const auto back = j.get<SubtitleClipData>();
    EXPECT_EQ(back, d);
    EXPECT_EQ(back.backgroundColor, SC::clear); // the new payload's clear box stays clear
}

TEST(SubtitleClipData, WordsFromTextSplitsAtWhiteSpace) {
    EXPECT_TRUE(SC::wordsFromText("").empty());
    EXPECT_TRUE(SC::wordsFromText(" \n\t ").empty());
    // Besides tab and line break this has a no-break space (U+00A0) and an em space (U+2003), so
    // splitting at ASCII white space alone would not do. Punctuation stays with its word.
    const auto words = SC::wordsFromText("  Hi,\tthere\n\u00a0you\u2003all ");
    std::vector<std::string> texts;
    for (const auto& w : words) {
        texts.push_back(w.text);
        EXPECT_FALSE(w.isTimed());
        EXPECT_FALSE(w.isHighlighted);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Hi,", "there", "you", "all"}));
}

TEST(SubtitleClipData, ActiveWordAndTransitionOfUntimedWords) {
    // Four untimed words in 2 s get slots of 0.5 s. A slot includes its start but not its end:
    // 0.49 is word 0, 0.5 is word 1, and 2.0 lies past the last slot.
    const SubtitleClipData d = SC::forText("one two three four");
    struct Case {
        double time;
        std::optional<std::size_t> active;
    };
    for (const Case& c :
         {Case{0.0, 0}, Case{0.49, 0}, Case{0.5, 1}, Case{1.99, 3}, Case{2.0, std::nullopt}}) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(d.activeWordIndex(c.time, 2.0), c.active);
    }
    // 0.75 is halfway through the slot from 0.5 to 1.0, on the way from word 1 to word 2.
    expectTransition(d.wordTransition(0.75, 2.0), 1, 2, 0.5);
    // The last word has no successor, so it is its own next index, but progress keeps running:
    // (1.9 - 1.5) / 0.5 = 0.8.
    const auto last = d.wordTransition(1.9, 2.0);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->currentIndex, 3u);
    EXPECT_EQ(last->nextIndex, 3u);
    EXPECT_NEAR(last->progress, 0.8, 1e-9);
    EXPECT_FALSE(d.wordTransition(2.0, 2.0));
    EXPECT_FALSE(d.activeWordIndex(-0.1, 2.0));
    EXPECT_FALSE(d.wordTransition(-0.1, 2.0));
    // A clip without duration has no slots to divide, so no word is active.
    EXPECT_FALSE(d.activeWordIndex(0.5, 0.0));
}

TEST(SubtitleClipData, ActiveWordAndTransitionOfTimedWords) {
    // The words leave a gap from 0.4 to 0.5. A timed word still counts at its exact end, as the
    // check at 0.9 shows, unlike an untimed slot.
    const SubtitleClipData d = withWords({word(0.0, 0.4), word(0.5, 0.9)});
    EXPECT_EQ(d.activeWordIndex(0.2, 2.0), 0u);
    EXPECT_EQ(d.activeWordIndex(0.45, 2.0), std::nullopt);
    EXPECT_EQ(d.activeWordIndex(0.9, 2.0), 1u);
    // In the gap there is no active word, but there is a transition. At 0.45 the first word still
    // holds, with progress stopped at 1; at 0.46 the second has taken over before its start, with
    // progress held at 0.
    expectTransition(d.wordTransition(0.45, 2.0), 0, 1, 1.0);
    expectTransition(d.wordTransition(0.46, 2.0), 1, 1, 0.0);
    expectTransition(d.wordTransition(0.2, 2.0), 0, 1, 0.5);

    // A word without an end runs to the next word's start, for at least 0.1 s.
    expectTransition(withWords({word(0.0, 0.0), word(0.3, 0.6)}).wordTransition(0.03, 1.0), 0, 1, 0.1);
    // The next start would leave the first word only 0.02 s, so the minimum applies: 0.03 / 0.1 =
    // 0.3. The time lies within both words, and the earlier one in the list wins.
    expectTransition(withWords({word(0.0, 0.0), word(0.02, 0.5)}).wordTransition(0.03, 1.0), 0, 1, 0.3);
    // Outside every word: the nearest start wins.
    expectTransition(withWords({word(1.0, 0.0), word(2.0, 3.0)}).wordTransition(1.2, 4.0), 0, 1, 0.2);

    // Only the last word timed: the list is timed, so the untimed ones hold no time.
    const SubtitleClipData lastTimed = withWords({word(0, 0), word(0, 0), word(1.0, 1.5)});
    EXPECT_TRUE(lastTimed.hasTimedWords());
    // Sharing the 2 s evenly among three words would have made word 0 active here.
    EXPECT_EQ(lastTimed.activeWordIndex(0.5, 2.0), std::nullopt);
    EXPECT_EQ(lastTimed.activeWordIndex(1.2, 2.0), 2u);
}

TEST(SubtitleClipData, AnimationDisabledGivesNoWord) {
    SubtitleClipData d = SC::forText("one two");
    d.animationEnabled = false;
    d.animationType = SC::SubtitleAnimationType::dropIn;
    EXPECT_FALSE(d.activeWordIndex(0.1, 2.0));
    EXPECT_FALSE(d.wordTransition(0.1, 2.0));
    // The drop-in depends on the animation type and ignores animationEnabled. Each word has a 1 s
    // slot and drops in 0.15 s, easing out with a cube: 1 - (1/3)^3, about 0.963.
    EXPECT_DOUBLE_EQ(d.dropInProgress(0.1, 2.0)[0].progress, 1.0 - std::pow(1.0 - 0.1 / 0.15, 3.0));
}

TEST(SubtitleClipData, DropInProgress) {
    // One word for each way of finding a length: a normal one of 1 s, a very short one, an untimed
    // one, and one with a start but no end.
    SubtitleClipData d = withWords({word(2.0, 3.0), word(0.5, 0.55), word(0.0, 0.0), word(4.0, 0.0)});
    d.animationType = SC::SubtitleAnimationType::dropIn;
    const auto at = [&](double t, std::size_t i) { return d.dropInProgress(t, 8.0).at(i); };

    // Before its start a word waits at offset 5 with progress 0. The offset shrinks as 5 * (1 -
    // progress): at 2.05 a third of the drop time has passed, progress is 1 - (2/3)^3 = 0.7037 and
    // the offset 5 * 0.2963 = 1.4815.
    EXPECT_EQ(at(1.99, 0), (SubtitleWordDrop{0, 5.0, 0.0}));
    EXPECT_NEAR(at(2.05, 0).progress, 0.7037, 1e-4);
    EXPECT_NEAR(at(2.05, 0).offset, 1.4815, 1e-4);
    EXPECT_EQ(at(2.15, 0), (SubtitleWordDrop{0, 0.0, 1.0}));
    EXPECT_EQ(at(0.54, 1), (SubtitleWordDrop{1, 0.0, 1.0})); // 0.05 s word drops in 0.04 s
    // At 40 % of its length, the rate of the 0.3 s word below, this word would have landed after
    // 0.02 s, at 0.52. That it is still moving at 0.53 shows the lower bound of 0.04 s.
    EXPECT_LT(at(0.53, 1).progress, 1.0);
    // Untimed word 2 of 4 in 8 s: its slot is 4 … 6 s, longer than 0.375 s, so 0.15 s.
    EXPECT_EQ(at(3.99, 2).progress, 0.0);
    EXPECT_EQ(at(4.15, 2).progress, 1.0);
    // A start without an end lasts 0.3 s: drop time 0.12 s.
    EXPECT_LT(at(4.11, 3).progress, 1.0);
    EXPECT_EQ(at(4.12, 3).progress, 1.0);

    // With the highlight type every word counts as landed, even at time 0, before the timed words
    // start.
    d.animationType = SC::SubtitleAnimationType::highlight;
    for (const auto& drop : d.dropInProgress(0.0, 8.0))
        EXPECT_EQ(drop.progress, 1.0);
    EXPECT_TRUE(withWords({}).dropInProgress(1.0, 2.0).empty());
}

TEST(SubtitleClipData, StylePresetsAndMatching) {
    for (auto style : allSubtitleStyles) {
        SCOPED_TRACE(std::string(rawValue(style)));
        SubtitleClipData d = SC::forText("Some caption");
        d.applyStyle(style);
        EXPECT_TRUE(d.matchesStyle(style));
        // Matching compares field values, so what JSON does to the colours must not break it.
        EXPECT_EQ(ojson(d).get<SubtitleClipData>().matchesStyle(style), true);
    }

    SubtitleClipData d = SC::forText("Some caption");
    d.applyStyle(SC::SubtitleStyle::background);
    EXPECT_EQ(d.backgroundOpacity, 0.75);
    EXPECT_EQ(d.backgroundCornerRadius, 10);
    EXPECT_EQ(d.fontWeight, "medium");
    EXPECT_FALSE(d.matchesStyle(SC::SubtitleStyle::highlighted));
    // Highlight colour and font weight may differ without losing the background style, while a
    // font size that is off by 0.6 is too much.
    d.highlightColor = SC::white;
    d.fontWeight = "heavy";
    EXPECT_TRUE(d.matchesStyle(SC::SubtitleStyle::background));
    d.fontSize += 0.6;
    EXPECT_FALSE(d.matchesStyle(SC::SubtitleStyle::background));

    // Projects saved before colours kept their alpha stored a clear box or shadow as "#000000".
    for (auto style : {SC::SubtitleStyle::dropshadow, SC::SubtitleStyle::background}) {
        SubtitleClipData preset = SC::forText("Some caption");
        preset.applyStyle(style);
        ojson older = preset;
        // Overwrites the colour that is clear in the preset: the shadow for the background style,
        // the box for the drop shadow. Opaque black there must still match, or clips in such
        // projects would lose their style.
        older[style == SC::SubtitleStyle::background ? "shadowColor" : "backgroundColor"] = "#000000";
        EXPECT_TRUE(older.get<SubtitleClipData>().matchesStyle(style));
    }

    SubtitleClipData shadow = SC::forText("x");
    // A preset writes only the fields it defines. The highlighted one leaves the offset at 3, the
    // drop shadow one resets it to 0 and also turns the animation off.
    shadow.shadowOffsetX = 3;
    shadow.applyStyle(SC::SubtitleStyle::highlighted);
    EXPECT_EQ(shadow.shadowOffsetX, 3); // unchanged by this preset
    shadow.applyStyle(SC::SubtitleStyle::dropshadow);
    EXPECT_EQ(shadow.shadowOffsetX, 0);
    EXPECT_FALSE(shadow.animationEnabled);
}

TEST(SubtitleClipData, FontWeightFromName) {
    // Case is ignored. A name that is not known, such as "extra bold", gives semibold instead of
    // an error.
    const std::pair<const char*, FontWeight> cases[] = {
        {"ultralight", FontWeight::ultraLight},
        {"Thin", FontWeight::thin},
        {"light", FontWeight::light},
        {"regular", FontWeight::regular},
        {"MEDIUM", FontWeight::medium},
        {"semibold", FontWeight::semibold},
        {"Bold", FontWeight::bold},
        {"heavy", FontWeight::heavy},
        {"black", FontWeight::black},
        {"extra bold", FontWeight::semibold},
        {"", FontWeight::semibold},
    };
    for (const auto& [name, weight] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fontWeightFromName(name), weight);
    }
}

TEST(SubtitleClipData, TimesOutsideAnyWordNeverGiveAnIndexOutsideTheList) {
    const SubtitleClipData d = SC::forText("one two three");
    // Converting such a value to an index is undefined in C++, so it has to be caught before the
    // division into slots is used. NaN is false in every ordering comparison, so a check like t <
    // 0 || t >= duration lets it through.
    for (double t :
         {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(d.activeWordIndex(t, 3.0));
        EXPECT_FALSE(d.wordTransition(t, 3.0));
    }
    EXPECT_FALSE(d.activeWordIndex(1.0, std::numeric_limits<double>::quiet_NaN()));
}

TEST(SubtitleClipDataJson, StoredNamesOfPositionsAnimationsAndStyles) {
    // These texts are what payloads contain, and an unknown one makes reading throw, so renaming
    // one would make existing clips unreadable.
    const std::pair<SC::SubtitlePosition, std::string_view> positions[] = {
        {SC::SubtitlePosition::top, "Top"},
        {SC::SubtitlePosition::center, "Center"},
        {SC::SubtitlePosition::bottom, "Bottom"},
    };
    zavoro::test::expectStoredTexts(positions, subtitlePositionFromRaw);
    const std::pair<SC::SubtitleAnimationType, std::string_view> animations[] = {
        {SC::SubtitleAnimationType::none, "None"},
        {SC::SubtitleAnimationType::highlight, "Highlight"},
        {SC::SubtitleAnimationType::dropIn, "Drop In"},
    };
    zavoro::test::expectStoredTexts(animations, subtitleAnimationTypeFromRaw);
    // Style names are not among the payload's keys; a stored clip's style is found by matching its
    // fields.
    const std::pair<SC::SubtitleStyle, std::string_view> styles[] = {
        {SC::SubtitleStyle::highlighted, "Highlighted"},
        {SC::SubtitleStyle::dropshadow, "Drop Shadow"},
        {SC::SubtitleStyle::background, "Background"},
    };
    zavoro::test::expectStoredTexts(styles, subtitleStyleFromRaw);
}
