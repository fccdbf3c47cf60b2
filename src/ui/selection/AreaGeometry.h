#pragma once
// The rules of the area picker's rectangle, in points of the primary display with the origin
// at its top-left corner (the space of the area handed to the recording): the aspect presets,
// the default area, fitting a preset, resizing by one of the eight handles, moving, the hit
// regions of the handles and the area that is finally recorded. Pure functions.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace zavoro::ui::selection {

enum class AspectRatio { free, ratio16_9, ratio4_3, ratio1_1, ratio9_16, ratio21_9 };

// The order of the preset menu.
inline constexpr std::array<AspectRatio, 6> kAllAspectRatios = {
    AspectRatio::free,     AspectRatio::ratio16_9, AspectRatio::ratio4_3,
    AspectRatio::ratio1_1, AspectRatio::ratio9_16, AspectRatio::ratio21_9};

// "Free", "16:9", "4:3", "1:1", "9:16", "21:9".
QString rawValue(AspectRatio ratio);
// Exactly one of the six raw values; none for any other text.
std::optional<AspectRatio> aspectRatioFromRawValue(QStringView raw);
// Width ÷ height; none for free.
std::optional<double> widthToHeight(AspectRatio ratio);
// The symbol shown beside the preset's name.
QString symbolName(AspectRatio ratio);

inline constexpr QSizeF kDefaultAreaSize{1280, 720};
inline constexpr double kPresetMinimumSide = 200;
inline constexpr double kResizeMinimumSide = 100;
inline constexpr double kHandleSize = 14;
inline constexpr double kHandleHitSize = 32;
inline constexpr double kEdgeHitThickness = 24;

// 1280 × 720 centred on a display of `display` points, cut to the display when it is smaller.
QRectF defaultArea(QSizeF display);

// The largest rectangle of the preset's ratio inside `area`, each side then at least 200
// points, about the same centre; free leaves the area as it is. Not cut to the screen.
QRectF fitAspectRatio(const QRectF& area, AspectRatio ratio);

enum class ResizeHandle { topLeft, topRight, bottomLeft, bottomRight, top, bottom, left, right };
inline constexpr std::array<ResizeHandle, 8> kAllResizeHandles = {
    ResizeHandle::topLeft, ResizeHandle::topRight, ResizeHandle::bottomLeft, ResizeHandle::bottomRight,
    ResizeHandle::top,     ResizeHandle::bottom,   ResizeHandle::left,       ResizeHandle::right};
bool isCorner(ResizeHandle handle);

// The area after dragging `handle` by `translation` (the whole movement since the press) from
// `initial`, on a screen of `screen` points: the dragged sides follow the pointer (with a fixed
// ratio the other side follows the width, or the height for the top and bottom handles), each
// side stays at least 100 points with its opposite edge where it was (a handle dragged past
// the opposite edge stops there), then the rectangle is pushed into the screen at the left
// and top and cut at the right and bottom. The result always has a non-negative size.
QRectF resizeArea(ResizeHandle handle, const QRectF& initial, QPointF translation, QSizeF screen,
                  AspectRatio ratio);

// `initial` moved by `translation` and kept inside the screen (its left and top edges first);
// the size never changes.
QRectF moveArea(const QRectF& initial, QPointF translation, QSizeF screen);

// Where each handle takes the pointer: corners 32 × 32 about the corner, edges 24 thick along
// the side's middle, as long as the side less 64 (at least 40).
QRectF handleHitRect(ResizeHandle handle, const QRectF& area);
// The visible mark of a handle: a 14-point circle, or a 35 × 8.4 pill along its side.
QRectF handleMarkRect(ResizeHandle handle, const QRectF& area);
// The region that moves the area: the area less 20 points on every side, at least 50 × 50.
QRectF moveRegion(const QRectF& area);

struct AreaHit {
    enum class Kind { none, move, handle };
    Kind kind = Kind::none;
    ResizeHandle handle = ResizeHandle::topLeft;
    bool operator==(const AreaHit&) const = default;
};
// What a press at `point` takes, the topmost region first: the move region, then the edge
// handles, then the corner handles.
AreaHit areaHitAt(const QRectF& area, QPointF point);

// Where the control panel of `size` goes for `area` on `screen` (one space for all three):
// centred 80 below the area where it fits on the screen and covers none of `keepClear` (the
// windows of ours beside the picker); else above the area, clear of its size label; else inside
// the area along its bottom edge. Each place is pushed inside the screen sideways. When none
// is clear, the inside place (then below, then above) is lifted until its bottom lies
// kPanelClearance above each window it covered, as long as it stays on the screen; failing
// that, the first that fits the screen is taken, and the inside place otherwise. The panel
// never leaves the screen where it fits on it. Returns its top-left corner.
inline constexpr double kPanelClearance = 12;
QPointF controlPanelOrigin(const QRectF& area, QSizeF size, const QRectF& screen,
                           const std::vector<QRectF>& keepClear = {});

// The size label's text: whole points, "1280 × 720".
QString areaSizeText(const QRectF& area);

// The area cut to the display; none when nothing of it is left.
std::optional<QRectF> recordableArea(const QRectF& area, QSizeF display);

} // namespace zavoro::ui::selection
