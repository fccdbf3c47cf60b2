#pragma once
// Numbers that move toward a target over time, read from a clock instead of pushed by a timer:
// a view asks for the value when it paints, so a test sets the clock and reads the value at
// any moment without waiting. A spring keeps its speed when its target changes on the way;
// an ease-in-out curve starts afresh from the value shown.
//
// MotionTicker repaints while something moves and stops by itself once everything rests.

#include <QColor>
#include <QObject>
#include <QTimer>

#include <functional>

namespace zavoro::ui::kit {

// Seconds from any origin, never running backwards.
using MotionClock = std::function<double()>;
// The program's monotonic clock.
MotionClock steadyMotionClock();

class Motion {
public:
    // A spring of `response` seconds (its period without damping) and `dampingFraction`, at
    // rest at `value`.
    static Motion spring(double response, double dampingFraction, double value = 0);
    // An ease-in-out curve of `seconds`, at rest at `value`.
    static Motion easeInOut(double seconds, double value = 0);

    // Moves toward `target` from where it stands at `now` (nothing new when it already does).
    void animateTo(double target, double now);
    // Stands at `value` at once.
    void jumpTo(double value);

    double valueAt(double now) const;
    double target() const { return target_; }
    bool isMovingAt(double now) const;

private:
    enum class Kind { spring, easeInOut };
    Motion(Kind kind, double a, double b, double value);
    // The distance from the target and the speed, `t` seconds after the motion began.
    void springStateAt(double t, double& offset, double& speed) const;

    Kind kind_;
    double response_ = 0, damping_ = 0; // the spring
    double seconds_ = 0;                // the curve
    double target_ = 0;
    double start_ = 0;
    double from_ = 0;     // the value when the motion began
    double velocity_ = 0; // the spring's speed then, per second
    bool moving_ = false;
};

// The colour a share `t` (clamped to 0 … 1) of the way from `from` to `to`, opacity included.
QColor blendColors(const QColor& from, const QColor& to, double t);

// Calls `frame` about 60 times a second from start() until it answers false.
class MotionTicker : public QObject {
public:
    MotionTicker(std::function<bool()> frame, QObject* parent);
    void start();
    bool isActive() const { return timer_.isActive(); }

private:
    std::function<bool()> frame_;
    QTimer timer_;
};

} // namespace zavoro::ui::kit
