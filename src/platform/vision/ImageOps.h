#pragma once
// Picture operations backed by OpenCV, on 8-bit pictures of four bytes per pixel (RGBA or
// ARGB32; every channel is treated alike). Each returns a new picture of the input's size
// and format and runs band-parallel on the given pool. A picture that is empty or not of
// four bytes per pixel comes back unchanged.

#include "platform/vision/BandPool.h"

#include <QImage>
#include <QPointF>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

namespace zavoro::platform::vision {

// Gaussian blur with the standard deviation `sigma` in pixels (at most 100); edges are
// mirrored. A sigma of 0 or less, or not finite, gives the input back.
QImage gaussianBlur(const QImage& image, double sigma, BandPool& pool);

// Unsharp mask: out = in + amount × (in − blur(in, sigma)), clamped to 0 … 255.
QImage unsharpMask(const QImage& image, double sigma, double amount, BandPool& pool);

// out(p) = in(A·p + b) with A = [[a11, a12], [a21, a22]], pixel centres at whole numbers,
// bilinear, edge pixels repeated outward.
struct InverseAffine {
    double a11 = 1, a12 = 0, a21 = 0, a22 = 1, b1 = 0, b2 = 0;
};
QImage warpAffine(const QImage& image, const InverseAffine& map, BandPool& pool);

// A radial pinch followed by an enlargement, both about the picture's centre m: the output
// point p reads the input at q' = m + (q − m)·(|q − m| / radius)^(−scale), q = m + (p − m) / zoom
// (points at or beyond the radius are not moved). The sampling maps are made once per size
// and parameters and kept for the following frames. One cache belongs to one pipeline.
class PinchRemap {
public:
    PinchRemap();
    ~PinchRemap();
    PinchRemap(PinchRemap&&) noexcept;
    PinchRemap& operator=(PinchRemap&&) noexcept;
    QImage apply(const QImage& image, double scale, double radius, double zoom, BandPool& pool);

private:
    struct Maps;
    std::unique_ptr<Maps> maps_;
};

// A small grey copy of a picture for registration: scaled down to at most `maxWidth`
// columns, with the factor that leads back to the picture's own pixels.
struct GreyFrame {
    int width = 0;
    int height = 0;
    double scale = 1; // picture pixels per grey-frame pixel
    std::vector<float> pixels;
    bool isNull() const { return pixels.empty(); }
};
GreyFrame greyFrame(const QImage& image, int maxWidth);

// The shift, in picture pixels, that moves the content of `previous` onto `current`
// (content that moved right and down gives positive x and y). None when the two frames
// differ in size or the measurement gives no finite answer.
std::optional<QPointF> measureShift(const GreyFrame& current, const GreyFrame& previous);

} // namespace zavoro::platform::vision
