#pragma once
// The project-wide look of the edited video: the main video on its canvas, the camera
// overlay and the synthetic cursor. Stored as flat fields of the project record; only the
// colour adjustments have a JSON form of their own.

#include "timeline/Color.h"
#include "timeline/CursorSettings.h"
#include "timeline/Geometry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zavoro::timeline {

// The aspect ratio of the output canvas.
enum class VideoAspectRatio { landscape16x9, portrait9x16, square1x1, classic4x3 };
inline constexpr std::array<VideoAspectRatio, 4> allVideoAspectRatios{
    VideoAspectRatio::landscape16x9, VideoAspectRatio::portrait9x16, VideoAspectRatio::square1x1,
    VideoAspectRatio::classic4x3};
// "16:9", "9:16", "1:1", "4:3".
std::string_view rawValue(VideoAspectRatio ratio);
// Exact match (case and spacing count); none for any other text.
std::optional<VideoAspectRatio> videoAspectRatioFromRawValue(std::string_view text);

// The outline of the camera overlay.
enum class CameraShape { circle, square, fullscreen, mobile, fourByThree };
// "Circle", "Square", "Fullscreen", "Mobile", "Post".
std::string_view rawValue(CameraShape shape);
std::optional<CameraShape> cameraShapeFromRawValue(std::string_view text);

// Colour adjustments of a picture. The first eleven are centred controls (50 is no
// change), the last five amounts that start at 0.
struct ColorAdjustments {
    double exposure = 50;
    double brilliance = 50;
    double highlights = 50;
    double shadows = 50;
    double contrast = 50;
    double brightness = 50;
    double blackPoint = 50;
    double saturation = 50;
    double vibrance = 50;
    double warmth = 50;
    double tint = 50;
    double hue = 0;
    double sharpness = 0;
    double definition = 0;
    double noiseReduction = 0;
    double vignette = 0;

    // True when every value is within 0.001 of its neutral point (NaN is never neutral).
    bool isNeutral() const;

    bool operator==(const ColorAdjustments&) const = default;
};

// One object of sixteen numbers; all keys required, other keys ignored.
void to_json(nlohmann::ordered_json& j, const ColorAdjustments& adjustments);
void from_json(const nlohmann::ordered_json& j, ColorAdjustments& adjustments);

struct TransformSettings {
    using ColorAdjustments = timeline::ColorAdjustments;
    using CameraShape = timeline::CameraShape;
    using VideoAspectRatio = timeline::VideoAspectRatio;

    // Main video, normalised position on the canvas (y grows downward).
    double videoPositionX = 0.5;
    double videoPositionY = 0.5;
    double videoScale = 0.96;
    double videoCornerRadius = 40.0;
    ColorAdjustments videoColorAdjustments;
    VideoAspectRatio videoAspectRatio = VideoAspectRatio::landscape16x9;
    bool videoShadowEnabled = true;
    double videoShadowRadius = 5.0;
    double videoShadowOpacity = 0.9;
    double videoShadowOffsetX = 0;
    double videoShadowOffsetY = 0;
    Color videoShadowColor = Color::black();
    bool videoBorderEnabled = false;
    double videoBorderWidth = 2.0;
    Color videoBorderColor = Color::white();
    double videoBorderOpacity = 1.0;

    // Camera overlay; the default place is the bottom-right corner (position number 3).
    double cameraPositionX = 1.0;
    double cameraPositionY = 1.0;
    double cameraScale = 1.0;
    CameraShape cameraShape = CameraShape::circle;
    double cameraCornerRadius = 12.0;
    double cameraPadding = 16.0;
    bool cameraFlipHorizontal = false;
    ColorAdjustments cameraColorAdjustments;
    bool cameraBorderEnabled = false;
    double cameraBorderWidth = 2.0;
    Color cameraBorderColor = Color::white();
    double cameraBorderOpacity = 1.0;
    bool cameraShadowEnabled = true;
    double cameraShadowRadius = 5.0;
    double cameraShadowOpacity = 0.9;
    Color cameraShadowColor = Color::black();

    CursorSettings cursorSettings = CursorSettings::defaultSettings();

    // Camera position numbers run like a numeric keypad: 7 8 9 along the top, 4 5 6 across
    // the middle, 1 2 3 along the bottom. Any number outside 1 to 9 gives the place of 3.
    static Point cameraPointForPosition(std::int64_t number);
    // The number whose place is nearest by |dx| + |dy|; ties go to the place met first
    // reading the rows top to bottom, left to right. NaN coordinates give 3.
    static int nearestCameraPosition(Point point);

    bool operator==(const TransformSettings&) const = default;
};

} // namespace zavoro::timeline
