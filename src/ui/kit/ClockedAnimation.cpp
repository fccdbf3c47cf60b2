/*
 * Computes the value from the clock on demand; the timer only announces frames and notices the
 * end. animateTo records start, target and time, value() applies the curve to them, and tick()
 * calls finish() once the duration has passed.
 */
#include "ui/kit/ClockedAnimation.h"

#include "ui/kit/Style.h"

#include <QEasingCurve>

#include <algorithm>
#include <chrono>

namespace zavoro::kit {

AnimationClock steadyAnimationClock() {
    return [] {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
}

ClockedAnimation* ClockedAnimation::spring(double response, double dampingFraction, AnimationClock clock,
                                           QObject* parent) {
    return new ClockedAnimation(
        springSettlingTime(response, dampingFraction),
        [response, dampingFraction](double t) { return springValue(t, response, dampingFraction); },
        std::move(clock), parent);
}

ClockedAnimation* ClockedAnimation::easeInOut(double seconds, AnimationClock clock, QObject* parent) {
    return new ClockedAnimation(
        seconds,
        [seconds](double t) {
            // value() returns the target from the duration on, so a zero duration does not reach
            // this division. A quarter of the way in, the curve gives 0.125.
            return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(std::clamp(t / seconds, 0.0, 1.0));
        },
        std::move(clock), parent);
}

ClockedAnimation::ClockedAnimation(double duration, Curve curve, AnimationClock clock, QObject* parent)
    : QObject(parent), duration_(duration), curve_(std::move(curve)),
      clock_(clock ? std::move(clock) : steadyAnimationClock()) {
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &ClockedAnimation::tick);
}

double ClockedAnimation::value() const {
    if (!running_) return to_;
    const double t = clock_() - start_;
    if (t >= duration_) return to_;
    return from_ + (to_ - from_) * curve_(std::max(0.0, t));
}

bool ClockedAnimation::isRunning() const {
    // Turns false as soon as the time is up, even if running_ stays set until the next tick sends
    // the last frame and finished().
    return running_ && clock_() - start_ < duration_;
}

void ClockedAnimation::animateTo(double target) {
    // Read before the fields below are overwritten, so a move interrupted halfway continues from
    // the value on screen.
    const double now = value();
    if (now == target && !running_) {
        to_ = target;
        return;
    }
    from_ = now;
    to_ = target;
    start_ = clock_();
    running_ = true;
    frames_.start();
    emit frame(now);
}

void ClockedAnimation::jumpTo(double value) {
    // A jump emits frame but not finished.
    to_ = value;
    running_ = false;
    frames_.stop();
    emit frame(value);
}

void ClockedAnimation::finish() {
    if (!running_) return;
    // Cleared before the signals, so a slot that calls finish() again does nothing.
    running_ = false;
    frames_.stop();
    emit frame(to_);
    emit finished();
}

void ClockedAnimation::tick() {
    if (!isRunning()) {
        finish();
        return;
    }
    emit frame(value());
}

} // namespace zavoro::kit
