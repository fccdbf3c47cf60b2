/*
 * Turns an instruction and a time into a finished picture in two steps. The plan step resolves
 * what the frame needs: settings with looks and zooms applied, source frames, lower tracks, the
 * incoming side of a transition and the camera. The compose step then draws from that plan, in
 * 8-bit or 16-bit pixels through the same template, so both outputs share one layer order. Caches
 * and shared pictures live in the Impl object, which the layer functions reach through a
 * LayerContext. placeVideo holds the geometry that maps a source picture onto the canvas.
 */
#include "compositing/FrameComposer.h"

#include "compositing/ClipZoom.h"
#include "compositing/ComposerState.h"
#include "compositing/CompositingUtilities.h"
#include "compositing/Layers.h"
#include "timeline/VideoClipSettings.h"

#include <array>
#include <cmath>

namespace zavoro::compositing {

// Offset inside the shown part, scaled, then moved to the canvas. With a source left of 100, a
// scale of 0.5 and a canvas left of 40, source x 300 lands at 40 + 200 * 0.5 = 140.
QPointF VideoPlacement::toCanvas(QPointF source) const {
    return {canvasRect.left() + (source.x() - sourceRect.left()) * scale,
            canvasRect.top() + (source.y() - sourceRect.top()) * scale};
}

double aspectValue(timeline::VideoAspectRatio r) {
    switch (r) {
    case timeline::VideoAspectRatio::portrait9x16:
        return 9.0 / 16.0;
    case timeline::VideoAspectRatio::square1x1:
        return 1.0;
    case timeline::VideoAspectRatio::classic4x3:
        return 4.0 / 3.0;
    case timeline::VideoAspectRatio::landscape16x9:
        break;
    }
    // Reached by 16:9 through its break, and by a value outside the enum, so the function always
    // returns a usable ratio.
    return 16.0 / 9.0;
}

// Fits the picture inside the canvas, or covers the canvas when fillToScreen is set. A 1920x1080
// picture on a 1080x1080 canvas fits at 0.5625, giving 1080x607.5 with its top at 236.25; filling
// uses scale 1 and starts at x = -420, so the sides are cut off.
VideoPlacement placeVideo(QSizeF pictureSize, const timeline::TransformSettings& settings,
                          const std::optional<timeline::MagicZoomState>& zoom, bool fillToScreen,
                          bool isSelfieRecording, const std::optional<QPointF>& faceOffset, double W,
                          double H) {
    VideoPlacement v;
    // Written as negated comparisons so that NaN is caught as well as zero and negative sizes. The
    // placement returned then has an empty canvas rectangle, and valid() is false.
    if (!(pictureSize.width() > 0) || !(pictureSize.height() > 0) || !(W > 0) || !(H > 0)) return v;
    // cropToAspect works bottom-up; flip its rectangle into top-left pixels
    QRectF crop(QPointF(0, 0), pictureSize);
    if (isSelfieRecording) {
        const QRectF c = cropToAspect(crop, faceOffset, aspectValue(settings.videoAspectRatio));
        // The distance from the picture's bottom becomes the new top: in a picture 1080 high, a
        // crop spanning 200 to 800 from below starts at 1080 - 800 = 280 from above.
        crop = QRectF(c.left(), pictureSize.height() - c.bottom(), c.width(), c.height());
    }
    const double w = crop.width(), h = crop.height();
    const double fit = fillToScreen ? std::max(W / w, H / h) : std::min(W / w, H / h);
    const double s = fit * settings.videoScale * (zoom ? zoom->scale : 1.0);
    // A position of 0.5 centres the picture. The offset is a share of the canvas and not of the
    // picture, so 0.75 moves it right by a quarter of the canvas width.
    double x0 = (W - w * s) / 2 + W * (settings.videoPositionX - 0.5);
    double y0 = (H - h * s) / 2 + H * (settings.videoPositionY - 0.5);
    if (zoom && zoom->scale > 1) {
        // Keeps the zoom centre in place while the picture grows around it. For a picture filling
        // a 1920 wide canvas, scale 2 and centre 0.25 give a left edge of -960 + 480 = -480, and
        // the point a quarter into the 3840 wide picture is still at 480.
        x0 += (zoom->scale - 1) * (0.5 - zoom->center.x) * W;
        y0 += (zoom->scale - 1) * (0.5 - zoom->center.y) * H;
    }
    v.sourceRect = crop;
    v.scale = s;
    v.canvasRect = QRectF(x0, y0, w * s, h * s);
    return v;
}

FrameComposer::FrameComposer(CompositorProfile profile, std::shared_ptr<SharedPictures> shared)
    : profile_(profile), d_(std::make_unique<Impl>(profile, std::move(shared))) {}
FrameComposer::~FrameComposer() = default;

// The timed states the plan below reads, each by a rule of its own.
static_assert(timeline::sameKinds(timeline::kindsIn<timeline::ClipLayer::timedState>(),
                                  std::array{ClipType::cameraPosition, ClipType::faceCenter,
                                             ClipType::cameraOnly, ClipType::cameraZoom,
                                             ClipType::videoZoom}),
              "a timed state kind is not read");

// Resolves everything for time t and draws nothing. The order matters: the main frame decides
// which clip is meant, and the transition, lower tracks and camera overlay depend on having that
// frame.
FramePlan FrameComposer::plan(const CompositionInstruction& ins, double t, QSize size, QSizeF sourceVideoSize,
                              const FrameForTrack& mainFrame, const FrameForTrack& cameraFrame) const {
    const auto& edit = ins.edit();
    FramePlan p;
    p.time = t;
    p.width = size.width();
    p.height = size.height();
    // camera place and scale
    QPointF cameraPosition(edit.transformSettings.cameraPositionX, edit.transformSettings.cameraPositionY);
    // A position clip replaces the place from the settings, but its scale travels separately in
    // cameraScaleFactor and is not multiplied into cameraScale here.
    if (auto c = ins.cameraPositionClip(t)) {
        cameraPosition = QPointF(c->positionX, c->positionY);
        p.cameraScaleFactor = c->scale;
    }
    double cameraScale = edit.transformSettings.cameraScale *
                         CompositionInstruction::zoomClipScale(ins.sorted<ClipType::cameraZoom>(), t);
    // the clip look
    p.settings = edit.transformSettings;
    if (auto look = ins.activeMainClip(t)) timeline::applyVideoClipSettings(p.settings, *look);
    // Multiplied in after the clip's look, so that the zoom works on the scale the look leaves:
    // 1.2 with a zoom of 1.5 gives 1.8. The other way round, a look that sets the scale would wipe
    // out the zoom.
    p.settings.videoScale *= CompositionInstruction::zoomClipScale(ins.sorted<ClipType::videoZoom>(), t);
    p.zoom = ins.magicZoomState(t);
    // An active camera zoom clip takes precedence: the magic zoom adjusts the camera's size only
    // when there is none.
    if (!CompositionInstruction::activeZoomClip(ins.sorted<ClipType::cameraZoom>(), t) && p.zoom)
        cameraScale = zoomAdjustedCameraScale(p.zoom->scale, cameraScale, 1.4);
    p.cameraSettings = edit.transformSettings;
    p.cameraSettings.cameraPositionX = cameraPosition.x();
    p.cameraSettings.cameraPositionY = cameraPosition.y();
    p.cameraSettings.cameraScale = cameraScale;
    // the main picture
    p.referenceSize = sourceVideoSize.isEmpty() ? edit.videoSize : sourceVideoSize;
    if (auto a = ins.activeTrackClip(t)) {
        p.main = mainFrame ? mainFrame(a->trackID) : platform::av::VideoFrame();
        // A null frame leaves clip and track index unset, so the plan does not claim a picture it
        // has not got. The fallback further down may still find a clip.
        if (!p.main.isNull()) {
            p.mainTrackIndex = a->trackIndex;
            p.clip = a->clip;
            p.referenceSize = QSizeF(p.main.width(), p.main.height());
            if (a->alphaPicture) p.mainAlpha = d_->shared->still(*a->alphaPicture);
        }
        // what lies below a picture with alpha shows through it
        if (!p.mainAlpha.isNull() && mainFrame)
            for (const ActiveTrackClip& b : ins.activeTrackClipsBelow(a->trackIndex, t)) {
                LowerPicture lower{mainFrame(b.trackID), {}, b.clip};
                // A lower track without a frame is skipped and the search goes on, so a missing
                // frame does not hide the tracks beneath it.
                if (lower.frame.isNull()) continue;
                if (b.alphaPicture) lower.alpha = d_->shared->still(*b.alphaPicture);
                // Read before the move below, which may empty the alpha picture. The first opaque
                // picture ends the walk, since nothing under it could show.
                const bool opaque = lower.alpha.isNull();
                p.below.push_back(std::move(lower));
                if (opaque) break;
            }
    }
    // Effects need a clip with a real length. Without one, the latest clip active at t stands in;
    // if there is none either, the clip stays as it was.
    if (!p.clip || !(p.clip->duration > 0)) {
        if (const auto* c = ins.sortedVideoClips().latestActive(t, ins.sortedVideoClips().exportWindow(t)))
            p.clip = *c;
    }
    // a transition out of the main picture's clip: the head of the incoming clip
    if (ins.transitionTrackID && !p.main.isNull() && p.clip && mainFrame) {
        // The transition must be on the main picture's track and end where the clip ends, within a
        // microsecond. A clip from 4 lasting 6 and a transition from 9 lasting 1 both end at 10
        // and match. This keeps a transition belonging to another clip from being blended into
        // this one.
        const TransitionClipInfo* tr = ins.activeTransition(t);
        const bool outOfMainClip =
            tr && tr->incomingTrackIndex == p.mainTrackIndex && p.clip->outTransition &&
            std::abs(p.clip->startTime + p.clip->duration - (tr->timelineStart + tr->duration)) < 1e-6;
        if (outOfMainClip) {
            platform::av::VideoFrame f = mainFrame(*ins.transitionTrackID);
            if (!f.isNull()) {
                // Starts from the edit's own settings and not from p.settings, which already carry
                // the outgoing clip's look. The local time counts from the transition's start: at
                // 9.25 in a transition from 9 it is 0.25.
                IncomingSide in{std::move(f), *tr, ins.incomingClip(*tr), edit.transformSettings,
                                t - tr->timelineStart};
                if (in.clip && in.clip->videoSettingsOverride)
                    timeline::applyVideoClipSettings(in.settings, *in.clip->videoSettingsOverride);
                in.settings.videoScale *=
                    CompositionInstruction::zoomClipScale(ins.sorted<ClipType::videoZoom>(), t);
                p.incoming = std::move(in);
            }
        }
    }
    p.enteredByTransition = ins.transitionTrackID && !p.main.isNull() && p.clip &&
                            ins.transitionInto(p.mainTrackIndex, p.clip->startTime);
    p.faceOffset = ins.faceCenterOffset(t);
    p.mainSourceTime = ins.mainSourceTime(t);
    // the camera
    p.cameraOnly = ins.activeCameraOnlyClip(t);
    // The camera-only state needs neither the overlay switch nor a main picture, while the overlay
    // needs both and a camera source time. Deciding this first avoids fetching a camera frame that
    // would not be drawn.
    const bool wantCamera =
        p.cameraOnly || (edit.showCameraOverlay && !p.main.isNull() && ins.cameraSourceTime(t));
    if (wantCamera && edit.cameraTrackID && cameraFrame) p.camera = cameraFrame(*edit.cameraTrackID);
    return p;
}

// Fills either the hdr or the sdr picture, with matching colour tags; the other one stays null.
ComposedFrame FrameComposer::compose(const CompositionInstruction& ins, const FramePlan& plan,
                                     const QImage* backgroundPicture, bool hdr) {
    ComposedFrame out;
    if (hdr) {
        out.hdr = composeLayers<platform::raster::Rgba16>(ins, plan, backgroundPicture);
        out.colors = platform::av::ColorTags::hdrHlg();
    } else {
        out.sdr = composeLayers<platform::raster::Bgra8>(ins, plan, backgroundPicture);
        out.colors = platform::av::ColorTags::sdr();
    }
    return out;
}

template <class P>
platform::raster::Frame<P> FrameComposer::background(const timeline::BackgroundSettings& settings,
                                                     const QImage* picture, int width, int height) {
    return d_->background<P>(settings, picture, width, height);
}

// Draws back to front on one canvas, so the order of the calls is the stacking order. A null frame
// comes back when the size is empty, the canvas could not be made or the background failed.
template <class P>
platform::raster::Frame<P> FrameComposer::composeLayers(const CompositionInstruction& ins,
                                                        const FramePlan& plan,
                                                        const QImage* backgroundPicture) {
    const auto& edit = ins.edit();
    if (plan.width <= 0 || plan.height <= 0) return {};
    // the background is copied in as the main picture is drawn, but for what the picture covers
    platform::raster::Frame<P> canvas = newFrame<P>(plan.width, plan.height, false);
    if (canvas.isNull()) return canvas;
    // The lambda captures locals and parameters by reference, so the pending background must not
    // outlive this call.
    PendingBackground<P> background{[&] {
        return d_->backgroundSource<P>(edit.backgroundSettings, backgroundPicture, plan.width, plan.height);
    }};
    LayerContext<P> cx{*d_, ins, plan, canvas, &background};
    drawMainVideo(cx);
    // Fills what the main picture left open. Until this has run the canvas is incomplete, so the
    // early return for mainOnly has to stay below it.
    fillBackground(cx);
    if (background.failed) return {};
    if (plan.mainOnly) return canvas;
    // When the camera-only picture was drawn, the camera overlay and the cursor are left out, but
    // the overlays still go on top of it.
    const bool cameraOnly = drawCameraOnly(cx);
    drawOverlays(cx);
    if (!cameraOnly && ins.edit().showCameraOverlay) drawCameraOverlay(cx);
    if (!cameraOnly) drawCursor(cx);
    return canvas;
}

// The template's body is in this source file, so other source files can link only against the
// pixel types instantiated here. A further pixel type used elsewhere needs its own line.
template platform::raster::Frame8
FrameComposer::background<platform::raster::Bgra8>(const timeline::BackgroundSettings&, const QImage*, int,
                                                   int);
template platform::raster::Frame16
FrameComposer::background<platform::raster::Rgba16>(const timeline::BackgroundSettings&, const QImage*, int,
                                                    int);

void FrameComposer::resetCaches() {
    d_->resetAll();
}
void FrameComposer::resetTextCaches() {
    d_->resetText();
}

} // namespace zavoro::compositing
