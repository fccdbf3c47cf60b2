/*
 * Turns raw pointer input into a list of timed zoom events. PointerInput calls handleEvent, which
 * converts the event's clock time to file time, leaves out presses on the program's own windows,
 * classifies clicks, thins moves and hands the rest to append, which stores each event in memory
 * and in the journal. startTracking and setTimeOrigin both reset the list through restartAt, so a
 * run begins with a move at time 0. Everything happens on one thread, so no locking is used.
 */
#include "capture/MouseTracker.h"

#include "capture/CaptureClock.h"
#include "capture/TrackingGeometry.h"

#include <cmath>

namespace zavoro::capture {

using Kind = platform::x11::InputEvent::Kind;

MouseTracker::MouseTracker(QObject* parent) : QObject(parent) {
    journalWrites_.setInterval(500); // with the video's fragments
    connect(&journalWrites_, &QTimer::timeout, this, [this] { journal_.write(); });
}

void MouseTracker::startTracking(const QRectF& bounds, const QString& journalPath) {
    if (isTracking_) return;
    // The handler is first called from the event loop, so no event arrives before the setup below
    // is done. If the input cannot start, tracking still runs, with only the opening move at the
    // origin.
    const bool running = input_.start([this](const platform::x11::InputEvent& e) { handleEvent(e); });
    displayBounds_ = bounds;
    // Needs the screen frames that input_.start has just refreshed.
    alternateDisplayBounds_ = mirroredDisplayBounds(bounds, input_.coordinates().screenFrames());
    timeline_.begin(clockNowNs());
    isTracking_ = true;
    if (!journalPath.isEmpty()) {
        // Opened before restartAt, so that the opening move has a journal to go to.
        journal_.open(journalPath);
        journalWrites_.start();
    }
    restartAt(running ? input_.pointer().position : QPointF());
    emit isTrackingChanged();
}

// The event list starts afresh with a move at time 0 at `p`.
void MouseTracker::restartAt(QPointF p) {
    ownButtons_.clear();
    events_.clear();
    journal_.clear();
    lastMovePosition_.reset();
    // Negative means no earlier press, so the first press after a restart cannot count as a double
    // click.
    lastPressTime_ = -1;
    clickCount_ = 0;
    append(project::MagicZoomEvent::EventType::mouseMove, 0, p);
    currentMousePosition_ = p;
    lastMovePosition_ = p;
    lastMoveTimestamp_ = 0;
}

void MouseTracker::setTimeOrigin(std::int64_t originNs) {
    if (!isTracking_) return;
    timeline_.begin(originNs);
    // Without running input the last known position stands in for the pointer.
    restartAt(input_.running() ? input_.pointer().position : currentMousePosition_);
}

void MouseTracker::pauseTiming(std::int64_t atNs) {
    if (isTracking_) timeline_.pause(atNs);
}

void MouseTracker::resumeTiming(std::int64_t atNs) {
    if (isTracking_) timeline_.resume(atNs);
}

std::vector<project::MagicZoomEvent> MouseTracker::stopTracking() {
    if (isTracking_) {
        // Must precede clearing isTracking_ and closing the journal: the remaining events pass
        // through handleEvent, which ignores them once tracking is off.
        input_.stop(); // hands over what happened before the stop
        journalWrites_.stop();
        journal_.close();
        isTracking_ = false;
        emit isTrackingChanged();
    }
    return events_;
}

void MouseTracker::append(project::MagicZoomEvent::EventType type, double t, QPointF p) {
    // Chosen anew for each event, so one run can hold events tied to different rectangles.
    const QRectF b = effectiveBounds(p, displayBounds_, alternateDisplayBounds_);
    project::MagicZoomEvent e;
    e.timestamp = t;
    e.type = type;
    e.positionX = p.x();
    e.positionY = p.y();
    e.boundsX = b.x();
    e.boundsY = b.y();
    e.boundsWidth = b.width();
    e.boundsHeight = b.height();
    events_.push_back(e);
    journal_.append(e);
}

void MouseTracker::handleEvent(const platform::x11::InputEvent& e) {
    if (!isTracking_) return;
    // This is where the pointer is when the event is handled, not a position carried by the event.
    const QPointF p = input_.pointer().position;
    currentMousePosition_ = p;
    const auto fileNs = timeline_.fileNs(e.timeNs);
    if (!fileNs) return; // before the recording's start, or paused
    const double t = nsToSeconds(*fileNs);
    // Releases are passed on too, although they are not recorded, because they clear the button
    // marks set by presses.
    if ((e.kind == Kind::press || e.kind == Kind::release) &&
        ownButtons_.leaveOut(e.kind == Kind::press, e.button, [this] { return input_.overOwnWindow(); }))
        return;
    switch (e.kind) {
    case Kind::press:
        if (e.button == 1) {
            // A double click: a second press soon after the last and near it.
            const double window = input_.doubleClickTimeMs() / 1000.0;
            // The distance is divided by the scale to match positions in points: 5 at scale 2
            // allows 2.5 points.
            const double distance = input_.doubleClickDistance() / input_.coordinates().scale();
            const bool again =
                lastPressTime_ >= 0 && t - lastPressTime_ <= window &&
                std::hypot(p.x() - lastPressPosition_.x(), p.y() - lastPressPosition_.y()) <= distance;
            // Further quick presses keep counting: with a 400 ms window, presses at 1.0, 1.3 and
            // 1.6 s on one spot give a left click and two double clicks.
            clickCount_ = again ? clickCount_ + 1 : 1;
            lastPressTime_ = t;
            lastPressPosition_ = p;
            append(clickCount_ >= 2 ? project::MagicZoomEvent::EventType::doubleClick
                                    : project::MagicZoomEvent::EventType::leftClick,
                   t, p);
        } else if (e.button == 3) {
            append(project::MagicZoomEvent::EventType::rightClick, t, p);
        }
        return;
    case Kind::motion: {
        const bool moved = !lastMovePosition_ || std::abs(p.x() - lastMovePosition_->x()) > 0.5 ||
                           std::abs(p.y() - lastMovePosition_->y()) > 0.5;
        // A move is kept if it shifts more than half a point on either axis, or if 0.12 s have
        // passed. After a move at 2.00 s, a shift of 0.3 points is dropped at 2.05 s but kept at
        // 2.15 s.
        if (lastMoveTimestamp_ < 0 || moved || t - lastMoveTimestamp_ >= 0.12) {
            append(project::MagicZoomEvent::EventType::mouseMove, t, p);
            lastMovePosition_ = p;
            lastMoveTimestamp_ = t;
        }
        return;
    }
    case Kind::scroll:
        append(project::MagicZoomEvent::EventType::scroll, t, p);
        return;
    case Kind::release:
        return;
    }
}

} // namespace zavoro::capture
