#pragma once
// The sizes of the editor page: the timeline's height as its rows and the divider leave it,
// the side panel's width for each panel, the divider's drag and the place of the main area's
// glow. Sizes are logical pixels.

#include "editor/EditorTypes.h"

#include <QRectF>
#include <QSizeF>

namespace zavoro::ui::editor::editor_layout {

inline constexpr double defaultTimelineHeight = 480;
inline constexpr double minTimelineHeight = 350;
inline constexpr double maxTimelineHeight = 600;
inline constexpr int dividerHeight = 12;
inline constexpr int previewPadding = 16;
inline constexpr int toolStripWidth = 48; // a 40-wide column padded 4 on each side
inline constexpr int exportPanelWidth = 320;
inline constexpr int settingsPanelWidth = 280;

// The height the timeline opens with: what its toolbar, ruler and rows take (`rowsHeight`),
// never more than the default, so that the preview has the room the rows do not use (the
// window's limits apply on top).
double openingTimelineHeight(double rowsHeight);

// What the timeline may take of a main area `mainHeight` high (the divider's 12 left out, the
// rest shared with the preview): 350 … 600 where there is room for both. In a smaller area the
// preview keeps at least 200 points or 40 % of the shared height, whichever is less, and the
// lower limit falls so that the preview can grow to 350 points or more (never under the
// timeline's toolbar, ruler and one row): the divider gives either of them most of the
// height, and the timeline's rows scroll.
struct TimelineLimits {
    double min = minTimelineHeight;
    double max = maxTimelineHeight;
};
inline constexpr double previewKeepsPoints = 200;
inline constexpr double previewKeepsShare = 0.4;
inline constexpr double previewGrowsTo = 350;
inline constexpr double smallestTimeline = 44 + 1 + 28 + 44; // toolbar, its line, ruler, one row
TimelineLimits timelineLimits(double mainHeight);
// The timeline's height in that area: the chosen one within the limits, whichever side panel
// is open (a panel opening leaves the divider where it is).
double fittedTimelineHeight(double chosen, double mainHeight);
// 0 for none, 320 for the export panel, 280 for every other panel.
int sidePanelWidth(zavoro::editor::ActivePanel panel);
// The divider dragged by `translation` (down is positive) from a timeline of `height`: the
// timeline grows when dragged up, within min … max.
double draggedTimelineHeight(double height, double translation, double min = minTimelineHeight,
                             double max = maxTimelineHeight);
// The glow's ellipse over a main area of `area`: 0.6 W wide, 0.4 W high, centred at
// (0.5 W, 0.3 H).
QRectF glowRect(QSizeF area);

} // namespace zavoro::ui::editor::editor_layout
