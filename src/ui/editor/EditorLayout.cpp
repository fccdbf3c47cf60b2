#include "ui/editor/EditorLayout.h"

#include <algorithm>

namespace zavoro::ui::editor::editor_layout {

using zavoro::editor::ActivePanel;

double effectiveTimelineHeight(double chosen, ActivePanel panel, double min) {
    if (panel == ActivePanel::none) return chosen;
    return std::max(min, chosen - panelTimelineShrink);
}

TimelineLimits timelineLimits(double mainHeight) {
    const double shared = std::max(0.0, mainHeight - dividerHeight);
    TimelineLimits limits;
    limits.max =
        std::min(maxTimelineHeight, std::max(shared - previewKeepsPoints, (1 - previewKeepsShare) * shared));
    limits.min = std::clamp(shared - previewGrowsTo, smallestTimeline, minTimelineHeight);
    limits.min = std::min(limits.min, limits.max);
    return limits;
}

double fittedTimelineHeight(double chosen, ActivePanel panel, double mainHeight) {
    const TimelineLimits limits = timelineLimits(mainHeight);
    return effectiveTimelineHeight(std::clamp(chosen, limits.min, limits.max), panel, limits.min);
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
