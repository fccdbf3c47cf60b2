/*
 * Computes springs and ease-in-out curves directly from a time the caller passes in, and runs the
 * timer that asks for new frames. A motion is kept as its start value, start speed, start time and
 * target: animateTo and jumpTo write them, while valueAt and isMovingAt only calculate, so reading
 * twice at one moment gives the same answer. The times given to one motion must come from one
 * clock, because only their distance from start_ counts.
 */
#include "ui/kit/Motion.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavoro::ui::kit {

namespace {

// A motion rests once it is this close to its target (in parts of the way it had to go) and
// slow enough to stay there.
constexpr double kRest = 1e-3;

// Two parabolas that meet at the middle: a quarter of the time gives 0.125 of the way, half gives
// 0.5 and three quarters 0.875.
double easeInOutCurve(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

} // namespace

MotionClock steadyMotionClock() {
    return [] {
        // Static, so all the functions handed out share one origin, set at the first reading, and
        // their times can be compared.
        static QElapsedTimer clock = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return clock.nsecsElapsed() / 1e9;
    };
}

Motion::Motion(Kind kind, double a, double b, double value) : kind_(kind), target_(value), from_(value) {
    if (kind == Kind::spring) {
        response_ = a;
        damping_ = std::max(0.0, b);
    } else {
        seconds_ = a;
    }
}

Motion Motion::spring(double response, double dampingFraction, double value) {
    return Motion(Kind::spring, response, dampingFraction, value);
}

Motion Motion::easeInOut(double seconds, double value) {
    return Motion(Kind::easeInOut, seconds, 0, value);
}

void Motion::springStateAt(double t, double& offset, double& speed) const {
    const double d0 = from_ - target_;
    const double v0 = velocity_;
    // Written as a negation so that NaN is caught along with zero and negative values; such a
    // spring stands on its target at once, and the division below is not reached.
    if (!(response_ > 0)) {
        offset = speed = 0;
        return;
    }
    const double omega = 2.0 * std::numbers::pi / response_;
    if (damping_ < 1.0) {
        const double a = damping_ * omega;
        const double w = omega * std::sqrt(1.0 - damping_ * damping_);
        const double b = (v0 + a * d0) / w;
        const double decay = std::exp(-a * t), c = std::cos(w * t), s = std::sin(w * t);
        offset = decay * (d0 * c + b * s);
        speed = decay * ((b * w - a * d0) * c - (d0 * w + a * b) * s);
    } else { // critically damped (and beyond, treated alike)
        const double b = v0 + omega * d0;
        const double decay = std::exp(-omega * t);
        offset = decay * (d0 + b * t);
        speed = decay * (v0 - omega * b * t);
    }
}

void Motion::animateTo(double target, double now) {
    // Asking again for the current target leaves a running motion alone, so a repeated call does
    // not restart it.
    if (target == target_) return;
    double speed = 0;
    // At rest the new motion starts from the old target with no speed. A moving spring also hands
    // over its speed, which avoids a jerk; a moving curve hands over only its value.
    double value = target_;
    if (isMovingAt(now)) {
        if (kind_ == Kind::spring) {
            double offset = 0;
            springStateAt(now - start_, offset, speed);
            value = target_ + offset;
        } else {
            value = valueAt(now);
        }
    }
    from_ = value;
    velocity_ = speed;
    target_ = target;
    start_ = now;
    moving_ = true;
}

void Motion::jumpTo(double value) {
    from_ = target_ = value;
    velocity_ = 0;
    moving_ = false;
}

bool Motion::isMovingAt(double now) const {
    if (!moving_) return false;
    const double t = now - start_;
    if (kind_ == Kind::easeInOut) return t < seconds_;
    double offset = 0, speed = 0;
    springStateAt(t, offset, speed);
    // The limit grows with the size of the motion: from 0 to 100 without initial speed, the offset
    // must fall to 0.1. The speed is tested too, because a spring swinging through its target has
    // no offset there yet is still moving. The 1e-9 keeps the span above zero.
    const double span = std::max({std::abs(from_ - target_), std::abs(velocity_) * response_, 1e-9});
    return std::abs(offset) > kRest * span || std::abs(speed) * response_ > kRest * span;
}

double Motion::valueAt(double now) const {
    if (!isMovingAt(now)) return target_;
    // A time before the start counts as the start.
    const double t = std::max(0.0, now - start_);
    if (kind_ == Kind::easeInOut)
        return from_ + (target_ - from_) * easeInOutCurve(std::clamp(t / seconds_, 0.0, 1.0));
    double offset = 0, speed = 0;
    springStateAt(t, offset, speed);
    return target_ + offset;
}

QColor blendColors(const QColor& from, const QColor& to, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto at = [t](double a, double b) { return float(a + (b - a) * t); };
    return QColor::fromRgbF(at(from.redF(), to.redF()), at(from.greenF(), to.greenF()),
                            at(from.blueF(), to.blueF()), at(from.alphaF(), to.alphaF()));
}

MotionTicker::MotionTicker(std::function<bool()> frame, QObject* parent)
    : QObject(parent), frame_(std::move(frame)) {
    timer_.setInterval(16);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (!frame_ || !frame_()) timer_.stop();
    });
}

void MotionTicker::start() {
    // Starting an active timer again would begin its interval anew, so frequent calls would keep
    // pushing the next frame back.
    if (!timer_.isActive()) timer_.start();
}

} // namespace zavoro::ui::kit
