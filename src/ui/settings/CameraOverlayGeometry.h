#pragma once
// The rules of the camera card's look: the five shape buttons (name, aspect label and icon),
// where the miniature camera picture sits on the preview panel and how large it is, and the
// panel's grid. Pure functions over the stored shape text, scale, radius and keypad position.

#include "core/ChoiceTypes.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <vector>

namespace zavoro::ui::settings {

struct CameraShapeLook {
    core::CameraAspectRatio shape;
    const char* name;        // "Circle", "Fullscreen", "Square", "Mobile", "Post"
    const char* aspectLabel; // "1:1", "16:9", "1:1", "9:16", "4:3"
    QSizeF iconBox;
    double iconAspect; // width : height kept inside the box; 0 fills it
};
// In the order the picker offers them.
const std::array<CameraShapeLook, 5>& cameraShapeLooks();

// The icon's rectangle: the box centred in `frame`, the shape's aspect fitted inside it.
QRectF cameraShapeIconRect(const CameraShapeLook& look, const QRectF& frame);

struct CameraPreviewPicture {
    QRectF rect;
    double cornerRadius = 0; // half the side for a circle
    bool circle = false;
    bool operator==(const CameraPreviewPicture&) const = default;
};

// The camera picture on a `panel`-sized preview: `baseHeight` × `scale` high, as wide as the
// shape named by `shape` (a text naming no shape is drawn as a circle), placed by the keypad
// `position` (anything but 1…9 is bottom right) 10 points inside the edges it touches, with
// `radius` × 0.15 as its corner radius unless it is a circle.
CameraPreviewPicture cameraPreviewPicture(const QString& shape, double scale, double radius, int position,
                                          QSizeF panel, double baseHeight);

// Vertical lines at x = 0, 28, 56, … below the width and horizontal ones at y = 0, 28, … below
// the height, each across the whole size.
std::vector<QLineF> gridPatternLines(QSizeF size, double step = 28);

// "1.5x"; the radius truncated toward zero with "px" ("30px"; a value that is not a finite
// number within the range of a whole number shows "0px").
QString cameraScaleText(double scale);
QString cameraRadiusText(double radius);

} // namespace zavoro::ui::settings
