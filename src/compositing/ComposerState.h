#pragma once
// Internal to the compositors: what a FrameComposer keeps between frames. Used by its
// compositor's worker thread only, so nothing here locks (the shared blur-filter and mask
// caches and the pictures shared with the export's other composers lock themselves).

#include "compositing/CompositorProfile.h"
#include "compositing/FrameComposer.h"
#include "compositing/LayerKit.h"
#include "compositing/RenderCache.h"
#include "compositing/SharedPictures.h"
#include "compositing/SyntheticCursor.h"
#include "compositing/TextLayerRenderer.h"
#include "media/EnhancementFilters.h"
#include "platform/raster/FramePicture.h"
#include "platform/raster/Masks.h"
#include "timeline/BackgroundSettings.h"

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::compositing {

struct FrameComposer::Impl {
    Impl(CompositorProfile p, std::shared_ptr<SharedPictures> shared);

    template <class P>
    platform::raster::Frame<P> background(const timeline::BackgroundSettings& settings, const QImage* picture,
                                          int width, int height);
    // The background itself (taken from the shared pictures when its key changed), for a
    // canvas to copy from; null when it could not be made.
    template <class P>
    const platform::raster::Frame<P>* backgroundSource(const timeline::BackgroundSettings& settings,
                                                       const QImage* picture, int width, int height);
    void resetAll();
    void resetText();
    // `background` with what `draw` lays on it, kept while `key` (every input of the drawing,
    // the background's own key added here) stays the same: null the first time a key is seen,
    // so a layout that moves every frame draws straight onto its canvas instead.
    template <class P>
    const platform::raster::Frame<P>*
    stillBackground(const platform::raster::Frame<P>& background, const QString& key,
                    const std::function<void(platform::raster::Frame<P>&)>& draw);

    CompositorProfile profile;
    PictureSampler sampler;
    platform::raster::MaskCache masks;
    // the rounded corners of the pictures drawn last, by their exact geometry: kept apart from
    // `masks`, so that a picture that moves every frame does not push the other masks out
    platform::raster::MaskCache cornerMasks{32};
    std::shared_ptr<SharedPictures> shared; // the background picture, backgrounds and text boxes
    RenderCache<std::vector<std::shared_ptr<TextLayerRenderer::PreparedText>>>
        subtitleCache; // laid-out subtitle lines
    // the last background (8- or 16-bit), by everything that shapes it, held from the shared pictures
    QString backgroundKey8, backgroundKey16;
    std::shared_ptr<const platform::raster::Frame8> background8;
    std::shared_ptr<const platform::raster::Frame16> background16;
    // the background with the main picture's shadow, while the layout holds still
    QString stillKey8, stillKey16, stillSeen8, stillSeen16;
    std::shared_ptr<const platform::raster::Frame8> still8;
    std::shared_ptr<const platform::raster::Frame16> still16;
    // A kept overlay picture scaled to its place: the picture (held, so that no other takes
    // its buffer), where it fell relative to its pixels, and the scaled copy.
    template <class P> struct ScaledOverlay {
        platform::raster::Frame8 image;
        QRectF rect;
        QSize size;
        platform::raster::Frame<P> layer;
    };
    template <class P> std::vector<ScaledOverlay<P>>& scaledOverlays();
    std::vector<ScaledOverlay<platform::raster::Bgra8>> scaledOverlays8; // the most recently used last
    std::vector<ScaledOverlay<platform::raster::Rgba16>> scaledOverlays16;
    media::EnhancementPipeline enhancement;
    platform::raster::FramePictureConverter enhancedPictures; // the main picture handed to the enhancement
    CursorOverlayBuilder cursor;
};

} // namespace zavoro::compositing
