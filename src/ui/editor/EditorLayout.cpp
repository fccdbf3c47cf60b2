/*
 * Computes the editor page's sizes from plain numbers, with no widgets or stored state. The limits
 * for the timeline come from the main area's height, and the fitted height clamps the user's
 * choice to them.
 */
#include "ui/editor/EditorLayout.h"

#include <algorithm>

namespace zavoro::ui::editor::editor_layout {

using zavoro::editor::ActivePanel;

double openingTimelineHeight(double rowsHeight) {
    return std::min(defaultTimelineHeight, rowsHeight);
}

// With 812 the shared height is 800 and the limits are 350 to 600. With 412 it is 400: the preview
// keeps 160, so max is 240 and min falls to 117.
TimelineLimits timelineLimits(double mainHeight) {
    const double shared = std::max(0.0, mainHeight - dividerHeight);
    TimelineLimits limits;
    limits.max =
        std::min(maxTimelineHeight, std::max(shared - previewKeepsPoints, (1 - previewKeepsShare) * shared));
    limits.min = std::clamp(shared - previewGrowsTo, smallestTimeline, minTimelineHeight);
    // In a tiny area max can drop under 117; std::clamp needs min not above max.
    limits.min = std::min(limits.min, limits.max);
    return limits;
}

double fittedTimelineHeight(double chosen, double mainHeight) {
    const TimelineLimits limits = timelineLimits(mainHeight);
    return std::clamp(chosen, limits.min, limits.max);
}

int sidePanelWidth(ActivePanel panel) {
    switch (panel) {
    case ActivePanel::none:
        return 0;
    case ActivePanel::exportPanel:
        return exportPanelWidth;
    default:
        return settingsPanelWidth;
    }
}

double draggedTimelineHeight(double height, double translation, double min, double max) {
    return std::max(min, std::min(height - translation, max));
}

QRectF glowRect(QSizeF area) {
    const double w = area.width();
    const double h = area.height();
    return QRectF(0.5 * w - 0.3 * w, 0.3 * h - 0.2 * w, 0.6 * w, 0.4 * w);
}

} // namespace zavoro::ui::editor::editor_layout
