#pragma once
// The canvas-ratio tile: an optional heading (with an optional symbol), the grid of the four
// ratio chips and an optional line of explanation, in an option block. It only shows the ratio
// it is given; a chip click is told through `ratioClicked`, and the owner decides.

#include "editor/EditorTypes.h"
#include "ui/kit/Style.h"

#include <QWidget>

#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::ui::kit {
class AspectRatioGridPicker;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class EditorAspectRatioOptionBlock : public QWidget {
    Q_OBJECT
public:
    EditorAspectRatioOptionBlock(kit::ThemeManager& theme, std::optional<QString> title,
                                 std::optional<QString> systemImage, ui::kit::TextStyle titleStyle,
                                 std::optional<QString> description, zavoro::editor::AspectRatio selected,
                                 QWidget* parent = nullptr);
    void setSelected(zavoro::editor::AspectRatio ratio);
    ui::kit::AspectRatioGridPicker* picker() const { return picker_; }
    QWidget* heading() const { return heading_; }
    QWidget* description() const { return description_; }

signals:
    void ratioClicked(zavoro::editor::AspectRatio ratio);

private:
    QWidget* heading_ = nullptr;
    QWidget* description_ = nullptr;
    ui::kit::AspectRatioGridPicker* picker_;
};

} // namespace zavoro::ui::panels
