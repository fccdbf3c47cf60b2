#pragma once
// Internal to the compositors: the layer functions of FrameComposer, one per kind of layer,
// each drawing onto the canvas only inside its region of interest.

#include "compositing/ComposerState.h"

#include <QColor>

#include <functional>
#include <vector>

namespace zavoro::compositing {

// The background of a canvas, made (or taken from the shared pictures) only when some of it
// is copied or the main picture's shadow is laid on it: a picture covering the whole canvas
// needs none.
template <class P> struct PendingBackground {
    std::function<const platform::raster::Frame<P>*()> make; // null: it could not be made
    const platform::raster::Frame<P>* frame = nullptr; // once made, or the still background in its place
    bool failed = false;
    const platform::raster::Frame<P>* get() {
        if (!frame && !failed) {
            frame = make();
            failed = !frame;
        }
        return frame;
    }
};

template <class P> struct LayerContext {
    FrameComposer::Impl& state;
    const CompositionInstruction& instruction;
    const FramePlan& plan;
    platform::raster::Frame<P>& canvas;
    // A canvas the background is not copied into yet: `fillBackground` copies it, leaving out
    // what the main picture will cover, and `coverLeftOut` copies what it did not cover.
    PendingBackground<P>* background = nullptr;
    PendingBackground<P>* pendingSource = nullptr; // the background behind `leftOut`
    QRect leftOut;
    // Where the layers over the main picture drew, when asked (the 4:2:0 composition reads only
    // there); every kernel call of theirs onto the canvas notes its rectangle.
    std::vector<QRect>* drawn = nullptr;
    double width() const { return plan.width; }
    double height() const { return plan.height; }
};

template <class P> void noteDrawn(LayerContext<P>& cx, QRect r) {
    if (cx.drawn && !r.isEmpty()) cx.drawn->push_back(r & cx.canvas.rect());
}

// Copies the pending background into the canvas but `leaveOut` (once; nothing when there is none).
template <class P> void fillBackground(LayerContext<P>& cx, QRect leaveOut = {});
// After the main picture drew `drawn`: the part left out that it did not cover gets the background.
template <class P> void coverLeftOut(LayerContext<P>& cx, QRect drawn);

// Where the main picture's source pixels land: `source` (picture pixels, after clip zoom
// effects and the selfie crop) fills `canvas`. Face masks and the cursor use the same mapping.
struct PictureMapping {
    QRectF source, canvas;
    bool valid() const { return source.width() > 0 && source.height() > 0 && canvas.width() > 0; }
    QPointF toCanvas(QPointF p) const {
        return {canvas.left() + (p.x() - source.left()) * canvas.width() / source.width(),
                canvas.top() + (p.y() - source.top()) * canvas.height() / source.height()};
    }
};
PictureMapping mainPictureMapping(const CompositionInstruction& ins, const FramePlan& plan,
                                  QSizeF pictureSize);

// The source rectangle of the main picture behind the whole canvas, when the main picture
// covers the canvas as a plain opaque rectangle: no transition in progress, no enhancement or
// colour adjustment, no corner or border that shows (its shadow lies under it). None otherwise.
std::optional<QRectF> plainCoveringSource(const CompositionInstruction& ins, const FramePlan& plan,
                                          const CompositorProfile& profile);
// The main picture with its enhancement, clip zoom effects, corners, shadow, border and transitions.
template <class P> void drawMainVideo(LayerContext<P>& cx);
// The camera growing from its overlay place to the whole frame; true when it drew.
template <class P> bool drawCameraOnly(LayerContext<P>& cx);
// The picture-in-picture camera.
template <class P> void drawCameraOverlay(LayerContext<P>& cx);
// A picture drawn in sRGB (`contentsScale` times larger than `rect`) over `rect`. A `kept`
// picture is one that is never written again (a cached text box): its scaled copy is kept, and
// drawn again as it is while the picture comes back to the same place within a pixel.
template <class P>
void drawOverlayImage(LayerContext<P>& cx, const platform::raster::Frame8& image, QRectF rect,
                      bool kept = false);
QColor qcolor(const timeline::Color& c, double alpha);
// The subtitle clips acting at the frame's time.
template <class P> void drawSubtitles(LayerContext<P>& cx);
// The synthetic pointer (and its trail) over everything.
template <class P> void drawCursor(LayerContext<P>& cx);
// The text clips acting at the frame's time, animated and placed.
template <class P> void drawTextOverlays(LayerContext<P>& cx);
// Blur regions and face blurs (interleaved by start), shapes, text and subtitles.
template <class P> void drawOverlays(LayerContext<P>& cx);

} // namespace zavoro::compositing

namespace zavoro::compositing {

// A picture in a rounded rectangle or an ellipse with an optional drop shadow and border:
// the video layer and the camera overlay share it.
struct FrameDecoration {
    enum class Outline { roundedRect, ellipse };
    Outline outline = Outline::roundedRect;
    double cornerRadius = 0;
    bool shadow = false;
    double shadowSigma = 0;
    QPointF shadowOffset;               // canvas pixels, y down
    platform::raster::Rgba shadowColor; // sRGB, alpha = opacity
    bool border = false;
    double borderWidth = 0;
    platform::raster::Rgba borderColor;                      // sRGB, alpha = opacity
    const timeline::ColorAdjustments* adjustments = nullptr; // of the picture only
};

// Draws `picture` onto `rect` (canvas pixels) with the decoration, at `opacity`.
template <class P>
void drawDecoratedPicture(LayerContext<P>& cx, const Picture& picture, QRectF rect, const FrameDecoration& d,
                          double opacity = 1.0, bool mirror = false);

} // namespace zavoro::compositing
