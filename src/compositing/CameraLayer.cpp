/*
 * Draws the camera picture, either as an overlay in its place on the canvas or growing from that
 * place until it fills the canvas. Both functions take the overlay's base size from
 * baseCameraSize, crop the camera to the drawn shape with cameraWindow and hand the result to
 * drawDecoratedPicture. Lengths in the settings are meant for a canvas whose shorter side is 1080
 * pixels and are scaled from there.
 */
#include "compositing/CompositingUtilities.h"
#include "compositing/Layers.h"
#include "platform/raster/Gaussian.h"

#include <cmath>

namespace zavoro::compositing {

namespace {

// The overlay's base size (w0, h0) for a shape at a scale, in canvas pixels.
QSizeF baseCameraSize(const timeline::TransformSettings& s, double W, double H) {
    // On a 1920 by 1080 canvas at scale 1 the side is 250, which gives 444.4 by 250 for fullscreen
    // and 250 by 444.4 for mobile. A 3840 by 2160 canvas doubles these.
    const double side = 250 * std::min(W, H) / 1080 * s.cameraScale;
    switch (s.cameraShape) {
    case timeline::CameraShape::fullscreen:
        return {side * 16 / 9, side};
    case timeline::CameraShape::mobile:
        return {side, side * 16 / 9};
    case timeline::CameraShape::fourByThree:
        return {side * 4 / 3, side};
    case timeline::CameraShape::circle:
    case timeline::CameraShape::square:
        break;
    }
    return {side, side};
}

// The camera picture cropped about its centre to fill a w × h window.
Picture cameraWindow(const platform::av::VideoFrame& camera, double w, double h) {
    Picture p = Picture::of(camera);
    const double cw = camera.width(), ch = camera.height();
    // The larger ratio makes the crop fill the window in both directions. For a 1280 by 720 camera
    // in a 250 by 250 window the ratios are 0.195 and 0.347, so a 720 by 720 square starting at x
    // = 280 is used. The camera's size is a divisor here, so callers turn away a null camera
    // first.
    const double v = std::max(w / cw, h / ch);
    const double sw = w / v, sh = h / v;
    p.sourceRect = QRectF((cw - sw) / 2, (ch - sh) / 2, sw, sh);
    return p;
}

} // namespace

// Returns false with the canvas untouched when the plan has no camera-only phase or no camera
// picture, and true once the camera is drawn.
template <class P> bool drawCameraOnly(LayerContext<P>& cx) {
    const FramePlan& plan = cx.plan;
    if (!plan.cameraOnly || plan.camera.isNull()) return false;
    const double W = cx.width(), H = cx.height();
    const auto& s = plan.cameraSettings;
    const double progress = plan.cameraOnly->progress;
    const double B = plan.cameraOnly->underlayBlurRadius;
    // The blur has to come before the camera is drawn, as it works on the whole canvas and would
    // soften the camera too.
    if (B > 0) {
        if constexpr (std::is_same_v<P, platform::raster::Bgra8>)
            platform::raster::gaussianBlur(cx.canvas, cx.canvas.rect(), B, cx.state.profile.blurQuality);
        else
            platform::raster::gaussianBlur(cx.canvas, cx.canvas.rect(), B);
    }
    const QSizeF base = baseCameraSize(s, W, H);
    // Progress 0 gives the overlay's base size and 1 the whole canvas; a base width of 250 on a
    // 1920 canvas is 1085 halfway.
    const double w = base.width() + progress * (W - base.width()),
                 h = base.height() + progress * (H - base.height());
    const double pad = std::min(W, H) / 1080 * s.cameraPadding;
    const double x0 = pad + std::max(W - base.width() - 2 * pad, 0.0) * s.cameraPositionX;
    const double y0 = pad + std::max(H - base.height() - 2 * pad, 0.0) * s.cameraPositionY;
    // The corner moves from the overlay's place towards the centred position. At progress 1 the
    // width equals W, so the corner ends at 0 and the picture covers the canvas exactly.
    const QRectF rect(x0 + ((W - w) / 2 - x0) * progress, y0 + ((H - h) / 2 - y0) * progress, w, h);
    FrameDecoration d;
    // The radius is taken from the base size and fades to 0, so no rounded corners remain once the
    // canvas is filled.
    d.cornerRadius = cameraOverlayCornerRadius(s, base.width(), base.height(), W, H) * (1 - progress);
    d.adjustments = &cx.instruction.edit().transformSettings.cameraColorAdjustments;
    Picture camera = cameraWindow(plan.camera, w, h);
    const double cameraBlur = plan.cameraOnly->cameraBlurRadius;
    if (cameraBlur > 0) {
        // the growing camera is itself blurred: sample it at its drawn size, blur, then place it
        QPoint at;
        platform::raster::Frame<P> layer = cx.state.sampler.template drawToLayer<P>(
            camera, QRectF(0, 0, w, h), QRect(), s.cameraFlipHorizontal, at);
        // Without a layer the code goes on to the plain draw below, so the camera appears
        // unblurred rather than not at all.
        if (!layer.isNull()) {
            if constexpr (std::is_same_v<P, platform::raster::Bgra8>) {
                platform::raster::gaussianBlur(layer, layer.rect(), cameraBlur, cx.state.profile.blurQuality);
                camera = Picture::of(layer);
            } else {
                platform::raster::gaussianBlur(layer, layer.rect(), cameraBlur);
                camera = Picture();
                camera.frame16 = layer;
                camera.sourceRect = QRectF(0, 0, layer.width(), layer.height());
            }
            // The layer was already mirrored when it was sampled, so the flip is off here; a
            // second one would undo it.
            drawDecoratedPicture(cx, camera, rect, d, 1.0, false);
            return true;
        }
    }
    drawDecoratedPicture(cx, camera, rect, d, 1.0, s.cameraFlipHorizontal);
    return true;
}

template <class P> void drawCameraOverlay(LayerContext<P>& cx) {
    const FramePlan& plan = cx.plan;
    const double c = plan.cameraScaleFactor;
    // Written as a negated comparison so that a factor that is not a number is turned away as
    // well.
    if (plan.camera.isNull() || !(c > 0.001)) return;
    const double W = cx.width(), H = cx.height();
    const auto& s = plan.cameraSettings;
    const double k = std::min(W, H) / 1080;
    const QSizeF base = baseCameraSize(s, W, H);
    const double w = std::max(c, 0.0) * base.width(), h = std::max(c, 0.0) * base.height();
    const double pad = k * s.cameraPadding;
    // placed by the base size: a shrinking overlay keeps the centre of its full-size place
    const double x =
        (base.width() - w) / 2 + pad + std::max(W - base.width() - 2 * pad, 0.0) * s.cameraPositionX;
    const double y =
        (base.height() - h) / 2 + pad + std::max(H - base.height() - 2 * pad, 0.0) * s.cameraPositionY;
    FrameDecoration d;
    const bool circle = s.cameraShape == timeline::CameraShape::circle;
    d.outline = circle ? FrameDecoration::Outline::ellipse : FrameDecoration::Outline::roundedRect;
    d.cornerRadius = cameraOverlayCornerRadius(s, w, h, W, H);
    // the export's shadow follows the overlay's unit; the preview's never shrinks below 1080 lines
    const double R = (cx.state.profile.isPreview() ? std::max(H / 1080, 1.0) : k) * s.cameraShadowRadius;
    // For a radius of 20 on a 1280 by 720 canvas, R is 20 in the preview and 13.3 in the export. A
    // radius of zero turns the shadow off, whatever its opacity.
    d.shadow = s.cameraShadowEnabled && s.cameraShadowOpacity > 0 && R > 0;
    d.shadowSigma = R;
    d.shadowColor = toRgba(s.cameraShadowColor);
    // The opacity setting replaces the alpha of the stored colour instead of multiplying it; the
    // border below does the same.
    d.shadowColor.a = std::clamp(s.cameraShadowOpacity, 0.0, 1.0);
    d.border = s.cameraBorderEnabled && s.cameraBorderWidth > 0 && s.cameraBorderOpacity > 0;
    d.borderWidth = k * s.cameraBorderWidth;
    d.borderColor = toRgba(s.cameraBorderColor);
    d.borderColor.a = std::clamp(s.cameraBorderOpacity, 0.0, 1.0);
    // This is a pointer into the instruction's edit, not a copy, so the instruction has to outlive
    // the draw call.
    d.adjustments = &cx.instruction.edit().transformSettings.cameraColorAdjustments;
    drawDecoratedPicture(cx, cameraWindow(plan.camera, w, h), QRectF(x, y, w, h), d, 1.0,
                         s.cameraFlipHorizontal);
}

template bool drawCameraOnly<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&);
template bool drawCameraOnly<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&);
template void drawCameraOverlay<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&);
template void drawCameraOverlay<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&);

} // namespace zavoro::compositing
