#pragma once
// Small stateless picture functions that both compositors use: one-colour and gradient
// canvases, shape clips, colour adjustments, the camera overlay's corner radius, face
// rectangles at a time, crops, the rounded-mask cache key and the shared blur kernels.
//
// Pictures are raster frames (top-left origin). The geometry helpers (crops, face
// rectangles) keep the compositors' output convention: origin bottom-left, y up.

#include "platform/raster/Effects.h"
#include "platform/raster/RasterFrame.h"
#include "timeline/BackgroundSettings.h"
#include "timeline/Color.h"
#include "timeline/FaceBlurClipData.h"
#include "timeline/ShapeClipData.h"
#include "timeline/TransformSettings.h"

#include <QRectF>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zavoro::compositing {

// A double truncated toward zero as a 64-bit integer, never undefined: NaN gives 0 and
// values beyond the range give its ends.
std::int64_t truncatedInt64(double v);
// A bitmap side: ceil(v), at least 1, at most 16384 (NaN gives 1).
int bitmapSide(double v);

platform::raster::Rgba toRgba(const timeline::Color& c);

platform::raster::Frame8 makeSolidColorImage(const timeline::Color& color, double width, double height);
// Vertical: the first colour at the top, the second at the bottom; later colours are
// ignored; one colour gives a solid canvas, none opaque black.
platform::raster::Frame8 makeGradientImage(const std::vector<timeline::Color>& colors, double width,
                                           double height);
// Lengths stored in the edit are given for an output whose short side has 1080 pixels (a
// 1080p export, whatever the ratio); a canvas draws them scaled by its short side over that
// one's, so that every export size and the preview show them at the same share of the frame.
inline constexpr double referenceShortSide = 1080;
double overReference(double canvasWidth, double canvasHeight);

// The shape drawn on a transparent canvas of the canvas size; none when it cannot be made. Its
// size, line width and corner radius are in the pixels of a canvas `scale` times smaller (1: of
// this canvas); its place is normalised.
std::optional<platform::raster::Frame8> renderShapeImage(const timeline::ShapeClipData& shape,
                                                         double canvasWidth, double canvasHeight,
                                                         double scale = 1.0);

// The colour matrix of a picture's adjustments (saturation, brightness, contrast, exposure,
// warmth and tint, in that order); none when all sixteen are neutral.
std::optional<platform::raster::ColorMatrix>
colorAdjustmentMatrix(const timeline::ColorAdjustments& adjustments);
// Applies that matrix to `roi` of the frame (nothing when neutral).
void applyColorAdjustments(platform::raster::Frame8& frame, QRect roi,
                           const timeline::ColorAdjustments& adjustments);
// The neutral points of "warmth" and "tint": (6500, 0) moved to (6500 + (warmth - 50) × 50,
// (tint - 50) × 2).
std::array<double, 2> temperatureTargetNeutral(const timeline::ColorAdjustments& adjustments);

double cameraOverlayCornerRadius(const timeline::TransformSettings& settings, double overlayWidth,
                                 double overlayHeight, double outputWidth, double outputHeight);

// A face's rectangle at t, interpolated between keyframes (sorted by time first); none more
// than 2 s before the first or after the last keyframe.
std::optional<timeline::Rect>
interpolatedFaceBounds(const std::vector<timeline::FaceBlurClipData::FaceBlurKeyframe>& track, double t);

// The part of an image of extent `extent` kept when cropping it to width × height about its
// centre (unchanged within half a pixel).
QRectF centerCropToSize(QRectF extent, double width, double height);
// The crop of `extent` (starting at the origin) to `aspect` = width / height, pushed by the
// offset: -1 to the left (bottom) edge, +1 to the right (top) edge, 0 or none centred.
QRectF cropToAspect(QRectF extent, std::optional<QPointF> offset, double aspect);
// How an image fills width × height: its scale and the part of the image (in its own
// coordinates) that ends up covering (0, 0, width, height). None for an empty image (the
// caller draws opaque black).
struct AspectFill {
    double scale = 1;
    QRectF sourceRect;
};
std::optional<AspectFill> aspectFillImage(QRectF extent, double width, double height);

// "x_y_width_height_radius_canvasWidth_canvasHeight", each truncated to an integer.
QString roundedMaskCacheKey(double x, double y, double width, double height, double radius,
                            double canvasWidth, double canvasHeight);

// A Gaussian blur of a given radius (σ = radius) as the box widths that realise it.
struct BlurFilter {
    double radius = 0;
    std::array<int, 3> boxSizes{1, 1, 1};
};
using BlurFilterPtr = std::shared_ptr<const BlurFilter>;

// Blur kernels by radius, made once and shared; one instance per compositor kind.
class CompositorBlurFilterCache {
public:
    // None for a radius that is not finite or not positive (callers leave the region sharp).
    BlurFilterPtr blurFilter(double radius);
    void reset();
    int size() const;
    static CompositorBlurFilterCache& preview();
    static CompositorBlurFilterCache& exportCache();

private:
    mutable std::mutex lock_;
    std::map<double, BlurFilterPtr> cache_;
};

} // namespace zavoro::compositing
