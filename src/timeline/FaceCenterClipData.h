#pragma once
// The payload of a face-centre clip: where the face sat relative to the picture's centre.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace zavoro::timeline {

struct FaceCenterClipData {
    enum class FaceCenterEasing { linear, easeIn, easeOut, easeInOut, smooth };

    // The shortest move from the previous offset, in seconds.
    static constexpr double minimumAnimationDuration = 0.18;

    double offsetX = 0.0;           // halves of the picture width, −1 left edge … 1 right edge
    double offsetY = 0.0;           // halves of the picture height, y up: −1 bottom edge … 1 top edge
    double animationDuration = 0.3; // seconds from the clip's start
    FaceCenterEasing easing = FaceCenterEasing::easeInOut;
    bool isAutoDetected = false;

    // How long the move to this clip's offset takes: animationDuration, at least 0.18 s.
    double moveDuration() const { return std::max(animationDuration, minimumAnimationDuration); }

    bool operator==(const FaceCenterClipData&) const = default;
};

inline constexpr std::array allFaceCenterEasings{
    FaceCenterClipData::FaceCenterEasing::linear, FaceCenterClipData::FaceCenterEasing::easeIn,
    FaceCenterClipData::FaceCenterEasing::easeOut, FaceCenterClipData::FaceCenterEasing::easeInOut,
    FaceCenterClipData::FaceCenterEasing::smooth};

// "Linear", "Ease In", "Ease Out", "Ease In Out", "Smooth"; exact reader, none otherwise.
std::string_view rawValue(FaceCenterClipData::FaceCenterEasing easing);
std::optional<FaceCenterClipData::FaceCenterEasing> faceCenterEasingFromRaw(std::string_view text);

// Enumerations as their raw value text, read exactly.
void to_json(nlohmann::ordered_json& j, FaceCenterClipData::FaceCenterEasing value);
void from_json(const nlohmann::ordered_json& j, FaceCenterClipData::FaceCenterEasing& value);

// JSON form: every key required and always written; the reader throws core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, const FaceCenterClipData& data);
void from_json(const nlohmann::ordered_json& j, FaceCenterClipData& data);

} // namespace zavoro::timeline
