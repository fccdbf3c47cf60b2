#pragma once
// A grid of chips, two to a row, for the video's frame shape: 16:9 and 9:16 on top, 1:1 and 4:3
// below (the order of timeline::allVideoAspectRatios). setSelected() marks a chip; a click only
// emits ratioClicked(), even on the marked chip, and the editor that owns the setting writes it
// and calls setSelected() back.

#include "timeline/TransformSettings.h"

#include <QWidget>

#include <vector>

namespace zavoro {
class ThemeManager;
}

namespace zavoro::kit {

class SelectionChip;

// What a ratio's chip shows: its label and the icon name looked up in the icon table.
struct AspectRatioChoice {
    const char* title;
    const char* symbol;
};
AspectRatioChoice aspectRatioChoice(timeline::VideoAspectRatio ratio);

class AspectRatioGridPicker : public QWidget {
    Q_OBJECT
public:
    AspectRatioGridPicker(ThemeManager& theme, timeline::VideoAspectRatio selected,
                          QWidget* parent = nullptr);

    void setSelected(timeline::VideoAspectRatio ratio);
    timeline::VideoAspectRatio selected() const { return selected_; }
    const std::vector<SelectionChip*>& chips() const { return chips_; }

signals:
    void ratioClicked(timeline::VideoAspectRatio ratio);

private:
    timeline::VideoAspectRatio selected_;
    std::vector<SelectionChip*> chips_;
};

} // namespace zavoro::kit
