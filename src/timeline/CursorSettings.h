#pragma once
// The look of the synthetic cursor drawn over the main video.

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zavoro::timeline {

// The built-in cursor image used when the recording's own cursor images are not.
enum class CursorType { arrow, hand };
inline constexpr std::array<CursorType, 2> allCursorTypes{CursorType::arrow, CursorType::hand};
// "Arrow", "Hand".
std::string_view rawValue(CursorType type);
// Exact match of a raw value; none for any other text ("arrow" included).
std::optional<CursorType> cursorTypeFromRawValue(std::string_view text);

// How the cursor path is smoothed between samples; `raw` interpolates in straight lines.
enum class CursorMovementStyle { easy, normal, tension, raw };
inline constexpr std::array<CursorMovementStyle, 4> allCursorMovementStyles{
    CursorMovementStyle::easy, CursorMovementStyle::normal, CursorMovementStyle::tension,
    CursorMovementStyle::raw};
// "Easy", "Normal", "Tension", "Raw".
std::string_view rawValue(CursorMovementStyle style);
std::optional<CursorMovementStyle> cursorMovementStyleFromRawValue(std::string_view text);

struct CursorSettings {
    bool enabled = false;
    CursorType cursorType = CursorType::arrow;
    double cursorSize = 1.5;
    CursorMovementStyle movementStyle = CursorMovementStyle::normal;
    bool clickHighlightEnabled = true;
    std::string clickHighlightColor = "#FFCC00"; // "#" and six hex digits
    double clickHighlightScale = 1.5;
    double clickHighlightDuration = 0.2; // seconds
    bool trailEnabled = false;
    int trailLength = 5;
    double trailOpacity = 0.3;

    // The settings a new look starts from.
    static const CursorSettings& defaultSettings();

    bool operator==(const CursorSettings&) const = default;
};

// Raw value strings, read strictly (core::json::DecodeError for any other string).
void to_json(nlohmann::ordered_json& j, CursorType type);
void from_json(const nlohmann::ordered_json& j, CursorType& type);
void to_json(nlohmann::ordered_json& j, CursorMovementStyle style);
void from_json(const nlohmann::ordered_json& j, CursorMovementStyle& style);

// All eleven keys are written and all are required when reading.
void to_json(nlohmann::ordered_json& j, const CursorSettings& settings);
void from_json(const nlohmann::ordered_json& j, CursorSettings& settings);

} // namespace zavoro::timeline
