#pragma once
// The geometry of the preview's on-canvas boxes: the zoom box of a selected Vuzev Adaz
// segment (moved to move its centre, its corners dragged to change its scale) and the box of
// a selected blur region (moved and resized). Positions of the clip data are fractions of
// the preview area (x from the left, y from the top); the boxes are in the area's points.

#include "timeline/MagicZoomSegment.h"
#include "timeline/RegionClipData.h"

#include <QPointF>
#include <QSizeF>

#include <array>
#include <optional>
#include <vector>

namespace zavoro::ui::editor::overlay {

enum class Handle { topLeft, topRight, bottomLeft, bottomRight };
inline constexpr std::array<Handle, 4> kHandles = {Handle::topLeft, Handle::topRight, Handle::bottomLeft,
                                                   Handle::bottomRight};
inline bool isLeft(Handle h) {
    return h == Handle::topLeft || h == Handle::bottomLeft;
}
inline bool isTop(Handle h) {
    return h == Handle::topLeft || h == Handle::topRight;
}

inline constexpr double minBoxSize = 40;
inline constexpr double sizePerScale = 40;
inline constexpr double minBlurSide = 20; // points, while dragging
inline constexpr double minBlurFraction = 0.05;
inline constexpr double handleDiameter = 12;
inline constexpr double dragThreshold = 10;

// A running drag of the box (`drag`) or of one handle (`handle` with `resize`), in points.
struct DragState {
    QPointF drag;
    std::optional<Handle> handle;
    QPointF resize;
};

struct Box {
    QPointF center;
    double width = 0;
    double height = 0;
    QPointF handlePosition(Handle h) const;
};

// The segment's reference centre: its first keyframe above 1.01, else its first keyframe,
// else the middle; the middle for an index out of range.
zavoro::timeline::Point segmentCenter(const std::vector<zavoro::timeline::MagicZoomSegment>& segments,
                                      int index);
// The largest keyframe scale; 1.5 out of range or without keyframes.
double segmentScale(const std::vector<zavoro::timeline::MagicZoomSegment>& segments, int index);
// The box's side at a scale: 40 + (scale − 1) × 40.
double baseSide(double scale);
// A scale rounded to the nearest 0.2 (halves away from zero), then within 1 … 4.
double roundedScale(double scale);

// The zoom box of a centre and scale in an area of `area`, under a running drag.
Box zoomBox(zavoro::timeline::Point center, double scale, QSizeF area, const DragState& drag);
// The scale a handle drag of (tx, ty) commits: the box grows by the smaller of its outward
// movements, the side turned back into a rounded scale.
double zoomResizeScale(double scale, Handle handle, QPointF translation);
// The scale the badge shows: the segment's, or while a handle is dragged the one its
// release commits.
double zoomBadgeScale(double scale, const DragState& drag);
// The centre a box drag of (tx, ty) commits, each coordinate within 0 … 1.
zavoro::timeline::Point draggedCenter(zavoro::timeline::Point center, QSizeF area, QPointF translation);

// The blur box of a region under a running drag.
Box blurBox(const zavoro::timeline::BlurClipData& data, QSizeF area, const DragState& drag);
// The region a handle drag of (tx, ty) commits: size at least 0.05 (and at most 1), the centre
// moved by half the drag, each coordinate within 0 … 1; radii unchanged.
zavoro::timeline::BlurClipData resizedBlur(const zavoro::timeline::BlurClipData& data, Handle handle,
                                           QPointF translation, QSizeF area);

} // namespace zavoro::ui::editor::overlay
