#pragma once
// The layout panel's cursor block: whether the drawn cursor shows, and while it does its
// image, size and movement style. Every change is committed at once (the editor state's
// commitTransformSettings); the type and size also whenever they change from elsewhere.

#include "ui/panels/PanelContext.h"
#include "ui/panels/PanelParts.h"

#include "timeline/CursorSettings.h"

#include <QWidget>

#include <vector>

namespace zavoro::ui::kit {
class PanelToggleRow;
class SelectionChip;
class SelectionChipGroup;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class CursorSection : public QWidget {
    Q_OBJECT
public:
    explicit CursorSection(PanelContext context, QWidget* parent = nullptr);

    ui::kit::PanelToggleRow* showCursor() const { return show_; }
    QWidget* typeBlock() const { return typeBlock_; }
    QWidget* sizeBlock() const { return sizeBlock_; }
    QWidget* movementBlock() const { return movementBlock_; }
    ui::kit::SelectionChipGroup* typeChips() const { return types_; }
    SliderRow* size() const { return size_; }
    const std::vector<ui::kit::SelectionChip*>& movementChips() const { return movements_; }

private:
    void refresh();
    void edit(const std::function<void(zavoro::timeline::CursorSettings&)>& change);

    PanelContext ctx_;
    ui::kit::PanelToggleRow* show_;
    ui::kit::SelectionChipGroup* types_;
    SliderRow* size_;
    std::vector<ui::kit::SelectionChip*> movements_;
    QWidget* typeBlock_;
    QWidget* sizeBlock_;
    QWidget* movementBlock_;
    bool refreshing_ = false;
    ChangeWatch<zavoro::timeline::CursorType> typeWatch_;
    ChangeWatch<double> sizeWatch_;
};

} // namespace zavoro::ui::panels
