#include "ui/panels/RatioOptionBlock.h"

#include "ui/kit/RatioGridPicker.h"
#include "ui/panels/PanelParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zavoro::panels {

namespace {
// The canvas ratios and the grid's ratios share one order.
timeline::VideoAspectRatio gridRatio(editor::AspectRatio r) {
    return timeline::allVideoAspectRatios[std::size_t(r)];
}
} // namespace

EditorAspectRatioOptionBlock::EditorAspectRatioOptionBlock(ThemeManager& theme, std::optional<QString> title,
                                                           std::optional<QString> systemImage,
                                                           kit::TextStyle titleStyle,
                                                           std::optional<QString> description,
                                                           editor::AspectRatio selected, QWidget* parent)
    : QWidget(parent), picker_(new kit::AspectRatioGridPicker(theme, gridRatio(selected))) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(8, &column);
    if (title) {
        if (systemImage)
            heading_ = new SymbolTitle(theme, *systemImage, *title, titleStyle, &ThemeColors::textSecondary);
        else
            heading_ = new PanelText(theme, *title, titleStyle, &ThemeColors::textSecondary);
        column->addWidget(heading_);
    }
    column->addWidget(picker_);
    if (description) {
        auto* text = new PanelText(theme, *description, kit::TextStyle::caption2, &ThemeColors::textTertiary);
        text->setWrapping(true);
        description_ = text;
        column->addWidget(text);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(makeBlock(theme, content));
    connect(picker_, &kit::AspectRatioGridPicker::ratioClicked, this, [this](timeline::VideoAspectRatio r) {
        const auto& all = timeline::allVideoAspectRatios;
        const auto index = std::size_t(std::find(all.begin(), all.end(), r) - all.begin());
        emit ratioClicked(editor::AspectRatio(index));
    });
}

void EditorAspectRatioOptionBlock::setSelected(editor::AspectRatio ratio) {
    picker_->setSelected(gridRatio(ratio));
}

} // namespace zavoro::panels
