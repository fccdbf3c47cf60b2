/*
 * Converts zoom triggers and the clip payload that holds them to and from ordered JSON. The
 * payload coding hands its list to the trigger coding, which in turn hands the target point to the
 * geometry coding and the kind to a text table. Each kind has one table used for both writing and
 * reading, and the readers throw on the first key that does not fit.
 */
#include "timeline/MagicZoomClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;

using EventType = EditorZoomEvent::EventType;
using EaseType = MagicZoomClipData::EaseType;

// These texts are the stored form, and the reader rejects any other, so changing one makes JSON
// that already holds it unreadable.
constexpr std::array<core::RawCase<EventType>, 4> kEventTypes{{
    {EventType::click, "Click"},
    {EventType::scroll, "Scroll"},
    {EventType::drag, "Drag"},
    {EventType::manual, "Manual"},
}};

constexpr std::array<core::RawCase<EaseType>, 5> kEaseTypes{{
    {EaseType::linear, "Linear"},
    {EaseType::easeIn, "Ease In"},
    {EaseType::easeOut, "Ease Out"},
    {EaseType::easeInOut, "Ease In Out"},
    {EaseType::spring, "Spring"},
}};

} // namespace

std::string_view rawValue(EditorZoomEvent::EventType type) {
    return rawValueIn(kEventTypes, type);
}

std::optional<EditorZoomEvent::EventType> editorZoomEventTypeFromRaw(std::string_view text) {
    return caseFromRaw(kEventTypes, text);
}

std::string_view rawValue(MagicZoomClipData::EaseType type) {
    return rawValueIn(kEaseTypes, type);
}

std::optional<MagicZoomClipData::EaseType> magicZoomEaseTypeFromRaw(std::string_view text) {
    return caseFromRaw(kEaseTypes, text);
}

void to_json(ojson& j, EditorZoomEvent::EventType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, EditorZoomEvent::EventType& type) {
    auto parsed = editorZoomEventTypeFromRaw(core::json::asString(j, "eventType"));
    // The throw comes before the assignment, so an unknown text leaves the caller's value
    // untouched.
    if (!parsed) core::json::fail("eventType", "unknown zoom event type");
    type = *parsed;
}

void to_json(ojson& j, const EditorZoomEvent& e) {
    j = ojson::object();
    j["id"] = core::json::uuidText(e.id);
    j["timestamp"] = e.timestamp;
    // Goes through the Point overload, so the default target is stored as [0.5, 0.5].
    j["targetPoint"] = e.targetPoint;
    j["zoomScale"] = e.zoomScale;
    j["duration"] = e.duration;
    // Picks the to_json overload for this enumeration; without that overload the JSON library
    // would store the enumerator's integer instead of its text.
    j["eventType"] = e.eventType;
}

void from_json(const ojson& j, EditorZoomEvent& e) {
    e.id = core::json::asUuid(core::json::required(j, "id"), "id");
    e.timestamp = core::json::requiredDouble(j, "timestamp");
    from_json(core::json::required(j, "targetPoint"), e.targetPoint);
    e.zoomScale = core::json::requiredDouble(j, "zoomScale");
    e.duration = core::json::requiredDouble(j, "duration");
    from_json(core::json::required(j, "eventType"), e.eventType);
}

void to_json(ojson& j, MagicZoomClipData::EaseType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, MagicZoomClipData::EaseType& type) {
    auto parsed = magicZoomEaseTypeFromRaw(core::json::asString(j, "easeType"));
    if (!parsed) core::json::fail("easeType", "unknown ease type");
    type = *parsed;
}

void to_json(ojson& j, const MagicZoomClipData& d) {
    j = ojson::object();
    j["zoomEvents"] = d.zoomEvents;
    j["defaultZoomScale"] = d.defaultZoomScale;
    j["animationDuration"] = d.animationDuration;
    j["easeType"] = d.easeType;
}

void from_json(const ojson& j, MagicZoomClipData& d) {
    d.zoomEvents =
        core::json::readArray<EditorZoomEvent>(core::json::required(j, "zoomEvents"), "zoomEvents");
    d.defaultZoomScale = core::json::requiredDouble(j, "defaultZoomScale");
    d.animationDuration = core::json::requiredDouble(j, "animationDuration");
    // Called directly so the text lands in the existing field; a text outside kEaseTypes ends the
    // whole read with an error.
    from_json(core::json::required(j, "easeType"), d.easeType);
}

} // namespace zavoro::timeline
