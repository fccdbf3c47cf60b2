/*
 * Works out where the camera picture and the shape icons go, and how scale and radius read as
 * text, without painting anything. One constant table holds the five looks, and the icon fitting
 * takes its box and aspect from an entry of it. The preview picture is sized first, from base
 * height, scale and shape, and then slid within the room the margins leave.
 */
#include "ui/settings/CameraOverlayGeometry.h"

#include "ui/kit/NumpadPosition.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zavoro::ui::settings {

namespace {
constexpr double kPictureMargin = 10;
constexpr double kPreviewRadiusFactor = 0.15;
} // namespace

const std::array<CameraShapeLook, 5>& cameraShapeLooks() {
    using S = core::CameraAspectRatio;
    static const std::array<CameraShapeLook, 5> looks{{
        {S::circle, "Circle", "1:1", {18, 18}, 1.0},
        {S::fullscreen, "Fullscreen", "16:9", {28, 18}, 16.0 / 9.0},
        {S::square, "Square", "1:1", {18, 18}, 0.0},
        {S::mobile, "Mobile", "9:16", {14, 25}, 9.0 / 16.0},
        {S::fourByThree, "Post", "4:3", {18, 18}, 4.0 / 3.0},
    }};
    return looks;
}

QRectF cameraShapeIconRect(const CameraShapeLook& look, const QRectF& frame) {
    QRectF box(QPointF(), look.iconBox);
    box.moveCenter(frame.center());
    // Square's 0 ends here with the whole box and never reaches the division below.
    if (look.iconAspect <= 0) return box;
    QSizeF fitted = box.size();
    // The side that is too long gives way. Fullscreen's 28 by 18 box has a ratio of 1.56, below
    // 1.78, so the width stays 28 and the height drops to 15.75.
    if (fitted.width() / fitted.height() > look.iconAspect)
        fitted.setWidth(fitted.height() * look.iconAspect);
    else
        fitted.setHeight(fitted.width() / look.iconAspect);
    QRectF r(QPointF(), fitted);
    r.moveCenter(box.center());
    return r;
}

CameraPreviewPicture cameraPreviewPicture(const QString& shape, double scale, double radius, int position,
                                          QSizeF panel, double baseHeight) {
    const double h = baseHeight * scale;
    const std::optional<core::CameraAspectRatio> known =
        core::fromRaw<core::CameraAspectRatio>(shape.toStdString());
    double w = h;
    if (known == core::CameraAspectRatio::fullscreen) w = 16 * h / 9;
    if (known == core::CameraAspectRatio::mobile) w = 9 * h / 16;
    if (known == core::CameraAspectRatio::fourByThree) w = 4 * h / 3;
    const QPointF anchor = ui::kit::anchorPoint(position);
    // The anchor scales the free room: for a panel 280 wide and a picture 28 wide, 0 gives x = 10
    // and 1 gives x = 242.
    const double x = kPictureMargin + anchor.x() * (panel.width() - 2 * kPictureMargin - w);
    const double y = kPictureMargin + anchor.y() * (panel.height() - 2 * kPictureMargin - h);
    const bool circle = !known || *known == core::CameraAspectRatio::circle;
    return {QRectF(x, y, w, h), circle ? std::min(w, h) / 2 : radius * kPreviewRadiusFactor, circle};
}

std::vector<QLineF> gridPatternLines(QSizeF size, double step) {
    std::vector<QLineF> lines;
    // With a step of zero or less the loops below would not end.
    if (step <= 0) return lines;
    for (double x = 0; x < size.width(); x += step)
        lines.emplace_back(x, 0, x, size.height());
    for (double y = 0; y < size.height(); y += step)
        lines.emplace_back(0, y, size.width(), y);
    return lines;
}

QString cameraScaleText(double scale) {
    return QString::asprintf("%.1fx", scale);
}

QString cameraRadiusText(double radius) {
    const double whole = std::trunc(radius);
    // The upper bound is strict because the largest qint64 rounds up to 2^63 as a double, which no
    // longer fits. Converting such a value would be undefined.
    const bool fits = std::isfinite(whole) && whole >= double(std::numeric_limits<qint64>::min()) &&
                      whole < double(std::numeric_limits<qint64>::max());
    return QString::number(fits ? qint64(whole) : 0) + QStringLiteral("px");
}

} // namespace zavoro::ui::settings
