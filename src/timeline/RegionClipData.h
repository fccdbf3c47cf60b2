#pragma once
// Payloads of blur clips, camera-only clips, camera-position clips and the two zoom clips
// (camera zoom and main-video zoom). Coordinates are normalised to the output frame, y down.

#include "timeline/Geometry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace zavoro::timeline {

// A rounded rectangle of the output frame, blurred while the clip lasts.
struct BlurClipData {
    Point position{0.5, 0.5}; // centre
    Size size{0.3, 0.2};      // fractions of the frame's width and height
    double blurRadius = 20.0; // pixels of a 1080-pixel-high frame
    double cornerRadius = 0.0;

    bool operator==(const BlurClipData&) const = default;
};

// The camera fills the frame while the clip lasts, growing out of its overlay and back.
struct CameraOnlyClipData {
    double enterDuration = 0.5; // seconds
    double exitDuration = 0.5;  // seconds
    double blurRadius = 0.0;    // blur behind the camera during the two transitions

    bool operator==(const CameraOnlyClipData&) const = default;
};

// At the clip's start the camera overlay moves to a new place.
struct CameraPositionClipData {
    enum class CameraPositionEasing { linear, smooth, easeIn, easeOut, easeInOut, snappy, spring };
    enum class CameraPositionTransitionType { slide, scale };

    double positionX = 1.0;         // 0 left, 0.5 centre, 1 right
    double positionY = 1.0;         // 0 top, 0.5 middle, 1 bottom
    double animationDuration = 0.5; // seconds from the clip's start
    CameraPositionEasing easing = CameraPositionEasing::easeInOut;
    CameraPositionTransitionType transitionType = CameraPositionTransitionType::slide;

    // The payload moving the overlay to the place of camera position number `number`
    // (7 8 9 top row, 1 2 3 bottom row); any other number gives bottom right.
    static CameraPositionClipData forCameraPosition(int number);

    bool operator==(const CameraPositionClipData&) const = default;
};

// Enlarges the camera overlay (camera-zoom clips) or the main video (main-video-zoom clips).
struct CameraZoomClipData {
    enum class CameraZoomEasing { linear, easeIn, easeOut, easeInOut, spring };

    double targetScale = 1.5;       // 1 or less shows no zoom
    double animationDuration = 0.5; // stored only; the ramps follow the clip's length
    CameraZoomEasing easing = CameraZoomEasing::easeInOut;

    bool operator==(const CameraZoomClipData&) const = default;
};

inline constexpr std::array allCameraPositionEasings{CameraPositionClipData::CameraPositionEasing::linear,
                                                     CameraPositionClipData::CameraPositionEasing::smooth,
                                                     CameraPositionClipData::CameraPositionEasing::easeIn,
                                                     CameraPositionClipData::CameraPositionEasing::easeOut,
                                                     CameraPositionClipData::CameraPositionEasing::easeInOut,
                                                     CameraPositionClipData::CameraPositionEasing::snappy,
                                                     CameraPositionClipData::CameraPositionEasing::spring};
inline constexpr std::array allCameraPositionTransitionTypes{
    CameraPositionClipData::CameraPositionTransitionType::slide,
    CameraPositionClipData::CameraPositionTransitionType::scale};
inline constexpr std::array allCameraZoomEasings{
    CameraZoomClipData::CameraZoomEasing::linear, CameraZoomClipData::CameraZoomEasing::easeIn,
    CameraZoomClipData::CameraZoomEasing::easeOut, CameraZoomClipData::CameraZoomEasing::easeInOut,
    CameraZoomClipData::CameraZoomEasing::spring};

// Raw values ("Linear", "Smooth", "Ease In", "Ease Out", "Ease In Out", "Snappy", "Spring";
// "Slide", "Scale"), and their exact readers giving none for any other text.
std::string_view rawValue(CameraPositionClipData::CameraPositionEasing easing);
std::string_view rawValue(CameraPositionClipData::CameraPositionTransitionType type);
std::string_view rawValue(CameraZoomClipData::CameraZoomEasing easing);
std::optional<CameraPositionClipData::CameraPositionEasing>
cameraPositionEasingFromRaw(std::string_view text);
std::optional<CameraPositionClipData::CameraPositionTransitionType>
cameraPositionTransitionTypeFromRaw(std::string_view text);
std::optional<CameraZoomClipData::CameraZoomEasing> cameraZoomEasingFromRaw(std::string_view text);

// Enumerations as their raw value text, read exactly.
void to_json(nlohmann::ordered_json& j, CameraPositionClipData::CameraPositionEasing value);
void from_json(const nlohmann::ordered_json& j, CameraPositionClipData::CameraPositionEasing& value);
void to_json(nlohmann::ordered_json& j, CameraPositionClipData::CameraPositionTransitionType value);
void from_json(const nlohmann::ordered_json& j, CameraPositionClipData::CameraPositionTransitionType& value);
void to_json(nlohmann::ordered_json& j, CameraZoomClipData::CameraZoomEasing value);
void from_json(const nlohmann::ordered_json& j, CameraZoomClipData::CameraZoomEasing& value);

// JSON forms: every key required and always written; readers throw core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, const BlurClipData& data);
void from_json(const nlohmann::ordered_json& j, BlurClipData& data);
void to_json(nlohmann::ordered_json& j, const CameraOnlyClipData& data);
void from_json(const nlohmann::ordered_json& j, CameraOnlyClipData& data);
void to_json(nlohmann::ordered_json& j, const CameraPositionClipData& data);
void from_json(const nlohmann::ordered_json& j, CameraPositionClipData& data);
void to_json(nlohmann::ordered_json& j, const CameraZoomClipData& data);
void from_json(const nlohmann::ordered_json& j, CameraZoomClipData& data);

} // namespace zavoro::timeline
