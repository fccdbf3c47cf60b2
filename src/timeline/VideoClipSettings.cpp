/*
 * Moves the main-video look between three forms: the project's TransformSettings, a clip's own
 * record and JSON. Capturing turns the aspect ratio and the two colours into text, and applying
 * parses them back, so text that cannot be understood is dealt with on applying and not on
 * reading. The four functions list the same sixteen fields by hand, and a new field has to be
 * added to each of them.
 */
#include "timeline/VideoClipSettings.h"

#include "core/JsonCoding.h"

namespace zavoro::timeline {

using ojson = nlohmann::ordered_json;

// Camera and cursor fields have no counterpart in the record and are left behind. The result is a
// copy, so later changes to the project's look do not reach it.
VideoClipSettings VideoClipSettings::fromTransformSettings(const TransformSettings& t) {
    VideoClipSettings s;
    s.videoPositionX = t.videoPositionX;
    s.videoPositionY = t.videoPositionY;
    s.videoScale = t.videoScale;
    s.videoCornerRadius = t.videoCornerRadius;
    s.videoColorAdjustments = t.videoColorAdjustments;
    s.videoAspectRatio = std::string(rawValue(t.videoAspectRatio));
    s.videoShadowEnabled = t.videoShadowEnabled;
    s.videoShadowRadius = t.videoShadowRadius;
    s.videoShadowOpacity = t.videoShadowOpacity;
    s.videoShadowOffsetX = t.videoShadowOffsetX;
    s.videoShadowOffsetY = t.videoShadowOffsetY;
    s.videoShadowColorHex = hexString(t.videoShadowColor);
    s.videoBorderEnabled = t.videoBorderEnabled;
    s.videoBorderWidth = t.videoBorderWidth;
    s.videoBorderColorHex = hexString(t.videoBorderColor);
    s.videoBorderOpacity = t.videoBorderOpacity;
    return s;
}

void applyVideoClipSettings(TransformSettings& t, const VideoClipSettings& s) {
    t.videoPositionX = s.videoPositionX;
    t.videoPositionY = s.videoPositionY;
    t.videoScale = s.videoScale;
    t.videoCornerRadius = s.videoCornerRadius;
    t.videoColorAdjustments = s.videoColorAdjustments;
    // A stored "21:9" matches no raw value, so a project at 9:16 stays at 9:16. The record itself
    // keeps its text.
    if (auto ratio = videoAspectRatioFromRawValue(s.videoAspectRatio)) t.videoAspectRatio = *ratio;
    t.videoShadowEnabled = s.videoShadowEnabled;
    t.videoShadowRadius = s.videoShadowRadius;
    t.videoShadowOpacity = s.videoShadowOpacity;
    t.videoShadowOffsetX = s.videoShadowOffsetX;
    t.videoShadowOffsetY = s.videoShadowOffsetY;
    // The fallbacks are fixed colours, not the ones already in t: a project with a red shadow gets
    // a black one when the clip's text cannot be parsed.
    t.videoShadowColor = colorFromHex(s.videoShadowColorHex).value_or(Color::black());
    t.videoBorderEnabled = s.videoBorderEnabled;
    t.videoBorderWidth = s.videoBorderWidth;
    t.videoBorderColor = colorFromHex(s.videoBorderColorHex).value_or(Color::white());
    t.videoBorderOpacity = s.videoBorderOpacity;
}

// Starting from a fresh object drops whatever j held before. An ordered_json keeps insertion
// order, so the order of these lines is the order of the keys in the output.
void to_json(ojson& j, const VideoClipSettings& s) {
    j = ojson::object();
    j["videoPositionX"] = s.videoPositionX;
    j["videoPositionY"] = s.videoPositionY;
    j["videoScale"] = s.videoScale;
    j["videoCornerRadius"] = s.videoCornerRadius;
    j["videoColorAdjustments"] = s.videoColorAdjustments;
    j["videoAspectRatio"] = s.videoAspectRatio;
    j["videoShadowEnabled"] = s.videoShadowEnabled;
    j["videoShadowRadius"] = s.videoShadowRadius;
    j["videoShadowOpacity"] = s.videoShadowOpacity;
    j["videoShadowOffsetX"] = s.videoShadowOffsetX;
    j["videoShadowOffsetY"] = s.videoShadowOffsetY;
    j["videoShadowColorHex"] = s.videoShadowColorHex;
    j["videoBorderEnabled"] = s.videoBorderEnabled;
    j["videoBorderWidth"] = s.videoBorderWidth;
    j["videoBorderColorHex"] = s.videoBorderColorHex;
    j["videoBorderOpacity"] = s.videoBorderOpacity;
}

// Fills s in place, one field after another. When a key is missing or of the wrong kind the reader
// throws, and the fields before it already hold new values: a failure at videoShadowEnabled comes
// after six fields were replaced.
void from_json(const ojson& j, VideoClipSettings& s) {
    s.videoPositionX = core::json::requiredDouble(j, "videoPositionX");
    s.videoPositionY = core::json::requiredDouble(j, "videoPositionY");
    s.videoScale = core::json::requiredDouble(j, "videoScale");
    s.videoCornerRadius = core::json::requiredDouble(j, "videoCornerRadius");
    from_json(core::json::required(j, "videoColorAdjustments"), s.videoColorAdjustments);
    // Any string is accepted here; its meaning is tested in applyVideoClipSettings.
    s.videoAspectRatio = core::json::requiredString(j, "videoAspectRatio");
    s.videoShadowEnabled = core::json::requiredBool(j, "videoShadowEnabled");
    s.videoShadowRadius = core::json::requiredDouble(j, "videoShadowRadius");
    s.videoShadowOpacity = core::json::requiredDouble(j, "videoShadowOpacity");
    s.videoShadowOffsetX = core::json::requiredDouble(j, "videoShadowOffsetX");
    s.videoShadowOffsetY = core::json::requiredDouble(j, "videoShadowOffsetY");
    s.videoShadowColorHex = core::json::requiredString(j, "videoShadowColorHex");
    s.videoBorderEnabled = core::json::requiredBool(j, "videoBorderEnabled");
    s.videoBorderWidth = core::json::requiredDouble(j, "videoBorderWidth");
    s.videoBorderColorHex = core::json::requiredString(j, "videoBorderColorHex");
    s.videoBorderOpacity = core::json::requiredDouble(j, "videoBorderOpacity");
}

} // namespace zavoro::timeline
