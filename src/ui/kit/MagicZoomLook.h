#pragma once
// The moving parts of the Vuzev Adaz card as plain functions of its three phases: the sparkle
// phase (radians, one turn in 4 s), the gradient rotation (degrees, one turn in 3 s) and the
// ring pulse (1 to 1.08 and back, 1.5 s each way, eased).

#include <QPointF>

namespace zavoro::ui::kit {

struct MagicZoomPhases {
    double sparklePhase = 0;
    double gradientRotation = 0;
    double pulseScale = 1.0;
};

// The phases `elapsed` seconds after the sparkle and rotation last started from 0 and
// `pulseElapsed` seconds into the pulse, which carries on across restarts.
MagicZoomPhases magicZoomPhases(double elapsed, double pulseElapsed);

inline constexpr int kSparkleCount = 5;
struct Sparkle {
    double fontSize;
    QPointF offset; // from the icon's centre
    double scale;
    double opacity;
};
Sparkle sparkle(int index, double sparklePhase);

struct Ring {
    double size; // square frame, points
    double opacity;
    double scale;
    double blur;
    double startAngle; // degrees
};
Ring ring(int index, double gradientRotation, double pulseScale);

} // namespace zavoro::ui::kit
