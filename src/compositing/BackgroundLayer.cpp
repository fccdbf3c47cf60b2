/*
 * Makes, caches and paints the background under a composed frame, and sets up and empties the
 * composer's caches. A background is found by a text key of its settings and size, first in this
 * composer's own pointer and then among the shared pictures, and is drawn when neither has it.
 * fillBackground paints around a rectangle that the main picture is expected to cover, and
 * coverLeftOut fills that rectangle afterwards if the picture falls short, so they must run in
 * that order. stillBackground keeps a further copy with unchanging layers already drawn on it.
 */
#include "compositing/ComposerState.h"
#include "compositing/CompositingUtilities.h"
#include "compositing/Layers.h"
#include "platform/raster/Gaussian.h"
#include "platform/raster/PainterBridge.h"
#include "platform/raster/Resample.h"

#include <algorithm>
#include <array>

namespace zavoro::compositing {

// Composers given the same pictures object share its backgrounds and still pictures. A null
// pointer gives this composer an object of its own, and only then does the profile's text cache
// limit apply to it.
FrameComposer::Impl::Impl(CompositorProfile p, std::shared_ptr<SharedPictures> pictures)
    : profile(p), sampler(p.sampling), masks(p.maskCacheLimit), shared(std::move(pictures)),
      subtitleCache(p.subtitleCacheLimit) {
    if (!shared) shared = std::make_shared<SharedPictures>(p.textCacheLimit);
}

void FrameComposer::Impl::resetText() {
    shared->clearText();
    subtitleCache.clear();
    scaledOverlays8.clear();
    scaledOverlays16.clear();
    enhancement.reset();
}

// Keys and frames are dropped together, here and in the shared pictures. The pointers in this
// composer keep their frames alive by themselves, so clearing the shared object alone would leave
// the old background in use.
void FrameComposer::Impl::resetAll() {
    resetText();
    shared->clear();
    masks.clear();
    cornerMasks.clear();
    backgroundKey8.clear();
    backgroundKey16.clear();
    background8.reset();
    background16.reset();
    stillKey8.clear();
    stillKey16.clear();
    stillSeen8.clear();
    stillSeen16.clear();
    still8.reset();
    still16.reset();
}

// Returns the background with the layers of `draw` already on it, or null when the caller has to
// draw them itself. The key must describe everything `draw` depends on, since a hit returns the
// kept picture without calling it. The background's own part of the key comes from the last
// backgroundSource call for this pixel type, so that call has to come first and `background` has
// to be its result.
template <class P>
const platform::raster::Frame<P>*
FrameComposer::Impl::stillBackground(const platform::raster::Frame<P>& background, const QString& key,
                                     const std::function<void(platform::raster::Frame<P>&)>& draw) {
    constexpr bool deep = std::is_same_v<P, platform::raster::Rgba16>;
    const QString full = (deep ? backgroundKey16 : backgroundKey8) + QLatin1Char('#') + key;
    QString& kept = deep ? stillKey16 : stillKey8;
    QString& seen = deep ? stillSeen16 : stillSeen8;
    std::shared_ptr<const platform::raster::Frame<P>>& still =
        [&]() -> std::shared_ptr<const platform::raster::Frame<P>>& {
        if constexpr (deep)
            return still16;
        else
            return still8;
    }();
    if (full == kept && still) return still.get();
    // A layout seen for the first time is only remembered, so layouts that change on every frame
    // never pay for a copy. With keys A, A, A the first call returns null, the second builds the
    // picture and the third returns the kept one; with A, B, A, B every call returns null.
    if (full != seen) {
        seen = full;
        return nullptr;
    }
    // made by the first composer that sees this layout twice running, held by every one drawing it
    still = shared->frame<P>(QStringLiteral("still|") + full, [&] {
        platform::raster::Frame<P> f = newFrame<P>(background.width(), background.height(), false);
        if (f.isNull()) return f;
        // Whole rows are copied in one block, padding included, which relies on both frames having
        // the same stride.
        std::memcpy(f.bytes(), background.bytes(), std::size_t(f.stride()) * std::size_t(f.height()));
        draw(f);
        return f;
    });
    if (!still) return nullptr;
    // The key is recorded only once a picture exists, so a failed attempt is tried again on the
    // next call with this layout.
    kept = full;
    return still.get();
}

template const platform::raster::Frame8* FrameComposer::Impl::stillBackground<platform::raster::Bgra8>(
    const platform::raster::Frame8&, const QString&, const std::function<void(platform::raster::Frame8&)>&);
template const platform::raster::Frame16* FrameComposer::Impl::stillBackground<platform::raster::Rgba16>(
    const platform::raster::Frame16&, const QString&, const std::function<void(platform::raster::Frame16&)>&);

namespace {

// The key has to hold every setting that makeBackground reads for the type, or a changed setting
// would keep showing the old picture. Settings of the other types are left out, so editing them
// does not force a new background.
QString backgroundKey(const timeline::BackgroundSettings& s, const QImage* picture, int w, int h) {
    QString key = QStringLiteral("%1x%2|%3").arg(w).arg(h).arg(QString::fromUtf8(rawValue(s.type).data()));
    switch (s.type) {
    case timeline::BackgroundType::solid:
        key += QStringLiteral("|%1,%2,%3,%4")
                   .arg(s.solidColor.red)
                   .arg(s.solidColor.green)
                   .arg(s.solidColor.blue)
                   .arg(s.solidColor.alpha);
        break;
    case timeline::BackgroundType::gradient:
        for (const auto& c : s.gradientColors)
            key += QStringLiteral("|%1,%2,%3,%4").arg(c.red).arg(c.green).arg(c.blue).arg(c.alpha);
        break;
    case timeline::BackgroundType::image:
        // The image's cache key stands for its pixels, which saves comparing them; a missing
        // picture counts as 0. The blur settings belong here because the blur is baked into the
        // cached frame.
        key += QStringLiteral("|%1|%2|%3")
                   .arg(picture ? picture->cacheKey() : 0)
                   .arg(s.blurEnabled)
                   .arg(s.blurRadius);
        break;
    default:
        break;
    }
    return key;
}

// Draws the background at its full size in 8 bits. An image that is missing or cannot be fitted,
// and the blur and pattern types, end in the black fill at the bottom.
platform::raster::Frame8 makeBackground(const timeline::BackgroundSettings& s, const QImage* picture, int W,
                                        int H) {
    using timeline::BackgroundType;
    switch (s.type) {
    case BackgroundType::solid:
        return makeSolidColorImage(s.solidColor, W, H);
    case BackgroundType::gradient:
        return makeGradientImage(s.gradientColors, W, H);
    case BackgroundType::transparent:
        return platform::raster::FramePool::shared().frame8(W, H, true);
    case BackgroundType::image: {
        if (!picture || picture->isNull()) break;
        const auto fill = aspectFillImage(QRectF(0, 0, picture->width(), picture->height()), W, H);
        if (!fill) break;
        const platform::raster::Frame8 src = platform::raster::frameFromImage(*picture);
        platform::raster::Frame8 out = platform::raster::FramePool::shared().frame8(W, H, false);
        // the picture's rows run top-down, the fill's rectangle bottom-up
        const QRectF r(fill->sourceRect.left(), picture->height() - fill->sourceRect.bottom(),
                       fill->sourceRect.width(), fill->sourceRect.height());
        platform::raster::resampleBilinear(src, r, out, out.rect());
        // The radius is meant for 1080 lines and scales with the height, so 20 becomes 40 at 2160
        // lines and the blur looks equally strong at each output size.
        if (s.blurEnabled && s.blurRadius > 0)
            platform::raster::gaussianBlur(out, out.rect(), H / 1080.0 * s.blurRadius);
        return out;
    }
    case BackgroundType::blur:
    case BackgroundType::pattern:
        break;
    }
    return makeSolidColorImage(timeline::Color::black(), W, H);
}

} // namespace

// The returned pointer belongs to this composer. It stays valid until a call for the same pixel
// type with another key, or until resetAll, so it must not be kept beyond the current frame.
template <class P>
const platform::raster::Frame<P>* FrameComposer::Impl::backgroundSource(const timeline::BackgroundSettings& s,
                                                                        const QImage* picture, int W, int H) {
    if (W <= 0 || H <= 0) return nullptr;
    const QString key = backgroundKey(s, picture, W, H);
    if constexpr (std::is_same_v<P, platform::raster::Bgra8>) {
        // The pointer is tested along with the key, so a background that could not be made is
        // tried again instead of being remembered as missing.
        if (key != backgroundKey8 || !background8) {
            background8 =
                shared->frame<platform::raster::Bgra8>(key, [&] { return makeBackground(s, picture, W, H); });
            backgroundKey8 = key;
        }
        return background8.get();
    } else {
        // the 8-bit background is made on the way and not kept
        if (key != backgroundKey16 || !background16) {
            background16 = shared->frame<platform::raster::Rgba16>(key, [&] {
                const platform::raster::Frame8 srgb = makeBackground(s, picture, W, H);
                return srgb.isNull() ? platform::raster::Frame16()
                                     : workingFrame<platform::raster::Rgba16>(srgb);
            });
            backgroundKey16 = key;
        }
        return background16.get();
    }
}

// Gives the caller a copy it may draw on; the source frame is shared with other composers and must
// stay unchanged. The result is an empty frame when there is no source.
template <class P>
platform::raster::Frame<P> FrameComposer::Impl::background(const timeline::BackgroundSettings& s,
                                                           const QImage* picture, int W, int H) {
    const platform::raster::Frame<P>* source = backgroundSource<P>(s, picture, W, H);
    if (!source) return {};
    platform::raster::Frame<P> out = newFrame<P>(W, H, false);
    std::memcpy(out.bytes(), source->bytes(), std::size_t(out.stride()) * std::size_t(H));
    return out;
}

namespace {
// Rows [r0, r1) of `part` from `from` into `to` (the same size), in bands on the pool.
template <class P>
void copyPart(const platform::raster::Frame<P>& from, platform::raster::Frame<P>& to, QRect part) {
    part &= to.rect();
    if (part.isEmpty()) return;
    // A pixel has four channels, so the byte count depends on the channel size, while the offsets
    // in the loop count channels.
    const std::size_t bytes = std::size_t(part.width()) * 4 * sizeof(typename P::Channel);
    platform::raster::BandPool::shared().run(part.height(), [&](int y0, int y1) {
        for (int y = part.top() + y0; y < part.top() + y1; ++y)
            std::memcpy(to.row(y) + 4 * part.left(), from.row(y) + 4 * part.left(), bytes);
    });
}
} // namespace

// Paints the background once per context: it clears cx.background, so a second call does nothing.
// The source is kept in pendingSource for coverLeftOut.
template <class P> void fillBackground(LayerContext<P>& cx, QRect leaveOut) {
    if (!cx.background) return;
    PendingBackground<P>& pending = *cx.background;
    const QRect all = cx.canvas.rect();
    leaveOut &= all;
    std::array<QRect, 4> parts{all};
    if (!leaveOut.isEmpty()) {
        // Four strips surround the hole without overlapping. A hole at (100, 50) of 1720 by 980 in
        // a 1920 by 1080 canvas leaves 50 rows above, 50 below, and 100 columns on each side.
        // QRect's right and bottom are the last pixel inside, hence the added and subtracted ones.
        parts = {QRect(0, 0, all.width(), leaveOut.top()),
                 QRect(0, leaveOut.bottom() + 1, all.width(), all.height() - leaveOut.bottom() - 1),
                 QRect(0, leaveOut.top(), leaveOut.left(), leaveOut.height()),
                 QRect(leaveOut.right() + 1, leaveOut.top(), all.width() - leaveOut.right() - 1,
                       leaveOut.height())};
        cx.leftOut = leaveOut;
    }
    // nothing of the background is made for a canvas the main picture covers whole
    if (std::any_of(parts.begin(), parts.end(), [](QRect r) { return !r.isEmpty(); }))
        if (const platform::raster::Frame<P>* bg = pending.get())
            for (const QRect& part : parts)
                copyPart(*bg, cx.canvas, part);
    cx.background = nullptr;
    cx.pendingSource = &pending;
}

// Call this before anything is drawn inside the hole, because the copy overwrites the whole
// rectangle. `drawn` is the area the picture will really cover; if it contains the hole, nothing
// is copied. The hole is then forgotten, so a repeated call has no effect.
template <class P> void coverLeftOut(LayerContext<P>& cx, QRect drawn) {
    if (cx.leftOut.isEmpty() || !cx.pendingSource) return;
    if (!drawn.contains(cx.leftOut))
        if (const platform::raster::Frame<P>* bg = cx.pendingSource->get())
            copyPart(*bg, cx.canvas, cx.leftOut);
    cx.leftOut = {};
}

template platform::raster::Frame8
FrameComposer::Impl::background<platform::raster::Bgra8>(const timeline::BackgroundSettings&, const QImage*,
                                                         int, int);
template platform::raster::Frame16
FrameComposer::Impl::background<platform::raster::Rgba16>(const timeline::BackgroundSettings&, const QImage*,
                                                          int, int);
template const platform::raster::Frame8*
FrameComposer::Impl::backgroundSource<platform::raster::Bgra8>(const timeline::BackgroundSettings&,
                                                               const QImage*, int, int);
template const platform::raster::Frame16*
FrameComposer::Impl::backgroundSource<platform::raster::Rgba16>(const timeline::BackgroundSettings&,
                                                                const QImage*, int, int);
// The template bodies live in this source file, so other files can link only against the two pixel
// types instantiated here.
template void fillBackground<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&, QRect);
template void fillBackground<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&, QRect);
template void coverLeftOut<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&, QRect);
template void coverLeftOut<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&, QRect);

} // namespace zavoro::compositing
