#pragma once
// The payload of a shape clip: a simple vector figure laid over the video.

#include "timeline/Color.h"
#include "timeline/Geometry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace zavoro::timeline {

struct ShapeClipData {
    enum class ShapeType { rectangle, circle, roundedRect, arrow, line };

    // Fallbacks of unreadable colour texts.
    static constexpr Color defaultFillColor{0.0, 122.0 / 255.0, 1.0, 1.0}; // the standard blue
    static constexpr Color defaultStrokeColor{1.0, 1.0, 1.0, 1.0};         // white

    ShapeType shapeType = ShapeType::rectangle;
    Point position{0.5, 0.5}; // centre, normalised, y from the top
    Size size{200.0, 100.0};  // bounding box in pixels of a 1080-line output (others scale it)
    double rotation = 0.0;    // degrees about the centre
    Color fillColor = defaultFillColor;
    Color strokeColor = defaultStrokeColor;
    double strokeWidth = 2.0;
    double cornerRadius = 8.0; // rounded rectangles only
    double opacity = 1.0;      // replaces the alpha of both colours

    bool operator==(const ShapeClipData&) const = default;
};

inline constexpr std::array allShapeTypes{
    ShapeClipData::ShapeType::rectangle, ShapeClipData::ShapeType::circle,
    ShapeClipData::ShapeType::roundedRect, ShapeClipData::ShapeType::arrow, ShapeClipData::ShapeType::line};

// "Rectangle", "Circle", "Rounded Rect", "Arrow", "Line"; exact reader, none otherwise.
std::string_view rawValue(ShapeClipData::ShapeType type);
std::optional<ShapeClipData::ShapeType> shapeTypeFromRaw(std::string_view text);

// Enumerations as their raw value text, read exactly.
void to_json(nlohmann::ordered_json& j, ShapeClipData::ShapeType value);
void from_json(const nlohmann::ordered_json& j, ShapeClipData::ShapeType& value);

// JSON form: all nine keys required and always written; unreadable colours take the fallbacks.
void to_json(nlohmann::ordered_json& j, const ShapeClipData& data);
void from_json(const nlohmann::ordered_json& j, ShapeClipData& data);

} // namespace zavoro::timeline
