/*
 * Evaluates the zoom of a segment at a given time and codes segments as JSON. Evaluation clamps,
 * sorts and merges the keyframes first, then tries the ramps into and out of the highest scale,
 * and only then falls back to moving between neighbouring keyframes. Both routes end in the same
 * interpolation, which takes separate progress for centre and scale from the effect's curves and
 * adds a sideways arc for some effects. Nothing is cached, so each evaluation works from the
 * stored keyframes, which stay unsorted and unmerged in the JSON too.
 */
#include "timeline/MagicZoomSegment.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;

// Keyframes closer than this count as one instant.
constexpr double kMergeInterval = 0.0001;
// A keyframe's scale within this of the peak belongs to the peak.
constexpr double kPeakTolerance = 0.0001;
// The shortest ramp a division is made by.
constexpr double kMinRamp = 0.0001;
// Moves no longer than this get no arc, since the arc divides by the length to find its direction.
constexpr double kMinArcLength = 0.0001;

// --- easing curves on p in [0, 1] ---------------------------------------------------------

double outCubic(double p) {
    return 1.0 - std::pow(1.0 - p, 3);
}
double inOutCubic(double p) {
    return p < 0.5 ? 4.0 * p * p * p : 1.0 - std::pow(2.0 - 2.0 * p, 3) / 2.0;
}
double inOutQuart(double p) {
    return p < 0.5 ? 8.0 * std::pow(p, 4) : 1.0 - std::pow(2.0 - 2.0 * p, 4) / 2.0;
}
// The halves meet at p = 0.5, where 64 * 0.5^7 = 0.5. The start is very flat: p = 0.25 gives about
// 0.004.
double inOutSept(double p) {
    return p < 0.5 ? 64.0 * std::pow(p, 7) : 1.0 - std::pow(2.0 - 2.0 * p, 7) / 2.0;
}
double outQuint(double p) {
    return 1.0 - std::pow(1.0 - p, 5);
}
// The formula alone would stop at 1 - 2^-10, about 0.999, so the end is pinned to 1 to let a move
// arrive exactly.
double outExpo(double p) {
    return p >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * p);
}
double sineOut(double p) {
    return std::sin(std::numbers::pi * p / 2.0);
}
double sineInOut(double p) {
    return (1.0 - std::cos(std::numbers::pi * p)) / 2.0;
}
double circOut(double p) {
    return std::sqrt(std::max(0.0, 1.0 - (p - 1.0) * (p - 1.0)));
}

// NaN passes through both comparisons unchanged, which is why magicZoomEasing tests for it before
// clamping.
double clamp01(double v) {
    return std::min(std::max(v, 0.0), 1.0);
}

// Pulls a coordinate towards the nearer edge of the picture.
double pullToEdge(double v) {
    // For example 0.2 becomes 0.07, while 0.1 would give 0.035 and is held at 0.04. The branch for
    // values above 0.55 mirrors this, so 0.8 becomes 0.93.
    if (v < 0.45) return std::max(0.35 * v, 0.04);
    if (v > 0.55) return std::min(1.0 - 0.35 * (1.0 - v), 0.96);
    // Coordinates from 0.45 to 0.55 are drawn towards the middle instead, so 0.55 becomes 0.511.
    // The result jumps at the borders of this band: 0.44 gives 0.154 but 0.45 gives 0.489.
    return 0.5 + 0.22 * (v - 0.5);
}

Point lerp(Point from, Point to, double a) {
    return {from.x + a * (to.x - from.x), from.y + a * (to.y - from.y)};
}
Point plus(Point p, Point q) {
    return {p.x + q.x, p.y + q.y};
}

// With c = 0 the scale simply follows the position progress a.
double scaleProgress(const MagicZoomEasing& e) {
    return e.c * e.b + (1.0 - e.c) * e.a;
}

// One move from (fromCenter, fromScale) to (toCenter, toScale) at progress p.
MagicZoomState interpolate(MagicZoomEffect effect, bool zoomingIn, Point fromCenter, double fromScale,
                           Point toCenter, double toScale, double p) {
    const MagicZoomEasing e = magicZoomEasing(effect, zoomingIn, p);
    // The arc fades to nothing at a = 0 and a = 1, so the move still starts and ends on the given
    // centres.
    const Point center = plus(lerp(fromCenter, toCenter, e.a),
                              magicZoomArcOffset(effect, zoomingIn, fromCenter, toCenter, e.a));
    return {center, fromScale + (toScale - fromScale) * scaleProgress(e), 1.0};
}

MagicZoomState stateOf(const MagicZoomSegment::ZoomKeyframe& k) {
    return {k.center, k.scale, 1.0};
}

} // namespace

namespace {

constexpr std::array<core::RawCase<MagicZoomEffect>, 7> kEffects{{
    {MagicZoomEffect::smooth, "Smooth"},
    {MagicZoomEffect::speedRamp, "Speed Ramp"},
    {MagicZoomEffect::cinematic, "Cinematic"},
    {MagicZoomEffect::gentle, "Gentle"},
    {MagicZoomEffect::silky, "Silky"},
    {MagicZoomEffect::precise, "Precise"},
    {MagicZoomEffect::lightSpeed, "Light Speed"},
}};

// Names older projects stored, with the effect that took each one's place.
constexpr std::array<core::RawCase<MagicZoomEffect>, 9> kOlderEffectNames{{
    {MagicZoomEffect::smooth, "Snap"},
    {MagicZoomEffect::smooth, "Punch"},
    {MagicZoomEffect::silky, "Elastic"},
    {MagicZoomEffect::silky, "Glide"},
    {MagicZoomEffect::silky, "Focus"},
    {MagicZoomEffect::silky, "Spotlight"},
    {MagicZoomEffect::cinematic, "Cinema"},
    {MagicZoomEffect::lightSpeed, "Warp"},
    {MagicZoomEffect::lightSpeed, "Hyper"},
}};

} // namespace

std::string_view rawValue(MagicZoomEffect effect) {
    return rawValueIn(kEffects, effect);
}

MagicZoomEffect parseMagicZoomEffect(std::optional<std::string_view> text) {
    if (!text) return MagicZoomEffect::smooth;
    // Current names are tried before the older ones. An older name is not kept: "Warp" is read as
    // lightSpeed and written back as "Light Speed".
    if (const std::optional<MagicZoomEffect> effect = caseFromRaw(kEffects, *text)) return *effect;
    return caseFromRaw(kOlderEffectNames, *text).value_or(MagicZoomEffect::smooth);
}

// Curves are blended with weights that add up to 1, so each mix still runs from 0 to 1. Results
// that give only the first value leave b and c at 0, which ties the scale to the centre.
MagicZoomEasing magicZoomEasing(MagicZoomEffect effect, bool zoomingIn, double progress) {
    const double p = clamp01(std::isnan(progress) ? 0.0 : progress);
    switch (effect) {
    case MagicZoomEffect::smooth:
        return zoomingIn ? MagicZoomEasing{0.8 * outCubic(p) + 0.2 * sineOut(p)}
                         : MagicZoomEasing{0.65 * inOutCubic(p) + 0.35 * sineOut(p)};
    case MagicZoomEffect::speedRamp:
        return zoomingIn ? MagicZoomEasing{outExpo(p)}
                         : MagicZoomEasing{0.6 * inOutCubic(p) + 0.4 * sineOut(p)};
    case MagicZoomEffect::cinematic:
        // Centre and scale run apart here. At p = 0.5 zooming in, a is 0.5 and b is 0.875, so the
        // scale progress is 0.35 * 0.875 + 0.65 * 0.5, about 0.631, ahead of the centre.
        return zoomingIn ? MagicZoomEasing{inOutSept(p), outCubic(p), 0.35}
                         : MagicZoomEasing{0.55 * inOutQuart(p) + 0.45 * circOut(p), inOutCubic(p), 0.35};
    case MagicZoomEffect::gentle:
    case MagicZoomEffect::precise:
        return zoomingIn ? MagicZoomEasing{outCubic(p)} : MagicZoomEasing{inOutCubic(p)};
    case MagicZoomEffect::silky:
        return zoomingIn ? MagicZoomEasing{0.62 * outExpo(p) + 0.38 * outQuint(p)}
                         : MagicZoomEasing{(1.0 - 0.55) * outQuint(p) + 0.55 * sineInOut(p),
                                           0.3 * inOutCubic(p) + 0.7 * circOut(p), 0.25};
    case MagicZoomEffect::lightSpeed:
        return zoomingIn ? MagicZoomEasing{outExpo(p)} : MagicZoomEasing{inOutCubic(p)};
    }
    // Reached only for a value outside the enumerators; progress is then linear.
    return {p};
}

// With a peak at x = 0.2 and an end keyframe at x = 0.5, the result is 0.8 * 0.07 + 0.2 * 0.5 =
// 0.156, nearer the edge than the peak itself.
Point magicZoomApproachPoint(Point peakCenter, Point endCenter) {
    return {0.8 * pullToEdge(peakCenter.x) + 0.2 * endCenter.x,
            0.8 * pullToEdge(peakCenter.y) + 0.2 * endCenter.y};
}

Point magicZoomArcOffset(MagicZoomEffect effect, bool zoomingIn, Point from, Point to, double a) {
    double amplitude = 0.0;
    switch (effect) {
    case MagicZoomEffect::cinematic:
        amplitude = zoomingIn ? 0.06 : 0.046;
        break;
    case MagicZoomEffect::silky:
        amplitude = zoomingIn ? 0.02 : 0.014;
        break;
    case MagicZoomEffect::lightSpeed:
        amplitude = zoomingIn ? 0.015 : 0.01;
        break;
    default:
        return {0.0, 0.0};
    }
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // Written as a negated comparison so that a NaN length also gives no arc.
    if (!(length > kMinArcLength)) return {0.0, 0.0};
    const double bow = (zoomingIn ? 1.0 : -1.0) * amplitude * std::sin(std::numbers::pi * a);
    // (-dy, dx) / length is the unit vector at right angles to the move, so the bow's size does
    // not depend on the distance. A cinematic zoom-in moving purely towards larger x is shifted by
    // (0, 0.06) at a = 0.5; zooming out flips the sign.
    return {bow * -dy / length, bow * dx / length};
}

std::vector<MagicZoomSegment::ZoomKeyframe> MagicZoomSegment::preparedKeyframes() const {
    std::vector<ZoomKeyframe> sorted = keyframes;
    for (ZoomKeyframe& k : sorted) {
        // A time that is not a number lies nowhere; it is put at the start so sorting stays sound.
        if (std::isnan(k.time)) k.time = startTime;
        k.time = std::min(std::max(k.time, startTime), endTime);
    }
    // Stability matters for the merge below: among keyframes with equal times, the one stored last
    // wins.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ZoomKeyframe& l, const ZoomKeyframe& r) { return l.time < r.time; });
    std::vector<ZoomKeyframe> result;
    result.reserve(sorted.size());
    for (const ZoomKeyframe& k : sorted) {
        // The comparison is with the last keyframe kept, which is replaced on each merge, so a
        // chain can collapse: times 0, 0.00008 and 0.00016 leave only the last. The gaps that
        // remain keep zoomState from dividing by zero.
        if (!result.empty() && std::abs(result.back().time - k.time) < kMergeInterval)
            result.back() = k;
        else
            result.push_back(k);
    }
    return result;
}

// Finds the first and last keyframes at the highest scale and makes one move from the front
// keyframe to the first, and one from the last to the back keyframe. Keyframes lying between those
// ends are skipped. Without a scale above 1, or with the peak at either end of the list, it gives
// none.
std::optional<MagicZoomState> MagicZoomSegment::peakRampState(const std::vector<ZoomKeyframe>& k, double t,
                                                              MagicZoomEffect effect) {
    if (k.size() < 2) return std::nullopt;
    double peak = k.front().scale;
    for (const ZoomKeyframe& f : k)
        peak = std::max(peak, f.scale);
    if (!(peak > 1.0)) return std::nullopt;

    const auto atPeak = [peak](const ZoomKeyframe& f) { return std::abs(f.scale - peak) <= kPeakTolerance; };
    const std::size_t n = k.size();
    const auto firstAtPeak = std::find_if(k.begin(), k.end(), atPeak);
    // An infinite peak is within no distance of itself: then there is no peak to ramp to.
    if (firstAtPeak == k.end()) return std::nullopt;
    const std::size_t first = static_cast<std::size_t>(firstAtPeak - k.begin());
    // Turns a position counted from the back into an index: for scales 1, 2, 2, 1 the reverse
    // search stops at 1, so last is 4 - 1 - 1 = 2, and first is 1.
    const std::size_t last =
        n - 1 - static_cast<std::size_t>(std::find_if(k.rbegin(), k.rend(), atPeak) - k.rbegin());
    if (first == 0 || last == n - 1) return std::nullopt;

    const ZoomKeyframe& k0 = k.front();
    const ZoomKeyframe& kEnd = k.back();
    const ZoomKeyframe& kF = k[first];
    const ZoomKeyframe& kL = k[last];

    if (t <= kF.time) {
        // The ramp starts at the approach point, not at k0's own centre, which only contributes a
        // fifth of it.
        const Point approach = magicZoomApproachPoint(kF.center, k0.center);
        // With k0 at 0 s and the peak at 0.4 s, t = 0.1 gives p = 0.25. Times before k0 are
        // clamped to 0 and hold the start of the ramp.
        const double p = clamp01((t - k0.time) / std::max(kF.time - k0.time, kMinRamp));
        return interpolate(effect, true, approach, k0.scale, kF.center, kF.scale, p);
    }
    if (t >= kL.time) {
        const Point departure = magicZoomApproachPoint(kL.center, kEnd.center);
        const double p = clamp01((t - kL.time) / std::max(kEnd.time - kL.time, kMinRamp));
        return interpolate(effect, false, kL.center, kL.scale, departure, kEnd.scale, p);
    }
    // Between the first and last peak keyframes the caller interpolates. With a single peak
    // keyframe the two ramps meet and this is not reached for an ordinary time.
    return std::nullopt;
}

std::optional<MagicZoomState> MagicZoomSegment::zoomState(double t) const {
    // The negated test also turns away a NaN time, and a reversed range can never satisfy it.
    if (!(t >= startTime && t <= endTime)) return std::nullopt;
    if (keyframes.empty()) return std::nullopt;
    if (keyframes.size() == 1) return stateOf(keyframes.front());

    const std::vector<ZoomKeyframe> k = preparedKeyframes();
    if (k.size() == 1) return stateOf(k.front());

    // Must come before the holds below, which would otherwise return the end keyframes' own
    // centres where a ramp uses its approach or departure point.
    if (auto ramp = peakRampState(k, t, effect)) return ramp;

    if (t <= k.front().time) return stateOf(k.front());
    if (t >= k.back().time) return stateOf(k.back());

    for (std::size_t i = 0; i + 1 < k.size(); ++i) {
        const ZoomKeyframe& from = k[i];
        const ZoomKeyframe& to = k[i + 1];
        // A time on a shared keyframe falls to the earlier pair with p = 1.
        if (from.time <= t && t <= to.time) {
            const double p = (t - from.time) / (to.time - from.time);
            // Equal scales count as zooming out, so a pan at constant scale uses the zoom-out
            // curves.
            return interpolate(effect, to.scale > from.scale, from.center, from.scale, to.center, to.scale,
                               p);
        }
    }
    return stateOf(k.back()); // not reached: the keyframes cover [k0.time, k(n-1).time]
}

// --- JSON -------------------------------------------------------------------------------------

void to_json(ojson& j, MagicZoomEffect effect) {
    j = std::string(rawValue(effect));
}

void from_json(const ojson& j, MagicZoomEffect& effect) {
    effect = parseMagicZoomEffect(std::string_view{core::json::asString(j, "effect")});
}

void to_json(ojson& j, const MagicZoomSegment::ZoomKeyframe& k) {
    j = ojson::object();
    j["time"] = k.time;
    j["center"] = k.center;
    j["scale"] = k.scale;
}

void from_json(const ojson& j, MagicZoomSegment::ZoomKeyframe& k) {
    k.time = core::json::requiredDouble(j, "time");
    from_json(core::json::required(j, "center"), k.center);
    k.scale = core::json::requiredDouble(j, "scale");
}

void to_json(ojson& j, const MagicZoomSegment& s) {
    j = ojson::object();
    j["id"] = core::json::uuidText(s.id);
    j["startTime"] = s.startTime;
    j["endTime"] = s.endTime;
    // The list is written as stored, not as preparedKeyframes() returns it, so order and
    // out-of-range times survive a round trip.
    j["keyframes"] = s.keyframes;
    j["effect"] = s.effect;
}

void from_json(const ojson& j, MagicZoomSegment& s) {
    s.id = core::json::asUuid(core::json::required(j, "id"), "id");
    s.startTime = core::json::requiredDouble(j, "startTime");
    s.endTime = core::json::requiredDouble(j, "endTime");
    s.keyframes = core::json::readArray<ZoomKeyframe>(core::json::required(j, "keyframes"), "keyframes");
    from_json(core::json::required(j, "effect"), s.effect);
}

ojson segmentsToJson(const std::vector<MagicZoomSegment>& segments) {
    // The conversion to JSON happens in the return, element by element through the segment's
    // to_json; an empty list becomes an empty array.
    return segments;
}

std::vector<MagicZoomSegment> segmentsFromJson(const ojson& j) {
    return core::json::readArray<MagicZoomSegment>(j, "segments");
}

} // namespace zavoro::timeline
