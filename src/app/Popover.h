#pragma once
// A popover beside an anchor widget, closed by a click outside it or Escape.

#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

namespace zavoro {

// Shows `content` as a popup next to `anchorRect` (in `anchor`'s coordinates; empty: the
// anchor's bounds). `arrowEdge` is the anchor's edge that the arrow sits on, so the popover
// opens on that side: top puts it above the anchor, left (the leading edge) to its left,
// and so on; none lets the room decide (below, or above when the screen has no room).
// `dismissed` runs once when it closes.
// The popover takes `content` over and deletes it on closing.
void presentPopover(QWidget* anchor, QWidget* content, std::optional<Qt::Edge> arrowEdge = std::nullopt,
                    QRect anchorRect = {}, std::function<void()> dismissed = {});

// Where a popover of `size` goes for an anchor rectangle in global coordinates.
QRect popoverGeometry(const QRect& anchorGlobal, const QSize& size, std::optional<Qt::Edge> arrowEdge,
                      const QRect& screenArea);

} // namespace zavoro
