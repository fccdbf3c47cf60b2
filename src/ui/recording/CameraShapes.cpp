/*
 * Maps each camera shape to its stored string, menu title, symbol, base size and aspect, and works
 * out the bubble's size under a scale.
 */
#include "ui/recording/CameraShapes.h"

#include "core/RawValue.h"

#include <algorithm>

namespace zavoro::ui::recording {

QString rawValue(core::CameraAspectRatio shape) {
    return QString::fromLatin1(toRaw(shape));
}

std::optional<core::CameraAspectRatio> cameraAspectRatioFromRaw(const QString& raw) {
    return core::fromRaw<core::CameraAspectRatio>(raw.toStdString());
}

namespace {
constexpr std::array<core::RawCase<core::CameraAspectRatio, QStringView>, 5> kShapeTitles{{
    {core::CameraAspectRatio::circle, u"Circle"},
    {core::CameraAspectRatio::fullscreen, u"Fullscreen"},
    {core::CameraAspectRatio::square, u"Square"},
    {core::CameraAspectRatio::mobile, u"Mobile"},
    {core::CameraAspectRatio::fourByThree, u"Post"},
}};
} // namespace

QString cameraAspectRatioTitle(core::CameraAspectRatio shape) {
    return rawValueIn(kShapeTitles, shape, {}).toString();
}

namespace {
constexpr std::array<core::RawCase<core::CameraAspectRatio, QStringView>, 3> kShapeSymbols{{
    {core::CameraAspectRatio::circle, u"circle.fill"},
    {core::CameraAspectRatio::square, u"square.fill"},
    {core::CameraAspectRatio::mobile, u"rectangle.portrait.fill"},
}};
} // namespace

QString cameraAspectRatioSymbol(core::CameraAspectRatio shape) {
    // Fullscreen and fourByThree have no entry in the table and share the landscape rectangle
    // given as the fallback.
    return rawValueIn(kShapeSymbols, shape, u"rectangle.fill").toString();
}

QSizeF cameraBubbleBaseSize(core::CameraAspectRatio shape) {
    switch (shape) {
    case core::CameraAspectRatio::circle:
    case core::CameraAspectRatio::square:
        return {200, 200};
    case core::CameraAspectRatio::fullscreen:
        return {320, 180};
    case core::CameraAspectRatio::mobile:
        return {135, 240};
    case core::CameraAspectRatio::fourByThree:
        return {240, 180};
    }
    // Reached only by a value outside the enumeration; the switch covers all five shapes.
    return {200, 200};
}

// These ratios must agree with the base sizes above, such as 320x180 with 16:9, or the view would
// change a new window's height on its first resize.
QSize cameraBubbleAspect(core::CameraAspectRatio shape) {
    switch (shape) {
    case core::CameraAspectRatio::fullscreen:
        return {16, 9};
    case core::CameraAspectRatio::mobile:
        return {9, 16};
    case core::CameraAspectRatio::fourByThree:
        return {4, 3};
    case core::CameraAspectRatio::circle:
    case core::CameraAspectRatio::square:
        break;
    }
    return {1, 1};
}

// Both sides get the same factor, so proportions hold. 320x180 at scale 3 is 960x540 and shrinks
// to 640x360; at 0.5 it is 160x90 and grows to about 178x100. Growing last cannot break the upper
// limit for these shapes, as none is longer than 16:9. The scale must be above zero because the
// sides are used as divisors.
QSizeF cameraBubbleSize(QSizeF base, double scale) {
    double w = base.width() * scale, h = base.height() * scale;
    const double shrink = std::min({1.0, 640.0 / w, 640.0 / h});
    w *= shrink;
    h *= shrink;
    const double grow = std::max({1.0, 100.0 / w, 100.0 / h});
    return {w * grow, h * grow};
}

} // namespace zavoro::ui::recording
