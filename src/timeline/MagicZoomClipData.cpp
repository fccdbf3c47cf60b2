#include "timeline/MagicZoomClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;

constexpr std::array kEventTypes{EditorZoomEvent::EventType::click, EditorZoomEvent::EventType::scroll,
                                 EditorZoomEvent::EventType::drag, EditorZoomEvent::EventType::manual};

constexpr std::array kEaseTypes{MagicZoomClipData::EaseType::linear, MagicZoomClipData::EaseType::easeIn,
                                MagicZoomClipData::EaseType::easeOut, MagicZoomClipData::EaseType::easeInOut,
                                MagicZoomClipData::EaseType::spring};

} // namespace

std::string_view rawValue(EditorZoomEvent::EventType type) {
    switch (type) {
    case EditorZoomEvent::EventType::click:
        return "Click";
    case EditorZoomEvent::EventType::scroll:
        return "Scroll";
    case EditorZoomEvent::EventType::drag:
        return "Drag";
    case EditorZoomEvent::EventType::manual:
        return "Manual";
    }
    return "Click";
}

std::optional<EditorZoomEvent::EventType> editorZoomEventTypeFromRaw(std::string_view text) {
    return enumFromRawValue(kEventTypes, text);
}

std::string_view rawValue(MagicZoomClipData::EaseType type) {
    switch (type) {
    case MagicZoomClipData::EaseType::linear:
        return "Linear";
    case MagicZoomClipData::EaseType::easeIn:
        return "Ease In";
    case MagicZoomClipData::EaseType::easeOut:
        return "Ease Out";
    case MagicZoomClipData::EaseType::easeInOut:
        return "Ease In Out";
    case MagicZoomClipData::EaseType::spring:
        return "Spring";
    }
    return "Linear";
}

std::optional<MagicZoomClipData::EaseType> magicZoomEaseTypeFromRaw(std::string_view text) {
    return enumFromRawValue(kEaseTypes, text);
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
