#pragma once
// Where the items of a wrapping row go: one line across the width offered when their natural
// widths fit, else as many items per line as fit before breaking to the next. Items that take
// all the width offered share what their line leaves; the others gather at the line's leading
// or trailing edge (a centre alignment gathers them at the trailing edge).

#include <QRectF>
#include <QSizeF>

#include <vector>

namespace zavoro::ui::kit {

enum class FlowAlignment { leading, center, trailing };

struct FlowItem {
    QSizeF size;            // natural (ideal) size
    bool stretches = false; // takes all the width offered
};

struct FlowGeometry {
    std::vector<QRectF> frames; // one per item, in order
    double height = 0;
    int lines = 0;
};

FlowGeometry flowGeometry(const std::vector<FlowItem>& items, double width, double horizontalSpacing,
                          double verticalSpacing, FlowAlignment alignment);

} // namespace zavoro::ui::kit
