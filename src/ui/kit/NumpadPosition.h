#pragma once
// The nine spots of a frame, numbered like a numeric keypad (7 8 9 on top, 1 2 3 at the
// bottom), and their normalised points (x to the right, y downwards, 0 to 1).

#include <QPointF>

#include <array>

namespace zavoro::ui::kit {

// The point of position 1 to 9; any other number gives (1, 1).
QPointF anchorPoint(int position);
// The position whose point is nearest to `point` in the sum of the horizontal and vertical
// distances; on a tie the first of 7, 8, 9, 4, 5, 6, 1, 2, 3 wins. A point that is not finite
// gives 3.
int nearestPosition(QPointF point);

using NumpadLayout = std::array<std::array<int, 3>, 3>;
inline constexpr NumpadLayout kStandardNumpadLayout{{{7, 8, 9}, {4, 5, 6}, {1, 2, 3}}};

} // namespace zavoro::ui::kit
