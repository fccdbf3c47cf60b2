#pragma once
// The camera bubble's shapes (the choice type CameraAspectRatio, stored by its raw string) with
// the bubble's base size and window aspect of each, and the bubble's size under a scale.

#include "core/ChoiceTypes.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>

namespace zavoro {

inline constexpr std::array<CameraAspectRatio, 5> kAllCameraAspectRatios = {
    CameraAspectRatio::circle, CameraAspectRatio::fullscreen, CameraAspectRatio::square,
    CameraAspectRatio::mobile, CameraAspectRatio::fourByThree};

QString rawValue(CameraAspectRatio shape);
// The five raw values exactly (letter case included); none for anything else.
std::optional<CameraAspectRatio> cameraAspectRatioFromRaw(const QString& raw);
// The title in the bubble's menu ("Circle", "Fullscreen", "Square", "Mobile", "Post") and its symbol.
QString cameraAspectRatioTitle(CameraAspectRatio shape);
QString cameraAspectRatioSymbol(CameraAspectRatio shape);

QSizeF cameraBubbleBaseSize(CameraAspectRatio shape);
// width : height of the window.
QSize cameraBubbleAspect(CameraAspectRatio shape);

// The base size scaled, shrunk so that neither side exceeds 640, then grown so that neither is
// below 100, keeping its proportions.
QSizeF cameraBubbleSize(QSizeF base, double scale);

} // namespace zavoro
