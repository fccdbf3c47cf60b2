#pragma once
// The look of the main video that one clip may carry for itself, in place of the project's.
// Aspect ratio and colours are held as their stored texts, so the record is a plain value.

#include "timeline/TransformSettings.h"

#include <nlohmann/json.hpp>

#include <string>

namespace zavoro::timeline {

struct VideoClipSettings {
    double videoPositionX = 0.5;
    double videoPositionY = 0.5;
    double videoScale = 0.96;
    double videoCornerRadius = 40;
    ColorAdjustments videoColorAdjustments;
    std::string videoAspectRatio = "16:9"; // a raw value of VideoAspectRatio, not checked
    bool videoShadowEnabled = true;
    double videoShadowRadius = 5;
    double videoShadowOpacity = 0.9;
    double videoShadowOffsetX = 0;
    double videoShadowOffsetY = 0;
    std::string videoShadowColorHex = "#000000";
    bool videoBorderEnabled = false;
    double videoBorderWidth = 2;
    std::string videoBorderColorHex = "#FFFFFF";
    double videoBorderOpacity = 1.0;

    static VideoClipSettings defaultSettings() { return {}; }
    // Captures the main-video part of a project-wide look.
    static VideoClipSettings fromTransformSettings(const TransformSettings& settings);

    bool operator==(const VideoClipSettings&) const = default;
};

// Lays a clip's look over `settings`: the main-video fields take the record's values; an
// aspect-ratio text that is no raw value keeps the current ratio; an unreadable shadow colour
// becomes black, an unreadable border colour white. Camera and cursor are left alone.
void applyVideoClipSettings(TransformSettings& settings, const VideoClipSettings& clip);

// Sixteen keys, all written and all required. Readers throw core::json::DecodeError.
void to_json(nlohmann::ordered_json& j, const VideoClipSettings& settings);
void from_json(const nlohmann::ordered_json& j, VideoClipSettings& settings);

} // namespace zavoro::timeline
