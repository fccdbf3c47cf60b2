/*
 * Checks text clips: their JSON form and the entry and exit animations that are computed from the
 * clip's start, duration and current time. Reading is strict about value types but lenient about
 * some names: unknown alignments and animations take a default, unknown effects throw. An
 * animation has an entry phase at the start of the clip and an exit phase at its end, each of the
 * animation's duration; opacity, scale and slide offset follow from their progress. In a short
 * clip the two phases overlap and their effects are multiplied.
 */
#include "timeline/TextClipData.h"

#include "core/JsonCoding.h"
#include "support/StoredTexts.h"

#include <gtest/gtest.h>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;
using Type = TextAnimationType;

namespace {

// Holds just the ten required keys, so tests can add optional ones or erase a required one.
ojson minimalText() {
    return ojson::parse(R"({"text": "Title", "font": "Inter", "fontSize": 40, "fontWeight": "bold",
        "textColor": "#FF0000", "position": [0.5, 0.25], "alignment": "leading", "shadowColor": "#00000080",
        "shadowRadius": 3, "borderWidth": 1})");
}

TextAnimationData animationFrom(const char* text) {
    return ojson::parse(text).get<TextAnimationData>();
}

} // namespace

TEST(TextClipDataJson, MissingOptionalKeysTakeDefaults) {
    const auto d = minimalText().get<TextClipData>();
    EXPECT_EQ(d.text, "Title");
    EXPECT_EQ(d.textColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(d.alignment, TextAlignment::leading);
    EXPECT_EQ(d.position, (Point{0.5, 0.25}));
    // Background and border have no default colour: an absent key leaves the optional empty, which
    // means none.
    EXPECT_FALSE(d.backgroundColor);
    EXPECT_FALSE(d.borderColor);
    EXPECT_EQ(d.effect, TextEffect::none);
    EXPECT_EQ(d.effectColor, TextClipData::cyan);
    EXPECT_EQ(d.effectIntensity, 1.0);
    EXPECT_EQ(d.animation, (TextAnimationData{Type::fade, 0.4}));

    // Null and absent are the same for these six keys, which matters because the writer itself
    // stores an empty colour as null.
    ojson nulls = minimalText();
    for (const char* key :
         {"backgroundColor", "borderColor", "effect", "effectColor", "effectIntensity", "animation"})
        nulls[key] = nullptr;
    EXPECT_EQ(nulls.get<TextClipData>(), d);
}

TEST(TextClipDataJson, ColoursFallBackOrBecomeNone) {
    // Unreadable colour texts end in one of two ways: text, shadow and effect colours take their
    // fallbacks, while the optional background becomes none. The readable border colour shows that
    // the fields do not affect each other.
    ojson j = minimalText();
    j["textColor"] = "red";
    j["shadowColor"] = "#0000";
    j["effectColor"] = "x";
    j["backgroundColor"] = "not a colour";
    j["borderColor"] = "#0000FF";
    const auto d = j.get<TextClipData>();
    EXPECT_EQ(d.textColor, TextClipData::white);
    EXPECT_EQ(d.shadowColor, TextClipData::halfBlack);
    EXPECT_EQ(d.effectColor, TextClipData::cyan);
    EXPECT_FALSE(d.backgroundColor);
    EXPECT_EQ(d.borderColor, (Color{0, 0, 1, 1}));
}

TEST(TextClipDataJson, RoundTripKeepsTheHalfTransparentShadow) {
    TextClipData d = TextClipData::forText("New Text");
    const ojson j = d;
    std::vector<std::string> keys;
    for (const auto& item : j.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"text", "font", "fontSize", "fontWeight", "textColor",
                                              "backgroundColor", "position", "alignment", "shadowColor",
                                              "shadowRadius", "borderColor", "borderWidth", "effect",
                                              "effectColor", "effectIntensity", "animation"}));
    // Empty colours are written as null and not left out, so the key list stays the same for each
    // clip.
    EXPECT_TRUE(j["backgroundColor"].is_null());
    EXPECT_TRUE(j["borderColor"].is_null());
    EXPECT_EQ(j["alignment"], "center");
    EXPECT_EQ(j["animation"], ojson::parse(R"({"animation": "Fade", "duration": 0.4})"));
    const auto back = j.get<TextClipData>();
    // Alpha 0.5 would be 127.5 of 255, which two hex digits cannot hold, so the value read back is
    // slightly off. The hex texts are compared for the same reason, and not the structs.
    EXPECT_NEAR(back.shadowColor.alpha, 0.5, 1.0 / 255.0);
    EXPECT_EQ(hexString(back.shadowColor), hexString(d.shadowColor));

    d.backgroundColor = Color{0, 0, 0, 1};
    d.effect = TextEffect::shadow3D;
    d.animation = {Type::slideBottom, 0.25};
    const ojson k = d;
    EXPECT_EQ(k["effect"], "3D Shadow");
    EXPECT_EQ(k["backgroundColor"], "#000000");
    const auto again = k.get<TextClipData>();
    EXPECT_EQ(again.effect, TextEffect::shadow3D);
    EXPECT_EQ(again.animation, d.animation);
    EXPECT_EQ(again.backgroundColor, d.backgroundColor);
}

TEST(TextClipDataJson, RejectsBadPayloads) {
    // A value of the wrong type throws even where the reader is lenient about names, as with
    // alignment, or about unreadable colours, as with a background of 0. Effect names must match
    // exactly, with no fallback.
    const std::vector<std::pair<std::string, ojson>> changes = {
        {"text", nullptr},
        {"fontSize", "40"},
        {"position", ojson::parse("[0.5]")},
        {"alignment", 1},
        {"alignment", nullptr},
        {"effect", "Motion blur"},
        {"effect", "blur"},
        {"effectIntensity", "1"},
        {"backgroundColor", 0},
        {"animation", ojson::parse(R"({"animation": "Fade", "duration": "0.4"})")},
        {"animation", "Fade"},
    };
    for (const auto& [key, value] : changes) {
        SCOPED_TRACE(key + " = " + value.dump());
        ojson j = minimalText();
        j[key] = value;
        EXPECT_THROW(j.get<TextClipData>(), zavoro::core::json::DecodeError);
    }
    for (const char* key : {"text", "font", "fontSize", "fontWeight", "textColor", "position", "alignment",
                            "shadowColor", "shadowRadius", "borderWidth"}) {
        SCOPED_TRACE(key);
        ojson j = minimalText();
        j.erase(key);
        EXPECT_THROW(j.get<TextClipData>(), zavoro::core::json::DecodeError);
    }
}

TEST(TextClipDataJson, AlignmentReadsLeniently) {
    // Case matters here too: "Leading" is unknown and gives center, which is why an unknown
    // alignment does not reject a clip.
    const std::pair<const char*, TextAlignment> cases[] = {
        {"\"leading\"", TextAlignment::leading},  {"\"trailing\"", TextAlignment::trailing},
        {"\"center\"", TextAlignment::center},    {"\"Leading\"", TextAlignment::center},
        {"\"justified\"", TextAlignment::center},
    };
    for (const auto& [text, alignment] : cases)
        EXPECT_EQ(ojson::parse(text).get<TextAlignment>(), alignment);
}

TEST(TextAnimationDataJson, ReadsNamesLeniently) {
    // Longer names such as "Quick Fade In" and "Slide In Left" are read as the plain types.
    // Unknown names, a number in place of a name and an absent name give none, and an absent or
    // null duration gives 0.4.
    const std::pair<const char*, TextAnimationData> cases[] = {
        {R"({"animation": "Quick Fade In", "duration": 1})", {Type::fade, 1}},
        {R"({"animation": "Zoom Out", "duration": 0.5})", {Type::zoom, 0.5}},
        {R"({"animation": "Slide In Bottom", "duration": 0.3})", {Type::slideBottom, 0.3}},
        {R"({"animation": "Slide In Left"})", {Type::slideLeft, 0.4}},
        {R"({"animation": "Slide Top", "duration": null})", {Type::slideTop, 0.4}},
        {R"({"animation": "Slide Right", "duration": 2})", {Type::slideRight, 2}},
        {R"({"animation": "fade", "duration": 1})", {Type::none, 1}},
        {R"({"animation": "Bounce", "duration": 1})", {Type::none, 1}},
        {R"({"animation": 3})", {Type::none, 0.4}},
        {R"({})", {Type::none, 0.4}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(animationFrom(text), expected);
    }
    // The leniency ends at the duration: a text in its place throws, so a clip containing it is
    // rejected as well.
    EXPECT_THROW(animationFrom(R"({"animation": "Fade", "duration": "1"})"), zavoro::core::json::DecodeError);
    for (auto type : allTextAnimationTypes)
        EXPECT_EQ(ojson(TextAnimationData{type, 1}).get<TextAnimationData>().animation, type);
}

TEST(TextAnimationData, OpacityAndScaleAlongAClip) {
    // The time is counted from the start of the clip; the loop below adds the start.
    struct Case {
        const char* name;
        TextAnimationData animation;
        double clipDuration, time, opacity, scale;
    };
    const TextAnimationData fade{Type::fade, 0.4};
    const TextAnimationData zoom{Type::zoom, 0.4};
    // With 0.4 s phases in a 3 s clip, entry runs to 0.4 and exit from 2.6, so 2.8 is half of the
    // exit. Zoom scales between 0.3 and 1, giving 0.3 + 0.7 * 0.5 = 0.65 halfway, and fades at
    // double speed: opaque by the middle of the entry, invisible by the middle of the exit. In the
    // 0.6 s clip at 0.3, entry stands at 0.75 and exit at 0.25, both scaling by 0.825.
    const Case cases[] = {
        {"fade, before the clip", fade, 3, -0.1, 0, 1},
        {"fade, entry", fade, 3, 0.2, 0.5, 1},
        {"fade, steady start", fade, 3, 0.4, 1, 1},
        {"fade, steady end", fade, 3, 2.6, 1, 1},
        {"fade, exit", fade, 3, 2.8, 0.5, 1},
        {"fade, end", fade, 3, 3.0, 0, 1},
        {"fade, after the clip", fade, 3, 3.5, 0, 1},
        {"zoom, short clip, both phases", zoom, 0.6, 0.3, 0.5, 0.825 * 0.825},
        {"zoom, entry halfway is opaque", zoom, 3, 0.2, 1, 0.65},
        {"zoom, before the clip", zoom, 3, -1, 0, 0.3},
        {"zoom, exit halfway is invisible", zoom, 3, 2.8, 0, 0.65},
        {"slide fades while it moves", {Type::slideLeft, 0.4}, 3, 0.1, 0.25, 1},
        {"none, before", {Type::none, 0.4}, 3, -1, 1, 1},
        {"none, after", {Type::none, 0.4}, 3, 4, 1, 1},
        {"zero duration at the start", {Type::fade, 0}, 3, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip starts at 10 and not at 0, so a calculation that forgot to subtract the start
        // would fail.
        EXPECT_NEAR(c.animation.animatedOpacity(10, c.clipDuration, 10 + c.time), c.opacity, 1e-9);
        EXPECT_NEAR(c.animation.animatedScale(10, c.clipDuration, 10 + c.time), c.scale, 1e-9);
    }
}

TEST(TextAnimationData, PhasesMirrorTheExitType) {
    // In a 0.6 s clip the exit begins at 0.2, before the entry ends at 0.4. At 0.3 both are
    // present: entry 0.3 / 0.4 = 0.75, exit (0.3 - 0.2) / 0.4 = 0.25. The exit carries the
    // mirrored type, so a text that came in as slideLeft leaves as slideRight.
    const TextAnimationData slide{Type::slideLeft, 0.4};
    const auto both = slide.animationPhases(0, 0.6, 0.3);
    ASSERT_TRUE(both.entry && both.exit);
    EXPECT_EQ(both.entry->type, Type::slideLeft);
    EXPECT_TRUE(both.entry->entering);
    EXPECT_NEAR(both.entry->progress, 0.75, 1e-9);
    EXPECT_EQ(both.exit->type, Type::slideRight);
    EXPECT_FALSE(both.exit->entering);
    EXPECT_NEAR(both.exit->progress, 0.25, 1e-9);
    // Between the phases both optionals are empty, and callers must check them before use.
    const auto middle = slide.animationPhases(0, 3, 1.5);
    EXPECT_FALSE(middle.entry);
    EXPECT_FALSE(middle.exit);
    EXPECT_EQ(mirrored(Type::slideTop), Type::slideBottom);
    EXPECT_EQ(mirrored(Type::slideBottom), Type::slideTop);
    // Only the slides have an opposite direction; zoom mirrors to itself.
    EXPECT_EQ(mirrored(Type::zoom), Type::zoom);
}

TEST(TextAnimationData, SlideOffsets) {
    struct Case {
        Type type;
        bool entering;
        double progress;
        TextSlideOffset offset;
    };
    // A slide covers 40 units: entering, the distance left is 40 * (1 - progress); leaving, the
    // distance gone is 40 * progress in the opposite direction. slideLeft enters from x -40, and
    // its mirrored exit slideRight goes back towards -40, so the text leaves on the side it came
    // from. Types that do not slide give zero.
    const Case cases[] = {
        {Type::slideLeft, true, 0.5, {-20, 0}},  {Type::slideRight, false, 0.5, {-20, 0}},
        {Type::slideLeft, false, 0.25, {10, 0}}, {Type::slideRight, true, 0.0, {40, 0}},
        {Type::slideTop, true, 0.0, {0, -40}},   {Type::slideTop, false, 1.0, {0, 40}},
        {Type::slideBottom, true, 0.5, {0, 20}}, {Type::slideBottom, false, 0.5, {0, -20}},
        {Type::fade, true, 0.5, {0, 0}},         {Type::zoom, false, 0.5, {0, 0}},
        {Type::none, true, 0.0, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(rawValue(c.type)) + (c.entering ? " entering" : " leaving"));
        EXPECT_EQ(TextAnimationData::slideOffset(c.type, c.entering, c.progress), c.offset);
    }
}

TEST(TextClipDataJson, StoredNamesOfEffectsAndAnimations) {
    // Two stored names differ from their enumerators by more than case: shadow3D is "3D Shadow"
    // and blur is "Motion Blur". Payloads with another spelling are refused.
    const std::pair<TextEffect, std::string_view> effects[] = {
        {TextEffect::none, "None"},          {TextEffect::glow, "Glow"},
        {TextEffect::outline, "Outline"},    {TextEffect::neon, "Neon"},
        {TextEffect::shadow3D, "3D Shadow"}, {TextEffect::gradient, "Gradient"},
        {TextEffect::blur, "Motion Blur"},
    };
    zavoro::test::expectStoredTexts(effects, textEffectFromRaw);
    // These are the names used for writing; the longer forms accepted by the JSON reader come back
    // in this form.
    const std::pair<Type, std::string_view> animations[] = {
        {Type::none, "None"},
        {Type::fade, "Fade"},
        {Type::zoom, "Zoom"},
        {Type::slideLeft, "Slide Left"},
        {Type::slideRight, "Slide Right"},
        {Type::slideTop, "Slide Top"},
        {Type::slideBottom, "Slide Bottom"},
    };
    zavoro::test::expectStoredTexts(animations, textAnimationTypeFromRaw);
    // Alignments are stored in lower case, unlike effects and animations.
    EXPECT_EQ(rawValue(TextAlignment::trailing), "trailing");
}
