#pragma once
// The layout panel's cursor block: whether the drawn cursor shows, and while it does its
// image, size and movement style. Every change is committed at once (the editor state's
// commitTransformSettings); the type and size also whenever they change from elsewhere.

#include "ui/panels/PanelContext.h"
#include "ui/panels/PanelParts.h"

#include "timeline/CursorSettings.h"

#include <QWidget>

#include <vector>

namespace zavoro::kit {
class PanelToggleRow;
class SelectionChip;
class SelectionChipGroup;
} // namespace zavoro::kit

namespace zavoro::panels {

class CursorSection : public QWidget {
    Q_OBJECT
public:
    explicit CursorSection(PanelContext context, QWidget* parent = nullptr);

    kit::PanelToggleRow* showCursor() const { return show_; }
    QWidget* typeBlock() const { return typeBlock_; }
    QWidget* sizeBlock() const { return sizeBlock_; }
    QWidget* movementBlock() const { return movementBlock_; }
    kit::SelectionChipGroup* typeChips() const { return types_; }
    SliderRow* size() const { return size_; }
    const std::vector<kit::SelectionChip*>& movementChips() const { return movements_; }

private:
    void refresh();
    void edit(const std::function<void(timeline::CursorSettings&)>& change);

    PanelContext ctx_;
    kit::PanelToggleRow* show_;
    kit::SelectionChipGroup* types_;
    SliderRow* size_;
    std::vector<kit::SelectionChip*> movements_;
    QWidget* typeBlock_;
    QWidget* sizeBlock_;
    QWidget* movementBlock_;
    bool refreshing_ = false;
    ChangeWatch<timeline::CursorType> typeWatch_;
    ChangeWatch<double> sizeWatch_;
};

} // namespace zavoro::panels
