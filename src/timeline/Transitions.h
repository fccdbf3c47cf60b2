#pragma once
// Video transitions at a clip's start and end, and the fades of its sound.

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string_view>

namespace zavoro::timeline {

enum class TransitionType { crossDissolve, zoomOutIn, slideLeft, slideRight, slideUp, slideDown };

inline constexpr std::array<TransitionType, 6> allTransitionTypes{
    TransitionType::crossDissolve, TransitionType::zoomOutIn, TransitionType::slideLeft,
    TransitionType::slideRight,    TransitionType::slideUp,   TransitionType::slideDown};

// The case name: "crossDissolve", "zoomOutIn", ...
std::string_view rawValue(TransitionType type);
// Exactly one of the six raw values, else none ("zoomIn" gives none).
std::optional<TransitionType> transitionTypeFromRaw(std::string_view text);
// The lenient reading of stored text: the raw values, "zoomIn" and "zoomOut" as zoomOutIn,
// and crossDissolve for anything else.
TransitionType parseTransitionType(std::string_view text);

struct VideoTransition {
    TransitionType type = TransitionType::crossDissolve;
    double duration = 0.0; // seconds on the timeline
    bool operator==(const VideoTransition&) const = default;
};

struct AudioFadeEffect {
    double fadeInDuration = 0.0;  // seconds
    double fadeOutDuration = 0.0; // seconds
    bool operator==(const AudioFadeEffect&) const = default;
};

// JSON forms. A transition type is a string read leniently (a non-string throws); the two
// records have all keys written and required. Readers throw core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, TransitionType type);
void from_json(const nlohmann::ordered_json& j, TransitionType& type);
void to_json(nlohmann::ordered_json& j, const VideoTransition& transition);
void from_json(const nlohmann::ordered_json& j, VideoTransition& transition);
void to_json(nlohmann::ordered_json& j, const AudioFadeEffect& fade);
void from_json(const nlohmann::ordered_json& j, AudioFadeEffect& fade);

} // namespace zavoro::timeline
