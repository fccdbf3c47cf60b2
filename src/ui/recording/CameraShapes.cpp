#include "ui/recording/CameraShapes.h"

#include "core/RawValue.h"

#include <algorithm>

namespace zavoro {

QString rawValue(CameraAspectRatio shape) {
    return QString::fromLatin1(toRaw(shape));
}

std::optional<CameraAspectRatio> cameraAspectRatioFromRaw(const QString& raw) {
    return fromRaw<CameraAspectRatio>(raw.toStdString());
}

namespace {
constexpr std::array<RawCase<CameraAspectRatio, QStringView>, 5> kShapeTitles{{
    {CameraAspectRatio::circle, u"Circle"},
    {CameraAspectRatio::fullscreen, u"Fullscreen"},
    {CameraAspectRatio::square, u"Square"},
    {CameraAspectRatio::mobile, u"Mobile"},
    {CameraAspectRatio::fourByThree, u"Post"},
}};
} // namespace

QString cameraAspectRatioTitle(CameraAspectRatio shape) {
    return rawValueIn(kShapeTitles, shape, {}).toString();
}

namespace {
constexpr std::array<RawCase<CameraAspectRatio, QStringView>, 3> kShapeSymbols{{
    {CameraAspectRatio::circle, u"circle.fill"},
    {CameraAspectRatio::square, u"square.fill"},
    {CameraAspectRatio::mobile, u"rectangle.portrait.fill"},
}};
} // namespace

QString cameraAspectRatioSymbol(CameraAspectRatio shape) {
    return rawValueIn(kShapeSymbols, shape, u"rectangle.fill").toString();
}

QSizeF cameraBubbleBaseSize(CameraAspectRatio shape) {
    switch (shape) {
    case CameraAspectRatio::circle:
    case CameraAspectRatio::square:
        return {200, 200};
    case CameraAspectRatio::fullscreen:
        return {320, 180};
    case CameraAspectRatio::mobile:
        return {135, 240};
    case CameraAspectRatio::fourByThree:
        return {240, 180};
    }
    return {200, 200};
}

QSize cameraBubbleAspect(CameraAspectRatio shape) {
    switch (shape) {
    case CameraAspectRatio::fullscreen:
        return {16, 9};
    case CameraAspectRatio::mobile:
        return {9, 16};
    case CameraAspectRatio::fourByThree:
        return {4, 3};
    case CameraAspectRatio::circle:
    case CameraAspectRatio::square:
        break;
    }
    return {1, 1};
}

QSizeF cameraBubbleSize(QSizeF base, double scale) {
    double w = base.width() * scale, h = base.height() * scale;
    const double shrink = std::min({1.0, 640.0 / w, 640.0 / h});
    w *= shrink;
    h *= shrink;
    const double grow = std::max({1.0, 100.0 / w, 100.0 / h});
    return {w * grow, h * grow};
}

} // namespace zavoro
