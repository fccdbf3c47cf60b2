/*
 * Places a video or raster picture on a canvas of either pixel depth, and brings sRGB overlays
 * into that canvas's colour space. Drawing works backwards: it settles which canvas pixels are
 * touched, finds the source area behind exactly those, then samples only that. A separate layer is
 * made the same way, with the destination shifted onto a fresh frame. Frames come from one shared
 * pool, and the 16-bit conversion reads tables that are built on first use and constant
 * afterwards.
 */
#include "compositing/LayerKit.h"

#include "platform/raster/Effects.h"
#include "platform/raster/Resample.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zavoro::compositing {

// The first filled member decides, video before frame8 before frame16. Drawing on a 16-bit canvas
// prefers frame16 to frame8, so a picture holding both needs them equal in size.
QSizeF Picture::pixelSize() const {
    if (!video.isNull()) return QSizeF(video.width(), video.height());
    if (!frame8.isNull()) return QSizeF(frame8.width(), frame8.height());
    if (!frame16.isNull()) return QSizeF(frame16.width(), frame16.height());
    return {};
}

Picture Picture::of(const platform::av::VideoFrame& f) {
    Picture p;
    p.video = f;
    if (!f.isNull()) p.sourceRect = QRectF(0, 0, f.width(), f.height());
    return p;
}

Picture Picture::of(const platform::raster::Frame8& f) {
    Picture p;
    p.frame8 = f;
    if (!f.isNull()) p.sourceRect = QRectF(0, 0, f.width(), f.height());
    return p;
}

template <class P> platform::raster::Frame<P> newFrame(int width, int height, bool clear) {
    if constexpr (std::is_same_v<P, platform::raster::Bgra8>)
        return platform::raster::FramePool::shared().frame8(width, height, clear);
    else
        return platform::raster::FramePool::shared().frame16(width, height, clear);
}
// The template's body is only in this source file, so other units can link only to the pixel types
// instantiated here.
template platform::raster::Frame8 newFrame<platform::raster::Bgra8>(int, int, bool);
template platform::raster::Frame16 newFrame<platform::raster::Rgba16>(int, int, bool);

// Rounds outward, but forgives 1e-6 so that arithmetic noise does not add a row or column:
// 9.9999999 to 20.0000001 gives pixels 10 to 19. The test is written as !(x > 0) so that NaN sizes
// also come out empty.
QRect pixelRect(QRectF r) {
    if (!(r.width() > 0) || !(r.height() > 0)) return {};
    const int x0 = int(std::floor(r.left() + 1e-6)), y0 = int(std::floor(r.top() + 1e-6));
    const int x1 = int(std::ceil(r.right() - 1e-6)), y1 = int(std::ceil(r.bottom() - 1e-6));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

template <> platform::raster::Rgba workingColor<platform::raster::Bgra8>(platform::raster::Rgba srgb) {
    return srgb;
}
template <> platform::raster::Rgba workingColor<platform::raster::Rgba16>(platform::raster::Rgba srgb) {
    return platform::raster::hlgFromSrgb(srgb);
}

template <>
platform::raster::Frame8 workingFrame<platform::raster::Bgra8>(const platform::raster::Frame8& srgb) {
    return srgb;
}

namespace {
// 8-bit sRGB channel (straight) to its 16-bit HLG BT.2020 value, per primary mix: the
// matrix mixes channels, so the table holds linear light and the OETF runs per pixel only
// through a second table over the linear range.
struct HlgTables {
    std::array<double, 256> linear{};
    // One entry more than 4096, so that linear 1.0 has an index of its own.
    std::array<std::uint16_t, 4097> oetf{};
    HlgTables() {
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            linear[std::size_t(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        for (int i = 0; i <= 4096; ++i) {
            constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
            // The linear level whose HLG signal is 0.75, about 0.265. Scaling by it puts sRGB
            // white at 75% signal (entry 4096 holds 49151), not at the HLG peak.
            const double white = (std::exp((0.75 - c) / a) + b) / 12.0;
            const double e = std::clamp(i / 4096.0 * white, 0.0, 1.0);
            const double s = e <= 1.0 / 12.0 ? std::sqrt(3.0 * e) : a * std::log(12.0 * e - b) + c;
            oetf[std::size_t(i)] = std::uint16_t(std::lround(std::clamp(s, 0.0, 1.0) * 65535));
        }
    }
};
const HlgTables& hlgTables() {
    static const HlgTables t;
    return t;
}
} // namespace

template <>
platform::raster::Frame16 workingFrame<platform::raster::Rgba16>(const platform::raster::Frame8& srgb) {
    if (srgb.isNull()) return {};
    // Not cleared, because the loop writes every pixel, the transparent ones too.
    platform::raster::Frame16 out =
        platform::raster::FramePool::shared().frame16(srgb.width(), srgb.height(), false);
    const HlgTables& t = hlgTables();
    // Each call writes only rows y0 up to, not including, y1. The frame is returned right after,
    // so this relies on run() coming back only when all rows are done.
    platform::raster::BandPool::shared().run(srgb.height(), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            // Source pixels are B, G, R, A; the output is written R, G, B, A.
            const std::uint8_t* s = srgb.row(y);
            std::uint16_t* d = out.row(y);
            for (int x = 0; x < srgb.width(); ++x, s += 4, d += 4) {
                const int a = s[3];
                // Must come before the division by alpha below.
                if (a == 0) {
                    d[0] = d[1] = d[2] = d[3] = 0;
                    continue;
                }
                // unpremultiply (B, G, R), convert, premultiply again
                auto lin = [&](int c) { return t.linear[std::size_t(std::min(255, (c * 255 + a / 2) / a))]; };
                // A stored 64 at alpha 128 becomes (16320 + 64) / 128 = 128. The cap at 255 keeps
                // the index inside the table when a channel is larger than its alpha.
                const double b = lin(s[0]), g = lin(s[1]), r = lin(s[2]);
                // BT.709 to BT.2020 primaries, valid only on linear light. Each row sums to 1
                // within rounding, so greys stay grey.
                const double r2 = 0.627404 * r + 0.329283 * g + 0.043313 * b;
                const double g2 = 0.069097 * r + 0.919540 * g + 0.011362 * b;
                const double b2 = 0.016391 * r + 0.088013 * g + 0.895595 * b;
                auto enc = [&](double v) {
                    return int(t.oetf[std::size_t(std::lround(std::clamp(v, 0.0, 1.0) * 4096))]);
                };
                const int a16 = a * 257;
                d[0] = std::uint16_t((enc(r2) * a16 + 32767) / 65535);
                d[1] = std::uint16_t((enc(g2) * a16 + 32767) / 65535);
                d[2] = std::uint16_t((enc(b2) * a16 + 32767) / 65535);
                d[3] = std::uint16_t(a16);
            }
        }
    });
    return out;
}

PictureSampler::PictureSampler(platform::raster::SampleFilter filter)
    : sampler_(std::make_unique<platform::raster::VideoSampler>(filter)) {}
PictureSampler::~PictureSampler() = default;

template <class P>
QRect PictureSampler::draw(const Picture& picture, QRectF dstRect, platform::raster::Frame<P>& canvas,
                           QRect clip, bool mirror) {
    if (picture.isNull() || canvas.isNull() || !(dstRect.width() > 0) || !(dstRect.height() > 0)) return {};
    QRect target = pixelRect(dstRect) & canvas.rect();
    // A null clip means no limit, not "nothing visible": a caller whose own region came out empty
    // has to stop before calling.
    if (!clip.isNull()) target &= clip;
    if (target.isEmpty()) return {};
    // the source part behind the touched pixels
    const QRectF& s = picture.sourceRect;
    // Source pixels per canvas pixel, taken from the unclipped rectangles so that clipping never
    // changes the scale.
    const double kx = s.width() / dstRect.width(), ky = s.height() / dstRect.height();
    // Distance from the edge where reading starts; right() is the last pixel inside, hence the +
    // 1. With 1920 source pixels on canvas 0 to 960 and pixels 100 to 199 touched, the upright
    // source starts at 200; mirrored, left is 960 - 200 = 760 and the source starts at 1520.
    const double left = mirror ? dstRect.right() - (target.right() + 1) : target.left() - dstRect.left();
    const QRectF src(s.left() + left * kx, s.top() + (target.top() - dstRect.top()) * ky, target.width() * kx,
                     target.height() * ky);
    if (!picture.video.isNull()) {
        if (!mirror) return sampler_->sample(picture.video, src, canvas, target) ? target : QRect();
        // the mirrored part, sampled upright and flipped row by row
        platform::raster::Frame<P> tmp = newFrame<P>(target.width(), target.height());
        if (!sampler_->sample(picture.video, src, tmp, tmp.rect())) return {};
        for (int y = 0; y < tmp.height(); ++y) {
            // Viewed as groups of four channels so that reversing swaps whole pixels and keeps the
            // channel order within each.
            auto* row = reinterpret_cast<std::array<typename P::Channel, 4>*>(tmp.row(y));
            std::reverse(row, row + tmp.width());
        }
        platform::raster::over(canvas, tmp, target.topLeft());
        return target;
    }
    // An 8-bit canvas takes no frame16: a picture with nothing else draws nothing and returns an
    // empty rectangle.
    if constexpr (std::is_same_v<P, platform::raster::Bgra8>) {
        if (!picture.frame8.isNull())
            platform::raster::resampleBilinear(picture.frame8, src, canvas, target, mirror);
        else
            return {};
    } else {
        // A frame8 is converted whole on every call, however small the part shown.
        if (!picture.frame16.isNull())
            platform::raster::resampleBilinear(picture.frame16, src, canvas, target, mirror);
        else if (!picture.frame8.isNull())
            platform::raster::resampleBilinear(workingFrame<P>(picture.frame8), src, canvas, target, mirror);
        else
            return {};
    }
    return target;
}

template <class P>
platform::raster::Frame<P> PictureSampler::drawToLayer(const Picture& picture, QRectF dstRect, QRect clip,
                                                       bool mirror, QPoint& origin) {
    // There is no canvas to limit the size here: with a null clip, a strongly enlarged picture
    // gets a layer of its full size.
    QRect area = pixelRect(dstRect);
    if (!clip.isNull()) area &= clip;
    // The caller gets a null frame and `origin` keeps its old value.
    if (area.isEmpty()) return {};
    origin = area.topLeft();
    platform::raster::Frame<P> layer = newFrame<P>(area.width(), area.height());
    // Subtracting the whole-pixel origin keeps the sub-pixel offset: a left edge at 10.4 lands at
    // 0.4. The result of draw is not checked, so when nothing could be drawn the layer comes back
    // transparent rather than null.
    draw<P>(picture, dstRect.translated(-area.left(), -area.top()), layer, QRect(), mirror);
    return layer;
}

template QRect PictureSampler::draw<platform::raster::Bgra8>(const Picture&, QRectF,
                                                             platform::raster::Frame8&, QRect, bool);
template QRect PictureSampler::draw<platform::raster::Rgba16>(const Picture&, QRectF,
                                                              platform::raster::Frame16&, QRect, bool);
template platform::raster::Frame8 PictureSampler::drawToLayer<platform::raster::Bgra8>(const Picture&, QRectF,
                                                                                       QRect, bool, QPoint&);
template platform::raster::Frame16
PictureSampler::drawToLayer<platform::raster::Rgba16>(const Picture&, QRectF, QRect, bool, QPoint&);

} // namespace zavoro::compositing
