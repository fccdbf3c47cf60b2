/*
 * Writes a shape payload as an ordered JSON object and reads it back. The figure's kind is stored
 * as a text from kShapeTypes, colours as hex texts, and position and size as nested values handled
 * by the converters of Point and Size. The reader takes the same keys as the writer, so a key
 * added to one function needs its counterpart in the other.
 */
#include "timeline/ShapeClipData.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"
#include "timeline/PayloadJson.h"

namespace zavoro::timeline {

using ojson = nlohmann::ordered_json;
using ShapeType = ShapeClipData::ShapeType;

namespace {
constexpr std::array<core::RawCase<ShapeType>, 5> kShapeTypes{{
    {ShapeType::rectangle, "Rectangle"},
    {ShapeType::circle, "Circle"},
    {ShapeType::roundedRect, "Rounded Rect"},
    {ShapeType::arrow, "Arrow"},
    {ShapeType::line, "Line"},
}};
} // namespace

std::string_view rawValue(ShapeType type) {
    return rawValueIn(kShapeTypes, type);
}

// The candidates come from allShapeTypes in the header, not from kShapeTypes, so a new kind has to
// be entered in both to be written and read.
std::optional<ShapeType> shapeTypeFromRaw(std::string_view text) {
    return core::enumFromRawValue(allShapeTypes, text);
}

void to_json(nlohmann::ordered_json& j, ShapeClipData::ShapeType value) {
    j = std::string(rawValue(value));
}

void from_json(const nlohmann::ordered_json& j, ShapeClipData::ShapeType& value) {
    const auto parsed = shapeTypeFromRaw(core::json::asString(j, "shapeType"));
    if (!parsed) core::json::fail("shapeType", "unknown value");
    value = *parsed;
}

void to_json(ojson& j, const ShapeClipData& d) {
    j = ojson::object();
    j["shapeType"] = std::string(rawValue(d.shapeType));
    j["position"] = Point{payload::number(d.position.x, 0.5), payload::number(d.position.y, 0.5)};
    // Size is in pixels here, unlike the position above, so the 1.0 passed along is one pixel and
    // not the whole frame.
    j["size"] = Size{payload::number(d.size.width, 1.0), payload::number(d.size.height, 1.0)};
    j["rotation"] = payload::number(d.rotation, 0.0);
    j["fillColor"] = hexString(d.fillColor);
    j["strokeColor"] = hexString(d.strokeColor);
    j["strokeWidth"] = payload::number(d.strokeWidth, 1.0);
    j["cornerRadius"] = payload::number(d.cornerRadius, 0.0);
    j["opacity"] = payload::number(d.opacity, 1.0);
}

void from_json(const ojson& j, ShapeClipData& d) {
    d.shapeType = payload::requiredEnum(j, "shapeType", shapeTypeFromRaw);
    from_json(core::json::required(j, "position"), d.position);
    from_json(core::json::required(j, "size"), d.size);
    d.rotation = core::json::requiredDouble(j, "rotation");
    // A missing colour key is an error, but a text that is no colour gives the fallback, so each
    // call names its own.
    d.fillColor = payload::requiredColor(j, "fillColor", ShapeClipData::defaultFillColor);
    d.strokeColor = payload::requiredColor(j, "strokeColor", ShapeClipData::defaultStrokeColor);
    d.strokeWidth = core::json::requiredDouble(j, "strokeWidth");
    d.cornerRadius = core::json::requiredDouble(j, "cornerRadius");
    d.opacity = core::json::requiredDouble(j, "opacity");
}

} // namespace zavoro::timeline
