#pragma once
// Soft shadows as blurred images of a shape, kept in a small cache keyed by the shape's size,
// corner radius, blur, colour and pixel ratio, so a control repainting at rest blurs nothing.

#include <QColor>
#include <QImage>
#include <QSizeF>

namespace zavoro::ui::kit {

// The shadow of a continuous rounded rectangle of `size` (logical pixels) and `cornerRadius`,
// blurred by `blurRadius`, in `color`: an image of the size grown by the blur on every side,
// its device pixel ratio set, to be drawn at the shape's position minus `blurRadius`.
QImage roundedRectShadow(QSizeF size, double cornerRadius, double blurRadius, const QColor& color,
                         double devicePixelRatio);

// The shadow a picture casts: its coverage blurred by `blurRadius` (logical pixels) in
// `color`, on an image grown by the blur on every side (the picture's pixel ratio kept), to be
// drawn at the picture's position minus `blurRadius`. Callers keep what they reuse.
QImage pictureShadow(const QImage& picture, double blurRadius, const QColor& color);

// Blurs the coverage (alpha) of a premultiplied ARGB image with three box passes (close to a
// Gaussian of standard deviation `radius` / 2), in place, leaving a black mask of that coverage.
void blurAlpha(QImage& image, int radius);

// Blurs every channel of a premultiplied ARGB image alike (colour and coverage), in place.
void blurImage(QImage& image, int radius);

} // namespace zavoro::ui::kit
