#pragma once
// Vuzev Adaz segments: stretches of the timeline during which the main video is magnified
// around a moving point, and the zoom state every renderer evaluates for a frame.
//
// All of this is plain values and pure functions; they run on any thread.

#include "timeline/Geometry.h"

#include <QUuid>

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavoro::timeline {

// The animation style of every move inside a segment.
enum class MagicZoomEffect { smooth, speedRamp, cinematic, gentle, silky, precise, lightSpeed };

inline constexpr std::array<MagicZoomEffect, 7> allMagicZoomEffects{
    MagicZoomEffect::smooth, MagicZoomEffect::speedRamp, MagicZoomEffect::cinematic, MagicZoomEffect::gentle,
    MagicZoomEffect::silky,  MagicZoomEffect::precise,   MagicZoomEffect::lightSpeed};

// "Smooth", "Speed Ramp", "Cinematic", "Gentle", "Silky", "Precise", "Light Speed".
std::string_view rawValue(MagicZoomEffect effect);

// The lenient reading of an effect name: raw values, a few older names, and `smooth` for
// anything else (also for no text). Never fails.
MagicZoomEffect parseMagicZoomEffect(std::optional<std::string_view> text);

// The zoom at one instant: centre in normalised picture coordinates and magnification.
struct MagicZoomState {
    Point center;
    double scale = 1.0;
    double weight = 1.0;
    bool operator==(const MagicZoomState&) const = default;
};

// Position progress `a`, second scale curve `b` and scale mix `c` of one move; the scale
// progress is c * b + (1 - c) * a.
struct MagicZoomEasing {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
};

MagicZoomEasing magicZoomEasing(MagicZoomEffect effect, bool zoomingIn, double progress);

// Where a ramp into (or out of) the peak starts (or ends): the peak centre pulled towards
// the nearer edge, mixed with the end keyframe's centre.
Point magicZoomApproachPoint(Point peakCenter, Point endCenter);

// The sideways bow that some effects add to a move from `from` to `to` at position progress `a`.
Point magicZoomArcOffset(MagicZoomEffect effect, bool zoomingIn, Point from, Point to, double a);

struct MagicZoomSegment {
    struct ZoomKeyframe {
        double time = 0.0; // on the timeline's clock, like startTime and endTime
        Point center{0.5, 0.5};
        double scale = 1.0;
        bool operator==(const ZoomKeyframe&) const = default;
    };

    QUuid id = QUuid::createUuid();
    double startTime = 0.0;              // inclusive
    double endTime = 0.0;                // inclusive
    std::vector<ZoomKeyframe> keyframes; // in any order
    MagicZoomEffect effect = MagicZoomEffect::smooth;

    bool operator==(const MagicZoomSegment&) const = default;

    // The zoom of this segment at time t, or none when the segment has nothing to say then
    // (t outside [startTime, endTime], no keyframes, reversed range).
    std::optional<MagicZoomState> zoomState(double t) const;

    // The keyframes clamped into the segment, sorted by time (stable), with keyframes closer
    // than 0.0001 s to each other merged into the later one.
    std::vector<ZoomKeyframe> preparedKeyframes() const;

    // The zoom-in and zoom-out ramps around the segment's peak, for prepared keyframes.
    static std::optional<MagicZoomState> peakRampState(const std::vector<ZoomKeyframe>& prepared, double t,
                                                       MagicZoomEffect effect);
};

using ZoomKeyframe = MagicZoomSegment::ZoomKeyframe;

// JSON forms. Readers throw core::json::DecodeError; the effect is read leniently but must be a text.
void to_json(nlohmann::ordered_json& j, MagicZoomEffect effect);
void from_json(const nlohmann::ordered_json& j, MagicZoomEffect& effect);
void to_json(nlohmann::ordered_json& j, const MagicZoomSegment::ZoomKeyframe& keyframe);
void from_json(const nlohmann::ordered_json& j, MagicZoomSegment::ZoomKeyframe& keyframe);
void to_json(nlohmann::ordered_json& j, const MagicZoomSegment& segment);
void from_json(const nlohmann::ordered_json& j, MagicZoomSegment& segment);

// A JSON array of segments, as stored under "segments" in zooms.json and in a project's
// magicZoomSegmentsData. The reader throws core::json::DecodeError for anything but such an array.
nlohmann::ordered_json segmentsToJson(const std::vector<MagicZoomSegment>& segments);
std::vector<MagicZoomSegment> segmentsFromJson(const nlohmann::ordered_json& j);

} // namespace zavoro::timeline
