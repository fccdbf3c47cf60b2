#include "compositing/ComposerState.h"
#include "compositing/CompositingUtilities.h"
#include "platform/raster/Gaussian.h"
#include "platform/raster/PainterBridge.h"
#include "platform/raster/Resample.h"

namespace zavoro::compositing {

FrameComposer::Impl::Impl(CompositorProfile p)
    : profile(p), sampler(p.sampling), masks(p.maskCacheLimit), textCache(p.textCacheLimit),
      subtitleCache(p.subtitleCacheLimit) {}

void FrameComposer::Impl::resetText() {
    textCache.clear();
    subtitleCache.clear();
    enhancement.reset();
}

void FrameComposer::Impl::resetAll() {
    resetText();
    masks.clear();
    backgroundKey8.clear();
    backgroundKey16.clear();
    background8 = {};
    background16 = {};
}

namespace {

QString backgroundKey(const timeline::BackgroundSettings& s, const QImage* picture, int w, int h) {
    QString key = QStringLiteral("%1x%2|%3").arg(w).arg(h).arg(QString::fromUtf8(rawValue(s.type).data()));
    switch (s.type) {
    case timeline::BackgroundType::solid:
        key += QStringLiteral("|%1,%2,%3,%4").arg(s.solidColor.red).arg(s.solidColor.green).arg(s.solidColor.blue).arg(s.solidColor.alpha);
        break;
    case timeline::BackgroundType::gradient:
        for (const auto& c : s.gradientColors)
            key += QStringLiteral("|%1,%2,%3,%4").arg(c.red).arg(c.green).arg(c.blue).arg(c.alpha);
        break;
    case timeline::BackgroundType::image:
        key += QStringLiteral("|%1|%2|%3").arg(picture ? picture->cacheKey() : 0).arg(s.blurEnabled).arg(s.blurRadius);
        break;
    default: break;
    }
    return key;
}

raster::Frame8 makeBackground(const timeline::BackgroundSettings& s, const QImage* picture, int W, int H) {
    using timeline::BackgroundType;
    switch (s.type) {
    case BackgroundType::solid: return makeSolidColorImage(s.solidColor, W, H);
    case BackgroundType::gradient: return makeGradientImage(s.gradientColors, W, H);
    case BackgroundType::transparent: return raster::FramePool::shared().frame8(W, H, true);
    case BackgroundType::image: {
        if (!picture || picture->isNull()) break;
        const auto fill = aspectFillImage(QRectF(0, 0, picture->width(), picture->height()), W, H);
        if (!fill) break;
        const raster::Frame8 src = raster::frameFromImage(*picture);
        raster::Frame8 out = raster::FramePool::shared().frame8(W, H, false);
        // the picture's rows run top-down, the fill's rectangle bottom-up
        const QRectF r(fill->sourceRect.left(), picture->height() - fill->sourceRect.bottom(), fill->sourceRect.width(),
                       fill->sourceRect.height());
        raster::resampleBilinear(src, r, out, out.rect());
        if (s.blurEnabled && s.blurRadius > 0) raster::gaussianBlur(out, out.rect(), H / 1080.0 * s.blurRadius);
        return out;
    }
    case BackgroundType::blur:
    case BackgroundType::pattern: break;
    }
    return makeSolidColorImage(timeline::Color::black(), W, H);
}

} // namespace

template <class P>
raster::Frame<P> FrameComposer::Impl::background(const timeline::BackgroundSettings& s, const QImage* picture, int W,
                                                 int H) {
    if (W <= 0 || H <= 0) return {};
    const QString key = backgroundKey(s, picture, W, H);
    if (key != backgroundKey8 || background8.isNull()) {
        background8 = makeBackground(s, picture, W, H);
        backgroundKey8 = key;
    }
    raster::Frame<P> out = newFrame<P>(W, H, false);
    if constexpr (std::is_same_v<P, raster::Bgra8>) {
        std::memcpy(out.bytes(), background8.bytes(), std::size_t(out.stride()) * std::size_t(H));
    } else {
        if (key != backgroundKey16 || background16.isNull()) {
            background16 = workingFrame<raster::Rgba16>(background8);
            backgroundKey16 = key;
        }
        std::memcpy(out.bytes(), background16.bytes(), std::size_t(out.stride()) * std::size_t(H));
    }
    return out;
}

template raster::Frame8 FrameComposer::Impl::background<raster::Bgra8>(const timeline::BackgroundSettings&, const QImage*, int, int);
template raster::Frame16 FrameComposer::Impl::background<raster::Rgba16>(const timeline::BackgroundSettings&, const QImage*, int, int);

} // namespace zavoro::compositing
