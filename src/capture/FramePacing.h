#pragma once
// How a screen recording keeps an even pace on a machine that cannot encode every picture it
// was asked for: it takes every k-th tick of the asked rate's grid (every second picture at
// half the rate, every third at a third, ...), with k a divisor of the asked rate so that the
// rate kept is a whole number, and gives up no picture at random. The step is chosen before
// the first picture from what the encoder was measured to make here (keptFrameStep()), and
// raised while recording when the writer still drops pictures (PaceWatch).

#include <cstdint>

namespace zavoro::capture {

// The smallest step k, a divisor of `askedFps`, whose rate askedFps / k is at most
// `picturesPerSecond`; `askedFps` (one picture a second) when even that is more.
int keptFrameStep(int askedFps, double picturesPerSecond);

// The first tick of the asked grid, at or after `tick`, that a recording at `step` takes.
std::int64_t nextKeptTick(std::int64_t tick, int step);

// Of the pictures the encoder was measured to make a second, what a recording plans to ask of
// it: the rest is left to the capture, the conversion and the machine's other work.
inline constexpr double kEncoderShare = 0.8;

// Follows a running recording, a window of about a second at a time: after two windows in a row
// in which the writer gave up more than a tenth of the pictures, the step becomes one whose rate
// is at most nine tenths of what was kept, but not below half the rate of the present step. Never
// back down: the file keeps one even rate from then on. The first two seconds are left out (the
// encoder starting).
class PaceWatch {
public:
    PaceWatch(int askedFps, int step) : asked_(askedFps > 0 ? askedFps : 30), step_(step > 0 ? step : 1) {}
    // The pictures due at the present step within the last `seconds`, and those of them the
    // capture missed or the writer gave up; returns the step from now on.
    int next(std::int64_t due, std::int64_t lost, double seconds);
    int step() const { return step_; }
    int fps() const { return asked_ / step_; }

private:
    int asked_;
    int step_;
    double watched_ = 0;   // seconds seen so far
    int shortWindows_ = 0; // windows in a row that lost too many
};

} // namespace zavoro::capture
