#pragma once
// The camera-only window's blurs. The window's backdrop is a still of the desktop taken as
// the window opens, blurred whole on the raster kit.
//
// The camera picture's background blur: everything outside a soft circle around the
// face is replaced by a blurred copy of the picture. The blur works on a copy a quarter
// as wide and is brought back while the two are blended at full size; the result is
// mirrored whole, so the sharp circle stays on the mirrored face. Faces are looked for on
// a small copy every few pictures; the last answer holds in between. The window's preview
// (recording/CameraPreview) runs it on the raster kit's shared pool.

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>

namespace zavoro::platform::raster {
class BandPool;
} // namespace zavoro::platform::raster
namespace zavoro::platform::vision {
class FaceDetector;
} // namespace zavoro::platform::vision

namespace zavoro::media {

// The sharp zone: full inside 0.6 × radius of the centre, none beyond radius (pixels of the
// picture), a straight mix between.
struct SharpCircle {
    QPointF centre;
    double radius = 0;
};

// The circle around a face (a rectangle normalised to the picture): centred on it, of
// 1.5 × its larger side.
SharpCircle sharpCircleAround(const QRectF& normalisedFace, QSize picture);

// The blur's strength at full size (a Gaussian's standard deviation, pixels).
inline constexpr double kSelfieBlurSigma = 25;

// `frame` (ARGB32 or RGB32) blurred outside `circle` (everywhere without one) and mirrored
// left to right, band-parallel on `pool`.
QImage blurBackground(const QImage& frame, const std::optional<SharpCircle>& circle,
                      platform::raster::BandPool& pool);

// The backdrop's blur, a Gaussian's standard deviation in points.
inline constexpr double kSelfieBackdropSigma = 30;

// `still` (a picture of the desktop, `pixelsPerPoint` of its pixels to a point) blurred by
// kSelfieBackdropSigma, opaque (RGB32), at the still's size and device pixel ratio. Null
// for a null still.
QImage blurredBackdrop(const QImage& still, double pixelsPerPoint);

class SelfieBlurProcessor {
public:
    // Without a detector every picture is blurred whole. One thread at a time.
    SelfieBlurProcessor(std::unique_ptr<platform::vision::FaceDetector> detector,
                        platform::raster::BandPool& pool, int detectEvery = 5);
    ~SelfieBlurProcessor();

    QImage process(const QImage& frame);
    const std::optional<QRectF>& lastFace() const { return face_; }

private:
    std::unique_ptr<platform::vision::FaceDetector> detector_;
    platform::raster::BandPool& pool_;
    int detectEvery_;
    int count_ = 0;
    std::optional<QRectF> face_;
};

} // namespace zavoro::media
