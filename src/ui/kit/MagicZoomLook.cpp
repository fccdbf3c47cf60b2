/*
 * Computes animation values from elapsed seconds alone, keeping no state, so equal inputs give
 * equal frames. The phases come first and feed the sparkle and ring functions.
 */
#include "ui/kit/MagicZoomLook.h"

#include <QEasingCurve>

#include <array>
#include <cmath>
#include <numbers>

namespace zavoro::ui::kit {

namespace {
struct SparkleSpec {
    double fontSize, speedX, speedY;
};
constexpr std::array<SparkleSpec, kSparkleCount> kSparkles{
    {{4, 1.0, 1.2}, {6, 1.3, 0.9}, {3, 0.8, 1.1}, {5, 1.1, 0.7}, {4, 0.9, 1.0}}};
} // namespace

MagicZoomPhases magicZoomPhases(double elapsed, double pulseElapsed) {
    MagicZoomPhases p;
    const double t = std::max(0.0, elapsed);
    p.sparklePhase = 2 * std::numbers::pi * std::fmod(t, 4.0) / 4.0;
    p.gradientRotation = 360.0 * std::fmod(t, 3.0) / 3.0;
    const double cycle = std::fmod(std::max(0.0, pulseElapsed), 3.0); // there and back
    // Rises to 1, then falls: 2.25 s gives 0.5, hence a scale of 1.04.
    const double leg = cycle < 1.5 ? cycle / 1.5 : (3.0 - cycle) / 1.5;
    p.pulseScale = 1.0 + 0.08 * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(leg);
    return p;
}

// The index must be 0 to 4, as it is not checked. Scale stays within 0.2 to 1 and opacity within
// 0.4 to 1.
Sparkle sparkle(int i, double phase) {
    const SparkleSpec& s = kSparkles[size_t(i)];
    const double radius = 10 + 2 * i;
    return {s.fontSize,
            QPointF(std::cos(s.speedX * phase + 1.26 * i) * radius,
                    std::sin(s.speedY * phase + 1.26 * i) * radius),
            0.6 + 0.4 * std::sin(0.8 * i + 2.5 * phase), 0.7 + 0.3 * std::sin(3 * phase + i)};
}

// Ring 2 is 40 wide, with opacity 0.2, blur 3 and a 240-degree lead.
Ring ring(int i, double rotation, double pulse) {
    return {28.0 + 6 * i, 0.5 - 0.15 * i, pulse - 0.04 * i, 1.5 * i, rotation + 120.0 * i};
}

} // namespace zavoro::ui::kit
