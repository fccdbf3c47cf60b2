/*
 * Stacks the ratio block, the background section and the cursor section in one column, with
 * dividers between them, inside the panel frame. The ratio is wired both ways here: a click writes
 * it to the view model, and a change of the property sets the block's selection.
 */
#include "ui/panels/EditorLayoutPanel.h"

#include "editor/EditorViewModel.h"
#include "ui/panels/BackgroundSection.h"
#include "ui/panels/CursorSection.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/PanelParts.h"
#include "ui/panels/RatioOptionBlock.h"

#include <QVBoxLayout>

namespace zavoro::ui::panels {

EditorLayoutPanel::EditorLayoutPanel(PanelContext ctx, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(8, &column);
    ratio_ = new EditorAspectRatioOptionBlock(
        ctx.theme, QStringLiteral("Canvas Ratio"), QStringLiteral("aspectratio"),
        ui::kit::TextStyle::subheadline,
        QStringLiteral("This controls the output frame size for preview and export."),
        ctx.vm.outputAspectRatio());
    background_ = new BackgroundSection(ctx);
    cursor_ = new CursorSection(ctx);
    column->addWidget(ratio_);
    column->addWidget(makeDivider(ctx.theme));
    column->addWidget(background_);
    column->addWidget(makeDivider(ctx.theme));
    column->addWidget(cursor_);
    // The context is a constructor parameter and is not stored, so the callbacks capture the view
    // model's address instead; they must not capture ctx by reference.
    zavoro::editor::EditorViewModel* vm = &ctx.vm;
    connect(ratio_, &EditorAspectRatioOptionBlock::ratioClicked, this,
            [vm](zavoro::editor::AspectRatio r) { vm->setOutputAspectRatio(r); });
    // The block got its starting ratio in its constructor, so this has to follow just the later
    // changes, whatever their source.
    onPropertyChanges(ctx.vm, this, {"outputAspectRatio"},
                      [this, vm] { ratio_->setSelected(vm->outputAspectRatio()); });

    frame_ = new EditorPanelContainer(
        ctx.theme, QStringLiteral("Layout"), nullptr, [vm] { vm->closePanel(); }, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    setFixedWidth(EditorPanelContainer::kWidth);
}

} // namespace zavoro::ui::panels
