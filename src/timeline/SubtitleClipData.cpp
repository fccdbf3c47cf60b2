/*
 * Converts subtitle payloads to and from JSON, applies and recognises the three preset looks, and
 * works out how the words are animated at a given moment. The timing methods take a time measured
 * from the clip's start and use the words' own times where there are some, or else divide the clip
 * evenly among the words. They are const and keep nothing between calls, so moments can be asked
 * for in any order. The JSON reader rebuilds missing words from the text with the same splitter
 * that forText uses.
 */
#include "timeline/SubtitleClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"
#include "timeline/PayloadJson.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;
using Position = SubtitleClipData::SubtitlePosition;
using AnimationType = SubtitleClipData::SubtitleAnimationType;
using Style = SubtitleClipData::SubtitleStyle;

// Clamps to 0 … 1; a progress that is not a number counts as 0.
double unit(double v) {
    // The NaN test is needed because clamp would hand NaN back.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

// Index of `x` words into a list of `count`, or none when x lies outside the list.
std::optional<std::size_t> slotIndex(double x, std::size_t count) {
    // The negated form also turns away NaN. With three words, 2.9 gives index 2 and 3.0 gives
    // none. The test must come before the cast, as converting an out-of-range double is undefined.
    if (!(x >= 0.0) || x >= static_cast<double>(count)) return std::nullopt;
    return static_cast<std::size_t>(x);
}

// The span of word `word` for the highlight's slide, ending at its end or at the next word's start.
double transitionProgress(const std::vector<SubtitleWord>& words, std::size_t word, std::size_t next,
                          double time) {
    const double start = words[word].startTime;
    double end = words[word].endTime > 0.0 ? words[word].endTime : words[next].startTime;
    // At least 0.1 s keeps the division from meeting a zero or negative span. A word starting at
    // 2.0 with no end, followed by one also at 2.0, ends at 2.1, so time 2.05 gives 0.5.
    end = std::max(end, start + 0.1);
    return unit((time - start) / (end - start));
}

} // namespace

// Matches whole names without regard to case, so "SemiBold" is found. A name outside the list, or
// an empty one, gives semibold rather than an error.
FontWeight fontWeightFromName(std::string_view name) {
    const std::string lower =
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toLower().toStdString();
    static constexpr std::array<core::RawCase<FontWeight>, 9> weightWords{{
        {FontWeight::ultraLight, "ultralight"},
        {FontWeight::thin, "thin"},
        {FontWeight::light, "light"},
        {FontWeight::regular, "regular"},
        {FontWeight::medium, "medium"},
        {FontWeight::semibold, "semibold"},
        {FontWeight::bold, "bold"},
        {FontWeight::heavy, "heavy"},
        {FontWeight::black, "black"},
    }};
    return caseFromRaw(weightWords, lower).value_or(FontWeight::semibold);
}

namespace {

constexpr std::array<core::RawCase<Position>, 3> kPositions{{
    {Position::top, "Top"},
    {Position::center, "Center"},
    {Position::bottom, "Bottom"},
}};

constexpr std::array<core::RawCase<AnimationType>, 3> kAnimationTypes{{
    {AnimationType::none, "None"},
    {AnimationType::highlight, "Highlight"},
    {AnimationType::dropIn, "Drop In"},
}};

constexpr std::array<core::RawCase<Style>, 3> kStyles{{
    {Style::highlighted, "Highlighted"},
    {Style::dropshadow, "Drop Shadow"},
    {Style::background, "Background"},
}};

} // namespace

std::string_view rawValue(Position position) {
    return rawValueIn(kPositions, position, "Bottom");
}

std::string_view rawValue(AnimationType type) {
    return rawValueIn(kAnimationTypes, type, "Highlight");
}

std::string_view rawValue(Style style) {
    return rawValueIn(kStyles, style);
}

std::optional<Position> subtitlePositionFromRaw(std::string_view text) {
    return caseFromRaw(kPositions, text);
}
std::optional<AnimationType> subtitleAnimationTypeFromRaw(std::string_view text) {
    return caseFromRaw(kAnimationTypes, text);
}
std::optional<Style> subtitleStyleFromRaw(std::string_view text) {
    return caseFromRaw(kStyles, text);
}

SubtitleClipData SubtitleClipData::forText(std::string text) {
    SubtitleClipData data;
    // Split before the move on the next line, after which the parameter's content is unspecified.
    data.words = wordsFromText(text);
    data.text = std::move(text);
    return data;
}

std::vector<SubtitleWord> SubtitleClipData::wordsFromText(std::string_view text) {
    const QString all = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::vector<SubtitleWord> words;
    qsizetype start = 0;
    // Runs one past the last character so that a word at the very end is closed too. In "Hi you"
    // the space at 2 closes "Hi" and the end at 6 closes "you". A second space in a row adds
    // nothing, because i then equals start.
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i < all.size() && !all.at(i).isSpace()) continue;
        if (i > start) words.push_back({all.mid(start, i - start).toStdString(), 0.0, 0.0, false});
        start = i + 1;
    }
    return words;
}

// One timed word is enough to switch activeWordIndex and wordTransition to word times for the
// whole clip; words without times then get no even share there.
bool SubtitleClipData::hasTimedWords() const {
    return std::any_of(words.begin(), words.end(), [](const SubtitleWord& w) { return w.isTimed(); });
}

// Text, words, font, position and animationType stay as they are. So do members a branch does not
// name: the corner radius and padding set by the background style outlast a later change to
// highlighted.
void SubtitleClipData::applyStyle(Style style) {
    textColor = white;
    switch (style) {
    case Style::highlighted:
        highlightColor = colorFromHex("FFD700").value_or(yellow);
        backgroundColor = clear;
        backgroundOpacity = 0.0;
        shadowColor = black;
        shadowRadius = 6.0;
        shadowOffsetY = 3.0;
        fontSize = 28.0;
        fontWeight = "bold";
        animationEnabled = true;
        break;
    case Style::dropshadow:
        highlightColor = white;
        backgroundColor = clear;
        backgroundOpacity = 0.0;
        shadowColor = black;
        shadowRadius = 12.0;
        shadowOffsetX = 0.0;
        shadowOffsetY = 6.0;
        fontSize = 26.0;
        fontWeight = "semibold";
        animationEnabled = false;
        break;
    case Style::background:
        highlightColor = yellow;
        backgroundColor = black;
        backgroundOpacity = 0.75;
        shadowColor = clear;
        shadowRadius = 0.0;
        shadowOffsetY = 0.0;
        fontSize = 24.0;
        fontWeight = "medium";
        backgroundCornerRadius = 10.0;
        backgroundPadding = 16.0;
        animationEnabled = true;
        break;
    }
}

// Compares with a fresh payload given the preset. At most one style can match, since the font
// sizes of 28, 26 and 24 lie further apart than the tolerance of 0.5 allows. Highlight colour,
// font weight, corner radius, padding and the animation switch are not compared, so changing those
// keeps the match.
bool SubtitleClipData::matchesStyle(Style style) const {
    SubtitleClipData reference = forText(text);
    reference.applyStyle(style);
    const auto near = [](double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; };
    // Colours match on their red, green and blue digits: older projects stored colours without
    // alpha, so a clear box saved then reads back as black and must still match its preset.
    const auto sameRgb = [](const Color& a, const Color& b) {
        return hexString(a).substr(0, 7) == hexString(b).substr(0, 7);
    };
    return sameRgb(textColor, reference.textColor) && sameRgb(backgroundColor, reference.backgroundColor) &&
           sameRgb(shadowColor, reference.shadowColor) && near(fontSize, reference.fontSize, 0.5) &&
           near(backgroundOpacity, reference.backgroundOpacity, 0.02) &&
           near(shadowRadius, reference.shadowRadius, 0.5) &&
           near(shadowOffsetY, reference.shadowOffsetY, 0.5);
}

std::optional<std::size_t> SubtitleClipData::activeWordIndex(double time, double clipDuration) const {
    if (!animationEnabled || words.empty() || !(clipDuration > 0.0)) return std::nullopt;
    if (hasTimedWords()) {
        // Both ends count and the first hit wins: with words at 0 to 1 and 1 to 2, time 1.0 gives
        // the first. A pause between words gives none.
        for (std::size_t i = 0; i < words.size(); ++i)
            if (words[i].startTime <= time && time <= words[i].endTime) return i;
        return std::nullopt;
    }
    // Three words in 6 s get 2 s each: time 5 gives 2.5 and so index 2, time 6 gives 3 and so
    // none.
    const double slot = clipDuration / static_cast<double>(words.size());
    return slotIndex(time / slot, words.size());
}

// Unlike activeWordIndex, this also answers in the pauses between timed words, so the highlight
// has a place to rest there.
std::optional<SubtitleWordTransition> SubtitleClipData::wordTransition(double time,
                                                                       double clipDuration) const {
    if (!animationEnabled || words.empty() || !(clipDuration > 0.0)) return std::nullopt;
    const std::size_t count = words.size();
    if (!hasTimedWords()) {
        const double x = time / (clipDuration / static_cast<double>(count));
        const auto i = slotIndex(std::floor(x), count);
        if (!i) return std::nullopt;
        // The last word slides to itself, as the target is held at count - 1. Four words in 8 s at
        // time 3 give x = 1.5: from word 1 to word 2, half way.
        return SubtitleWordTransition{*i, std::min(*i + 1, count - 1), unit(x - static_cast<double>(*i))};
    }

    constexpr double tolerance = 0.05;
    for (std::size_t j = 0; j < count; ++j) {
        // The widened span bridges tiny gaps. It also lets the earlier word win just past its end:
        // with words at 1 to 2 and 2 to 3, time 2.03 still gives the first, its progress held at
        // 1.
        if (words[j].startTime - tolerance <= time && time <= words[j].endTime + tolerance) {
            if (j + 1 < count)
                return SubtitleWordTransition{j, j + 1, transitionProgress(words, j, j + 1, time)};
            break;
        }
    }

    // Reached when no word covers the time or the last one does; the nearest start is taken.
    // Starts of 1 and 4 at time 3 lie 2 and 1 away, so the second is chosen, with progress 0 until
    // it begins. A tie keeps the earlier word.
    std::size_t best = 0;
    for (std::size_t i = 1; i < count; ++i)
        if (std::abs(words[i].startTime - time) < std::abs(words[best].startTime - time)) best = i;
    const std::size_t next = std::min(best + 1, count - 1);
    return SubtitleWordTransition{best, next, transitionProgress(words, best, next, time)};
}

// Gives one entry per word, in word order, even when nothing moves. As a word lands, the second
// value falls from 5 to 0 and the third rises from 0 to 1.
std::vector<SubtitleWordDrop> SubtitleClipData::dropInProgress(double time, double clipDuration) const {
    std::vector<SubtitleWordDrop> drops;
    drops.reserve(words.size());
    if (animationType != AnimationType::dropIn || words.empty() || !(clipDuration > 0.0)) {
        for (std::size_t i = 0; i < words.size(); ++i)
            drops.push_back({i, 0.0, 1.0});
        return drops;
    }
    const double slot = clipDuration / static_cast<double>(words.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        const SubtitleWord& w = words[i];
        double start = w.startTime;
        double end = w.endTime;
        // Decided word by word, unlike hasTimedWords: an untimed word among timed ones falls back
        // to its even share of the clip.
        if (w.startTime <= 0.0 && w.endTime <= 0.0) {
            start = static_cast<double>(i) * slot;
            end = start + slot;
        } else if (w.endTime <= 0.0) {
            end = start + 0.3;
        }
        const double elapsed = time - start;
        // The drop takes 40 % of the word's length, counted as at least 0.1 s, but no more than
        // 0.15 s. A word of 0.3 s drops in 0.12 s, one of 1 s in 0.15 s.
        const double dropTime = std::min(std::max(end - start, 0.1) * 0.4, 0.15);
        if (elapsed < 0.0) {
            drops.push_back({i, 5.0, 0.0});
        } else if (elapsed >= dropTime || std::isnan(elapsed)) {
            drops.push_back({i, 0.0, 1.0});
        } else {
            const double x = elapsed / dropTime;
            // Cubic ease-out, fast at first: at x = 0.5 progress is already 0.875 and the offset
            // 0.625.
            const double progress = 1.0 - std::pow(1.0 - x, 3.0);
            drops.push_back({i, (1.0 - progress) * 5.0, progress});
        }
    }
    return drops;
}

void to_json(nlohmann::ordered_json& j, SubtitleClipData::SubtitlePosition value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, SubtitleClipData::SubtitlePosition& value) {
    const auto parsed = subtitlePositionFromRaw(core::json::asString(j, "position"));
    if (!parsed) core::json::fail("position", "unknown value");
    value = *parsed;
}

void to_json(nlohmann::ordered_json& j, SubtitleClipData::SubtitleAnimationType value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, SubtitleClipData::SubtitleAnimationType& value) {
    const auto parsed = subtitleAnimationTypeFromRaw(core::json::asString(j, "animationType"));
    if (!parsed) core::json::fail("animationType", "unknown value");
    value = *parsed;
}

void to_json(ojson& j, const SubtitleWord& w) {
    j = ojson::object();
    j["text"] = w.text;
    j["startTime"] = payload::number(w.startTime, 0.0);
    j["endTime"] = payload::number(w.endTime, 0.0);
    j["isHighlighted"] = w.isHighlighted;
}

void from_json(const ojson& j, SubtitleWord& w) {
    w.text = core::json::requiredString(j, "text");
    w.startTime = core::json::requiredDouble(j, "startTime");
    w.endTime = core::json::requiredDouble(j, "endTime");
    w.isHighlighted = core::json::requiredBool(j, "isHighlighted");
}

void to_json(ojson& j, const SubtitleClipData& d) {
    using payload::number;
    j = ojson::object();
    j["text"] = d.text;
    j["words"] = d.words;
    j["font"] = d.font;
    j["fontSize"] = number(d.fontSize, 24.0);
    j["fontWeight"] = d.fontWeight;
    j["textColor"] = hexString(d.textColor);
    j["highlightColor"] = hexString(d.highlightColor);
    j["backgroundColor"] = hexString(d.backgroundColor);
    j["backgroundOpacity"] = number(d.backgroundOpacity, 0.0);
    j["position"] = std::string(rawValue(d.position));
    j["animationEnabled"] = d.animationEnabled;
    j["animationType"] = std::string(rawValue(d.animationType));
    j["shadowColor"] = hexString(d.shadowColor);
    // From here on the second arguments equal the defaults the reader uses when these keys are
    // missing; keep the two in step.
    j["shadowRadius"] = number(d.shadowRadius, 8.0);
    j["shadowOffsetX"] = number(d.shadowOffsetX, 0.0);
    j["shadowOffsetY"] = number(d.shadowOffsetY, 4.0);
    j["backgroundCornerRadius"] = number(d.backgroundCornerRadius, 8.0);
    j["backgroundPadding"] = number(d.backgroundPadding, 12.0);
}

void from_json(const ojson& j, SubtitleClipData& d) {
    using namespace payload;
    using SC = SubtitleClipData;
    // Must be read before the words, which are made from it when their key is missing.
    d.text = core::json::requiredString(j, "text");
    const ojson* words = core::json::optional(j, "words");
    d.words = words ? core::json::readArray<SubtitleWord>(*words, "words") : SC::wordsFromText(d.text);
    d.font = core::json::requiredString(j, "font");
    d.fontSize = core::json::requiredDouble(j, "fontSize");
    d.fontWeight = core::json::requiredString(j, "fontWeight");
    d.animationEnabled = core::json::optionalBool(j, "animationEnabled", true);
    // Set before the optional key is looked at, so a d that held another type does not keep it. A
    // key that is present with an unknown text still throws.
    d.animationType = AnimationType::highlight;
    if (const ojson* type = core::json::optional(j, "animationType")) from_json(*type, d.animationType);
    d.textColor = requiredColor(j, "textColor", SC::white);
    // A payload stored without a highlight colour shows gold; unreadable text shows yellow.
    d.highlightColor = core::json::optional(j, "highlightColor")
                           ? requiredColor(j, "highlightColor", SC::yellow)
                           : colorFromHex("FFD700").value_or(SC::yellow);
    d.backgroundColor = requiredColor(j, "backgroundColor", SC::black);
    d.backgroundOpacity = core::json::requiredDouble(j, "backgroundOpacity");
    d.position = requiredEnum(j, "position", subtitlePositionFromRaw);
    d.shadowColor = optionalColor(j, "shadowColor", SC::black);
    d.shadowRadius = core::json::optionalDouble(j, "shadowRadius", 8.0);
    d.shadowOffsetX = core::json::optionalDouble(j, "shadowOffsetX", 0.0);
    d.shadowOffsetY = core::json::optionalDouble(j, "shadowOffsetY", 4.0);
    d.backgroundCornerRadius = core::json::optionalDouble(j, "backgroundCornerRadius", 8.0);
    d.backgroundPadding = core::json::optionalDouble(j, "backgroundPadding", 12.0);
}

} // namespace zavoro::timeline
