/*
 * Converts between keypad positions and points in a unit square, with nearestPosition measuring
 * against the points that anchorPoint gives.
 */
#include "ui/kit/NumpadPosition.h"

#include <cmath>
#include <limits>

namespace zavoro::ui::kit {

QPointF anchorPoint(int position) {
    if (position < 1 || position > 9) return {1.0, 1.0};
    const int column = (position - 1) % 3;
    // Position 6 has column 2 and row 1, which gives (1, 0.5).
    const int row = 2 - (position - 1) / 3; // 7 8 9 on the top row
    return {column * 0.5, row * 0.5};
}

int nearestPosition(QPointF point) {
    if (!std::isfinite(point.x()) || !std::isfinite(point.y())) return 3;
    constexpr std::array order{7, 8, 9, 4, 5, 6, 1, 2, 3};
    auto distance = [&](int position) {
        const QPointF p = anchorPoint(position);
        return std::abs(point.x() - p.x()) + std::abs(point.y() - p.y());
    };
    int best = 7;
    double bestDistance = distance(7);
    // Finite but huge coordinates can add up to infinity; the search then starts from 3, which
    // stays if no distance is finite.
    if (!std::isfinite(bestDistance)) {
        best = 3;
        bestDistance = std::numeric_limits<double>::max();
    }
    for (int position : order) {
        const double d = distance(position);
        // The strict comparison keeps the earlier position on a tie.
        if (d < bestDistance) {
            best = position;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace zavoro::ui::kit
