#pragma once
// Soft shadows as blurred images of a shape, kept in a small cache keyed by the shape's size,
// corner radius, blur, colour and pixel ratio, so a control repainting at rest blurs nothing.

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace zavoro::kit {

// The shadow of a continuous rounded rectangle of `size` (logical pixels) and `cornerRadius`,
// blurred by `blurRadius`, in `color`: an image of the size grown by the blur on every side,
// its device pixel ratio set, to be drawn at the shape's position minus `blurRadius`.
QImage roundedRectShadow(QSizeF size, double cornerRadius, double blurRadius, const QColor& color,
                         double devicePixelRatio);

// Blurs the coverage (alpha) of a premultiplied ARGB image with three box passes (close to a
// Gaussian of standard deviation `radius` / 2), in place, leaving a black mask of that coverage.
void blurAlpha(QImage& image, int radius);

// Blurs every channel of a premultiplied ARGB image alike (colour and coverage), in place.
void blurImage(QImage& image, int radius);

} // namespace zavoro::kit
