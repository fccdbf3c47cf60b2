#pragma once
// A grid of chips, two to a row, for the video's frame shape: 16:9 and 9:16 on top, 1:1 and 4:3
// below (the order of zavoro::timeline::allVideoAspectRatios). setSelected() marks a chip; a click only
// emits ratioClicked(), even on the marked chip, and the editor that owns the setting writes it
// and calls setSelected() back.

#include "timeline/TransformSettings.h"

#include <QWidget>

#include <vector>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class SelectionChip;

// What a ratio's chip shows: its label and the icon name looked up in the icon table.
struct AspectRatioChoice {
    const char* title;
    const char* symbol;
};
AspectRatioChoice aspectRatioChoice(zavoro::timeline::VideoAspectRatio ratio);

class AspectRatioGridPicker : public QWidget {
    Q_OBJECT
public:
    AspectRatioGridPicker(ThemeManager& theme, zavoro::timeline::VideoAspectRatio selected,
                          QWidget* parent = nullptr);

    void setSelected(zavoro::timeline::VideoAspectRatio ratio);
    zavoro::timeline::VideoAspectRatio selected() const { return selected_; }
    const std::vector<SelectionChip*>& chips() const { return chips_; }

signals:
    void ratioClicked(zavoro::timeline::VideoAspectRatio ratio);

private:
    zavoro::timeline::VideoAspectRatio selected_;
    std::vector<SelectionChip*> chips_;
};

} // namespace zavoro::ui::kit
