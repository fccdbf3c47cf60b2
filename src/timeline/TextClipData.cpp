/*
 * Evaluates the entry and exit animation of a text clip and converts the clip's payload to and
 * from JSON. animationPhases turns a timeline time into an optional entry and an optional exit
 * phase, and opacity and scale are computed afresh from those phases on every call, with no state
 * kept between frames. slideOffset stands apart: its caller passes in the type, direction and
 * progress of a phase. On the JSON side one table per enumeration supplies the stored texts, and
 * the payload writer and reader hand nested values to the smaller functions.
 */
#include "timeline/TextClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"
#include "timeline/PayloadJson.h"

#include <algorithm>
#include <cmath>

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;
using Type = TextAnimationType;

// Clamps to 0 … 1; 0 / 0 and other results that are not numbers count as 0.
double unit(double v) {
    // std::clamp hands a NaN back unchanged, because both of its comparisons are false, so the NaN
    // test has to come first.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

// The animation named by stored text, accepting older names; unknown names give none.
Type animationTypeFromName(std::string_view name) {
    // Fade and Zoom match anywhere in the name, so "Fade In" gives fade, and a name holding both
    // words also gives fade because that test runs first. The slides need one of two full
    // spellings. Case matters: "fade" ends as none.
    if (name.find("Fade") != std::string_view::npos) return Type::fade;
    if (name.find("Zoom") != std::string_view::npos) return Type::zoom;
    if (name == "Slide Left" || name == "Slide In Left") return Type::slideLeft;
    if (name == "Slide Right" || name == "Slide In Right") return Type::slideRight;
    if (name == "Slide Top" || name == "Slide In Top") return Type::slideTop;
    if (name == "Slide Bottom" || name == "Slide In Bottom") return Type::slideBottom;
    return textAnimationTypeFromRaw(name).value_or(Type::none);
}

// An absent colour becomes an explicit null, so its key stays in the written object.
ojson optionalColorJson(const std::optional<Color>& color) {
    return color ? ojson(hexString(*color)) : ojson(nullptr);
}

} // namespace

namespace {

// The tables in this block serve writing and reading alike, so changing a text here also changes
// how payloads saved earlier are read back.
constexpr std::array<core::RawCase<TextAlignment>, 3> kAlignments{{
    {TextAlignment::leading, "leading"},
    {TextAlignment::center, "center"},
    {TextAlignment::trailing, "trailing"},
}};

constexpr std::array<core::RawCase<TextEffect>, 7> kEffects{{
    {TextEffect::none, "None"},
    {TextEffect::glow, "Glow"},
    {TextEffect::outline, "Outline"},
    {TextEffect::neon, "Neon"},
    {TextEffect::shadow3D, "3D Shadow"},
    {TextEffect::gradient, "Gradient"},
    {TextEffect::blur, "Motion Blur"},
}};

constexpr std::array<core::RawCase<Type>, 7> kAnimationTypes{{
    {Type::none, "None"},
    {Type::fade, "Fade"},
    {Type::zoom, "Zoom"},
    {Type::slideLeft, "Slide Left"},
    {Type::slideRight, "Slide Right"},
    {Type::slideTop, "Slide Top"},
    {Type::slideBottom, "Slide Bottom"},
}};

} // namespace

std::string_view rawValue(TextAlignment alignment) {
    return rawValueIn(kAlignments, alignment, "center");
}

std::string_view rawValue(TextEffect effect) {
    return rawValueIn(kEffects, effect);
}

std::string_view rawValue(Type type) {
    return rawValueIn(kAnimationTypes, type);
}

std::optional<TextEffect> textEffectFromRaw(std::string_view text) {
    return caseFromRaw(kEffects, text);
}

std::optional<Type> textAnimationTypeFromRaw(std::string_view text) {
    return caseFromRaw(kAnimationTypes, text);
}

Type mirrored(Type type) {
    switch (type) {
    case Type::slideLeft:
        return Type::slideRight;
    case Type::slideRight:
        return Type::slideLeft;
    case Type::slideTop:
        return Type::slideBottom;
    case Type::slideBottom:
        return Type::slideTop;
    default:
        return type;
    }
}

TextAnimationPhases TextAnimationData::animationPhases(double clipStart, double clipDuration,
                                                       double time) const {
    TextAnimationPhases phases;
    if (animation == Type::none) return phases;
    const double e = time - clipStart;
    const double d = duration;
    const double exitStart = clipDuration - d;

    // Times before the clip hold the entry at 0, just as times after it hold the exit at 1, so an
    // animated text has opacity 0 on both sides. With a zero duration the division is reached only
    // at e == 0, as 0 / 0, which unit turns into 0.
    if (e < 0.0)
        phases.entry = TextAnimationPhase{animation, 0.0, true};
    else if (e <= d)
        phases.entry = TextAnimationPhase{animation, unit(e / d), true};

    // In a 3 s clip with duration 0.4 the exit starts at 2.6, so e = 2.9 gives progress 0.75.
    if (e > clipDuration)
        phases.exit = TextAnimationPhase{mirrored(animation), 1.0, false};
    else if (e >= exitStart)
        phases.exit = TextAnimationPhase{mirrored(animation), unit((e - exitStart) / d), false};
    return phases;
}

// The phases multiply, so a fade with entry at 0.75 and exit at 0.25 gives 0.75 * 0.75 = 0.5625.
// Slides fade like fade does. Zoom fades twice as fast: it is opaque from half of the entry and
// gone by half of the exit.
double TextAnimationData::animatedOpacity(double clipStart, double clipDuration, double time) const {
    const auto phases = animationPhases(clipStart, clipDuration, time);
    double opacity = 1.0;
    if (const auto& p = phases.entry)
        opacity *= p->type == Type::zoom ? std::min(2.0 * p->progress, 1.0) : p->progress;
    if (const auto& p = phases.exit)
        opacity *= p->type == Type::zoom ? std::max(1.0 - 2.0 * p->progress, 0.0) : 1.0 - p->progress;
    return opacity;
}

// Zoom grows from 0.3 to 1 and shrinks back to 0.3; halfway through either phase it is at 0.65.
// Other types keep 1.
double TextAnimationData::animatedScale(double clipStart, double clipDuration, double time) const {
    const auto phases = animationPhases(clipStart, clipDuration, time);
    double scale = 1.0;
    if (const auto& p = phases.entry; p && p->type == Type::zoom) scale *= 0.3 + 0.7 * p->progress;
    if (const auto& p = phases.exit; p && p->type == Type::zoom) scale *= 1.0 - 0.7 * p->progress;
    return scale;
}

// For slideLeft entering at 0.25, away is 0.75 and dx is -30. Its exit arrives as slideRight with
// sign -1, so at 0.25 dx is -10: the two reversals cancel and the text leaves on the side it came
// from. An exit type that was not mirrored would send it out on the opposite side.
TextSlideOffset TextAnimationData::slideOffset(Type type, bool entering, double progress) {
    constexpr double travel = 40.0;
    const double away = entering ? 1.0 - progress : progress;
    // An entering text starts `away` points out on its named side; a leaving one (whose type is
    // already mirrored) moves `away` points toward the opposite side.
    const double sign = entering ? 1.0 : -1.0;
    switch (type) {
    case Type::slideLeft:
        return {-sign * travel * away, 0.0};
    case Type::slideRight:
        return {sign * travel * away, 0.0};
    case Type::slideTop:
        return {0.0, -sign * travel * away};
    case Type::slideBottom:
        return {0.0, sign * travel * away};
    default:
        return {};
    }
}

// The other members keep their defaults, so a new text fades in and out over 0.4 s each.
TextClipData TextClipData::forText(std::string text) {
    TextClipData data;
    data.text = std::move(text);
    return data;
}

void to_json(nlohmann::ordered_json& j, TextEffect value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, TextEffect& value) {
    const auto parsed = textEffectFromRaw(core::json::asString(j, "effect"));
    // fail must not return, since the next line dereferences the optional; value is assigned only
    // after a successful lookup.
    if (!parsed) core::json::fail("effect", "unknown value");
    value = *parsed;
}

void to_json(nlohmann::ordered_json& j, TextAnimationType value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, TextAnimationType& value) {
    const auto parsed = textAnimationTypeFromRaw(core::json::asString(j, "animation"));
    if (!parsed) core::json::fail("animation", "unknown value");
    value = *parsed;
}

void to_json(ojson& j, TextAlignment alignment) {
    j = std::string(rawValue(alignment));
}

void from_json(const ojson& j, TextAlignment& alignment) {
    alignment =
        caseFromRaw(kAlignments, core::json::asString(j, "alignment")).value_or(TextAlignment::center);
}

void to_json(ojson& j, const TextAnimationData& d) {
    j = ojson::object();
    j["animation"] = std::string(rawValue(d.animation));
    j["duration"] = payload::number(d.duration, 0.4);
}

void from_json(const ojson& j, TextAnimationData& d) {
    const ojson* name = core::json::optional(j, "animation");
    // A missing or non-text name gives none, although a default-constructed TextAnimationData has
    // fade. Older spellings are accepted here, while the reader of the bare enumeration takes only
    // the exact texts.
    d.animation = name && name->is_string() ? animationTypeFromName(name->get<std::string>()) : Type::none;
    d.duration = core::json::optionalDouble(j, "duration", 0.4);
}

void to_json(ojson& j, const TextClipData& d) {
    using payload::number;
    // ordered_json keeps insertion order, so these assignments fix the order of the stored keys.
    // The second argument of each number call equals that member's default, so the two should
    // change together.
    j = ojson::object();
    j["text"] = d.text;
    j["font"] = d.font;
    j["fontSize"] = number(d.fontSize, 48.0);
    j["fontWeight"] = d.fontWeight;
    j["textColor"] = hexString(d.textColor);
    j["backgroundColor"] = optionalColorJson(d.backgroundColor);
    j["position"] = Point{number(d.position.x, 0.5), number(d.position.y, 0.1)};
    j["alignment"] = d.alignment;
    j["shadowColor"] = hexString(d.shadowColor);
    j["shadowRadius"] = number(d.shadowRadius, 4.0);
    j["borderColor"] = optionalColorJson(d.borderColor);
    j["borderWidth"] = number(d.borderWidth, 0.0);
    j["effect"] = std::string(rawValue(d.effect));
    j["effectColor"] = hexString(d.effectColor);
    j["effectIntensity"] = number(d.effectIntensity, 1.0);
    j["animation"] = d.animation;
}

void from_json(const ojson& j, TextClipData& d) {
    using namespace payload;
    using TC = TextClipData;
    d.text = core::json::requiredString(j, "text");
    d.font = core::json::requiredString(j, "font");
    d.fontSize = core::json::requiredDouble(j, "fontSize");
    d.fontWeight = core::json::requiredString(j, "fontWeight");
    d.textColor = requiredColor(j, "textColor", TC::white);
    d.backgroundColor = colorOrNone(j, "backgroundColor");
    from_json(core::json::required(j, "position"), d.position);
    from_json(core::json::required(j, "alignment"), d.alignment);
    d.shadowColor = requiredColor(j, "shadowColor", TC::halfBlack);
    d.shadowRadius = core::json::requiredDouble(j, "shadowRadius");
    d.borderColor = colorOrNone(j, "borderColor");
    d.borderWidth = core::json::requiredDouble(j, "borderWidth");
    // Reset first, so that a reused d does not keep its old effect when the key is absent. An
    // effect text outside the table fails the whole read, unlike an unknown animation name.
    d.effect = TextEffect::none;
    if (const ojson* effect = core::json::optional(j, "effect")) from_json(*effect, d.effect);
    d.effectColor = optionalColor(j, "effectColor", TC::cyan);
    d.effectIntensity = core::json::optionalDouble(j, "effectIntensity", 1.0);
    // Without the key the clip gets the default 0.4 s fade; an object that lacks its inner
    // "animation" name gives none instead.
    d.animation = TextAnimationData{};
    if (const ojson* animation = core::json::optional(j, "animation")) from_json(*animation, d.animation);
}

} // namespace zavoro::timeline
