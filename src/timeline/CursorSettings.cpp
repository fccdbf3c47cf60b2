/*
 * Stores the synthetic cursor's settings as JSON and reads them back strictly. The two enums
 * travel as their raw value texts, taken from the tables below when writing and matched against
 * the lists of all cases when reading. The settings object builds on those enum coders, and a
 * missing key or unknown text ends the reading with an error.
 */
#include "timeline/CursorSettings.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

namespace zavoro::timeline {

namespace {
using ojson = nlohmann::ordered_json;

// These texts are what documents hold, so changing one makes stored settings unreadable. A new
// case needs a row here, a place in allCursorTypes and both array sizes raised.
constexpr std::array<core::RawCase<CursorType>, 2> kCursorTypes{{
    {CursorType::arrow, "Arrow"},
    {CursorType::hand, "Hand"},
}};

constexpr std::array<core::RawCase<CursorMovementStyle>, 4> kMovementStyles{{
    {CursorMovementStyle::easy, "Easy"},
    {CursorMovementStyle::normal, "Normal"},
    {CursorMovementStyle::tension, "Tension"},
    {CursorMovementStyle::raw, "Raw"},
}};
} // namespace

std::string_view rawValue(CursorType type) {
    return rawValueIn(kCursorTypes, type);
}

std::optional<CursorType> cursorTypeFromRawValue(std::string_view text) {
    return core::enumFromRawValue(allCursorTypes, text);
}

std::string_view rawValue(CursorMovementStyle style) {
    return rawValueIn(kMovementStyles, style, "Normal");
}

std::optional<CursorMovementStyle> cursorMovementStyleFromRawValue(std::string_view text) {
    return core::enumFromRawValue(allCursorMovementStyles, text);
}

const CursorSettings& CursorSettings::defaultSettings() {
    // Built once on first use, from the member initialisers in the header; the reference stays
    // valid from then on.
    static const CursorSettings settings;
    return settings;
}

void to_json(ojson& j, CursorType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, CursorType& type) {
    const auto value = cursorTypeFromRawValue(core::json::asString(j, "cursorType"));
    // Checked before the assignment, so an unknown text leaves `type` as it was.
    if (!value) core::json::fail("cursorType", "not a cursor type");
    type = *value;
}

void to_json(ojson& j, CursorMovementStyle style) {
    j = std::string(rawValue(style));
}

void from_json(const ojson& j, CursorMovementStyle& style) {
    const auto value = cursorMovementStyleFromRawValue(core::json::asString(j, "movementStyle"));
    if (!value) core::json::fail("movementStyle", "not a movement style");
    style = *value;
}

void to_json(ojson& j, const CursorSettings& s) {
    // Stands in for numbers JSON cannot hold: a NaN cursorSize is written as 1.5, not 0.
    const CursorSettings& d = CursorSettings::defaultSettings();
    j = ojson::object();
    j["enabled"] = s.enabled;
    // Indexing adds the key with a null value, which the call then replaces; keys are kept in the
    // order they are added here.
    to_json(j["cursorType"], s.cursorType);
    j["cursorSize"] = core::json::finiteOr(s.cursorSize, d.cursorSize);
    to_json(j["movementStyle"], s.movementStyle);
    j["clickHighlightEnabled"] = s.clickHighlightEnabled;
    j["clickHighlightColor"] = s.clickHighlightColor;
    j["clickHighlightScale"] = core::json::finiteOr(s.clickHighlightScale, d.clickHighlightScale);
    j["clickHighlightDuration"] = core::json::finiteOr(s.clickHighlightDuration, d.clickHighlightDuration);
    j["trailEnabled"] = s.trailEnabled;
    j["trailLength"] = s.trailLength;
    j["trailOpacity"] = core::json::finiteOr(s.trailOpacity, d.trailOpacity);
}

void from_json(const ojson& j, CursorSettings& s) {
    using namespace core::json;
    // Its defaults never stand in for a missing key, because every field is read below or the
    // reading throws. `s` changes only once all of them have succeeded.
    CursorSettings r;
    r.enabled = requiredBool(j, "enabled");
    from_json(required(j, "cursorType"), r.cursorType);
    r.cursorSize = requiredDouble(j, "cursorSize");
    from_json(required(j, "movementStyle"), r.movementStyle);
    r.clickHighlightEnabled = requiredBool(j, "clickHighlightEnabled");
    r.clickHighlightColor = requiredString(j, "clickHighlightColor");
    r.clickHighlightScale = requiredDouble(j, "clickHighlightScale");
    r.clickHighlightDuration = requiredDouble(j, "clickHighlightDuration");
    r.trailEnabled = requiredBool(j, "trailEnabled");
    r.trailLength = requiredInt(j, "trailLength");
    r.trailOpacity = requiredDouble(j, "trailOpacity");
    s = std::move(r);
}

} // namespace zavoro::timeline
