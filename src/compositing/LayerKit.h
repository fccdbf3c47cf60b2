#pragma once
// Internal to the compositors: what every layer needs to put pictures on the canvas in the
// working space of the output (BT.709 gamma for 8-bit SDR frames, BT.2020 HLG for 16-bit HDR
// frames). Geometry is in canvas pixels with a top-left origin.

#include "compositing/CompositorProfile.h"
#include "platform/av/VideoFrame.h"
#include "platform/raster/Blend.h"
#include "platform/raster/Masks.h"
#include "platform/raster/RasterFrame.h"
#include "platform/raster/VideoSampler.h"

#include <QRectF>

#include <memory>

namespace zavoro::compositing {

// A picture to place: a decoded video frame or a raster frame, and the part of it shown.
struct Picture {
    platform::av::VideoFrame video;
    platform::raster::Frame8 frame8;
    platform::raster::Frame16 frame16;
    QRectF sourceRect;  // in the picture's pixels
    bool alpha = false; // lets what lies below show: laid over it rather than drawn in

    bool isNull() const { return video.isNull() && frame8.isNull() && frame16.isNull(); }
    QSizeF pixelSize() const;
    static Picture of(const platform::av::VideoFrame& f);
    static Picture of(const platform::raster::Frame8& f);
};

// A colour of the edit (sRGB) in the working space of P.
template <class P> platform::raster::Rgba workingColor(platform::raster::Rgba srgb);
// An overlay drawn in sRGB as a frame of P (shared, not copied, for 8-bit).
template <class P> platform::raster::Frame<P> workingFrame(const platform::raster::Frame8& srgb);

// The samplers of one compositor, one per pixel depth (conversion graphs are kept).
class PictureSampler {
public:
    explicit PictureSampler(platform::raster::SampleFilter filter);
    ~PictureSampler();
    // Draws `picture.sourceRect` stretched onto `dstRect` (sub-pixel, canvas coordinates)
    // into `canvas`, opaque, only where it meets `clip` and the canvas; mirrored left to
    // right when asked. Returns the canvas pixels written (empty when nothing was).
    template <class P>
    QRect draw(const Picture& picture, QRectF dstRect, platform::raster::Frame<P>& canvas,
               QRect clip = QRect(), bool mirror = false);
    // The same into a new frame of dstRect's (rounded-out) size, for layers that mask or
    // blur before blending; `origin` receives its canvas position.
    template <class P>
    platform::raster::Frame<P> drawToLayer(const Picture& picture, QRectF dstRect, QRect clip, bool mirror,
                                           QPoint& origin);

private:
    std::unique_ptr<platform::raster::VideoSampler> sampler_;
};

// A frame of P from the shared pool (cleared to transparent unless asked not to).
template <class P> platform::raster::Frame<P> newFrame(int width, int height, bool clear = true);

// The pixel rectangle a sub-pixel rectangle touches.
QRect pixelRect(QRectF r);

} // namespace zavoro::compositing
