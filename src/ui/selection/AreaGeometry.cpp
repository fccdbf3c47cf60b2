/*
 * Stateless geometry for the area picker: preset ratios, fitting, dragging, hit testing and
 * placing the control panel. areaHitAt() tells a move from a handle, and moveArea() and
 * resizeArea() compute the new rectangle from the initial one and the whole translation, so
 * clamping does not pile up from step to step. Both take the screen's top left corner as the
 * origin. Areas may come with negative sides, which the drag and hit functions normalize first.
 */
#include "ui/selection/AreaGeometry.h"

#include "core/RawValue.h"

#include <algorithm>
#include <cmath>

namespace zavoro::ui::selection {

namespace {
// The dropdown shows these texts and stores them as action data, and aspectRatioFromRawValue()
// reads them back. A new preset needs a row here and in kRatioSymbols, both array sizes raised,
// and a case in widthToHeight().
constexpr std::array<core::RawCase<AspectRatio, QStringView>, 6> kRatioTexts{{
    {AspectRatio::free, u"Free"},
    {AspectRatio::ratio16_9, u"16:9"},
    {AspectRatio::ratio4_3, u"4:3"},
    {AspectRatio::ratio1_1, u"1:1"},
    {AspectRatio::ratio9_16, u"9:16"},
    {AspectRatio::ratio21_9, u"21:9"},
}};
} // namespace

QString rawValue(AspectRatio ratio) {
    return rawValueIn(kRatioTexts, ratio, {}).toString();
}

std::optional<AspectRatio> aspectRatioFromRawValue(QStringView raw) {
    return caseFromRaw(kRatioTexts, raw);
}

std::optional<double> widthToHeight(AspectRatio ratio) {
    switch (ratio) {
    case AspectRatio::free:
        // No value means no constraint: fitAspectRatio() returns the area as it is and
        // resizeArea() skips its ratio step.
        return std::nullopt;
    case AspectRatio::ratio16_9:
        return 16.0 / 9.0;
    case AspectRatio::ratio4_3:
        return 4.0 / 3.0;
    case AspectRatio::ratio1_1:
        return 1.0;
    case AspectRatio::ratio9_16:
        return 0.5625;
    case AspectRatio::ratio21_9:
        return 21.0 / 9.0;
    }
    return std::nullopt;
}

namespace {
constexpr std::array<core::RawCase<AspectRatio, QStringView>, 6> kRatioSymbols{{
    {AspectRatio::free, u"arrow.up.left.and.arrow.down.right"},
    {AspectRatio::ratio16_9, u"rectangle.ratio.16.to.9"},
    {AspectRatio::ratio4_3, u"rectangle.ratio.4.to.3"},
    {AspectRatio::ratio1_1, u"square"},
    {AspectRatio::ratio9_16, u"rectangle.portrait"},
    {AspectRatio::ratio21_9, u"rectangle"},
}};
} // namespace

QString symbolName(AspectRatio ratio) {
    return rawValueIn(kRatioSymbols, ratio, {}).toString();
}

QRectF defaultArea(QSizeF display) {
    // On an axis where the display is smaller than the default, the area takes the display's full
    // length; a negative length counts as 0.
    const double w = std::min(kDefaultAreaSize.width(), std::max(0.0, display.width()));
    const double h = std::min(kDefaultAreaSize.height(), std::max(0.0, display.height()));
    return QRectF((display.width() - w) / 2, (display.height() - h) / 2, w, h);
}

QRectF fitAspectRatio(const QRectF& area, AspectRatio ratio) {
    const auto r = widthToHeight(ratio);
    if (!r) return area;
    const QPointF centre = area.center();
    double w = std::abs(area.width()), h = std::abs(area.height());
    const double current = w / h; // NaN for an empty area
    // One side is kept and the other shrinks: 400 by 300 (1.33) set to 16:9 (1.78) keeps its width
    // and gets height 225. NaN compares false, so an empty area takes the else branch and stays 0
    // by 0 until the minimum below.
    if (current > *r)
        w = *r * h;
    else
        h = w / *r;
    // Applied after the ratio, so the minimum wins over it; an empty area becomes a square of the
    // minimum side around its centre.
    w = std::max(w, kPresetMinimumSide);
    h = std::max(h, kPresetMinimumSide);
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

bool isCorner(ResizeHandle handle) {
    return handle == ResizeHandle::topLeft || handle == ResizeHandle::topRight ||
           handle == ResizeHandle::bottomLeft || handle == ResizeHandle::bottomRight;
}

namespace {
bool movesLeftEdge(ResizeHandle h) {
    return h == ResizeHandle::topLeft || h == ResizeHandle::bottomLeft || h == ResizeHandle::left;
}
bool movesTopEdge(ResizeHandle h) {
    return h == ResizeHandle::topLeft || h == ResizeHandle::topRight || h == ResizeHandle::top;
}
bool movesRightEdge(ResizeHandle h) {
    return h == ResizeHandle::topRight || h == ResizeHandle::bottomRight || h == ResizeHandle::right;
}
bool movesBottomEdge(ResizeHandle h) {
    return h == ResizeHandle::bottomLeft || h == ResizeHandle::bottomRight || h == ResizeHandle::bottom;
}
} // namespace

QRectF resizeArea(ResizeHandle handle, const QRectF& initial, QPointF translation, QSizeF screen,
                  AspectRatio ratio) {
    const QRectF start = initial.normalized();
    const double dx = translation.x(), dy = translation.y();
    // Signed sides: the edge opposite the dragged one stays at x + w (or y + h) throughout.
    double x = start.x(), y = start.y(), w = start.width(), h = start.height();
    // Moving the left edge changes x and w by opposite amounts: x 100, w 200 and dx 30 give 130
    // and 170, with the right edge still at 300.
    if (movesLeftEdge(handle)) x += dx, w -= dx;
    if (movesRightEdge(handle)) w += dx;
    if (movesTopEdge(handle)) y += dy, h -= dy;
    if (movesBottomEdge(handle)) h += dy;

    if (const auto r = widthToHeight(ratio)) {
        // At a corner the width decides and the vertical drag is dropped: at 16:9 a width of 320
        // gives height 180. With a top corner and the bottom edge at 400, y becomes 220.
        if (isCorner(handle)) {
            const double bottom = y + h;
            h = w / *r;
            if (movesTopEdge(handle)) y = bottom - h;
        } else if (handle == ResizeHandle::top || handle == ResizeHandle::bottom) {
            // The height decides, and the width changes evenly on both sides: from 300 to 320
            // moves x left by 10.
            const double newW = h * *r;
            x -= (newW - w) / 2;
            w = newW;
        } else {
            const double newH = w / *r;
            y -= (newH - h) / 2;
            h = newH;
        }
    }

    // Dragging past the opposite edge makes w negative, which also lands here. For a left handle x
    // + w is still the fixed right edge: x 350 and w -50 put it at 300, and the minimum width is
    // laid out to its left.
    if (w < kResizeMinimumSide) {
        if (movesLeftEdge(handle)) x = x + w - kResizeMinimumSide;
        w = kResizeMinimumSide;
    }
    if (h < kResizeMinimumSide) {
        if (movesTopEdge(handle)) y = y + h - kResizeMinimumSide;
        h = kResizeMinimumSide;
    }

    x = std::max(x, 0.0);
    y = std::max(y, 0.0);
    // Uses x after it was raised to 0. The inner max keeps the width from turning negative when x
    // lies beyond the screen.
    if (x + w > screen.width()) w = std::max(0.0, screen.width() - x);
    if (y + h > screen.height()) h = std::max(0.0, screen.height() - y);
    return QRectF(x, y, w, h);
}

QRectF moveArea(const QRectF& initial, QPointF translation, QSizeF screen) {
    const QRectF a = initial.normalized();
    // The size never changes, only the position is held back: 300 wide on a 1000 wide screen stops
    // at x 700. The outer max decides when the area is wider than the screen, pinning it to 0.
    const double x = std::max(0.0, std::min(a.x() + translation.x(), screen.width() - a.width()));
    const double y = std::max(0.0, std::min(a.y() + translation.y(), screen.height() - a.height()));
    return QRectF(x, y, a.width(), a.height());
}

namespace {
QRectF centredAt(QPointF c, double w, double h) {
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}
QPointF handleCentre(ResizeHandle handle, const QRectF& a) {
    switch (handle) {
    case ResizeHandle::topLeft:
        return a.topLeft();
    case ResizeHandle::topRight:
        return QPointF(a.right(), a.top());
    case ResizeHandle::bottomLeft:
        return QPointF(a.left(), a.bottom());
    case ResizeHandle::bottomRight:
        return a.bottomRight();
    case ResizeHandle::top:
        return QPointF(a.center().x(), a.top());
    case ResizeHandle::bottom:
        return QPointF(a.center().x(), a.bottom());
    case ResizeHandle::left:
        return QPointF(a.left(), a.center().y());
    case ResizeHandle::right:
        return QPointF(a.right(), a.center().y());
    }
    return {};
}
bool isHorizontalEdge(ResizeHandle h) {
    return h == ResizeHandle::top || h == ResizeHandle::bottom;
}
} // namespace

QRectF handleHitRect(ResizeHandle handle, const QRectF& area) {
    const QRectF a = area.normalized();
    const QPointF c = handleCentre(handle, a);
    if (isCorner(handle)) return centredAt(c, kHandleHitSize, kHandleHitSize);
    // The strip stops one kHandleHitSize short of each corner. On small areas the minimum of 40
    // can make it overlap the corner squares, and areaHitAt() then prefers the edge.
    if (isHorizontalEdge(handle))
        return centredAt(c, std::max(a.width() - 2 * kHandleHitSize, 40.0), kEdgeHitThickness);
    return centredAt(c, kEdgeHitThickness, std::max(a.height() - 2 * kHandleHitSize, 40.0));
}

QRectF handleMarkRect(ResizeHandle handle, const QRectF& area) {
    const QPointF c = handleCentre(handle, area.normalized());
    if (isCorner(handle)) return centredAt(c, kHandleSize, kHandleSize);
    if (isHorizontalEdge(handle)) return centredAt(c, 2.5 * kHandleSize, 0.6 * kHandleSize);
    return centredAt(c, 0.6 * kHandleSize, 2.5 * kHandleSize);
}

QRectF moveRegion(const QRectF& area) {
    const QRectF a = area.normalized();
    // Leaves 20 free on each side for the handles: 300 by 200 gives 260 by 160. Below 50 the
    // region is larger than the area itself.
    return centredAt(a.center(), std::max(a.width() - 40, 50.0), std::max(a.height() - 40, 50.0));
}

AreaHit areaHitAt(const QRectF& area, QPointF point) {
    // Tested first, so moving wins wherever the region overlaps a handle.
    if (moveRegion(area).contains(point)) return {AreaHit::Kind::move, ResizeHandle::topLeft};
    // Edges lie above the corners.
    for (auto it = kAllResizeHandles.rbegin(); it != kAllResizeHandles.rend(); ++it)
        if (handleHitRect(*it, area).contains(point)) return {AreaHit::Kind::handle, *it};
    return {};
}

QString areaSizeText(const QRectF& area) {
    // Cut, not rounded: 799.9 shows as 799. The absolute value covers areas with negative sides.
    return QStringLiteral("%1 × %2")
        .arg(static_cast<long long>(std::trunc(std::abs(area.width()))))
        .arg(static_cast<long long>(std::trunc(std::abs(area.height()))));
}

std::optional<QRectF> recordableArea(const QRectF& area, QSizeF display) {
    const QRectF cut = area.normalized().intersected(QRectF(QPointF(0, 0), display));
    // An area wholly off the display, or only touching its edge, has nothing to record.
    if (cut.width() <= 0 || cut.height() <= 0) return std::nullopt;
    return cut;
}

QPointF controlPanelOrigin(const QRectF& area, QSizeF size, const QRectF& screen,
                           const std::vector<QRectF>& keepClear) {
    const double w = size.width(), h = size.height();
    const auto inScreen = [&](double centreY) {
        const double x =
            std::clamp(area.center().x() - w / 2, screen.left(), std::max(screen.left(), screen.right() - w));
        return QRectF(x, centreY - h / 2, w, h);
    };
    // Below; above, its bottom edge 60 above the area (the size label takes the 45 nearest);
    // inside, 20 above the area's bottom edge.
    const QRectF places[] = {inScreen(area.bottom() + 80), inScreen(area.top() - 60 - h / 2),
                             inScreen(area.bottom() - 20 - h / 2)};
    const auto fits = [&](const QRectF& r) {
        // Only the vertical direction is checked, as inScreen() has already fitted the horizontal
        // one.
        return r.top() >= screen.top() && r.bottom() <= screen.bottom();
    };
    const auto clear = [&](const QRectF& r) {
        return std::none_of(keepClear.begin(), keepClear.end(),
                            [&](const QRectF& k) { return k.intersects(r); });
    };
    for (const QRectF& r : places)
        if (fits(r) && clear(r)) return r.topLeft();
    // None is clear: the inside place (then below, then above) lifted over what it covers,
    // one window after the other, while it stays on the screen.
    const auto lifted = [&](QRectF r) -> std::optional<QRectF> {
        // Each pass moves the panel above every window it now covers. It only goes up, so a window
        // passed is not met again, and keepClear.size() lifts are enough; the extra pass checks
        // the last position.
        for (size_t step = 0; step <= keepClear.size() && fits(r); ++step) {
            if (clear(r)) return r;
            double top = r.top();
            for (const QRectF& k : keepClear)
                if (k.intersects(r)) top = std::min(top, k.top() - kPanelClearance - h);
            r.moveTop(top);
        }
        return std::nullopt;
    };
    for (const QRectF& r : {places[2], places[0], places[1]})
        if (const auto up = lifted(r)) return up->topLeft();
    // No clear place can be reached, so staying on the screen counts more than covering a window.
    for (const QRectF& r : places)
        if (fits(r)) return r.topLeft();
    QRectF inside = places[2];
    // No place fits the height: the inside one is pushed onto the screen, and a panel taller than
    // the screen is aligned with its top.
    inside.moveTop(std::clamp(inside.top(), screen.top(), std::max(screen.top(), screen.bottom() - h)));
    return inside.topLeft();
}

} // namespace zavoro::ui::selection
