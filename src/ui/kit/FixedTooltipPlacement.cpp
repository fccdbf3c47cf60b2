/*
 * Pure geometry with no kept state: one function sizes a bubble from its text, the other places a
 * bubble beside its control and then clamps it into the container.
 */
#include "ui/kit/FixedTooltipPlacement.h"

#include "ui/kit/Style.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace zavoro::ui::kit {

QPointF tooltipCentre(const QRectF& a, FixedTooltipEdge edge, QSizeF measured, const QRectF& container) {
    const QSizeF size = measured.width() > 10 ? measured : QSizeF(200, 40);
    const double w = size.width(), h = size.height(), gap = 8;
    QPointF c;
    switch (edge) {
    case FixedTooltipEdge::left:
        c = {a.left() - w / 2 - gap, a.center().y()};
        break;
    case FixedTooltipEdge::right:
        c = {a.left() + a.width() + w / 2 + gap, a.center().y()};
        break;
    case FixedTooltipEdge::top:
        c = {a.center().x(), a.top() - h / 2 - gap};
        break;
    case FixedTooltipEdge::bottom:
        c = {a.center().x(), a.top() + a.height() + h / 2 + gap};
        break;
    }
    // Kept inside the container, which draws it: a control at its edge shows the whole bubble.
    c -= container.topLeft();
    const auto inside = [](double centre, double half, double length) {
        // Also keeps std::clamp's bounds in order. For a 120-wide bubble, a 400-wide container
        // holds the centre to 64..336, so 20 becomes 64; in a 100-wide one, 100 < 128 gives 50.
        if (length < 2 * (half + kTooltipInset)) return length / 2;
        return std::clamp(centre, half + kTooltipInset, length - half - kTooltipInset);
    };
    return {inside(c.x(), w / 2, container.width()), inside(c.y(), h / 2, container.height())};
}

QSizeF tooltipBubbleSize(const QString& text) {
    const QFontMetricsF fm(systemFont(11, QFont::Medium));
    const double maxText = 260 - 24;
    const QRectF r = fm.boundingRect(QRectF(0, 0, maxText, 1e6), Qt::TextWordWrap, text);
    // Text 150.2 wide gives 151 + 24 = 175; text 30 wide gives 54, raised to 100. Empty text still
    // gets one line's height below.
    const double w = std::clamp(std::ceil(r.width()) + 24, 100.0, 260.0);
    return {w, std::ceil(std::max(r.height(), fm.height())) + 16};
}

} // namespace zavoro::ui::kit
