#include "compositing/CompositingUtilities.h"
#include "compositing/Layers.h"
#include "platform/raster/Effects.h"
#include "platform/raster/Gaussian.h"

#include <array>
#include <cmath>

namespace zavoro::compositing {

namespace {

// Three box passes reach at most 3σ (plus rounding) beyond the region; the preview's
// downscaled blur a few pixels more.
int blurReach(double sigma) {
    return sigma > 0 ? int(std::ceil(3.5 * sigma)) + 8 : 0;
}

template <class P> void blurRegion(LayerContext<P>& cx, QRect roi, double sigma) {
    if (roi.isEmpty() || !(sigma > 0)) return;
    if constexpr (std::is_same_v<P, platform::raster::Bgra8>)
        platform::raster::gaussianBlur(cx.canvas, roi, sigma, cx.state.profile.blurQuality);
    else
        platform::raster::gaussianBlur(cx.canvas, roi, sigma);
}

// `effect` applied to a copy of the region, laid back through `mask` (region-sized).
// `reach`: how far around the region the effect reads.
template <class P, class F>
void throughMask(LayerContext<P>& cx, QRect roi, const platform::raster::Mask& mask, int reach, F effect) {
    platform::raster::Frame<P> copy = newFrame<P>(cx.canvas.width(), cx.canvas.height(), false);
    const QRect read = roi.adjusted(-reach, -reach, reach, reach) & cx.canvas.rect();
    for (int y = read.top(); y <= read.bottom(); ++y)
        std::memcpy(copy.row(y) + 4 * read.left(), cx.canvas.row(y) + 4 * read.left(),
                    std::size_t(read.width()) * 4 * sizeof(typename P::Channel));
    effect(copy);
    // only the region of the copy is valid: lay it back through the mask placed there
    platform::raster::Frame<P> region = newFrame<P>(roi.width(), roi.height(), false);
    for (int y = 0; y < roi.height(); ++y)
        std::memcpy(region.row(y), copy.row(roi.top() + y) + 4 * roi.left(),
                    std::size_t(roi.width()) * 4 * sizeof(typename P::Channel));
    platform::raster::lerpMasked(cx.canvas, region, roi.topLeft(), mask);
}

template <class P> void drawBlurClip(LayerContext<P>& cx, const timeline::BlurClipData& b) {
    const double W = cx.width(), H = cx.height();
    const QRectF r((b.position.x - b.size.width / 2) * W, (b.position.y - b.size.height / 2) * H,
                   b.size.width * W, b.size.height * H);
    const QRect roi = pixelRect(r) & cx.canvas.rect();
    if (roi.isEmpty()) return;
    const double sigma = b.blurRadius * H / 1080; // one scale in both compositors
    const double radius = b.cornerRadius * H / 1080;
    if (!(radius > 0)) return blurRegion(cx, roi, sigma);
    const auto mask =
        platform::raster::roundedRectMask(roi.size(), r.translated(-roi.left(), -roi.top()), radius);
    throughMask(cx, roi, *mask, blurReach(sigma), [&](platform::raster::Frame<P>& f) {
        LayerContext<P> sub{cx.state, cx.instruction, cx.plan, f};
        blurRegion(sub, roi, sigma);
    });
}

template <class P>
void drawFaceBlurClip(LayerContext<P>& cx, const timeline::EditorClip& clip,
                      const timeline::FaceBlurClipData& fb) {
    const FramePlan& plan = cx.plan;
    if (plan.main.isNull()) return;
    // faces found in one clip's picture hide only that clip's picture
    if (fb.sourceClipId && (!plan.clip || plan.clip->id != *fb.sourceClipId)) return;
    const PictureMapping map =
        mainPictureMapping(cx.instruction, plan, QSizeF(plan.main.width(), plan.main.height()));
    if (!map.valid()) return;
    const double H = cx.height();
    // face rectangles refer to the picture they were found in, origin bottom-left
    const QSizeF ref =
        fb.originalVideoSize && fb.originalVideoSize->width > 0 && fb.originalVideoSize->height > 0
            ? QSizeF(fb.originalVideoSize->width, fb.originalVideoSize->height)
            : QSizeF(plan.main.width(), plan.main.height());
    const double sx = plan.main.width() / ref.width(), sy = plan.main.height() / ref.height();
    for (const auto& [id, track] : fb.faces) {
        const auto bounds = interpolatedFaceBounds(track, plan.time - clip.startTime);
        if (!bounds) continue;
        const QPointF a = map.toCanvas({bounds->origin.x * ref.width() * sx,
                                        (1 - bounds->origin.y - bounds->size.height) * ref.height() * sy});
        const QPointF b = map.toCanvas({(bounds->origin.x + bounds->size.width) * ref.width() * sx,
                                        (1 - bounds->origin.y) * ref.height() * sy});
        const QRectF face = QRectF(a, b).normalized();
        const QRect roi = pixelRect(face) & cx.canvas.rect();
        if (roi.isEmpty()) continue;
        const QRectF local = face.translated(-roi.left(), -roi.top());
        const auto mask = fb.shape == timeline::FaceBlurClipData::FaceBlurShape::circle
                              ? platform::raster::ellipseMask(roi.size(), local)
                              : platform::raster::roundedRectMask(roi.size(), local, 0);
        const double sigma = fb.blurRadius * H / 1080; // a face hidden in the preview stays hidden in 4K
        const bool mosaic = fb.mode == timeline::FaceBlurClipData::FaceBlurMode::mosaic;
        const int cell = std::max(1, int(std::lround(fb.mosaicSize * H / 1080)));
        throughMask(cx, roi, *mask, mosaic ? cell : blurReach(sigma), [&](platform::raster::Frame<P>& f) {
            if (fb.mode == timeline::FaceBlurClipData::FaceBlurMode::mosaic) {
                platform::raster::pixellate(f, roi, cell, face.topLeft());
            } else {
                LayerContext<P> sub{cx.state, cx.instruction, cx.plan, f};
                blurRegion(sub, roi, sigma);
            }
        });
    }
}

template <class P> void drawFrame8(LayerContext<P>& cx, const platform::raster::Frame8& overlay, QPoint at) {
    platform::raster::over(cx.canvas, workingFrame<P>(overlay), at);
    noteDrawn(cx, QRect(at, QSize(overlay.width(), overlay.height())));
}

} // namespace

// The overlays drawn below, each by code of its own.
static_assert(timeline::sameKinds(timeline::kindsIn<timeline::ClipLayer::overlay>(),
                                  std::array{ClipType::text, ClipType::subtitle, ClipType::shape,
                                             ClipType::blur, ClipType::faceBlur}),
              "an overlay kind is not drawn");

template <class P> void drawOverlays(LayerContext<P>& cx) {
    const auto& ins = cx.instruction;
    const double t = cx.plan.time;
    // blur regions and face blurs in start order
    const auto blurs = ins.template activeClips<ClipType::blur>(t);
    const auto faces = ins.template activeClips<ClipType::faceBlur>(t);
    std::size_t i = 0, j = 0;
    while (i < blurs.size() || j < faces.size()) {
        if (j >= faces.size() || (i < blurs.size() && blurs[i]->clip.startTime <= faces[j]->clip.startTime))
            drawBlurClip(cx, blurs[i++]->data);
        else {
            drawFaceBlurClip(cx, faces[j]->clip, faces[j]->data);
            ++j;
        }
    }
    // A shape's size, line and corners are given for a 1080-line output: every canvas scales
    // them by its own size, as it scales text and subtitles.
    const double shapeScale = overReference(cx.width(), cx.height());
    for (const auto* shape : ins.template activeClips<ClipType::shape>(t))
        if (auto img = renderShapeImage(shape->data, cx.width(), cx.height(), shapeScale))
            drawFrame8(cx, *img, {0, 0});
    drawTextOverlays(cx);
    drawSubtitles(cx);
}

template void drawOverlays<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&);
template void drawOverlays<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&);

} // namespace zavoro::compositing
