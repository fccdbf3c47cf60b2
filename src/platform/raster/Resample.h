#pragma once
// Resampling raster frames: `srcRect` of `src` (sub-pixel) stretched onto `dstRect` of
// `dst`, replacing what was there, bilinearly (edges clamp to the source rectangle's
// pixels), optionally mirrored left to right, or with Lanczos. For scaled text, camera
// pictures, transitions, and the video sampler's scaling.
// Each output pixel depends on its inputs alone: any band split gives the same bytes.

#include "platform/raster/BandPool.h"
#include "platform/raster/RasterFrame.h"

#include <QRectF>

#include <cstdint>
#include <memory>

namespace zavoro::platform::raster {

template <class P>
void resampleBilinear(const Frame<P>& src, QRectF srcRect, Frame<P>& dst, QRect dstRect, bool mirror = false,
                      BandPool& pool = BandPool::shared());

// The same with a three-lobe Lanczos filter, widened when shrinking so it never aliases.
template <class P>
void resampleLanczos(const Frame<P>& src, QRectF srcRect, Frame<P>& dst, QRect dstRect,
                     BandPool& pool = BandPool::shared());

// Lanczos for opaque pictures (video): the same filter in fixed point (14-bit weights, 8-bit
// pixels), within one level of resampleLanczos on every colour channel; alpha comes out
// opaque whatever the source holds.
void resampleLanczosOpaque(const Frame8& src, QRectF srcRect, Frame8& dst, QRect dstRect,
                           BandPool& pool = BandPool::shared());

// One plane of 8-bit samples (the luma or a chroma plane of a 4:2:0 picture).
struct Plane8 {
    const std::uint8_t* data = nullptr;
    int stride = 0, width = 0, height = 0;
};
struct MutablePlane8 {
    std::uint8_t* data = nullptr;
    int stride = 0, width = 0, height = 0;
};

// resampleLanczosOpaque's filter on one plane: `srcRect` (sample coordinates; it may reach
// past the plane, whose edge samples then stand for what lies beyond) onto `dstRect` of `dst`.
// The same weights and fixed-point passes, so a plane gives the bytes the same filter gives
// one channel of a picture. The taps read only the samples under `srcRect`.
void resampleLanczosPlane(Plane8 src, QRectF srcRect, MutablePlane8 dst, QRect dstRect,
                          BandPool& pool = BandPool::shared());

// That filter prepared once (its tables) and run band by band, for a caller that works several
// planes, and what it does with their rows, on the same bands. With `reach` the taps read the
// samples of that rectangle of the plane instead (a view into a larger picture filtered with its
// real neighbours).
class PlaneLanczos {
public:
    PlaneLanczos() = default; // writes nothing
    PlaneLanczos(Plane8 src, QRectF srcRect, MutablePlane8 dst, QRect dstRect, QRect reach = {});
    // The rows of the destination it writes (dstRect within the plane), 0 when there are none.
    int rows() const;
    // Rows [y0, y1) of those, counted from the first.
    void band(int y0, int y1) const;

private:
    struct Prepared;
    std::shared_ptr<const Prepared> d_;
};

} // namespace zavoro::platform::raster
