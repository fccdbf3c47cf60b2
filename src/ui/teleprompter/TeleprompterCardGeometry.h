#pragma once
// Where the teleprompter card stands inside its container: the stored frame restored (kept
// within reach: the header inside the container, the size at least the card's minimum),
// centring when nothing is stored, and the frame while an edge or corner is dragged.
// Pure functions.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace zavoro::ui::teleprompter {

inline constexpr double kCardMinWidth = 200;
inline constexpr double kCardMinHeight = 150;
inline constexpr QSizeF kCardInitialSize{400, 300};
inline constexpr QPointF kCardInitialPosition{20, 20};
inline constexpr double kCardHeaderHeight = 44;

// The four stored numbers, each absent when missing or not a number.
struct StoredCardFrame {
    std::optional<double> x, y, w, h;
};

// The card's frame on appearance in a container of `container` size: the stored size when
// both sides are stored and the width is over 50 (raised to the minimum), the stored place
// when both coordinates are stored, each clamped so that the header stays inside the
// container; centred (never at a negative place) when neither was stored.
QRectF restoredCardFrame(const StoredCardFrame& stored, QSizeF container);
QPointF centredCardPosition(QSizeF card, QSizeF container);

enum class CardHandle { top, bottom, left, right, topLeft, topRight, bottomLeft, bottomRight };

// The frame after dragging `handle` by (dx, dy) from `start`; only the minimum size applies.
QRectF resizedCardFrame(const QRectF& start, CardHandle handle, double dx, double dy);

} // namespace zavoro::ui::teleprompter
