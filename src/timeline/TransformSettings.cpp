/*
 * Holds the stored texts of the aspect ratios and camera shapes, the handling of colour
 * adjustments, and the mapping between camera place numbers and points. A single field table
 * drives the neutral test, the writer and the reader of ColorAdjustments, so the three stay in
 * step. The camera functions share one point table and work in opposite directions. All tables are
 * constant, so calls do not depend on each other.
 */
#include "timeline/TransformSettings.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"

#include <cmath>
#include <limits>

namespace zavoro::timeline {

namespace {

using ojson = nlohmann::ordered_json;

// Differences must stay below this: 50.0005 still counts as a neutral 50, 50.002 does not.
constexpr double kNeutralTolerance = 0.001;

// The ColorAdjustments members in their stored order, with their neutral values.
struct AdjustmentField {
    const char* key;
    double ColorAdjustments::*member;
    // The resting value for isNeutral, and also the substitute the writer passes to finiteOr.
    double neutral;
};

// A ColorAdjustments member without a row here is neither tested, written nor read. The array size
// must match the rows, because surplus entries would hold a null key and a null member pointer.
// The first eleven rest at 50, the last five at 0.
constexpr std::array<AdjustmentField, 16> kAdjustmentFields{{
    {"exposure", &ColorAdjustments::exposure, 50},
    {"brilliance", &ColorAdjustments::brilliance, 50},
    {"highlights", &ColorAdjustments::highlights, 50},
    {"shadows", &ColorAdjustments::shadows, 50},
    {"contrast", &ColorAdjustments::contrast, 50},
    {"brightness", &ColorAdjustments::brightness, 50},
    {"blackPoint", &ColorAdjustments::blackPoint, 50},
    {"saturation", &ColorAdjustments::saturation, 50},
    {"vibrance", &ColorAdjustments::vibrance, 50},
    {"warmth", &ColorAdjustments::warmth, 50},
    {"tint", &ColorAdjustments::tint, 50},
    {"hue", &ColorAdjustments::hue, 0},
    {"sharpness", &ColorAdjustments::sharpness, 0},
    {"definition", &ColorAdjustments::definition, 0},
    {"noiseReduction", &ColorAdjustments::noiseReduction, 0},
    {"vignette", &ColorAdjustments::vignette, 0},
}};

// The nine camera places, numbered like a numeric keypad.
constexpr std::array<Point, 9> kCameraPoints{{
    {0.0, 1.0},
    {0.5, 1.0},
    {1.0, 1.0}, // 1 2 3
    {0.0, 0.5},
    {0.5, 0.5},
    {1.0, 0.5}, // 4 5 6
    {0.0, 0.0},
    {0.5, 0.0},
    {1.0, 0.0}, // 7 8 9
}};

// Top row first, left to right: on a tie the place met first wins.
constexpr std::array<int, 9> kNearestSearchOrder{7, 8, 9, 4, 5, 6, 1, 2, 3};

} // namespace

namespace {

constexpr std::array<core::RawCase<VideoAspectRatio>, 4> kAspectRatios{{
    {VideoAspectRatio::landscape16x9, "16:9"},
    {VideoAspectRatio::portrait9x16, "9:16"},
    {VideoAspectRatio::square1x1, "1:1"},
    {VideoAspectRatio::classic4x3, "4:3"},
}};

// The text of fourByThree is "Post", which differs from its enumerator name.
constexpr std::array<core::RawCase<CameraShape>, 5> kCameraShapes{{
    {CameraShape::circle, "Circle"},
    {CameraShape::square, "Square"},
    {CameraShape::fullscreen, "Fullscreen"},
    {CameraShape::mobile, "Mobile"},
    {CameraShape::fourByThree, "Post"},
}};

} // namespace

std::string_view rawValue(VideoAspectRatio ratio) {
    return rawValueIn(kAspectRatios, ratio);
}

std::optional<VideoAspectRatio> videoAspectRatioFromRawValue(std::string_view text) {
    return caseFromRaw(kAspectRatios, text);
}

std::string_view rawValue(CameraShape shape) {
    return rawValueIn(kCameraShapes, shape);
}

std::optional<CameraShape> cameraShapeFromRawValue(std::string_view text) {
    return caseFromRaw(kCameraShapes, text);
}

bool ColorAdjustments::isNeutral() const {
    for (const AdjustmentField& f : kAdjustmentFields) {
        // Written so that NaN fails the test.
        if (!(std::abs(this->*f.member - f.neutral) < kNeutralTolerance)) return false;
    }
    return true;
}

// JSON has no NaN or infinity, and nlohmann dumps them as null, hence the neutral fallback.
void to_json(ojson& j, const ColorAdjustments& a) {
    j = ojson::object();
    for (const AdjustmentField& f : kAdjustmentFields)
        j[f.key] = core::json::finiteOr(a.*f.member, f.neutral);
}

void from_json(const ojson& j, ColorAdjustments& a) {
    // Reading into a local leaves a untouched when a key throws partway; every key in the table is
    // required.
    ColorAdjustments r;
    for (const AdjustmentField& f : kAdjustmentFields)
        r.*f.member = core::json::requiredDouble(j, f.key);
    a = r;
}

Point TransformSettings::cameraPointForPosition(std::int64_t number) {
    // Numbers outside 1 to 9 give place 3, the point (1, 1). The test precedes the cast, so the
    // index stays within 0 to 8; 7 becomes index 6, the point (0, 0).
    if (number < 1 || number > 9) return kCameraPoints[2];
    return kCameraPoints[static_cast<std::size_t>(number - 1)];
}

int TransformSettings::nearestCameraPosition(Point point) {
    // This result stands when a coordinate is NaN or infinite, since no distance then passes the
    // comparison. It matches the fallback of cameraPointForPosition.
    int best = 3;
    double bestDistance = std::numeric_limits<double>::max();
    for (int number : kNearestSearchOrder) {
        const Point p = kCameraPoints[static_cast<std::size_t>(number - 1)];
        const double distance = std::abs(point.x - p.x) + std::abs(point.y - p.y);
        // Strictly less keeps the earlier place on a tie: (0.25, 0) is 0.25 from both 7 and 8, and
        // 7 wins.
        if (distance < bestDistance) {
            best = number;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace zavoro::timeline
