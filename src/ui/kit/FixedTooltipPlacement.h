#pragma once
// Where a fixed tooltip's bubble goes: beside its control on the side the control asks for,
// 8 points away, in the container's coordinates; at the container's edges moved inward until
// the whole bubble shows, 4 points from the edge.

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace zavoro::ui::kit {

enum class FixedTooltipEdge { left, right, top, bottom };

// The tooltip on show: whose it is, its text, the control's frame (window coordinates) when it
// was shown, and the side.
struct FixedTooltipState {
    QString id;
    QString text;
    QRectF anchor;
    FixedTooltipEdge preferredEdge = FixedTooltipEdge::top;
    bool operator==(const FixedTooltipState&) const = default;
};

// How far a bubble moved in at the container's edges stays from them.
inline constexpr double kTooltipInset = 4;

// The bubble's centre. `measured` is the bubble's size once measured; until it is wider than
// 10 points, 200 × 40 stands in. `container` is the container's frame in window coordinates;
// a bubble that would reach past it is moved inside it (centred in a container too small for it).
QPointF tooltipCentre(const QRectF& anchor, FixedTooltipEdge edge, QSizeF measured, const QRectF& container);

// The bubble's size for `text` (11-point medium text, wrapped): 12 points of margin left and
// right and 8 above and below, between 100 and 260 wide.
QSizeF tooltipBubbleSize(const QString& text);

} // namespace zavoro::ui::kit
