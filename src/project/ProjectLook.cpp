/*
 * Converts between the flat fields of a project and the settings structs that the timeline works
 * with. Reading replaces unset or unreadable values with defaults or the caller's fallbacks, and
 * writing replaces numbers that are not finite so that the document can still be encoded. The two
 * directions are not exact inverses: a free camera point is stored as the number of the nearest
 * preset place, and a full write marks the aspect ratio as chosen, which changes how a later read
 * treats it. No state is kept here.
 */
#include "project/ProjectLook.h"

#include "core/JsonCoding.h"
#include "core/RawValue.h"
#include "timeline/Color.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zavoro::project {

namespace {

using namespace timeline;
using ojson = nlohmann::ordered_json;

// Text that does not read as a colour gives the fallback, so a damaged field never stops a project
// from opening.
Color colorOr(const QString& hex, Color fallback) {
    return timeline::colorFromHex(hex.toStdString()).value_or(fallback);
}

QString hexOf(const Color& color) {
    return QString::fromStdString(timeline::hexString(color));
}

// The size is passed along because a string_view need not end in a null character.
QString textOf(std::string_view raw) {
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

// Stored adjustments, or neutral ones when there are none or they do not read.
timeline::ColorAdjustments adjustmentsFrom(const std::optional<QByteArray>& data) {
    if (!data) return {};
    const ojson j = core::json::parseDocument<ojson>(*data, false);
    // Broken JSON shows up here as a discarded value, while well-formed JSON of the wrong shape
    // throws from get() below. Both end in neutral adjustments.
    if (j.is_discarded()) return {};
    try {
        return j.get<timeline::ColorAdjustments>();
    } catch (const core::json::DecodeError&) {
        return {};
    }
}

// Neutral adjustments are stored as no value, which adjustmentsFrom reads back as neutral. Writing
// them therefore also clears adjustments stored earlier.
std::optional<QByteArray> adjustmentsData(const timeline::ColorAdjustments& adjustments) {
    if (adjustments.isNeutral()) return std::nullopt;
    const ojson j = adjustments;
    return QByteArray::fromStdString(j.dump());
}

// The canvas shape a camera-only recording of this camera shape was made for.
timeline::VideoAspectRatio aspectForCameraShape(const QString& word) {
    if (word == QLatin1String("circle") || word == QLatin1String("square"))
        return timeline::VideoAspectRatio::square1x1;
    if (word == QLatin1String("mobile")) return timeline::VideoAspectRatio::portrait9x16;
    if (word == QLatin1String("4x3")) return timeline::VideoAspectRatio::classic4x3;
    // Covers "fullscreen" as well as an empty or unknown word.
    return timeline::VideoAspectRatio::landscape16x9;
}

// A missing chosen flag counts as not chosen. A camera-only project with the shape "mobile" and
// the stored ratio "16:9" reads as 9:16; once the flag is set, the same fields read as 16:9.
timeline::VideoAspectRatio aspectFrom(const Project& p) {
    const QString& stored = p.videoAspectRatio();
    // A camera-only recording left at the initial "16:9" gets the canvas of its camera
    // shape, unless the editor has stored a ratio that the user chose.
    if (p.recordingKind() == core::RecordingType::cameraOnly && stored == QLatin1String("16:9") &&
        !p.videoAspectRatioChosen().value_or(false))
        return aspectForCameraShape(p.cameraShape());
    return timeline::videoAspectRatioFromRawValue(stored.toStdString())
        .value_or(timeline::VideoAspectRatio::landscape16x9);
}

// Starts from the defaults and lays the stored fields over them, so an optional field without a
// value leaves its default in place. Any type other than exactly "Hand" becomes the arrow.
timeline::CursorSettings cursorFrom(const Project& p) {
    timeline::CursorSettings c = timeline::CursorSettings::defaultSettings();
    c.enabled = p.cursorEnabled();
    c.cursorType =
        p.cursorType() == QLatin1String("Hand") ? timeline::CursorType::hand : timeline::CursorType::arrow;
    c.cursorSize = p.cursorSize();
    c.movementStyle = timeline::cursorMovementStyleFromRawValue(p.cursorMovementStyle().toStdString())
                          .value_or(timeline::CursorMovementStyle::normal);
    // Stored only by newer versions; older projects keep the defaults.
    c.clickHighlightEnabled = p.cursorClickHighlightEnabled().value_or(c.clickHighlightEnabled);
    if (p.cursorClickHighlightColor()) c.clickHighlightColor = p.cursorClickHighlightColor()->toStdString();
    c.clickHighlightScale = p.cursorClickHighlightScale().value_or(c.clickHighlightScale);
    c.clickHighlightDuration = p.cursorClickHighlightDuration().value_or(c.clickHighlightDuration);
    c.trailEnabled = p.cursorTrailEnabled().value_or(c.trailEnabled);
    // The record holds 64 bits and the setting an int. Clamping turns 3000000000 into the largest
    // int, where a plain cast could give a negative length.
    if (const auto& length = p.cursorTrailLength())
        c.trailLength = static_cast<int>(std::clamp<std::int64_t>(*length, std::numeric_limits<int>::min(),
                                                                  std::numeric_limits<int>::max()));
    c.trailOpacity = p.cursorTrailOpacity().value_or(c.trailOpacity);
    return c;
}

// A number as it can be stored: the document holds finite numbers only, so a value that is
// not finite is stored as the look's default rather than failing the whole save.
double storable(double value, double fallback) {
    return core::json::finiteOr(value, fallback);
}

// Shared by both transform writers, so a camera or cursor field added here is saved by each of
// them. The default-built settings supply the substitute for each number that is not finite.
void writeCameraAndCursor(const timeline::TransformSettings& t, Project& p) {
    const timeline::TransformSettings d;
    p.setCameraShape(cameraShapeWord(t.cameraShape));
    // The record keeps a place number instead of coordinates, so a camera dragged between two
    // places comes back at the nearer one after a reload.
    p.setCameraPosition(
        timeline::TransformSettings::nearestCameraPosition({t.cameraPositionX, t.cameraPositionY}));
    p.setCameraScale(storable(t.cameraScale, d.cameraScale));
    p.setCameraCornerRadius(storable(t.cameraCornerRadius, d.cameraCornerRadius));
    p.setCameraPadding(storable(t.cameraPadding, d.cameraPadding));
    p.setCameraFlipHorizontal(t.cameraFlipHorizontal);
    p.setCameraBorderEnabled(t.cameraBorderEnabled);
    p.setCameraBorderWidth(storable(t.cameraBorderWidth, d.cameraBorderWidth));
    p.setCameraBorderColorHex(hexOf(t.cameraBorderColor));
    p.setCameraBorderOpacity(storable(t.cameraBorderOpacity, d.cameraBorderOpacity));
    p.setCameraShadowEnabled(t.cameraShadowEnabled);
    p.setCameraShadowRadius(storable(t.cameraShadowRadius, d.cameraShadowRadius));
    p.setCameraShadowOpacity(storable(t.cameraShadowOpacity, d.cameraShadowOpacity));
    p.setCameraShadowColorHex(hexOf(t.cameraShadowColor));
    p.setCameraColorAdjustmentsData(adjustmentsData(t.cameraColorAdjustments));

    const timeline::CursorSettings& c = t.cursorSettings;
    const timeline::CursorSettings& dc = timeline::CursorSettings::defaultSettings();
    p.setCursorEnabled(c.enabled);
    // cursorFrom recognises the hand only by the text "Hand", so the raw value of that case must
    // stay the same.
    p.setCursorType(textOf(rawValue(c.cursorType)));
    p.setCursorSize(storable(c.cursorSize, dc.cursorSize));
    p.setCursorMovementStyle(textOf(rawValue(c.movementStyle)));
    // From here on the optional cursor fields get a value even where it equals the default. After
    // one write, a project no longer follows later changes to the defaults of these fields.
    p.setCursorClickHighlightEnabled(c.clickHighlightEnabled);
    p.setCursorClickHighlightColor(QString::fromStdString(c.clickHighlightColor));
    p.setCursorClickHighlightScale(storable(c.clickHighlightScale, dc.clickHighlightScale));
    p.setCursorClickHighlightDuration(storable(c.clickHighlightDuration, dc.clickHighlightDuration));
    p.setCursorTrailEnabled(c.trailEnabled);
    p.setCursorTrailLength(c.trailLength);
    p.setCursorTrailOpacity(storable(c.trailOpacity, dc.trailOpacity));
}

// Used in both directions, so one entry per shape keeps reading and writing in step. The words are
// stored in project documents and also compared in aspectForCameraShape; a renamed word would make
// existing projects read as a circle.
constexpr std::array<core::RawCase<timeline::CameraShape, QStringView>, 5> kShapeWords{{
    {timeline::CameraShape::circle, u"circle"},
    {timeline::CameraShape::square, u"square"},
    {timeline::CameraShape::fullscreen, u"fullscreen"},
    {timeline::CameraShape::mobile, u"mobile"},
    {timeline::CameraShape::fourByThree, u"4x3"},
}};
} // namespace

QString cameraShapeWord(timeline::CameraShape shape) {
    return rawValueIn(kShapeWords, shape).toString();
}

timeline::CameraShape cameraShapeFromWord(const QString& word) {
    return caseFromRaw(kShapeWords, word).value_or(timeline::CameraShape::circle);
}

// The main-video numbers are taken as stored. Only the camera's shape, scale, corner radius and
// position can come from the fallbacks; the other camera fields are used as they are.
timeline::TransformSettings transformSettingsFromProject(const Project& p, const CameraFallbacks& fallbacks) {
    timeline::TransformSettings t;
    t.videoPositionX = p.videoPositionX();
    t.videoPositionY = p.videoPositionY();
    t.videoScale = p.videoScale();
    t.videoCornerRadius = p.videoCornerRadius();
    t.videoShadowEnabled = p.videoShadowEnabled();
    t.videoShadowRadius = p.videoShadowRadius();
    t.videoShadowOpacity = p.videoShadowOpacity();
    t.videoShadowOffsetX = p.videoShadowOffsetX();
    t.videoShadowOffsetY = p.videoShadowOffsetY();
    t.videoBorderEnabled = p.videoBorderEnabled();
    t.videoBorderWidth = p.videoBorderWidth();
    t.videoBorderOpacity = p.videoBorderOpacity();
    // Shadows fall back to black and borders to white, for the video here and the camera below.
    t.videoShadowColor = colorOr(p.videoShadowColorHex(), Color::black());
    t.videoBorderColor = colorOr(p.videoBorderColorHex(), Color::white());
    t.videoColorAdjustments = adjustmentsFrom(p.videoColorAdjustmentsData());
    t.videoAspectRatio = aspectFrom(p);

    // Only an empty word takes the user's preferred shape. A word that is present but unknown
    // becomes a circle, whatever the preference.
    t.cameraShape = cameraShapeFromWord(p.cameraShape().isEmpty() ? fallbacks.cameraShape : p.cameraShape());
    // A scale of 0 or less counts as not set. NaN fails the comparison too, and so takes the
    // fallback.
    t.cameraScale = p.cameraScale() > 0 ? p.cameraScale() : fallbacks.cameraScale;
    // A radius of 0 is a choice (square corners); only a negative one counts as not set.
    t.cameraCornerRadius = p.cameraCornerRadius() >= 0 ? p.cameraCornerRadius() : fallbacks.cameraRadius;
    // Places run from 1 to 9, so a stored 0 or 12 gives the fallback, 3 by default. The fallback
    // itself is not checked here; the caller must supply a valid place.
    const std::int64_t position =
        p.cameraPosition() >= 1 && p.cameraPosition() <= 9 ? p.cameraPosition() : fallbacks.cameraPosition;
    // The counterpart of nearestCameraPosition in writeCameraAndCursor: the stored number becomes
    // the point that the settings work with.
    const Point place = timeline::TransformSettings::cameraPointForPosition(position);
    t.cameraPositionX = place.x;
    t.cameraPositionY = place.y;
    t.cameraPadding = p.cameraPadding();
    t.cameraFlipHorizontal = p.cameraFlipHorizontal();
    t.cameraBorderEnabled = p.cameraBorderEnabled();
    t.cameraBorderWidth = p.cameraBorderWidth();
    t.cameraBorderOpacity = p.cameraBorderOpacity();
    t.cameraShadowEnabled = p.cameraShadowEnabled();
    t.cameraShadowRadius = p.cameraShadowRadius();
    t.cameraShadowOpacity = p.cameraShadowOpacity();
    t.cameraBorderColor = colorOr(p.cameraBorderColorHex(), Color::white());
    t.cameraShadowColor = colorOr(p.cameraShadowColorHex(), Color::black());
    t.cameraColorAdjustments = adjustmentsFrom(p.cameraColorAdjustmentsData());

    t.cursorSettings = cursorFrom(p);
    return t;
}

// Writes the main-video fields and the aspect ratio, then leaves the camera and cursor to the
// shared writer.
void writeToProject(const timeline::TransformSettings& t, Project& p) {
    const timeline::TransformSettings d;
    p.setVideoScale(storable(t.videoScale, d.videoScale));
    p.setVideoCornerRadius(storable(t.videoCornerRadius, d.videoCornerRadius));
    p.setVideoPositionX(storable(t.videoPositionX, d.videoPositionX));
    p.setVideoPositionY(storable(t.videoPositionY, d.videoPositionY));
    p.setVideoShadowEnabled(t.videoShadowEnabled);
    p.setVideoShadowRadius(storable(t.videoShadowRadius, d.videoShadowRadius));
    p.setVideoShadowOpacity(storable(t.videoShadowOpacity, d.videoShadowOpacity));
    p.setVideoShadowOffsetX(storable(t.videoShadowOffsetX, d.videoShadowOffsetX));
    p.setVideoShadowOffsetY(storable(t.videoShadowOffsetY, d.videoShadowOffsetY));
    p.setVideoShadowColorHex(hexOf(t.videoShadowColor));
    p.setVideoBorderEnabled(t.videoBorderEnabled);
    p.setVideoBorderWidth(storable(t.videoBorderWidth, d.videoBorderWidth));
    p.setVideoBorderColorHex(hexOf(t.videoBorderColor));
    p.setVideoBorderOpacity(storable(t.videoBorderOpacity, d.videoBorderOpacity));
    p.setVideoColorAdjustmentsData(adjustmentsData(t.videoColorAdjustments));
    p.setVideoAspectRatio(textOf(rawValue(t.videoAspectRatio)));
    // Without this, aspectFrom would take a stored "16:9" in a camera-only project for the initial
    // value and replace it by the ratio of the camera shape. Each full write sets the flag,
    // whether or not the ratio was changed.
    p.setVideoAspectRatioChosen(true);
    writeCameraAndCursor(t, p);
}

// Leaves the stored ratio and its chosen flag alone. In a camera-only project whose ratio was
// never chosen, the new shape can therefore change the canvas on the next read: going from
// "circle" to "mobile" turns 1:1 into 9:16.
void writeCameraToProject(const timeline::TransformSettings& t, Project& p) {
    writeCameraAndCursor(t, p);
}

::zavoro::timeline::CropSettings cropSettingsFromProject(const Project& p) {
    // The values are matched by position, so they must follow the member order of CropSettings.
    // Two swapped numbers would still compile.
    return {p.cropEnabled(), p.cropX(), p.cropY(), p.cropWidth(), p.cropHeight(), p.cropAspectRatio()};
}

// Only numbers that are not finite are replaced. Whether the rectangle lies within the picture is
// not checked here, so the caller has to pass a sensible one.
void writeToProject(const ::zavoro::timeline::CropSettings& crop, Project& p) {
    const ::zavoro::timeline::CropSettings d;
    p.setCropEnabled(crop.isEnabled);
    p.setCropX(storable(crop.x, d.x));
    p.setCropY(storable(crop.y, d.y));
    p.setCropWidth(storable(crop.width, d.width));
    p.setCropHeight(storable(crop.height, d.height));
    p.setCropAspectRatio(crop.aspectRatio);
}

} // namespace zavoro::project
