#pragma once
// Chooses the output aspect ratio from a two-column grid of selection chips, one per ratio in
// their order, the current one marked. It shows the value it is given and reports each click
// (also on the current ratio); its owner stores the choice.

#include "timeline/TransformSettings.h"

#include <QWidget>

#include <vector>

namespace zavoro {
class ThemeManager;
}

namespace zavoro::kit {

class SelectionChip;

// The chip's title and symbol of each ratio.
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
