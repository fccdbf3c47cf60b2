#pragma once
// The canvas-ratio tile: an optional heading (with an optional symbol), the grid of the four
// ratio chips and an optional line of explanation, in an option block. It only shows the ratio
// it is given; a chip click is told through `ratioClicked`, and the owner decides.

#include "editor/EditorTypes.h"
#include "ui/kit/Style.h"

#include <QWidget>

#include <optional>

namespace zavoro {
class ThemeManager;
}
namespace zavoro::kit {
class AspectRatioGridPicker;
}

namespace zavoro::panels {

class EditorAspectRatioOptionBlock : public QWidget {
    Q_OBJECT
public:
    EditorAspectRatioOptionBlock(ThemeManager& theme, std::optional<QString> title,
                                 std::optional<QString> systemImage, kit::TextStyle titleStyle,
                                 std::optional<QString> description, editor::AspectRatio selected,
                                 QWidget* parent = nullptr);
    void setSelected(editor::AspectRatio ratio);
    kit::AspectRatioGridPicker* picker() const { return picker_; }
    QWidget* heading() const { return heading_; }
    QWidget* description() const { return description_; }

signals:
    void ratioClicked(editor::AspectRatio ratio);

private:
    QWidget* heading_ = nullptr;
    QWidget* description_ = nullptr;
    kit::AspectRatioGridPicker* picker_;
};

} // namespace zavoro::panels
