/*
 * Adapts the line-breaking function to Qt's layout protocol. Height queries and actual placement
 * both go through geometryFor, so the height promised for a width matches the frames set at that
 * width.
 */
#include "ui/kit/FlowLayout.h"

#include <QWidget>

#include <cmath>

namespace zavoro::ui::kit {

FlowLayout::FlowLayout(FlowAlignment alignment, double horizontalSpacing, double verticalSpacing,
                       QWidget* parent)
    : QLayout(parent), alignment_(alignment), hs_(horizontalSpacing), vs_(verticalSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; takeAt gives ownership to its caller, here to be deleted.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index] : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

FlowGeometry FlowLayout::geometryFor(double width) const {
    std::vector<FlowItem> items;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            // A hidden item still gets an entry, because setGeometry pairs frames with items by
            // index.
            items.push_back({QSizeF(0, 0), false});
            continue;
        }
        const bool stretches = item->expandingDirections() & Qt::Horizontal;
        items.push_back({QSizeF(item->sizeHint()), stretches});
    }
    return flowGeometry(items, width, hs_, vs_, alignment_);
}

int FlowLayout::heightForWidth(int width) const {
    // Rounds up so that a fractional height such as 40.2 reserves 41 and the last line fits.
    return int(std::ceil(geometryFor(width).height));
}

// The preferred size is everything on one line, with no wrapping.
QSize FlowLayout::sizeHint() const {
    double w = 0, h = 0;
    for (int i = 0; i < items_.size(); ++i) {
        const QSize s = items_[i]->sizeHint();
        w += s.width() + (i > 0 ? hs_ : 0);
        h = std::max<double>(h, s.height());
    }
    return {int(std::ceil(w)), int(std::ceil(h))};
}

// The widest and tallest single minimum, since items may each take a line.
QSize FlowLayout::minimumSize() const {
    QSize s(0, 0);
    for (QLayoutItem* item : items_)
        s = s.expandedTo(item->minimumSize());
    return s;
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const FlowGeometry g = geometryFor(rect.width());
    // Frames start at 0,0, so they are shifted to the layout's corner.
    for (int i = 0; i < items_.size(); ++i)
        items_[i]->setGeometry(g.frames[size_t(i)].translated(rect.topLeft()).toRect());
}

} // namespace zavoro::ui::kit
