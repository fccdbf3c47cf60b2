#include "capture/CursorTracker.h"

#include "capture/CaptureClock.h"
#include "capture/TrackingGeometry.h"

#include <cmath>

namespace zavoro {

using Kind = platform::x11::InputEvent::Kind;

CursorTracker::CursorTracker(QObject* parent) : QObject(parent) {
    poll_.setTimerType(Qt::PreciseTimer);
    poll_.setInterval(sampleIntervalNs / 1000000);
    connect(&poll_, &QTimer::timeout, this, &CursorTracker::sampleCursorPosition);
}

double CursorTracker::nowMs(std::int64_t ns) const {
    return std::max(0.0, double(ns - startNs_) / 1e6);
}

QPointF CursorTracker::smoothStep(const std::optional<QPointF>& previous, QPointF raw) {
    if (!previous) return raw;
    const QPointF delta = raw - *previous;
    const double d = std::hypot(delta.x(), delta.y());
    if (d < 0.35) return *previous;
    const double alpha = d < 3 ? 0.28 : d < 12 ? 0.42 : 0.62;
    return *previous + alpha * delta;
}

void CursorTracker::startTracking(const QRectF& bounds) {
    if (isTracking_) return;
    const bool running = input_.start([this](const platform::x11::InputEvent& e) { handleEvent(e); });
    displayBounds_ = bounds;
    alternateDisplayBounds_ = mirroredDisplayBounds(bounds, input_.coordinates().screenFrames());
    startNs_ = clockNowNs();
    isTracking_ = true;
    recording_ = {};
    smoothedCursorPosition_.reset();
    lastRecordedTimeMs_ = -1;
    lastAcceptedDownClickTimeMs_ = -1;
    lastAcceptedDownClickPosition_ = {};
    lastAcceptedDownClickButton_ = 0;
    const PointerSample p = running ? input_.pointer() : PointerSample{};
    lastCursorId_ = cursorIdForName(p.cursorName);
    smoothedCursorPosition_ = p.position;
    recordCursorSample(p, 0);
    poll_.start();
    emit isTrackingChanged();
}

timeline::CursorRecording CursorTracker::stopTracking() {
    if (!isTracking_) return {};
    poll_.stop();
    input_.stop(); // hands over every event sent before the stop
    isTracking_ = false;
    emit isTrackingChanged();
    return recording_;
}

void CursorTracker::sampleCursorPosition() {
    if (!isTracking_) return;
    PointerSample p = input_.pointer();
    p.position = smoothStep(smoothedCursorPosition_, p.position);
    smoothedCursorPosition_ = p.position;
    const std::string id = cursorIdForName(p.cursorName);
    const double t = nowMs(clockNowNs());
    const bool moved = std::abs(p.position.x() - lastRecordedPosition_.x()) >= 0.35 ||
                       std::abs(p.position.y() - lastRecordedPosition_.y()) >= 0.35;
    if (lastRecordedTimeMs_ < 0 || moved || id != lastCursorId_ ||
        t - lastRecordedTimeMs_ >= idleRefreshIntervalMs) {
        recordCursorSample(p, t);
        lastCursorId_ = id;
    }
}

void CursorTracker::recordCursorSample(const PointerSample& p, double timeMs) {
    const QRectF b = effectiveBounds(p.position, displayBounds_, alternateDisplayBounds_);
    if (!(b.width() > 0) || !(b.height() > 0)) return;
    const QPointF n = normalizedPosition(p.position, b);
    recording_.moves.push_back(
        {cursorIdForName(p.cursorName), timeMs, n.x(), n.y(), modifierNames(p.modifiers)});
    lastRecordedPosition_ = p.position;
    smoothedCursorPosition_ = p.position;
    lastRecordedTimeMs_ = timeMs;
}

void CursorTracker::handleEvent(const platform::x11::InputEvent& e) {
    if (!isTracking_) return;
    if (e.kind == Kind::motion) return; // moves come from the polls
    const PointerSample p = input_.pointer();
    const double t = nowMs(e.timeNs);
    const QRectF b = effectiveBounds(p.position, displayBounds_, alternateDisplayBounds_);
    const QPointF n = normalizedPosition(p.position, b);
    if (e.kind == Kind::scroll) {
        if (!(b.width() > 0) || !(b.height() > 0)) return;
        recording_.scrolls.push_back({t, n.x(), n.y(), e.scrollX, e.scrollY});
        return;
    }
    if (e.button != 1 && e.button != 3) return;
    const int button = e.button == 3 ? 2 : 1;
    const bool down = e.kind == Kind::press;
    recordCursorSample(p, t); // a move at the raw pointer comes first
    if (down) {
        const double dt = t - lastAcceptedDownClickTimeMs_;
        const QPointF d = n - lastAcceptedDownClickPosition_;
        if (button == lastAcceptedDownClickButton_ && dt >= 0 && dt < 110 && std::hypot(d.x(), d.y()) < 0.003)
            return;
        lastAcceptedDownClickTimeMs_ = t;
        lastAcceptedDownClickPosition_ = n;
        lastAcceptedDownClickButton_ = button;
    }
    recording_.clicks.push_back(
        {cursorIdForName(p.cursorName), button, t, down, modifierNames(p.modifiers), n.x(), n.y()});
}

} // namespace zavoro
