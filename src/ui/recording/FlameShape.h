#pragma once
// The outline of one flame layer of the microphone meter: a flat bottom and a wavy top edge of
// eight quadratic segments (two full waves across the width) whose base line rises with the
// level (full height at 0.8333 and above) and whose waves swing by 0.3 of the flame's height.

#include <QPainterPath>
#include <QRectF>

namespace zavoro::ui::recording {

// `waveOffset` shifts the waves in periods (1 draws as 0); `level` runs from 0 to 1.
QPainterPath flameShapePath(const QRectF& rect, double waveOffset, double level);

} // namespace zavoro::ui::recording
