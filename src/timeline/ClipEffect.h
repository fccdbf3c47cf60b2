#pragma once
// Timed effects inside one clip. One kind exists: a zoom about the picture's centre.

#include <QUuid>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace zavoro::timeline {

enum class ClipEffectType { zoom };

// "Zoom".
std::string_view rawValue(ClipEffectType type);
// Exactly "Zoom", else none.
std::optional<ClipEffectType> clipEffectTypeFromRaw(std::string_view text);

struct ClipEffect {
    QUuid id = QUuid::createUuid();
    ClipEffectType type = ClipEffectType::zoom;
    double startTime = 0.0; // seconds from the clip's start
    double duration = 0.0;  // seconds
    double zoomScale = 1.0; // held in the middle of the effect; 1 is no zoom

    bool operator==(const ClipEffect&) const = default;

    // Active for startTime <= t < startTime + duration (t counted from the clip's start).
    bool isActive(double t) const { return t >= startTime && t < startTime + duration; }
    // Length of each ramp: half the duration, held within 0.01 to 1 second.
    double rampDuration() const;
    // The zoom factor at clip time t: 1 outside the effect, rising from 1 to zoomScale during
    // the first ramp and falling back during the last, shaped by `ease` (0 to 1 in and out).
    double zoomFactor(double t, double (*ease)(double)) const;
};

// All keys written and required; the kind is matched exactly. Readers throw core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, ClipEffectType type);
void from_json(const nlohmann::ordered_json& j, ClipEffectType& type);
void to_json(nlohmann::ordered_json& j, const ClipEffect& effect);
void from_json(const nlohmann::ordered_json& j, ClipEffect& effect);

} // namespace zavoro::timeline
