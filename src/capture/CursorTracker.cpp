/*
 * Turns two inputs into one recording: a timer polls the pointer for moves, and input events bring
 * clicks and scrolls. Both paths take their times from timeline_, which gives none while paused or
 * before the start, and nothing is recorded then. Moves from either path end in
 * recordCursorSample(), which also updates what the next poll compares with. startTracking() must
 * come first; stopTracking() drains the input before it hands back the lists.
 */
#include "capture/CursorTracker.h"

#include "capture/CaptureClock.h"
#include "capture/TrackingGeometry.h"

#include <cmath>

namespace zavoro::capture {

using Kind = platform::x11::InputEvent::Kind;

CursorTracker::CursorTracker(QObject* parent) : QObject(parent) {
    poll_.setTimerType(Qt::PreciseTimer);
    poll_.setInterval(sampleIntervalNs / 1000000);
    connect(&poll_, &QTimer::timeout, this, &CursorTracker::sampleCursorPosition);
    journalWrites_.setInterval(500); // with the video's fragments
    connect(&journalWrites_, &QTimer::timeout, this, [this] { journal_.write(); });
}

std::optional<double> CursorTracker::timeMs(std::int64_t ns) const {
    const auto fileNs = timeline_.fileNs(ns);
    if (!fileNs) return std::nullopt;
    return double(*fileNs) / 1e6;
}

// A raw point closer than 0.35 leaves the smoothed point where it is; beyond that, the further
// ahead the pointer is, the larger the share covered. From (0, 0) towards (10, 0) the distance is
// 10, so the step takes 0.42 of it and ends at (4.2, 0).
QPointF CursorTracker::smoothStep(const std::optional<QPointF>& previous, QPointF raw) {
    if (!previous) return raw;
    const QPointF delta = raw - *previous;
    const double d = std::hypot(delta.x(), delta.y());
    if (d < 0.35) return *previous;
    const double alpha = d < 3 ? 0.28 : d < 12 ? 0.42 : 0.62;
    return *previous + alpha * delta;
}

void CursorTracker::startTracking(const QRectF& bounds, const QString& journalPath) {
    if (isTracking_) return;
    // The input starts first because the screen frames below and restart()'s first sample are read
    // from it.
    input_.start([this](const platform::x11::InputEvent& e) { handleEvent(e); });
    displayBounds_ = bounds;
    alternateDisplayBounds_ = mirroredDisplayBounds(bounds, input_.coordinates().screenFrames());
    timeline_.begin(clockNowNs());
    isTracking_ = true;
    // Opened before restart(), so that the bounds and the first sample reach the journal.
    if (!journalPath.isEmpty()) {
        journal_.open(journalPath);
        journalWrites_.start();
    }
    restart();
    poll_.start();
    emit isTrackingChanged();
}

// The lists start afresh with the pointer as it is now, at time 0.
void CursorTracker::restart() {
    ownButtons_.clear();
    recording_ = {};
    journal_.clear();
    journal_.append(tracking_journal::bounds(displayBounds_));
    smoothedCursorPosition_.reset();
    lastRecordedTimeMs_ = -1;
    lastAcceptedDownClickTimeMs_ = -1;
    lastAcceptedDownClickPosition_ = {};
    lastAcceptedDownClickButton_ = 0;
    const PointerSample p = input_.running() ? input_.pointer() : PointerSample{};
    lastCursorId_ = cursorIdForName(p.cursorName);
    smoothedCursorPosition_ = p.position;
    recordCursorSample(p, 0);
}

void CursorTracker::setTimeOrigin(std::int64_t originNs) {
    if (!isTracking_) return;
    timeline_.begin(originNs);
    restart();
}

void CursorTracker::pauseTiming(std::int64_t atNs) {
    if (isTracking_) timeline_.pause(atNs);
}

void CursorTracker::resumeTiming(std::int64_t atNs) {
    if (isTracking_) timeline_.resume(atNs);
}

timeline::CursorRecording CursorTracker::stopTracking() {
    if (!isTracking_) return {};
    poll_.stop();
    // isTracking_ must still be true and the journal open here, because handleEvent() would
    // otherwise drop these last events.
    input_.stop(); // hands over every event sent before the stop
    journalWrites_.stop();
    journal_.close();
    isTracking_ = false;
    emit isTrackingChanged();
    return recording_;
}

void CursorTracker::sampleCursorPosition() {
    if (!isTracking_) return;
    PointerSample p = input_.pointer();
    // Smoothing goes on while paused, so the first sample after a resume follows the present
    // pointer, not where it was at the pause.
    p.position = smoothStep(smoothedCursorPosition_, p.position);
    smoothedCursorPosition_ = p.position;
    const std::string id = cursorIdForName(p.cursorName);
    const auto now = timeMs(clockNowNs());
    if (!now) return; // paused
    const double t = *now;
    // Compared with the last recorded point, not the last poll, so slow movement adds up: with the
    // pointer 1 point away, two polls move 0.28 and then 0.48 in total, and the second is
    // recorded.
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
    journal_.append(tracking_journal::move(recording_.moves.back()));
    lastRecordedPosition_ = p.position;
    smoothedCursorPosition_ = p.position;
    lastRecordedTimeMs_ = timeMs;
}

void CursorTracker::handleEvent(const platform::x11::InputEvent& e) {
    if (!isTracking_) return;
    if (e.kind == Kind::motion) return; // moves come from the polls
    const PointerSample p = input_.pointer();
    const auto at = timeMs(e.timeNs);
    if (!at) return; // before the recording's start, or paused
    const double t = *at;
    const QRectF b = effectiveBounds(p.position, displayBounds_, alternateDisplayBounds_);
    const QPointF n = normalizedPosition(p.position, b);
    if (e.kind == Kind::scroll) {
        if (!(b.width() > 0) || !(b.height() > 0)) return;
        recording_.scrolls.push_back({t, n.x(), n.y(), e.scrollX, e.scrollY});
        journal_.append(tracking_journal::scroll(recording_.scrolls.back()));
        return;
    }
    if (e.button != 1 && e.button != 3) return;
    // Asked before anything is recorded, so a button left out adds neither a move nor a click.
    if (ownButtons_.leaveOut(e.kind == Kind::press, e.button, [this] { return input_.overOwnWindow(); }))
        return;
    // X11 numbers the right button 3; the recording has 1 for left and 2 for right.
    const int button = e.button == 3 ? 2 : 1;
    const bool down = e.kind == Kind::press;
    recordCursorSample(p, t); // a move at the raw pointer comes first
    if (down) {
        // Measured from the last accepted press, so a run of repeats does not stretch the gap: of
        // three presses of one button on one spot at 500, 580 and 620 ms, the second is dropped
        // (80 ms) and the third kept (120 ms). The initial button 0 matches no press.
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
    journal_.append(tracking_journal::click(recording_.clicks.back()));
}

} // namespace zavoro::capture
