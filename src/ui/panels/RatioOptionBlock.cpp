/*
 * Lays out a heading, the ratio grid and an explanation in a block, and translates between the
 * editor's ratio type and the grid's. Selections go in through gridRatio(), and clicks come back
 * through the reverse lookup in the constructor; both rely on the two types having the same order.
 */
#include "ui/panels/RatioOptionBlock.h"

#include "ui/kit/RatioGridPicker.h"
#include "ui/panels/PanelParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

namespace {
// The canvas ratios and the grid's ratios share one order.
zavoro::timeline::VideoAspectRatio gridRatio(zavoro::editor::AspectRatio r) {
    // The enum's value serves as an index into the list, so reordering or extending either one
    // alone would select the wrong chip or read past the end.
    return zavoro::timeline::allVideoAspectRatios[std::size_t(r)];
}
} // namespace

EditorAspectRatioOptionBlock::EditorAspectRatioOptionBlock(
    kit::ThemeManager& theme, std::optional<QString> title, std::optional<QString> systemImage,
    ui::kit::TextStyle titleStyle, std::optional<QString> description, zavoro::editor::AspectRatio selected,
    QWidget* parent)
    : QWidget(parent), picker_(new ui::kit::AspectRatioGridPicker(theme, gridRatio(selected))) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(8, &column);
    // A symbol is used only along with a title; without a title there is no heading at all and
    // heading() stays null.
    if (title) {
        if (systemImage)
            heading_ =
                new SymbolTitle(theme, *systemImage, *title, titleStyle, &kit::ThemeColors::textSecondary);
        else
            heading_ = new PanelText(theme, *title, titleStyle, &kit::ThemeColors::textSecondary);
        column->addWidget(heading_);
    }
    column->addWidget(picker_);
    if (description) {
        auto* text =
            new PanelText(theme, *description, ui::kit::TextStyle::caption2, &kit::ThemeColors::textTertiary);
        text->setWrapping(true);
        description_ = text;
        column->addWidget(text);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(makeBlock(theme, content));
    connect(picker_, &ui::kit::AspectRatioGridPicker::ratioClicked, this,
            [this](zavoro::timeline::VideoAspectRatio r) {
                const auto& all = zavoro::timeline::allVideoAspectRatios;
                // The position in the list is the editor's enum value, the inverse of gridRatio();
                // this needs each ratio the grid can report to be in the list.
                const auto index = std::size_t(std::find(all.begin(), all.end(), r) - all.begin());
                emit ratioClicked(zavoro::editor::AspectRatio(index));
            });
}

void EditorAspectRatioOptionBlock::setSelected(zavoro::editor::AspectRatio ratio) {
    picker_->setSelected(gridRatio(ratio));
}

} // namespace zavoro::ui::panels
