#include "compositing/CompositingUtilities.h"
#include "compositing/Layers.h"
#include "compositing/TextLayerRenderer.h"
#include "platform/raster/Gaussian.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace zavoro::compositing {

namespace {

int textAlignment(timeline::TextAlignment a) {
    switch (a) {
    case timeline::TextAlignment::leading:
        return 0;
    case timeline::TextAlignment::trailing:
        return 1;
    case timeline::TextAlignment::center:
        break;
    }
    return 2;
}

// An offset copy of `src` drawn into `dst` (same size) at `opacity`.
void overAt(platform::raster::Frame8& dst, const platform::raster::Frame8& src, QPointF offset,
            double opacity) {
    platform::raster::over(dst, src, QPoint(int(std::lround(offset.x())), int(std::lround(offset.y()))),
                           opacity);
}

// Pixels of the text picture per output pixel: twice the output's up to 1080 lines, never
// below one pixel per output pixel.
double textContentsScale(double k) {
    return std::min(std::max(2 * k, 1.0), 2.0);
}

// The text box with its effect: one rule for both compositors, so the export writes what
// the preview shows. The box (background and the text's own shadow) lies at the bottom,
// the effect over it, and the text on top; the effect's copies are the glyphs alone in the
// effect colour, laid out exactly like the text.
std::optional<platform::raster::Frame8> renderTextImage(const timeline::TextClipData& d, double W, double k,
                                                        double opacity, double zoom) {
    using timeline::TextEffect;
    const double fontPx = d.fontSize * k * zoom;
    const double pad = 20 * k + std::max(d.shadowRadius, 0.0) * k;
    TextLayerRenderer::RenderSpec spec;
    spec.text = QString::fromStdString(d.text);
    spec.fontName = QString::fromStdString(d.font);
    spec.fontSize = fontPx;
    spec.textColor = qcolor(d.textColor, d.textColor.alpha * opacity);
    spec.alignment = textAlignment(d.alignment);
    spec.maxWidth = 0.96 * W;
    spec.padding = QSizeF(pad, pad);
    if (d.backgroundColor) spec.backgroundColor = qcolor(*d.backgroundColor, d.backgroundColor->alpha);
    spec.backgroundOpacity = 0.8 * opacity;
    spec.cornerRadius = 4 * k;
    if (d.shadowRadius > 0)
        spec.shadow = TextLayerRenderer::ShadowSpec{qcolor(d.shadowColor, 0.8 * opacity), d.shadowRadius * k,
                                                    QSizeF(0, 2 * k), float(opacity)};
    spec.contentsScale = textContentsScale(k);
    auto base = TextLayerRenderer::renderText(spec);
    if (!base) return std::nullopt;
    if (d.effect == TextEffect::none || d.effect == TextEffect::gradient) return base->frame;
    // the box without the text, the text alone, and the glyphs in the effect colour
    TextLayerRenderer::RenderSpec boxSpec = spec, textSpec = spec, glyphSpec = spec;
    boxSpec.textColor = Qt::transparent;
    textSpec.backgroundColor.reset();
    textSpec.shadow.reset();
    glyphSpec.backgroundColor.reset();
    glyphSpec.shadow.reset();
    glyphSpec.textColor = qcolor(d.effectColor, 1.0);
    auto box = TextLayerRenderer::renderText(boxSpec);
    auto text = TextLayerRenderer::renderText(textSpec);
    auto glyphs = TextLayerRenderer::renderText(glyphSpec);
    if (!box || !text || !glyphs) return base->frame;
    const platform::raster::Frame8& g = glyphs->frame;
    const double I = d.effectIntensity, scale = base->contentsScale;
    platform::raster::Frame8 out = box->frame;
    switch (d.effect) {
    case TextEffect::glow:
    case TextEffect::neon: {
        // The text drawn once per halo, each time over the glyphs blurred at σ = r k in the
        // effect colour, widest halo first (the glow's last halo repeats its narrowest radius);
        // the neon then lays a white core over the text.
        const bool neon = d.effect == TextEffect::neon;
        const double alpha = std::clamp(I * opacity * (neon ? 0.5 : 0.3), 0.0, 1.0);
        const std::vector<double> radii =
            neon ? std::vector<double>{15, 12, 9, 6, 3} : std::vector<double>{10, 8, 6, 4, 2, 2};
        for (double r : radii) {
            platform::raster::Frame8 halo =
                platform::raster::FramePool::shared().frame8(g.width(), g.height());
            platform::raster::over(halo, g, {0, 0});
            platform::raster::gaussianBlur(halo, halo.rect(), r * k * scale);
            overAt(out, halo, {}, alpha);
            overAt(out, text->frame, {}, 1.0);
        }
        if (neon) {
            glyphSpec.textColor = qcolor(timeline::Color{1, 1, 1, 1}, opacity);
            if (auto core = TextLayerRenderer::renderText(glyphSpec)) overAt(out, core->frame, {}, 1.0);
        }
        return out;
    }
    case TextEffect::outline: {
        const double o = I * k * scale;
        for (QPointF off : {QPointF(-o, 0), QPointF(o, 0), QPointF(0, -o), QPointF(0, o), QPointF(-o, -o),
                            QPointF(o, -o), QPointF(-o, o), QPointF(o, o)})
            overAt(out, g, off, opacity);
        break;
    }
    case TextEffect::shadow3D: {
        const int n = int(I * 5 * k);
        for (int i = n; i >= 1; --i)
            overAt(out, g, QPointF(i * scale, -i * scale), std::min(1.0, opacity * i / 10.0));
        break;
    }
    case TextEffect::blur:
        for (int c = 1; c <= 4; ++c)
            overAt(out, g, QPointF(-4 * c * I * k * scale, 0), (0.3 - 0.06 * c) * opacity);
        break;
    default:
        break;
    }
    overAt(out, text->frame, {}, 1.0);
    return out;
}

// Every field that shapes the picture, and the output scale; not the place.
QString textKey(const timeline::TextClipData& d, double W, double k, double opacity, double zoom) {
    nlohmann::ordered_json j = d;
    j.erase("position");
    j.erase("animation");
    return QStringLiteral("text|%1|%2|%3|%4|%5")
        .arg(QString::fromStdString(j.dump()))
        .arg(W, 0, 'f', 1)
        .arg(k, 0, 'f', 6)
        .arg(opacity, 0, 'f', 4)
        .arg(zoom, 0, 'f', 4);
}

} // namespace

QColor qcolor(const timeline::Color& c, double alpha) {
    return QColor::fromRgbF(float(std::clamp(c.red, 0.0, 1.0)), float(std::clamp(c.green, 0.0, 1.0)),
                            float(std::clamp(c.blue, 0.0, 1.0)), float(std::clamp(alpha, 0.0, 1.0)));
}

template <class P> void drawTextOverlays(LayerContext<P>& cx) {
    const double W = cx.width(), H = cx.height(), t = cx.plan.time;
    const double k = std::min(W, H) > 0 ? std::min(W, H) / 1080 : 1;
    for (const auto* clip : cx.instruction.template activeClips<ClipType::text>(t)) {
        const auto& d = clip->data;
        const auto& a = d.animation;
        const double start = clip->clip.startTime, duration = clip->clip.duration;
        const double opacity = a.animatedOpacity(start, duration, t);
        if (!(opacity > 0.01)) continue;
        const double zoom = a.animatedScale(start, duration, t);
        const auto phases = a.animationPhases(start, duration, t);
        QPointF slide;
        for (const auto& ph : {phases.entry, phases.exit})
            if (ph) {
                const auto o = timeline::TextAnimationData::slideOffset(ph->type, ph->entering, ph->progress);
                slide += QPointF(o.dx, o.dy);
            }
        const bool still = std::abs(opacity - 1) < 0.01 && std::abs(zoom - 1) < 0.01;
        auto make = [&] { return renderTextImage(d, W, k, opacity, zoom); };
        const auto image = still ? cx.state.shared->text(textKey(d, W, k, opacity, zoom), make) : make();
        if (!image) continue;
        // the picture is contentsScale times the box; draw it back at the box's size
        const double scale = textContentsScale(k);
        const QSizeF box(image->width() / scale, image->height() / scale);
        const QPointF centre(d.position.x * W + k * slide.x(), d.position.y * H + k * slide.y());
        drawOverlayImage(cx, *image, QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box), still);
    }
}

template <class P> std::vector<FrameComposer::Impl::ScaledOverlay<P>>& FrameComposer::Impl::scaledOverlays() {
    if constexpr (std::is_same_v<P, platform::raster::Rgba16>)
        return scaledOverlays16;
    else
        return scaledOverlays8;
}

template <class P>
void drawOverlayImage(LayerContext<P>& cx, const platform::raster::Frame8& image, QRectF rect, bool kept) {
    const QRect target = pixelRect(rect) & cx.canvas.rect();
    if (target.isEmpty() || image.isNull()) return;
    const QRectF placed = rect.translated(-target.left(), -target.top());
    auto& scaled = cx.state.template scaledOverlays<P>();
    // the same picture at the same place within its pixels: the same scaled copy (QRectF's
    // own comparison is fuzzy, a copy needs the exact place)
    const auto same = [&](const auto& s) {
        return s.image.bytes() == image.bytes() && s.image.width() == image.width() &&
               s.image.height() == image.height() && s.size == target.size() && s.rect.x() == placed.x() &&
               s.rect.y() == placed.y() && s.rect.width() == placed.width() &&
               s.rect.height() == placed.height();
    };
    if (kept)
        if (auto it = std::find_if(scaled.begin(), scaled.end(), same); it != scaled.end()) {
            std::rotate(it, it + 1, scaled.end());
            platform::raster::over(cx.canvas, scaled.back().layer, target.topLeft());
            noteDrawn(cx, target);
            return;
        }
    platform::raster::Frame<P> layer = newFrame<P>(target.width(), target.height());
    cx.state.sampler.draw(Picture::of(image), placed, layer);
    platform::raster::over(cx.canvas, layer, target.topLeft());
    noteDrawn(cx, target);
    if (kept) {
        constexpr std::size_t most = 8;
        if (scaled.size() >= most) scaled.erase(scaled.begin());
        scaled.push_back({image, placed, target.size(), std::move(layer)});
    }
}

template void drawOverlayImage<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&,
                                                        const platform::raster::Frame8&, QRectF, bool);
template void drawOverlayImage<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&,
                                                         const platform::raster::Frame8&, QRectF, bool);
template void drawTextOverlays<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&);
template void drawTextOverlays<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&);

} // namespace zavoro::compositing
