/*
 * Computes the zoom factor of a timed clip effect and stores the effect as JSON. The factor
 * depends only on the effect's fields and the time passed in, so times can be asked in any order.
 */
#include "timeline/ClipEffect.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

#include <algorithm>

namespace zavoro::timeline {

using ojson = nlohmann::ordered_json;

namespace {
constexpr std::array<core::RawCase<ClipEffectType>, 1> kEffectTypes{{{ClipEffectType::zoom, "Zoom"}}};
} // namespace

std::string_view rawValue(ClipEffectType type) {
    return rawValueIn(kEffectTypes, type);
}

std::optional<ClipEffectType> clipEffectTypeFromRaw(std::string_view text) {
    return caseFromRaw(kEffectTypes, text);
}

// A 0.5 s effect ramps for 0.25 s, a 6 s one for 1 s. The lower bound keeps zoomFactor from
// dividing by zero.
double ClipEffect::rampDuration() const {
    return std::clamp(duration / 2.0, 0.01, 1.0);
}

// For an effect from 2 s lasting 4 s with scale 2, the ramp is 1 s: without easing, t = 2.25 gives
// 1.25 and t = 5.5, half a second from the end, gives 1.5. A null ease means linear ramps.
double ClipEffect::zoomFactor(double t, double (*ease)(double)) const {
    if (!isActive(t)) return 1.0;
    const double ramp = rampDuration();
    const double local = t - startTime;
    const double end = duration - local;
    // The nearer ramp decides; effects shorter than two ramps never reach the hold.
    double progress = std::clamp(std::min(local, end) / ramp, 0.0, 1.0);
    if (ease) progress = ease(progress);
    return 1.0 + (zoomScale - 1.0) * progress;
}

void to_json(ojson& j, ClipEffectType type) {
    j = std::string(rawValue(type));
}

void from_json(const ojson& j, ClipEffectType& type) {
    auto parsed = clipEffectTypeFromRaw(core::json::asString(j, "type"));
    if (!parsed) core::json::fail("type", "unknown clip effect type");
    // Assigned only after a match, so an unknown text leaves the caller's value unchanged.
    type = *parsed;
}

void to_json(ojson& j, const ClipEffect& e) {
    j = ojson::object();
    j["id"] = core::json::uuidText(e.id);
    j["type"] = e.type;
    j["startTime"] = e.startTime;
    j["duration"] = e.duration;
    j["zoomScale"] = e.zoomScale;
}

void from_json(const ojson& j, ClipEffect& e) {
    e.id = core::json::asUuid(core::json::required(j, "id"), "id");
    from_json(core::json::required(j, "type"), e.type);
    e.startTime = core::json::requiredDouble(j, "startTime");
    e.duration = core::json::requiredDouble(j, "duration");
    e.zoomScale = core::json::requiredDouble(j, "zoomScale");
}

} // namespace zavoro::timeline
