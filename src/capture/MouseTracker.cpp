#include "capture/MouseTracker.h"

#include "capture/CaptureClock.h"
#include "capture/TrackingGeometry.h"

#include <cmath>

namespace zavoro {

using Kind = platform::x11::InputEvent::Kind;

MouseTracker::MouseTracker(QObject* parent) : QObject(parent) {}

void MouseTracker::startTracking(const QRectF& bounds) {
    if (isTracking_) return;
    const bool running = input_.start([this](const platform::x11::InputEvent& e) { handleEvent(e); });
    displayBounds_ = bounds;
    alternateDisplayBounds_ = mirroredDisplayBounds(bounds, input_.coordinates().screenFrames());
    events_.clear();
    startNs_ = clockNowNs();
    isTracking_ = true;
    lastMovePosition_.reset();
    lastMoveTimestamp_ = -1;
    lastPressTime_ = -1;
    clickCount_ = 0;
    const QPointF p = running ? input_.pointer().position : QPointF();
    append(MagicZoomEvent::EventType::mouseMove, 0, p);
    currentMousePosition_ = p;
    lastMovePosition_ = p;
    lastMoveTimestamp_ = 0;
    emit isTrackingChanged();
}

std::vector<MagicZoomEvent> MouseTracker::stopTracking() {
    if (isTracking_) {
        input_.stop(); // hands over what happened before the stop
        isTracking_ = false;
        emit isTrackingChanged();
    }
    return events_;
}

void MouseTracker::append(MagicZoomEvent::EventType type, double t, QPointF p) {
    const QRectF b = effectiveBounds(p, displayBounds_, alternateDisplayBounds_);
    MagicZoomEvent e;
    e.timestamp = t;
    e.type = type;
    e.positionX = p.x();
    e.positionY = p.y();
    e.boundsX = b.x();
    e.boundsY = b.y();
    e.boundsWidth = b.width();
    e.boundsHeight = b.height();
    events_.push_back(e);
}

void MouseTracker::handleEvent(const platform::x11::InputEvent& e) {
    if (!isTracking_) return;
    const QPointF p = input_.pointer().position;
    currentMousePosition_ = p;
    const double t = std::max(0.0, nsToSeconds(e.timeNs - startNs_));
    switch (e.kind) {
    case Kind::press:
        if (e.button == 1) {
            // A double click: a second press soon after the last and near it.
            const double window = input_.doubleClickTimeMs() / 1000.0;
            const double distance = input_.doubleClickDistance() / input_.coordinates().scale();
            const bool again =
                lastPressTime_ >= 0 && t - lastPressTime_ <= window &&
                std::hypot(p.x() - lastPressPosition_.x(), p.y() - lastPressPosition_.y()) <= distance;
            clickCount_ = again ? clickCount_ + 1 : 1;
            lastPressTime_ = t;
            lastPressPosition_ = p;
            append(clickCount_ >= 2 ? MagicZoomEvent::EventType::doubleClick
                                    : MagicZoomEvent::EventType::leftClick,
                   t, p);
        } else if (e.button == 3) {
            append(MagicZoomEvent::EventType::rightClick, t, p);
        }
        return;
    case Kind::motion: {
        const bool moved = !lastMovePosition_ || std::abs(p.x() - lastMovePosition_->x()) > 0.5 ||
                           std::abs(p.y() - lastMovePosition_->y()) > 0.5;
        if (lastMoveTimestamp_ < 0 || moved || t - lastMoveTimestamp_ >= 0.12) {
            append(MagicZoomEvent::EventType::mouseMove, t, p);
            lastMovePosition_ = p;
            lastMoveTimestamp_ = t;
        }
        return;
    }
    case Kind::scroll:
        append(MagicZoomEvent::EventType::scroll, t, p);
        return;
    case Kind::release:
        return;
    }
}

} // namespace zavoro
