#pragma once
// What the camera panel's transform section and position-change block show for a look, and
// the rules its controls follow: the colour split of a picked colour into an opaque colour and
// an opacity, the border switch, the header's Reset, and the stored transition choice.

#include "timeline/EditorTimeline.h"
#include "timeline/TransformSettings.h"

#include <QColor>
#include <QString>

#include <optional>
#include <string>

namespace zavoro::ui::panels {

struct CameraTransformState {
    bool showsCameraBlock = false; // only with a camera recording
    int position = 3;              // the keypad dot nearest to the overlay
    int shapeChip = 0;
    bool showsCornerRadius = false; // every shape but the circle
    QString scaleText, cornerRadiusText, paddingText;
    bool showsShadowRows = false;
    QString shadowRadiusText, shadowOpacityText;
    bool showsBorderRows = false;
    QString borderWidthText, borderOpacityText;
};

CameraTransformState cameraTransformState(const zavoro::timeline::TransformSettings& settings,
                                          bool hasCameraRecording);

// A colour the user picked in a well with opacity: its alpha becomes the opacity and the
// colour is stored opaque.
struct ColorSplit {
    double opacity = 1.0;
    zavoro::timeline::Color color;
};
ColorSplit splitColor(const QColor& picked);

// Turning the border on makes it white and visible (an opacity of 0.01 or less becomes 1).
void applyBorderSwitchedOn(zavoro::timeline::TransformSettings& settings);
// The header's Reset: shape, border and shadow back to their defaults; position, scale,
// corner radius, mirroring, border opacity and colour adjustments stay.
void resetCameraLook(zavoro::timeline::TransformSettings& settings);

// The preference key of the last chosen transition style of a position change.
inline constexpr char kCameraPositionTransitionKey[] = "cameraPositionTransitionType";
// "Scale" reads as scale; anything else (or nothing) as slide.
bool transitionIsScale(const std::optional<std::string>& stored);
inline const char* transitionText(bool scale) {
    return scale ? "Scale" : "Slide";
}
// "N position change(s)" for the first camera-position track; none without such a track.
std::optional<QString> positionChangeCountText(const zavoro::timeline::EditorTimeline& timeline);

} // namespace zavoro::ui::panels
