#pragma once
// The payload of a Vuzev Adaz clip, and the zoom triggers it carries.

#include "timeline/Geometry.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace zavoro::timeline {

// A zoom trigger: a click, scroll, drag or a manual request.
struct EditorZoomEvent {
    enum class EventType { click, scroll, drag, manual };

    QUuid id = QUuid::createUuid();
    double timestamp = 0.0;      // seconds
    Point targetPoint{0.5, 0.5}; // normalised
    double zoomScale = 1.0;
    double duration = 0.0; // seconds
    EventType eventType = EventType::click;

    bool operator==(const EditorZoomEvent&) const = default;
};

// "Click", "Scroll", "Drag", "Manual".
std::string_view rawValue(EditorZoomEvent::EventType type);
// Exactly one of the raw values, else none.
std::optional<EditorZoomEvent::EventType> editorZoomEventTypeFromRaw(std::string_view text);

struct MagicZoomClipData {
    enum class EaseType { linear, easeIn, easeOut, easeInOut, spring };

    std::vector<EditorZoomEvent> zoomEvents;
    double defaultZoomScale = 1.5;
    double animationDuration = 0.3;
    EaseType easeType = EaseType::easeInOut;

    bool operator==(const MagicZoomClipData&) const = default;
};

// "Linear", "Ease In", "Ease Out", "Ease In Out", "Spring".
std::string_view rawValue(MagicZoomClipData::EaseType type);
std::optional<MagicZoomClipData::EaseType> magicZoomEaseTypeFromRaw(std::string_view text);

// JSON forms; every key is written and required, the two kinds are read strictly.
// Readers throw core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, EditorZoomEvent::EventType type);
void from_json(const nlohmann::ordered_json& j, EditorZoomEvent::EventType& type);
void to_json(nlohmann::ordered_json& j, const EditorZoomEvent& event);
void from_json(const nlohmann::ordered_json& j, EditorZoomEvent& event);
void to_json(nlohmann::ordered_json& j, MagicZoomClipData::EaseType type);
void from_json(const nlohmann::ordered_json& j, MagicZoomClipData::EaseType& type);
void to_json(nlohmann::ordered_json& j, const MagicZoomClipData& data);
void from_json(const nlohmann::ordered_json& j, MagicZoomClipData& data);

} // namespace zavoro::timeline
