/*
 * Draws the zoom and blur boxes over the preview and turns left-button drags on them into view
 * model edits. A press picks a target and remembers where it began, moves only fill zoomDrag_ or
 * blurDrag_, and painting asks the overlay geometry for a box with that state applied. The release
 * works out the final value from the model's data and the whole translation, then clears the drag
 * state. Zoom edits go straight to the view model, while blur edits pass through a delayed write
 * that can be cancelled.
 */
#include "ui/editor/OverlayControlsLayer.h"

#include "core/Scheduler.h"
#include "editor/EditorClipSettings.h"
#include "editor/EditorViewModel.h"
#include "editor/EditorZoomSegments.h"
#include "ui/kit/Style.h"

#include <QMouseEvent>
#include <QPainter>

namespace zavoro::ui::editor {

using overlay::Box;
using overlay::Handle;

// One delayed blur write; a newer one cancels it.
struct OverlayControlsLayer::Pending {
    bool cancelled = false;
};

OverlayControlsLayer::OverlayControlsLayer(zavoro::editor::EditorViewModel& viewModel,
                                           core::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), vm_(viewModel), scheduler_(scheduler) {
    setObjectName(QStringLiteral("overlayControls"));
    setAttribute(Qt::WA_NoSystemBackground);
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        // Wrapped so that the comparisons below look at the text; comparing the raw const char
        // pointers would compare addresses.
        const QLatin1String n(name);
        if (n == QLatin1String("selectedClipIds") || n == QLatin1String("timeline") ||
            n == QLatin1String("magicZoomSegments"))
            update();
    });
}

// The scheduled task shares ownership of the Pending, so it can still read this flag once the
// layer is gone. A blur write that is still waiting is dropped here.
OverlayControlsLayer::~OverlayControlsLayer() {
    if (pending_) pending_->cancelled = true;
}

QColor OverlayControlsLayer::orange() {
    return ui::kit::systemColor(ui::kit::SystemColor::orange);
}

QColor OverlayControlsLayer::cyan() {
    return QColor(50, 173, 230);
}

std::optional<int> OverlayControlsLayer::zoomSegment() const {
    return vm_.zoomSegments().selectedMagicZoomSegmentIndex();
}

std::optional<zavoro::timeline::BlurClipData> OverlayControlsLayer::selectedBlur() const {
    const auto clip = vm_.selectedClip();
    if (!clip) return std::nullopt;
    // A selected clip of another kind ends in nullopt, so no blur box is drawn or hit for it.
    if (const auto* blur = clip->clipData.get<zavoro::timeline::BlurClipData>()) return *blur;
    return std::nullopt;
}

// Includes the running drag, so painting and hit testing work from the same box.
std::optional<Box> OverlayControlsLayer::zoomBox() const {
    const auto index = zoomSegment();
    if (!index) return std::nullopt;
    const auto& segments = vm_.magicZoomSegments();
    return overlay::zoomBox(overlay::segmentCenter(segments, *index), overlay::segmentScale(segments, *index),
                            size(), zoomDrag_);
}

std::optional<Box> OverlayControlsLayer::blurBox() const {
    const auto data = selectedBlur();
    if (!data) return std::nullopt;
    return overlay::blurBox(*data, size(), blurDrag_);
}

QString OverlayControlsLayer::zoomBadgeText() const {
    const auto index = zoomSegment();
    if (!index) return {};
    // While a corner is dragged this is the scale the release would commit, so the text moves in
    // steps of 0.2 although the box follows the pointer smoothly.
    const double scale =
        overlay::zoomBadgeScale(overlay::segmentScale(vm_.magicZoomSegments(), *index), zoomDrag_);
    return QString::asprintf("%.1fx", scale);
}

namespace {
void drawHandle(QPainter& p, QPointF at, const QColor& fill) {
    const double r = overlay::handleDiameter / 2;
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(fill);
    // The 1-wide outline is centred on the ellipse's edge, so a radius of 5.5 makes the handle end
    // at exactly 6.
    p.drawEllipse(at, r - 0.5, r - 0.5);
}

void drawBadge(QPainter& p, QPointF centre, const QString& text, const QFont& font, const QColor& color,
               const QColor& background, double padX, double padY) {
    const QFontMetricsF fm(font);
    // The plate is sized from the measured text, so it grows with the label and stays centred on
    // the given point.
    const QSizeF size(fm.horizontalAdvance(text) + 2 * padX, fm.height() + 2 * padY);
    const QRectF r(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                   size.height());
    p.setPen(Qt::NoPen);
    p.fillPath(ui::kit::continuousRoundedRect(r, 4), background);
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// Compares squared lengths, which needs no square root; a point exactly on the circle counts as
// near.
bool near(QPointF a, QPointF b, double radius) {
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

QRectF boxRect(const Box& b) {
    return QRectF(b.center.x() - b.width / 2, b.center.y() - b.height / 2, b.width, b.height);
}
} // namespace

void OverlayControlsLayer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted before the zoom box, so the zoom box covers it where they overlap, matching the
    // order in which a press tests them.
    if (const auto data = selectedBlur()) {
        const Box b = overlay::blurBox(*data, size(), blurDrag_);
        const QPainterPath shape = ui::kit::continuousRoundedRect(boxRect(b), data->cornerRadius);
        p.fillPath(shape, QColor(255, 255, 255, qRound(0.1 * 255)));
        p.strokePath(shape, QPen(cyan(), 2));
        for (Handle h : overlay::kHandles)
            drawHandle(p, b.handlePosition(h), cyan());
        drawBadge(p, QPointF(b.center.x(), b.center.y() - b.height / 2 - 15), QStringLiteral("BLUR"),
                  ui::kit::systemFont(10, QFont::Bold), cyan(), QColor(0, 0, 0, qRound(0.7 * 255)), 6, 2);
    }
    if (const auto b = zoomBox()) {
        const QPainterPath shape = ui::kit::continuousRoundedRect(boxRect(*b), 8);
        QColor fill = orange();
        fill.setAlphaF(0.15f);
        p.fillPath(shape, fill);
        p.strokePath(shape, QPen(orange(), 2));
        // Two 2-thick bars, each 16 long, cross at the zoom's centre.
        p.fillRect(QRectF(b->center.x() - 8, b->center.y() - 1, 16, 2), orange());
        p.fillRect(QRectF(b->center.x() - 1, b->center.y() - 8, 2, 16), orange());
        for (Handle h : overlay::kHandles)
            drawHandle(p, b->handlePosition(h), orange());
        drawBadge(p, QPointF(b->center.x(), b->center.y() - b->height / 2 - 15), zoomBadgeText(),
                  ui::kit::systemFont(11, QFont::Bold), Qt::white, orange(), 6, 3);
    }
}

void OverlayControlsLayer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPointF at = event->position();
    // 6 for the handle's radius plus 2 of slack, so a press up to 8 from a corner still takes it.
    const double reach = overlay::handleDiameter / 2 + 2;
    target_ = Target::none;
    // The zoom box lies in front of the blur box: its parts are hit first.
    if (const auto b = zoomBox()) {
        for (Handle h : overlay::kHandles)
            if (near(at, b->handlePosition(h), reach)) {
                target_ = Target::zoomHandle;
                handle_ = h;
                break;
            }
        // Corners are tried first because the inner part of each handle lies inside the box and
        // would otherwise start a move.
        if (target_ == Target::none && boxRect(*b).contains(at)) target_ = Target::zoomBox;
    }
    if (target_ == Target::none)
        if (const auto b = blurBox()) {
            for (Handle h : overlay::kHandles)
                if (near(at, b->handlePosition(h), reach)) {
                    target_ = Target::blurHandle;
                    handle_ = h;
                    break;
                }
            if (target_ == Target::none && boxRect(*b).contains(at)) target_ = Target::blurBox;
        }
    if (target_ == Target::none) {
        // An ignored press goes on to the parent widget, so clicks beside the boxes still reach
        // what lies beneath.
        event->ignore();
        return;
    }
    // The id is kept from the press so that the delayed write names this clip even if the
    // selection changes before it runs.
    if (target_ == Target::blurBox || target_ == Target::blurHandle)
        dragClip_ = vm_.selectedClipId().value_or(QUuid());
    pressAt_ = at;
    dragging_ = false;
}

void OverlayControlsLayer::mouseMoveEvent(QMouseEvent* event) {
    if (target_ == Target::none) return;
    const QPointF t = event->position() - pressAt_;
    // The threshold holds only until the drag begins: (6, 7) is about 9.2 long and does nothing,
    // (6, 8) is 10 and starts it. From then on small translations count too, so the box can be
    // brought back to where it was.
    if (!dragging_ && std::hypot(t.x(), t.y()) < overlay::dragThreshold) return;
    dragging_ = true;
    switch (target_) {
    case Target::zoomBox:
        zoomDrag_.drag = t;
        break;
    case Target::zoomHandle:
        // A set handle is what tells the geometry that this is a resize and not a move.
        zoomDrag_.handle = handle_;
        zoomDrag_.resize = t;
        break;
    case Target::blurBox:
        blurDrag_.drag = t;
        break;
    case Target::blurHandle:
        blurDrag_.handle = handle_;
        blurDrag_.resize = t;
        break;
    case Target::none:
        break;
    }
    update();
}

void OverlayControlsLayer::mouseReleaseEvent(QMouseEvent* event) {
    if (target_ == Target::none || event->button() != Qt::LeftButton) return;
    const QPointF t = event->position() - pressAt_;
    // Must run before the resets below, as it reads target_ and handle_. A press that never passed
    // the threshold writes nothing.
    if (dragging_) finishDrag(t);
    target_ = Target::none;
    dragging_ = false;
    zoomDrag_ = {};
    blurDrag_ = {};
    update();
}

void OverlayControlsLayer::finishDrag(QPointF t) {
    const QSizeF area = size();
    switch (target_) {
    case Target::zoomBox:
    case Target::zoomHandle: {
        // Read again at release, since the selected segment may have gone while the drag ran; then
        // nothing is written.
        const auto index = zoomSegment();
        if (!index) return;
        const auto& segments = vm_.magicZoomSegments();
        if (target_ == Target::zoomBox) {
            const zavoro::timeline::Point c =
                overlay::draggedCenter(overlay::segmentCenter(segments, *index), area, t);
            vm_.zoomSegments().setMagicZoomSegmentCenter(*index, c);
        } else {
            vm_.zoomSegments().setMagicZoomSegmentScale(
                *index, overlay::zoomResizeScale(overlay::segmentScale(segments, *index), handle_, t));
        }
        return;
    }
    case Target::blurBox:
    case Target::blurHandle: {
        const auto data = selectedBlur();
        // The id is null when the press found no selected clip id.
        if (!data || dragClip_.isNull()) return;
        const QUuid clip = dragClip_;
        // The write captures the view model and plain values, not the layer, whose drag fields are
        // reset right after this call.
        zavoro::editor::EditorViewModel* vm = &vm_;
        if (target_ == Target::blurBox) {
            const zavoro::timeline::Point p = overlay::draggedCenter(data->position, area, t);
            scheduleBlurWrite([vm, clip, p] { vm->clipSettings().moveBlurRegion(clip, p.x, p.y); });
        } else {
            const zavoro::timeline::BlurClipData resized = overlay::resizedBlur(*data, handle_, t, area);
            scheduleBlurWrite([vm, clip, resized] {
                // Copies just size and position into the region as it is at write time, so its
                // other settings, such as the corner radius, keep their current values.
                vm->clipSettings().resizeBlurRegion(clip, [resized](zavoro::timeline::BlurClipData& d) {
                    d.size = resized.size;
                    d.position = resized.position;
                });
            });
        }
        return;
    }
    case Target::none:
        return;
    }
}

// Replaces the waiting write, if there is one, by flagging it; its task still fires but does
// nothing. With releases at 0 and 30 ms, the first task finds itself cancelled at 50 ms and the
// second writes at 80 ms.
void OverlayControlsLayer::scheduleBlurWrite(std::function<void()> write) {
    if (pending_) pending_->cancelled = true;
    auto pending = std::make_shared<Pending>();
    pending_ = pending;
    scheduler_.schedule(blurWriteDelay, [pending, write = std::move(write)] {
        if (!pending->cancelled) write();
    });
}

} // namespace zavoro::ui::editor
