#pragma once
// A value moving along a curve over time read from a clock: what shows at any moment is a
// function of that moment alone, so a test turns the clock by hand and reads the curve's ends
// and midpoints without waiting. While the value moves, a timer announces about 60 frames a
// second for the owner to repaint.

#include <QObject>
#include <QTimer>

#include <functional>

namespace zavoro::kit {

// Seconds on a monotonic clock.
using AnimationClock = std::function<double()>;
AnimationClock steadyAnimationClock();

class ClockedAnimation final : public QObject {
    Q_OBJECT
public:
    // The share of the way covered `seconds` after the start: 0 at the start, 1 from the
    // duration on (it may overshoot in between).
    using Curve = std::function<double(double seconds)>;

    // A spring released from rest (response and damping fraction), lasting until it settles.
    static ClockedAnimation* spring(double response, double dampingFraction, AnimationClock clock,
                                    QObject* parent = nullptr);
    // Ease in and out over `seconds`.
    static ClockedAnimation* easeInOut(double seconds, AnimationClock clock, QObject* parent = nullptr);

    // An empty clock is the steady one.
    ClockedAnimation(double duration, Curve curve, AnimationClock clock, QObject* parent = nullptr);

    // Moves from the value shown now to `target`.
    void animateTo(double target);
    // Shows `value` at once.
    void jumpTo(double value);
    // Ends the move at its target.
    void finish();

    double value() const;
    double target() const { return to_; }
    bool isRunning() const;
    double duration() const { return duration_; }

signals:
    // The value moved (once a frame while running, and once when it arrives).
    void frame(double value);
    void finished();

private:
    void tick();

    double duration_;
    Curve curve_;
    AnimationClock clock_;
    double from_ = 0;
    double to_ = 0;
    double start_ = 0;
    bool running_ = false;
    QTimer frames_;
};

} // namespace zavoro::kit
