#include "ui/recording/CameraShapes.h"

#include <algorithm>

namespace zavoro {

QString rawValue(CameraAspectRatio shape) {
    return QString::fromLatin1(toRaw(shape));
}

std::optional<CameraAspectRatio> cameraAspectRatioFromRaw(const QString& raw) {
    return fromRaw<CameraAspectRatio>(raw.toStdString());
}

QString cameraAspectRatioTitle(CameraAspectRatio shape) {
    switch (shape) {
    case CameraAspectRatio::circle:
        return QStringLiteral("Circle");
    case CameraAspectRatio::fullscreen:
        return QStringLiteral("Fullscreen");
    case CameraAspectRatio::square:
        return QStringLiteral("Square");
    case CameraAspectRatio::mobile:
        return QStringLiteral("Mobile");
    case CameraAspectRatio::fourByThree:
        return QStringLiteral("Post");
    }
    return {};
}

QString cameraAspectRatioSymbol(CameraAspectRatio shape) {
    switch (shape) {
    case CameraAspectRatio::circle:
        return QStringLiteral("circle.fill");
    case CameraAspectRatio::square:
        return QStringLiteral("square.fill");
    case CameraAspectRatio::mobile:
        return QStringLiteral("rectangle.portrait.fill");
    case CameraAspectRatio::fullscreen:
    case CameraAspectRatio::fourByThree:
        break;
    }
    return QStringLiteral("rectangle.fill");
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
