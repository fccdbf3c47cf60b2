#pragma once
// The camera bubble's shapes (the choice type CameraAspectRatio, stored by its raw string) with
// the bubble's base size and window aspect of each, and the bubble's size under a scale.

#include "core/ChoiceTypes.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace zavoro::ui::recording {

inline constexpr std::array<core::CameraAspectRatio, 5> kAllCameraAspectRatios = {
    core::CameraAspectRatio::circle, core::CameraAspectRatio::fullscreen, core::CameraAspectRatio::square,
    core::CameraAspectRatio::mobile, core::CameraAspectRatio::fourByThree};

QString rawValue(core::CameraAspectRatio shape);
// The five raw values exactly (letter case included); none for anything else.
std::optional<core::CameraAspectRatio> cameraAspectRatioFromRaw(const QString& raw);
// The title in the bubble's menu ("Circle", "Fullscreen", "Square", "Mobile", "Post") and its symbol.
QString cameraAspectRatioTitle(core::CameraAspectRatio shape);
QString cameraAspectRatioSymbol(core::CameraAspectRatio shape);

QSizeF cameraBubbleBaseSize(core::CameraAspectRatio shape);
// width : height of the window.
QSize cameraBubbleAspect(core::CameraAspectRatio shape);

// The base size scaled, shrunk so that neither side exceeds 640, then grown so that neither is
// below 100, keeping its proportions.
QSizeF cameraBubbleSize(QSizeF base, double scale);

} // namespace zavoro::ui::recording
