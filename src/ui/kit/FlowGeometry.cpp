/*
 * Breaks items into lines greedily, then places each line on its own. The outer function picks how
 * many items the next line takes and carries the running top edge; the helper writes their frames
 * into the shared result and returns the line height that moves this edge down.
 */
#include "ui/kit/FlowGeometry.h"

#include <algorithm>

namespace zavoro::ui::kit {

namespace {

// Places items [first, last) as one line at `top` and answers its height.
double placeLine(const std::vector<FlowItem>& items, size_t first, size_t last, double width, double gap,
                 double top, FlowAlignment alignment, std::vector<QRectF>& frames) {
    double natural = 0, lineHeight = 0;
    int stretching = 0;
    for (size_t i = first; i < last; ++i) {
        natural += items[i].size.width() + (i > first ? gap : 0);
        lineHeight = std::max(lineHeight, items[i].size.height());
        stretching += items[i].stretches ? 1 : 0;
    }
    // Zero when a lone item is wider than the line; it then starts at 0 and keeps its width. With
    // 20 to spare and two stretching items, each gains 10.
    const double spare = std::max(0.0, width - natural);
    const double extra = stretching > 0 ? spare / stretching : 0;
    double x = stretching > 0 || alignment == FlowAlignment::leading ? 0 : spare;
    for (size_t i = first; i < last; ++i) {
        const double w = items[i].size.width() + (items[i].stretches ? extra : 0);
        const double h = items[i].size.height();
        frames[i] = QRectF(x, top + (lineHeight - h) / 2, w, h);
        x += w + gap;
    }
    return lineHeight;
}

} // namespace

FlowGeometry flowGeometry(const std::vector<FlowItem>& items, double width, double hs, double vs,
                          FlowAlignment alignment) {
    FlowGeometry g;
    g.frames.resize(items.size());
    if (items.empty()) return g;
    double top = 0;
    size_t first = 0;
    while (first < items.size()) {
        // As many items as fit; always at least one.
        size_t last = first + 1;
        double used = items[first].size.width();
        // At width 100 and gap 10, widths 40, 30, 30 reach 80, then 120, so the third wraps.
        while (last < items.size() && used + hs + items[last].size.width() <= width) {
            used += hs + items[last].size.width();
            ++last;
        }
        if (g.lines > 0) top += vs;
        top += placeLine(items, first, last, width, hs, top, alignment, g.frames);
        ++g.lines;
        first = last;
    }
    g.height = top;
    return g;
}

} // namespace zavoro::ui::kit
