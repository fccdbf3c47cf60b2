#include "timeline/MagicZoomClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;

using EventType = EditorZoomEvent::EventType;
using EaseType = MagicZoomClipData::EaseType;

constexpr std::array<RawCase<EventType>, 4> kEventTypes{{
    {EventType::click, "Click"},
    {EventType::scroll, "Scroll"},
    {EventType::drag, "Drag"},
    {EventType::manual, "Manual"},
}};

constexpr std::array<RawCase<EaseType>, 5> kEaseTypes{{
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
    auto parsed = editorZoomEventTypeFromRaw(json::asString(j, "eventType"));
    if (!parsed) json::fail("eventType", "unknown zoom event type");
    type = *parsed;
}

void to_json(ojson& j, const EditorZoomEvent& e) {
    j = ojson::object();
    j["id"] = json::uuidText(e.id);
    j["timestamp"] = e.timestamp;
    j["targetPoint"] = e.targetPoint;
    j["zoomScale"] = e.zoomScale;
    j["duration"] = e.duration;
    j["eventType"] = e.eventType;
}

void from_json(const ojson& j, EditorZoomEvent& e) {
    e.id = json::asUuid(json::required(j, "id"), "id");
    e.timestamp = json::requiredDouble(j, "timestamp");
    from_json(json::required(j, "targetPoint"), e.targetPoint);
    e.zoomScale = json::requiredDouble(j, "zoomScale");
    e.duration = json::requiredDouble(j, "duration");
    from_json(json::required(j, "eventType"), e.eventType);
}

void to_json(ojson& j, MagicZoomClipData::EaseType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, MagicZoomClipData::EaseType& type) {
    auto parsed = magicZoomEaseTypeFromRaw(json::asString(j, "easeType"));
    if (!parsed) json::fail("easeType", "unknown ease type");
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
    d.zoomEvents = json::readArray<EditorZoomEvent>(json::required(j, "zoomEvents"), "zoomEvents");
    d.defaultZoomScale = json::requiredDouble(j, "defaultZoomScale");
    d.animationDuration = json::requiredDouble(j, "animationDuration");
    from_json(json::required(j, "easeType"), d.easeType);
}

} // namespace zavoro::timeline
