/*
 * Builds one chip for each aspect ratio and marks the one that is set. A click passes the ratio on
 * through ratioClicked and leaves the mark alone; setSelected stores a ratio and updates all the
 * chips.
 */
#include "ui/kit/RatioGridPicker.h"

#include "ui/kit/SelectionChip.h"

#include <QGridLayout>

namespace zavoro::ui::kit {

using zavoro::timeline::VideoAspectRatio;

AspectRatioChoice aspectRatioChoice(VideoAspectRatio ratio) {
    switch (ratio) {
    case VideoAspectRatio::landscape16x9:
        return {"16:9", "rectangle"};
    case VideoAspectRatio::portrait9x16:
        return {"9:16", "rectangle.portrait"};
    case VideoAspectRatio::square1x1:
        return {"1:1", "square"};
    case VideoAspectRatio::classic4x3:
        return {"4:3", "tv"};
    }
    // Reached only by a value outside the named ratios, which is shown as 16:9.
    return {"16:9", "rectangle"};
}

AspectRatioGridPicker::AspectRatioGridPicker(ThemeManager& theme, VideoAspectRatio selected, QWidget* parent)
    : QWidget(parent), selected_(selected) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    for (int column = 0; column < 2; ++column) {
        // The small minimum and the equal stretch let both columns share the width evenly,
        // whatever their titles ask for.
        grid->setColumnMinimumWidth(column, 10);
        grid->setColumnStretch(column, 1);
    }
    int i = 0;
    for (VideoAspectRatio ratio : zavoro::timeline::allVideoAspectRatios) {
        const AspectRatioChoice choice = aspectRatioChoice(ratio);
        auto* chip = new SelectionChip(theme, QString::fromLatin1(choice.title), this);
        chip->setSymbol(QString::fromLatin1(choice.symbol));
        chip->setFixedTileHeight(46);
        chip->setMinimumWidth(10);
        connect(chip, &QAbstractButton::clicked, this, [this, ratio] { emit ratioClicked(ratio); });
        // Fills row by row: index 3 goes to row 1, column 1. Chips must be added in this order,
        // since setSelected pairs chips_[i] with the ratio at the same index.
        grid->addWidget(chip, i / 2, i % 2);
        chips_.push_back(chip);
        ++i;
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Comes after the loop because it marks chips that must already exist.
    setSelected(selected);
}

void AspectRatioGridPicker::setSelected(VideoAspectRatio ratio) {
    selected_ = ratio;
    for (size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(zavoro::timeline::allVideoAspectRatios[i] == ratio);
}

} // namespace zavoro::ui::kit
