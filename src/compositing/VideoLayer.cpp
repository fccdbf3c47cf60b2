/*
 * Draws the main video and the pictures of the tracks below it onto the canvas. Settings, clip
 * zooms and the frame's plan become a source and a canvas rectangle, transitions then move, scale
 * and fade the canvas one, and a shared painter lays background, shadow, picture and border in
 * that order. The painter can hold back the part of the background that an opaque picture will
 * hide, and settles it once the picture is in. An out-transition with an incoming clip instead
 * paints two separate layers and mixes them. A separate test tells whether a frame comes down to
 * one plain rectangle of the source.
 */
#include "compositing/ClipZoom.h"
#include "compositing/CompositingUtilities.h"
#include "compositing/Layers.h"
#include "platform/raster/Effects.h"
#include "platform/raster/PainterBridge.h"
#include "timeline/EnhancementSettings.h"
#include "timeline/VideoClipSettings.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace zavoro::compositing {

namespace {

// The numbers are rounded to two decimals, so geometries that agree to a hundredth of a pixel
// share one mask. Whatever changes a mask's shape has to be in its key, or a kept mask would be
// handed back for a different shape.
QString maskKey(const char* kind, QSize size, QRectF r, double radius) {
    return QStringLiteral("%1|%2x%3|%4,%5,%6,%7|%8")
        .arg(QLatin1String(kind))
        .arg(size.width())
        .arg(size.height())
        .arg(r.x(), 0, 'f', 2)
        .arg(r.y(), 0, 'f', 2)
        .arg(r.width(), 0, 'f', 2)
        .arg(r.height(), 0, 'f', 2)
        .arg(radius, 0, 'f', 2);
}

// A key for a mask that is drawn from its exact geometry (every digit of every number).
QString exactMaskKey(const char* kind, QSize size, QRectF r, double radius, double width) {
    QString key = QLatin1String(kind) + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x') +
                  QString::number(size.height());
    // Seventeen significant digits tell any two different doubles apart, so a corner shifted by a
    // tiny fraction of a pixel gets its own mask.
    for (double x : {r.x(), r.y(), r.width(), r.height(), radius, width})
        key += QLatin1Char('|') + QString::number(x, 'g', 17);
    return key;
}

// The rectangle must lie inside the frame, because rows are copied without a bounds check;
// drawDecoratedPicture passes squares already cut to the target. The factor 4 is the number of
// channels in a pixel.
template <class P> platform::raster::Frame<P> copyRegion(const platform::raster::Frame<P>& f, QRect r) {
    platform::raster::Frame<P> out = newFrame<P>(r.width(), r.height(), false);
    for (int y = 0; y < r.height(); ++y)
        std::memcpy(out.row(y), f.row(r.top() + y) + 4 * r.left(),
                    std::size_t(r.width()) * 4 * sizeof(typename P::Channel));
    return out;
}

// The counterpart of copyRegion, with the same condition: the part, placed at `at`, has to fit
// inside the frame.
template <class P>
void pasteRegion(platform::raster::Frame<P>& f, const platform::raster::Frame<P>& part, QPoint at) {
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(f.row(at.y() + y) + 4 * at.x(), part.row(y),
                    std::size_t(part.width()) * 4 * sizeof(typename P::Channel));
}

// Eases with no speed at either end: 0.25 gives 0.0625 × 2.5 = 0.15625, and 0.5 stays 0.5. Input
// outside 0 … 1 is held at the nearer end.
double smoothstep(double p) {
    p = std::clamp(p, 0.0, 1.0);
    return p * p * (3 - 2 * p);
}

// The transitions of the clip at local time u: opacity, scale about the canvas centre and
// offset; `inOpacity` is the in-transition's share of the opacity and `outProgress` the eased
// progress of the out-transition while it runs.
struct TransitionLook {
    double opacity = 1, scale = 1;
    QPointF offset;
    double inOpacity = 1;
    std::optional<double> outProgress;
    // Scales about the canvas centre first and moves afterwards, so the offset is in canvas pixels
    // whatever the scale. At scale 0.88 on a 1920 pixel wide canvas, a left edge at 0 goes to 960
    // − 960 × 0.88 = 115.2.
    QRectF apply(QRectF V, double W, double H) const {
        const QPointF c(W / 2, H / 2);
        return QRectF(c + (V.topLeft() - c) * scale, V.size() * scale).translated(offset);
    }
};

// Adds one transition to the look, with e already eased. It multiplies opacity and scale and sums
// offsets, so an in- and an out-transition that overlap on a short clip both count. An incoming
// picture ends at its resting place at e = 1, an outgoing one starts from it at e = 0.
void applyTransition(TransitionLook& look, timeline::TransitionType type, double e, bool incoming, double W,
                     double H) {
    using timeline::TransitionType;
    const double a = incoming ? e : 1 - e; // opacity factor
    switch (type) {
    case TransitionType::crossDissolve:
        break;
    case TransitionType::zoomOutIn:
        look.scale *= incoming ? 0.88 + 0.12 * e : 1 - 0.12 * e;
        break;
    // With W = 1920 and e = 0.25, an incoming picture sits 0.75 × 0.2 × 1920 = 288 pixels to the
    // right of its place, an outgoing one 96 pixels to the left.
    case TransitionType::slideLeft:
        look.offset.rx() += incoming ? (1 - e) * 0.2 * W : -e * 0.2 * W;
        break;
    case TransitionType::slideRight:
        look.offset.rx() += incoming ? -(1 - e) * 0.2 * W : e * 0.2 * W;
        break;
    // canvas y runs down: "up" is negative y
    case TransitionType::slideUp:
        look.offset.ry() += incoming ? (1 - e) * 0.2 * H : -e * 0.2 * H;
        break;
    case TransitionType::slideDown:
        look.offset.ry() += incoming ? -(1 - e) * 0.2 * H : e * 0.2 * H;
        break;
    }
    look.opacity *= a;
}

// The in-transition covers 0 <= u < T and the out-transition d − T <= u <= d. The closed end
// matters because the drawing code clamps u to d, and the last frame must still count as fully
// faded. With `withIn` false the clip's own in-transition is skipped. A length that is zero,
// negative or NaN gives the resting look.
TransitionLook transitionLook(const timeline::EditorClip& clip, double u, double W, double H, bool withIn) {
    TransitionLook look;
    const double d = clip.duration;
    if (!(d > 0)) return look;
    if (clip.inTransition && withIn) {
        // A transition longer than the clip is cut to the clip's length, so it still reaches its
        // end.
        const double T = std::min(d, clip.inTransition->duration);
        if (T > 0 && u >= 0 && u < T)
            applyTransition(look, clip.inTransition->type, smoothstep(u / T), true, W, H);
    }
    // Taken before the out-transition multiplies the opacity: drawTransitionBlend fades the
    // outgoing picture by its mixing weight, and passing it the full opacity would count that fade
    // twice.
    look.inOpacity = look.opacity;
    if (clip.outTransition) {
        const double T = std::min(d, clip.outTransition->duration);
        if (T > 0 && u >= d - T && u <= d) {
            // For a 5 s clip with a 1 s out-transition, u = 4.5 is halfway: the progress is 0.5
            // and the opacity is halved.
            look.outProgress = smoothstep((u - (d - T)) / T);
            applyTransition(look, clip.outTransition->type, *look.outProgress, false, W, H);
        }
    }
    return look;
}

// The corners, shadow, border and colour of the video layer for a look, `scale` canvas
// pixels per source pixel. Their lengths are given for a 1080-line output: the export scales
// them by H / 1080, the preview never below its own size (max(H / 1080, 1)).
FrameDecoration videoDecoration(const timeline::TransformSettings& s, double scale, double H,
                                const CompositorProfile& profile) {
    // At 2160 lines k is 2 for both profiles; at 540 lines the export takes 0.5 and the preview 1.
    // The corner radius is also multiplied by `scale`, while shadow and border lengths follow the
    // output height alone.
    const double k = profile.isPreview() ? std::max(H / 1080.0, 1.0) : H / 1080.0;
    FrameDecoration d;
    d.cornerRadius = s.videoCornerRadius > 0 ? scale * s.videoCornerRadius * k : 0;
    d.shadow = s.videoShadowEnabled && s.videoShadowOpacity > 0 && s.videoShadowRadius * k > 0;
    d.shadowSigma = s.videoShadowRadius * k;
    d.shadowOffset = QPointF(s.videoShadowOffsetX * k, s.videoShadowOffsetY * k);
    d.shadowColor = toRgba(s.videoShadowColor);
    d.shadowColor.a = std::clamp(s.videoShadowOpacity, 0.0, 1.0);
    d.border = s.videoBorderEnabled && s.videoBorderWidth > 0 && s.videoBorderOpacity > 0;
    d.borderWidth = s.videoBorderWidth * k;
    d.borderColor = toRgba(s.videoBorderColor);
    d.borderColor.a = std::clamp(s.videoBorderOpacity, 0.0, 1.0);
    // This points into `s`, so the settings must outlive the decoration: don't pass a temporary
    // whose decoration is used in a later statement.
    d.adjustments = &s.videoColorAdjustments;
    return d;
}

// The canvas pixels a decorated picture on `V` can touch, its shadow included.
QRect decoratedBounds(QRectF V, const FrameDecoration& d) {
    // The offset's size is added on both sides, whichever way the shadow falls. The result may be
    // larger than needed but must not be smaller, because drawTransitionBlend cuts its layers to
    // it.
    const double pad = d.shadow ? platform::raster::shadowPadding(d.shadowSigma) : 0;
    const double dx = pad + std::abs(d.shadowOffset.x()), dy = pad + std::abs(d.shadowOffset.y());
    return pixelRect(V.adjusted(-dx, -dy, dx, dy));
}

media::EnhancementOptions enhancementOptions(const CompositionInstructionInputs& e) {
    media::EnhancementOptions o;
    timeline::copyFilterChoices(o, e);
    return o;
}

} // namespace

namespace {
// Where a clip's picture lands with `settings`, its clip zoom effects at local time u.
PictureMapping pictureMapping(const CompositionInstruction& ins, const FramePlan& plan,
                              const timeline::TransformSettings& settings,
                              const std::optional<timeline::EditorClip>& clip, double u, QSizeF size) {
    // An empty mapping comes back when the picture can't be placed, so callers test valid() before
    // dividing by the source's width.
    const auto& edit = ins.edit();
    const VideoPlacement place = placeVideo(size, settings, plan.zoom, edit.fillToScreen,
                                            edit.isSelfieRecording, plan.faceOffset, plan.width, plan.height);
    if (!place.valid()) return {};
    // clip zoom effects magnify about the picture's centre; the selfie crop applies to the zoomed picture
    const QRectF full(QPointF(0, 0), size);
    const QRectF zoomed = clip ? applyClipZoomEffects(full, clip->effects, u) : full;
    // The placement's crop is given in the unzoomed picture and is carried into the zoomed
    // rectangle. If the effects leave (480, 270) 960 × 540 of a 1920 × 1080 picture, zx is 0.5 and
    // a crop starting at x = 420 starts at 480 + 210 = 690.
    const double zx = zoomed.width() / full.width(), zy = zoomed.height() / full.height();
    return {QRectF(zoomed.left() + place.sourceRect.left() * zx, zoomed.top() + place.sourceRect.top() * zy,
                   place.sourceRect.width() * zx, place.sourceRect.height() * zy),
            place.canvasRect};
}
} // namespace

// Shared by drawMainVideo and plainCoveringSource, so the drawing and the shortcut test agree on
// where the picture lands. Without a clip the local time is 0 and no zoom effects apply.
PictureMapping mainPictureMapping(const CompositionInstruction& ins, const FramePlan& plan, QSizeF size) {
    return pictureMapping(ins, plan, plan.settings, plan.clip,
                          plan.clip ? plan.time - plan.clip->startTime : 0, size);
}

// Paints one picture with its decoration. An opaque picture at full opacity goes straight onto the
// canvas, otherwise everything is built on a layer that is laid down at the end. The order is
// fixed: the background comes before the shadow, and both come before the pixels under the corners
// are saved, since those pixels have to contain them. V is in canvas coordinates and may reach
// past the canvas.
template <class P>
void drawDecoratedPicture(LayerContext<P>& cx, const Picture& picture, QRectF V, const FrameDecoration& d,
                          double opacity, bool mirror) {
    // Written as negated comparisons so that a NaN size or opacity also ends here.
    if (picture.isNull() || !(V.width() > 0) || !(V.height() > 0) || !(opacity > 0)) return;
    platform::raster::Frame<P>& canvas = cx.canvas;
    const QRect canvasRect = canvas.rect();
    const int pad = d.shadow ? platform::raster::shadowPadding(d.shadowSigma) : 0;
    const QRect roi =
        pixelRect(V.adjusted(-pad - std::abs(d.shadowOffset.x()), -pad - std::abs(d.shadowOffset.y()),
                             pad + std::abs(d.shadowOffset.x()), pad + std::abs(d.shadowOffset.y()))) &
        canvasRect;
    if (roi.isEmpty()) return;
    noteDrawn(cx, roi);
    // Below full opacity, or for a picture with alpha, the decorated picture is built on a
    // layer of the region first.
    const bool layered = opacity < 1 || picture.alpha;
    platform::raster::Frame<P> layer;
    QPoint layerAt = roi.topLeft();
    if (layered) layer = newFrame<P>(roi.width(), roi.height());
    platform::raster::Frame<P>& target = layered ? layer : canvas;
    // From here on, coordinates are those of the target. For a layer whose region starts at (100,
    // 50), the picture moves by (−100, −50).
    const QPointF shift = layered ? QPointF(-roi.left(), -roi.top()) : QPointF(0, 0);
    const QRectF v = V.translated(shift);
    const bool ellipse = d.outline == FrameDecoration::Outline::ellipse;
    // A larger radius is held at half the shorter side, where the short ends become half circles.
    const double radius = ellipse ? 0 : std::clamp(d.cornerRadius, 0.0, std::min(V.width(), V.height()) / 2);

    const QRect area = pixelRect(v) & target.rect();
    if (area.isEmpty()) return;
    // The corner squares of the outline that show; outside them the picture is a plain rectangle.
    const double reach = ellipse ? 0 : std::max(radius, d.border ? d.borderWidth : 0.0) + 1;
    std::vector<QRect> corners;
    if (!ellipse)
        for (QPointF c :
             {v.topLeft(), QPointF(v.right() - reach, v.top()), QPointF(v.left(), v.bottom() - reach),
              QPointF(v.right() - reach, v.bottom() - reach)}) {
            const QRect sq = pixelRect(QRectF(c, QSizeF(reach, reach))) & area;
            if (!sq.isEmpty()) corners.push_back(sq);
        }
    // an opaque picture covering the whole target hides its shadow
    const bool covers = !ellipse && corners.empty() && area == target.rect() && !layered;
    // The canvas gets its background now, but for the inside of an opaque rounded picture
    // drawn straight onto it, where nothing below shows: two pixels clear of the corner squares
    // (whose pixels are kept and read) and of the shadow's edge; none of it under a picture
    // that covers the whole canvas (no corner shows, no shadow is drawn).
    const bool onCanvas = &target == &canvas;
    // With radius 24 and no wider border, reach is 25 and the margin 27, so a 1000 × 600 picture
    // leaves out 946 × 546 pixels of background.
    const int inside = int(reach) + 2;
    const QRect leaveOut = !onCanvas || ellipse ? QRect()
                           : covers             ? area
                                                : area.adjusted(inside, inside, -inside, -inside);

    if (d.shadow && d.shadowColor.a > 0 && !covers) {
        const QRectF sr = v.translated(d.shadowOffset);
        // The shadow is placed on whole pixels, rounded outwards: edges at 10.4 and 110.6 give 10
        // and 111, so a shape 101 wide, and the mask starts `pad` pixels before it.
        const QPoint at(int(std::floor(sr.left())) - pad, int(std::floor(sr.top())) - pad);
        const QSize inner(int(std::ceil(sr.right())) - int(std::floor(sr.left())),
                          int(std::ceil(sr.bottom())) - int(std::floor(sr.top())));
        // The key holds size, radius and blur but no position, so a picture that only moves can
        // keep using the same mask as long as its rounded size stays the same.
        const QString key = maskKey(ellipse ? "shadow-ellipse" : "shadow", inner, QRectF(0, 0, 0, 0),
                                    ellipse ? inner.width() / 2.0 : radius) +
                            QString::number(d.shadowSigma, 'f', 2);
        const platform::raster::MaskPtr m = cx.state.masks.get(key, [&] {
            return platform::raster::shadowMask(
                inner, ellipse ? std::min(inner.width(), inner.height()) / 2.0 : radius, d.shadowSigma);
        });
        const platform::raster::Rgba c =
            workingColor<P>({d.shadowColor.r, d.shadowColor.g, d.shadowColor.b, 1});
        // under an opaque picture only the part around it shows
        const QRect hole = area.adjusted(int(reach), int(reach), -int(reach), -int(reach));
        bool drawn = false;
        const platform::raster::Frame<P>* background =
            onCanvas && opacity >= 1 && cx.background ? cx.background->get() : nullptr;
        if (background) {
            // the shadow on the untouched background holds still while the layout does
            const QString still = QStringLiteral("%1|%2,%3|%4,%5,%6,%7|%8,%9,%10,%11")
                                      .arg(key)
                                      .arg(at.x())
                                      .arg(at.y())
                                      .arg(hole.x())
                                      .arg(hole.y())
                                      .arg(hole.width())
                                      .arg(hole.height())
                                      .arg(c.r)
                                      .arg(c.g)
                                      .arg(c.b)
                                      .arg(d.shadowColor.a);
            if (const platform::raster::Frame<P>* b = cx.state.template stillBackground<P>(
                    *background, still, [&](platform::raster::Frame<P>& f) {
                        platform::raster::fillMaskedAround(f, *m, at, c, d.shadowColor.a, hole);
                    })) {
                // The background with the shadow in it replaces the plain one, so this must come
                // before fillBackground, which then lays both down together. When no such frame
                // comes back, `drawn` stays false and the shadow is painted after the background
                // instead.
                cx.background->frame = b;
                drawn = true;
            }
        }
        fillBackground(cx, leaveOut);
        if (!drawn) {
            if (opacity >= 1)
                platform::raster::fillMaskedAround(target, *m, at, c, d.shadowColor.a, hole);
            else
                platform::raster::fillMasked(target, *m, at, c, d.shadowColor.a);
        }
    } else {
        fillBackground(cx, leaveOut);
    }

    const auto matrix = d.adjustments ? colorAdjustmentMatrix(*d.adjustments) : std::nullopt;
    if (ellipse) {
        // The masks in this branch are as large as `area`, so the outline is given relative to its
        // corner. When the canvas cuts the ellipse, `local` starts at a negative position.
        const QRectF local = v.translated(-area.left(), -area.top());
        QPoint at;
        platform::raster::Frame<P> pic =
            cx.state.sampler.template drawToLayer<P>(picture, v, area, mirror, at);
        if (pic.isNull()) return;
        // Colours are adjusted on the separate picture, before it is masked in, so the background
        // and shadow around the ellipse keep theirs.
        if (matrix) platform::raster::applyColorMatrix(pic, pic.rect(), *matrix);
        const platform::raster::MaskPtr m =
            cx.state.masks.get(maskKey("ellipse", area.size(), local, 0),
                               [&] { return platform::raster::ellipseMask(area.size(), local); });
        platform::raster::overMasked(target, pic, at, *m);
        if (d.border && d.borderWidth > 0 && d.borderColor.a > 0) {
            const platform::raster::MaskPtr ring =
                cx.state.masks.get(maskKey("ring-ellipse", area.size(), local, d.borderWidth), [&] {
                    auto outer = std::const_pointer_cast<platform::raster::Mask>(
                        platform::raster::ellipseMask(area.size(), local));
                    const auto inner = platform::raster::ellipseMask(
                        area.size(),
                        local.adjusted(d.borderWidth, d.borderWidth, -d.borderWidth, -d.borderWidth));
                    // The ring is what the outer ellipse covers beyond the inner one: 255 against
                    // 100 leaves 155. The limit at 0 keeps a negative difference from wrapping
                    // round in the unsigned byte.
                    for (std::size_t i = 0; i < outer->data.size(); ++i)
                        outer->data[i] = std::uint8_t(std::max(0, int(outer->data[i]) - int(inner->data[i])));
                    return platform::raster::MaskPtr(outer);
                });
            platform::raster::fillMasked(
                target, *ring, area.topLeft(),
                workingColor<P>({d.borderColor.r, d.borderColor.g, d.borderColor.b, 1}), d.borderColor.a);
        }
    } else {
        // keep what lies under the corners, draw the picture straight in, then lay the kept
        // pixels back outside the rounded outline
        std::vector<platform::raster::Frame<P>> kept;
        // Saved after background and shadow are down and before the picture overwrites them;
        // `kept` runs in the same order as `corners`.
        for (const QRect& sq : corners)
            kept.push_back(copyRegion(target, sq));
        const QRect drawn = cx.state.sampler.draw(picture, v, target, area, mirror);
        // Part of the background was held back only when painting on the canvas itself. The
        // rectangle the sampler reports having drawn goes along, so that what was left out can be
        // settled against it.
        if (onCanvas) coverLeftOut(cx, drawn);
        // The matrix runs over the whole area, corner squares included. It has to come before the
        // saved pixels are put back, or the background and shadow outside the rounded outline
        // would be recoloured too.
        if (matrix) platform::raster::applyColorMatrix(target, area, *matrix);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const QRect& sq = corners[i];
            // Here `drawn` is the square with the picture in it and hides the rectangle of the
            // same name above. The square first goes back to the saved pixels, then the picture
            // returns as far as the mask covers, which gives the curve a soft edge.
            platform::raster::Frame<P> drawn = copyRegion(target, sq);
            pasteRegion(target, kept[i], sq.topLeft());
            const QRectF local = v.translated(-sq.left(), -sq.top());
            // The outline's position within the square is part of the key, because a fractional
            // position changes the coverage of the edge pixels.
            const auto m = cx.state.cornerMasks.get(exactMaskKey("corner", sq.size(), local, radius, 0), [&] {
                return platform::raster::roundedRectMask(sq.size(), local, radius);
            });
            if (!m) continue;
            platform::raster::lerpMasked(target, drawn, sq.topLeft(), *m);
        }
        if (d.border && d.borderWidth > 0 && d.borderColor.a > 0) {
            // This colour carries the border's opacity, as fillOver takes no separate strength.
            // The arcs below use the colour at alpha 1 and pass the opacity beside the mask; doing
            // both would apply it twice.
            const platform::raster::Rgba c =
                workingColor<P>({d.borderColor.r, d.borderColor.g, d.borderColor.b, d.borderColor.a});
            // The border lies inside the picture's edge. The bands stop `reach` short of both
            // ends, 950 pixels long on a 1000 pixel side with reach 25, because the corner squares
            // paint the rest and a translucent border would look denser where both painted.
            const double L = d.borderWidth;
            // the straight bands between the corners, then the corners' arcs
            for (QRectF band : {QRectF(v.left() + reach, v.top(), v.width() - 2 * reach, L),
                                QRectF(v.left() + reach, v.bottom() - L, v.width() - 2 * reach, L),
                                QRectF(v.left(), v.top() + reach, L, v.height() - 2 * reach),
                                QRectF(v.right() - L, v.top() + reach, L, v.height() - 2 * reach)}) {
                const QRect r = pixelRect(band) & area;
                if (!r.isEmpty()) platform::raster::fillOver(target, r, c);
            }
            for (const QRect& sq : corners) {
                const QRectF local = v.translated(-sq.left(), -sq.top());
                const auto m =
                    cx.state.cornerMasks.get(exactMaskKey("ring", sq.size(), local, radius, L), [&] {
                        return platform::raster::roundedRingMask(sq.size(), local, radius, L);
                    });
                if (!m) continue;
                platform::raster::fillMasked(
                    target, *m, sq.topLeft(),
                    workingColor<P>({d.borderColor.r, d.borderColor.g, d.borderColor.b, 1}), d.borderColor.a);
            }
        }
    }
    // Opacity is applied once to the finished layer, so shadow, picture and border fade as one.
    // Fading them one by one would let the shadow show through the picture.
    if (layered) platform::raster::over(canvas, layer, layerAt, opacity);
}

namespace {
// The outgoing main picture and the incoming one dissolved by the out-transition's progress
// e, each moved by its side of the transition: the two layers are drawn apart, mixed as
// (1 − e) × outgoing + e × incoming, and the mix laid over the canvas.
template <class P>
void drawTransitionBlend(LayerContext<P>& cx, const Picture& outgoing, QRectF outRect,
                         const FrameDecoration& outLook, double outOpacity, double e) {
    const FramePlan& plan = cx.plan;
    // The plan must have an incoming side; drawMainVideo checks that before calling.
    const IncomingSide& side = *plan.incoming;
    const double W = cx.width(), H = cx.height();
    Picture incoming = Picture::of(side.frame);
    const PictureMapping map =
        pictureMapping(cx.instruction, plan, side.settings, side.clip, side.localTime, incoming.pixelSize());
    if (!map.valid()) {
        // With nowhere to put the incoming picture, the outgoing one fades out by itself.
        drawDecoratedPicture(cx, outgoing, outRect, outLook, outOpacity * (1 - e));
        return;
    }
    incoming.sourceRect = map.source;
    TransitionLook inLook;
    // Only the scale and offset of this look are used. Its opacity is left aside because the
    // mixing weight below does the fading.
    applyTransition(inLook, side.transition.type, e, true, W, H);
    const QRectF inRect = inLook.apply(map.canvas, W, H);
    const FrameDecoration inDecoration =
        videoDecoration(side.settings, map.canvas.width() / map.source.width(), H, cx.state.profile);
    const QRect roi =
        (decoratedBounds(outRect, outLook) | decoratedBounds(inRect, inDecoration)) & cx.canvas.rect();
    if (roi.isEmpty()) return;
    const QPointF shift(-roi.left(), -roi.top());
    platform::raster::Frame<P> outLayer = newFrame<P>(roi.width(), roi.height());
    platform::raster::Frame<P> mix = newFrame<P>(roi.width(), roi.height());
    // Both layers start at the region's corner and get contexts of their own without a background,
    // so each holds just its decorated picture. The canvas background is filled further down,
    // before the mix goes over it.
    LayerContext<P> outCx{cx.state, cx.instruction, plan, outLayer};
    LayerContext<P> inCx{cx.state, cx.instruction, plan, mix};
    drawDecoratedPicture(outCx, outgoing, outRect.translated(shift), outLook, outOpacity);
    drawDecoratedPicture(inCx, incoming, inRect.translated(shift), inDecoration);
    // One weight for the whole region, in steps of 1/255: e = 0.25 gives 0.75 × 255 = 191.25,
    // stored as 191. The blend moves `mix`, which holds the incoming picture, that far towards the
    // outgoing layer.
    platform::raster::Mask weight{
        roi.width(), roi.height(),
        std::vector<std::uint8_t>(std::size_t(roi.width()) * std::size_t(roi.height()),
                                  std::uint8_t(std::lround((1 - e) * 255)))};
    platform::raster::lerpMasked(mix, outLayer, QPoint(0, 0), weight);
    fillBackground(cx);
    platform::raster::over(cx.canvas, mix, roi.topLeft());
    noteDrawn(cx, roi);
}
} // namespace

namespace {
// The picture of a track below the main picture's, with its own clip's look, zooms and
// transitions.
template <class P> void drawLowerPicture(LayerContext<P>& cx, const LowerPicture& lower) {
    const FramePlan& plan = cx.plan;
    const double W = cx.width(), H = cx.height();
    // A copy, so this clip's override and the zoom clips' scale don't reach other pictures. It
    // stays alive until the draw is done, as the decoration points into it.
    timeline::TransformSettings settings = cx.instruction.edit().transformSettings;
    if (lower.clip.videoSettingsOverride)
        timeline::applyVideoClipSettings(settings, *lower.clip.videoSettingsOverride);
    settings.videoScale *= CompositionInstruction::zoomClipScale(
        cx.instruction.template sorted<ClipType::videoZoom>(), plan.time);
    Picture picture = lower.alpha.isNull() ? Picture::of(lower.frame) : Picture::of(lower.alpha);
    picture.alpha = !lower.alpha.isNull();
    // The upper bound is raised to at least 0 because std::clamp needs its bounds in order. A
    // frame at 15.001 s of a clip from 10 s to 15 s counts as local time 5.
    const double u = std::clamp(plan.time - lower.clip.startTime, 0.0, std::max(lower.clip.duration, 0.0));
    const PictureMapping map =
        pictureMapping(cx.instruction, plan, settings, lower.clip, u, picture.pixelSize());
    if (!map.valid()) return;
    picture.sourceRect = map.source;
    const TransitionLook look = transitionLook(lower.clip, u, W, H, true);
    drawDecoratedPicture(
        cx, picture, look.apply(map.canvas, W, H),
        videoDecoration(settings, map.canvas.width() / map.source.width(), H, cx.state.profile),
        look.opacity);
}
} // namespace

// Without a main picture nothing is drawn, the lower tracks included. Those are painted from the
// back of `below` to its front, so its first entry ends up directly under the main picture.
template <class P> void drawMainVideo(LayerContext<P>& cx) {
    const FramePlan& plan = cx.plan;
    if (plan.main.isNull()) return;
    const auto& edit = cx.instruction.edit();
    const double W = cx.width(), H = cx.height();
    // the tracks below first, where the main picture lets them show
    for (auto lower = plan.below.rbegin(); lower != plan.below.rend(); ++lower)
        drawLowerPicture(cx, *lower);
    const bool alpha = !plan.mainAlpha.isNull();
    Picture picture = alpha ? Picture::of(plan.mainAlpha) : Picture::of(plan.main);
    picture.alpha = alpha;
    const media::EnhancementOptions options = enhancementOptions(edit);
    // Enhancement is applied to an opaque picture of track 0. When it yields nothing the plain
    // picture stays; otherwise the mapping below works from the processed picture's size, so this
    // step has to come first.
    if (!alpha && plan.mainTrackIndex == 0 && options.anyEnabled()) {
        const QImage processed =
            cx.state.enhancement.process(cx.state.enhancedPictures.convert(plan.main), plan.time, options);
        if (!processed.isNull()) picture = Picture::of(platform::raster::frameFromImage(processed));
    }
    const PictureMapping map = mainPictureMapping(cx.instruction, plan, picture.pixelSize());
    if (!map.valid()) return;
    picture.sourceRect = map.source;
    // the clip's first and last frames may lie a grid step outside its exact times
    const double u =
        plan.clip ? std::clamp(plan.time - plan.clip->startTime, 0.0, std::max(plan.clip->duration, 0.0)) : 0;
    // transitions move, scale and fade the whole layer
    TransitionLook look;
    if (plan.clip) look = transitionLook(*plan.clip, u, W, H, !plan.enteredByTransition);
    const QRectF V = look.apply(map.canvas, W, H);
    const FrameDecoration d =
        videoDecoration(plan.settings, map.canvas.width() / map.source.width(), H, cx.state.profile);
    // At progress 0 the outgoing picture still has its full share, so the ordinary path draws it
    // and the two layers are saved.
    if (plan.incoming && look.outProgress && *look.outProgress > 0) {
        drawTransitionBlend(cx, picture, V, d, look.inOpacity, *look.outProgress);
        return;
    }
    drawDecoratedPicture(cx, picture, V, d, look.opacity);
}

// Gives the part of the source that fills the canvas when the frame is just that picture, opaque,
// unprocessed and undecorated where it shows; otherwise none. The tests follow the steps of
// drawMainVideo, so a new effect there needs a test here as well. Lower tracks need no test, since
// an opaque picture over the whole canvas hides them.
std::optional<QRectF> plainCoveringSource(const CompositionInstruction& ins, const FramePlan& plan,
                                          const CompositorProfile& profile) {
    if (plan.main.isNull() || !plan.mainAlpha.isNull() || plan.width <= 0 || plan.height <= 0)
        return std::nullopt;
    const auto& edit = ins.edit();
    const double W = plan.width, H = plan.height;
    if (plan.mainTrackIndex == 0 && enhancementOptions(edit).anyEnabled()) return std::nullopt;
    const PictureMapping map = mainPictureMapping(ins, plan, QSizeF(plan.main.width(), plan.main.height()));
    if (!map.valid()) return std::nullopt;
    const double u =
        plan.clip ? std::clamp(plan.time - plan.clip->startTime, 0.0, std::max(plan.clip->duration, 0.0)) : 0;
    TransitionLook look;
    if (plan.clip) look = transitionLook(*plan.clip, u, W, H, !plan.enteredByTransition);
    if (plan.incoming && look.outProgress && *look.outProgress > 0) return std::nullopt;
    if (look.opacity < 1) return std::nullopt;
    const QRectF V = look.apply(map.canvas, W, H);
    // One uncovered strip is enough to refuse, as the background or a lower picture would show
    // there.
    if (V.left() > 0 || V.top() > 0 || V.right() < W || V.bottom() < H) return std::nullopt;
    const FrameDecoration d =
        videoDecoration(plan.settings, map.canvas.width() / map.source.width(), H, profile);
    if (d.adjustments && colorAdjustmentMatrix(*d.adjustments)) return std::nullopt;
    // the corners and the border must lie wholly outside the canvas (the shadow lies under
    // the picture then)
    const double radius = std::clamp(d.cornerRadius, 0.0, std::min(V.width(), V.height()) / 2);
    const bool border = d.border && d.borderWidth > 0 && d.borderColor.a > 0;
    const QRectF canvas(0, 0, W, H);
    // The canvas must fit inside the border's inner edge: with a 10 pixel border the picture has
    // to reach at least 10 pixels past each side.
    if (border && !V.adjusted(d.borderWidth, d.borderWidth, -d.borderWidth, -d.borderWidth).contains(canvas))
        return std::nullopt;
    if (radius > 0 || border) {
        // The same reach as in drawDecoratedPicture. With neither radius nor border this test is
        // skipped, so a picture that ends exactly at the canvas edges passes.
        const double reach = std::max(radius, border ? d.borderWidth : 0.0) + 1;
        for (QPointF c :
             {V.topLeft(), QPointF(V.right() - reach, V.top()), QPointF(V.left(), V.bottom() - reach),
              QPointF(V.right() - reach, V.bottom() - reach)})
            if (!(pixelRect(QRectF(c, QSizeF(reach, reach))) & QRect(0, 0, plan.width, plan.height))
                     .isEmpty())
                return std::nullopt;
    }
    // the source behind the canvas, as the sampler maps the pixels it draws
    const double kx = map.source.width() / V.width(), ky = map.source.height() / V.height();
    // Carries the canvas back into source pixels. A 1920 × 1080 source drawn at (−480, −270) with
    // size 2880 × 1620 gives kx = ky = 2/3, so the canvas shows (320, 180) 1280 × 720 of it.
    return QRectF(map.source.left() - V.left() * kx, map.source.top() - V.top() * ky, W * kx, H * ky);
}

// The template bodies are in this source file, so other files can link only against the pixel
// formats listed here; a new format needs its own lines.
template void drawDecoratedPicture<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&,
                                                            const Picture&, QRectF, const FrameDecoration&,
                                                            double, bool);
template void drawDecoratedPicture<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&,
                                                             const Picture&, QRectF, const FrameDecoration&,
                                                             double, bool);
template void drawMainVideo<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&);
template void drawMainVideo<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&);

} // namespace zavoro::compositing
