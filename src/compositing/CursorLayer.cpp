/*
 * Draws the pointer, and a trail beneath it when enabled, onto the canvas. It works in the main
 * video's source time, so the pointer keeps step with trimmed or sped-up footage. Event positions
 * are fractions of the main picture's rectangle and are mapped through it to canvas pixels. Each
 * part drawn is reported through noteDrawn.
 */
#include "compositing/Layers.h"
#include "platform/raster/PainterBridge.h"

#include <QPainter>

#include <cmath>
#include <numbers>

namespace zavoro::compositing {

namespace {
using timeline::CursorEvent;
using timeline::CursorType;
} // namespace

template <class P> void drawCursor(LayerContext<P>& cx) {
    const FramePlan& plan = cx.plan;
    const auto& ins = cx.instruction;
    const auto& cs = plan.settings.cursorSettings;
    if (!cs.enabled || !plan.mainSourceTime) return;
    // Without recorded cursor events, the keyframes of the zoom segments drive the pointer.
    const auto& events = ins.cursorEvents.empty() ? ins.cachedCursorEvents() : ins.cursorEvents;
    const std::optional<QString> folder =
        ins.cursorImagesFolder ? std::optional(ins.cursorImagesFolder->toLocalFile()) : std::nullopt;
    const auto picture = cx.state.cursor.cursorImage(cs.cursorType, folder);
    if (!picture || picture->image.isNull()) return;
    const double W = cx.width(), H = cx.height(), st = *plan.mainSourceTime;
    // the rectangle the normalised positions refer to: where the picture lies
    QRectF V(0, 0, W, H);
    const QSizeF ref =
        plan.main.isNull() ? plan.referenceSize : QSizeF(plan.main.width(), plan.main.height());
    if (ref.width() > 0 && ref.height() > 0) {
        const PictureMapping map = mainPictureMapping(ins, plan, ref);
        if (map.valid()) V = QRectF(map.toCanvas({0, 0}), map.toCanvas({ref.width(), ref.height()}));
    }
    // The size is 3% of the picture height: 1080 pixels give 32.4, and an arrow of cursorSize 1
    // then gets 32.4 * 0.85 = 27.54.
    const double base = V.height() > 0 ? 0.03 * V.height() : (H >= 1 ? 0.03 * H : 32.4);
    const bool arrow = cs.cursorType == CursorType::arrow;
    double size = base * cs.cursorSize * (arrow ? 0.85 : 1.0) * (picture->fromRecording ? 0.8 : 1.0);
    QPointF pos;
    if (!events.empty()) {
        pos = CursorAnimator::cursorPosition(events, cs.movementStyle, st);
        const int i = findCursorEventIndex(events, st);
        bool pulsed = false;
        // Walks back from the event found for st to the nearest click and stops there. The early
        // break on age needs the events in time order, since everything before an expired event is
        // older still.
        for (int j = i; j >= 0; --j) {
            const CursorEvent& e = events[std::size_t(j)];
            const double age = st - e.timestamp;
            if (age >= cs.clickHighlightDuration) break;
            if (e.eventType != CursorEvent::EventType::click || age < 0) continue;
            if (age <= 0.04) pos = QPointF(e.position.x, e.position.y); // snaps to the click
            if (!pulsed && cs.clickHighlightDuration > 0) {
                // With a highlight of 0.4 s, an age of 0 gives a factor of 0.9, and an age of 0.2
                // gives sin(pi / 2) = 1 and so the full size.
                size *= 0.9 + 0.1 * std::sin(std::numbers::pi * age / cs.clickHighlightDuration);
                pulsed = true;
            }
            break;
        }
    }
    const QImage& img = picture->image;
    // Fits the longer side to the size and keeps the proportions: a 64 by 32 image at size 32
    // becomes 32 by 16.
    const double scale = size / std::max(img.width(), img.height());
    const double iw = img.width() * scale, ih = img.height() * scale;
    const double u = size / 32;
    // the tip in canvas pixels (positions have y from the top)
    const QPointF tip(V.left() + pos.x() * V.width(), V.top() + pos.y() * V.height());
    // hx and hy are the tip's distance from the image's left and top edges. Subtracting them puts
    // the tip, not the corner, on the event position.
    const double hx = iw * (arrow ? 0.184 : 0.342);
    const double hy =
        u * ((arrow ? 10 : 0) + (picture->fromRecording ? 6 : 0)) + (arrow ? 0.034 : 0.043) * ih;
    const QRectF rect(tip.x() - hx, tip.y() - hy, iw, ih);
    if (cs.trailEnabled && cs.trailLength >= 1 && !events.empty()) {
        std::vector<QPointF> points;
        // Spreads the points over the last 0.15 s: a trailLength of 3 samples 0.05, 0.10 and 0.15
        // s before st, held at 0 near the start of the source.
        for (int i = 1; i <= cs.trailLength; ++i)
            points.push_back(CursorAnimator::cursorPosition(
                events, cs.movementStyle, std::max(0.0, st - i / double(cs.trailLength) * 0.15)));
        if (auto trail = CursorOverlayBuilder::renderTrail(points, cs, V, iw)) {
            platform::raster::over(cx.canvas, workingFrame<P>(trail->frame), trail->origin);
            noteDrawn(cx, QRect(trail->origin, QSize(trail->frame.width(), trail->frame.height())));
        }
    }
    // Cutting to the canvas keeps the buffer to the visible part; a pointer wholly outside draws
    // nothing.
    const QRect target = pixelRect(rect) & cx.canvas.rect();
    if (target.isEmpty()) return;
    platform::raster::Frame8 pointer =
        platform::raster::FramePool::shared().frame8(target.width(), target.height());
    {
        // The inner scope ends the painter before the pixels are read for blending.
        QImage view = platform::raster::painterImage(pointer);
        QPainter p(&view);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // Keeps the fraction of a pixel: a rect at 10.4 in a target at 10 is drawn at 0.4, so slow
        // movement does not jump by whole pixels.
        p.drawImage(rect.translated(-target.left(), -target.top()), img);
    }
    platform::raster::over(cx.canvas, workingFrame<P>(pointer), target.topLeft());
    noteDrawn(cx, target);
}

// The template's body is visible only here, so both pixel formats must be instantiated for other
// sources to link.
template void drawCursor<platform::raster::Bgra8>(LayerContext<platform::raster::Bgra8>&);
template void drawCursor<platform::raster::Rgba16>(LayerContext<platform::raster::Rgba16>&);

} // namespace zavoro::compositing
