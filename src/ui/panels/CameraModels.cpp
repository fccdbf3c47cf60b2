/*
 * Turns camera settings into ready-made display values and holds the small rules behind the camera
 * controls, as free functions without state of their own. The display functions only read their
 * input, while applyBorderSwitchedOn() and resetCameraLook() change the settings passed in.
 */
#include "ui/panels/CameraModels.h"

#include "ui/panels/PanelFormat.h"

#include <algorithm>

namespace zavoro::ui::panels {

using zavoro::timeline::CameraShape;

CameraTransformState cameraTransformState(const zavoro::timeline::TransformSettings& s,
                                          bool hasCameraRecording) {
    CameraTransformState state;
    state.showsCameraBlock = hasCameraRecording;
    state.position =
        zavoro::timeline::TransformSettings::nearestCameraPosition({s.cameraPositionX, s.cameraPositionY});
    // The enum value serves as chip index, so the chips must be listed in the order of
    // CameraShape.
    state.shapeChip = int(s.cameraShape);
    state.showsCornerRadius = s.cameraShape != CameraShape::circle;
    state.scaleText = scaleText(s.cameraScale);
    state.cornerRadiusText = pixelsText(s.cameraCornerRadius);
    state.paddingText = pixelsText(s.cameraPadding);
    state.showsShadowRows = s.cameraShadowEnabled;
    state.shadowRadiusText = pixelsText(s.cameraShadowRadius);
    state.shadowOpacityText = percentText(s.cameraShadowOpacity);
    state.showsBorderRows = s.cameraBorderEnabled;
    state.borderWidthText = pixelsText(s.cameraBorderWidth);
    state.borderOpacityText = percentText(s.cameraBorderOpacity);
    return state;
}

ColorSplit splitColor(const QColor& picked) {
    const QColor rgb = picked.toRgb();
    // An invalid colour counts as fully opaque. A valid pick at half opacity gives about 0.5 here,
    // and its alpha is then raised to 1 before storing.
    const double alpha = rgb.isValid() ? rgb.alphaF() : 1.0;
    QColor opaque = rgb;
    if (alpha < 0.999) opaque.setAlphaF(1.0);
    return {alpha, toColor(opaque)};
}

void applyBorderSwitchedOn(zavoro::timeline::TransformSettings& s) {
    // An opacity of 0.4 is kept; 0.01 would leave the border practically invisible.
    if (s.cameraBorderOpacity <= 0.01) s.cameraBorderOpacity = 1.0;
    s.cameraBorderColor = zavoro::timeline::Color::white();
}

void resetCameraLook(zavoro::timeline::TransformSettings& s) {
    s.cameraShape = CameraShape::circle;
    s.cameraBorderEnabled = false;
    s.cameraBorderWidth = 2.0;
    s.cameraBorderColor = zavoro::timeline::Color::white();
    s.cameraShadowEnabled = true;
    s.cameraShadowRadius = 5.0;
    s.cameraShadowOpacity = 0.9;
    s.cameraShadowColor = zavoro::timeline::Color::black();
    s.cameraPadding = 16.0;
}

bool transitionIsScale(const std::optional<std::string>& stored) {
    // The match is exact and case-sensitive, so it must agree with what transitionText() writes.
    return stored && *stored == "Scale";
}

std::optional<QString> positionChangeCountText(const zavoro::timeline::EditorTimeline& doc) {
    for (const auto& track : doc.tracks)
        if (track.type == zavoro::timeline::TrackType::cameraPosition)
            return countText(static_cast<long long>(track.clips.size()), QStringLiteral("position change"));
    return std::nullopt;
}

} // namespace zavoro::ui::panels
