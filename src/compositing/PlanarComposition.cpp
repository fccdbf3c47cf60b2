// The export's frames composed straight into the encoder's 4:2:0 picture: the main picture
// scaled plane by plane (luma at the frame's size, chroma at half), the other layers drawn on
// a transparent layer and laid over the planes only where they lie.

#include "compositing/ComposerState.h"
#include "compositing/FrameComposer.h"
#include "compositing/Layers.h"
#include "platform/raster/Resample.h"
#include "platform/raster/YuvConversion.h"

#include <array>
#include <cmath>

namespace zavoro::compositing {

namespace {

// A main picture the planes can take as they are: 8-bit 4:2:0 in the BT.709 matrix (as the
// sampler reads an untagged one), SDR; HDR pictures keep their tone mapping on the RGB path.
bool planarPicture(const platform::av::VideoFrame& f) {
    const QString format = f.pixelFormat();
    if (format != QLatin1String("yuv420p") && format != QLatin1String("yuvj420p")) return false;
    const platform::av::ColorTags c = f.colors();
    if (c.transfer == platform::av::TransferFunction::hlg || c.transfer == platform::av::TransferFunction::pq)
        return false;
    return c.matrix != platform::av::ColorMatrix::bt601 && c.matrix != platform::av::ColorMatrix::bt2020;
}

bool fullRange(const platform::av::VideoFrame& f) {
    return f.colors().range == platform::av::ColorRange::full || f.pixelFormat() == QLatin1String("yuvj420p");
}

// Full-range samples into the limited range: luma 0 … 255 to 16 … 235, chroma about 128 to
// 16 … 240, rounded to nearest.
void limitRange(platform::raster::MutablePlane8 plane, bool chroma) {
    std::array<std::uint8_t, 256> map{};
    for (int v = 0; v < 256; ++v)
        map[std::size_t(v)] = std::uint8_t(chroma ? std::lround(128 + (v - 128) * 224.0 / 255)
                                                  : std::lround(16 + v * 219.0 / 255));
    platform::raster::BandPool::shared().run(plane.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* row = plane.data + std::ptrdiff_t(y) * plane.stride;
            for (int x = 0; x < plane.width; ++x)
                row[x] = map[row[x]];
        }
    });
}

// Whether a clip that reads the picture beneath it acts at t.
bool readsBelowAt(const CompositionInstruction& ins, double t) {
    bool any = false;
    timeline::forEachKind([&]<timeline::ClipType K>() {
        if constexpr (timeline::readsPictureBelow(K)) any = any || !ins.activeClips<K>(t).empty();
    });
    return any;
}

} // namespace

std::optional<QRectF> FrameComposer::planarSource(const CompositionInstruction& ins, const FramePlan& plan,
                                                  bool hdr) const {
    if (hdr || plan.width <= 0 || plan.height <= 0 || plan.width % 2 || plan.height % 2) return std::nullopt;
    if (plan.main.isNull() || !planarPicture(plan.main)) return std::nullopt;
    // the camera-only layout and the layers that read the pixels beneath them need the picture in RGB
    if (!plan.mainOnly && (plan.cameraOnly || readsBelowAt(ins, plan.time))) return std::nullopt;
    return plainCoveringSource(ins, plan, profile_);
}

platform::av::VideoFrame FrameComposer::composePlanar(const CompositionInstruction& ins,
                                                      const FramePlan& plan,
                                                      platform::av::VideoFramePool& pictures) {
    const std::optional<QRectF> source = planarSource(ins, plan, false);
    if (!source || pictures.width() != plan.width || pictures.height() != plan.height ||
        pictures.pixelFormat() != QLatin1String("yuv420p"))
        return {};
    platform::av::VideoFramePool::Picture picture = pictures.acquire();
    if (picture.isNull()) return {};
    const platform::av::VideoFrame& main = plan.main;
    const bool full = fullRange(main);
    for (int p = 0; p < 3; ++p) {
        const int shift = p == 0 ? 0 : 1;
        const platform::raster::Plane8 from{main.planeData(p), main.lineSize(p),
                                            (main.width() + shift) >> shift,
                                            (main.height() + shift) >> shift};
        const platform::raster::MutablePlane8 to{picture.plane(p), picture.lineSize(p), plan.width >> shift,
                                                 plan.height >> shift};
        // Chroma: the source's samples sit with their left luma sample and midway between their
        // two rows; the encoder's are centred on their 2 × 2 pixels (as the RGB path averages them).
        const QRectF r = p == 0 ? *source
                                : QRectF(source->left() / 2 + 0.25, source->top() / 2, source->width() / 2,
                                         source->height() / 2);
        platform::raster::resampleLanczosPlane(from, r, to, QRect(0, 0, to.width, to.height));
        if (full) limitRange(to, p > 0);
    }
    if (!plan.mainOnly) {
        if (overlayLayer_.width() != plan.width || overlayLayer_.height() != plan.height)
            overlayLayer_ = platform::raster::FramePool::sparseFrame8(plan.width, plan.height);
        if (overlayLayer_.isNull()) return {};
        // The layers over the main picture, in compose()'s order, on a transparent layer: each
        // lays its pixels over what is there, so the layer laid over the picture gives the same.
        std::vector<QRect> drawn;
        LayerContext<platform::raster::Bgra8> cx{*d_, ins, plan, overlayLayer_, nullptr};
        cx.drawn = &drawn;
        drawOverlays(cx);
        if (ins.edit().showCameraOverlay) drawCameraOverlay(cx);
        drawCursor(cx);
        platform::raster::YuvPlanes planes;
        for (int p = 0; p < 3; ++p) {
            planes.data[p] = picture.plane(p);
            planes.lineSize[p] = picture.lineSize(p);
        }
        planes.width = plan.width;
        planes.height = plan.height;
        if (!platform::raster::overYuv420(overlayLayer_, planes, platform::av::ColorMatrix::bt709, &drawn))
            return {};
    }
    return picture.share();
}

} // namespace zavoro::compositing
