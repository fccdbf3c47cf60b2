/*
 * Shows the name and kind of the selected clip, or a hint when nothing is selected. The
 * constructor builds a block for each case, and refresh() shows one and hides the other according
 * to the model. Nothing is edited here, so data runs only from the selection to the labels.
 */
#include "ui/properties/EditorPropertiesPanel.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/OptionBlock.h"
#include "ui/kit/Style.h"

#include <QVBoxLayout>

namespace zavoro::ui::properties {

using ui::kit::TextStyle;

// Clips of any kind are accepted, as only the common name and type name are read. Without a
// selection both texts stay empty.
PropertiesPanelModel propertiesPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected) {
    PropertiesPanelModel m;
    if (!selected) return m;
    m.hasSelection = true;
    m.name = QString::fromStdString(selected->name);
    const std::string_view kind = selected->typeDisplayName();
    m.kind = QString::fromUtf8(kind.data(), qsizetype(kind.size()));
    return m;
}

EditorPropertiesPanel::EditorPropertiesPanel(const PanelBinding& binding, kit::ThemeManager& theme,
                                             QWidget* parent)
    : PropertyPanelView(binding, theme, parent) {
    QVBoxLayout* layout = column(this, 8);

    auto* selected = new QWidget;
    QVBoxLayout* lines = column(selected, 6);
    lines->addWidget(
        label(QStringLiteral("Selected Clip"), ui::kit::font(TextStyle::caption), Tone::secondary));
    name_ = label(QString(), ui::kit::font(TextStyle::subheadline), Tone::primary);
    // Keeps a full line of the label's font free, so that a clip with an empty name does not pull
    // the kind line up.
    name_->setMinimumHeight(name_->fontMetrics().height());
    kind_ = label(QString(), ui::kit::font(TextStyle::caption2), Tone::tertiary);
    lines->addWidget(name_);
    lines->addWidget(kind_);
    selectionBlock_ = PropertyPanelView::block(selected);

    auto* none = new QWidget;
    QVBoxLayout* hint = column(none, 6);
    hint->addWidget(
        label(QStringLiteral("No Selection"), ui::kit::font(TextStyle::caption), Tone::secondary));
    QLabel* explain = label(QStringLiteral("Select a clip or use the toolbar to open a panel."),
                            ui::kit::font(TextStyle::caption2), Tone::tertiary);
    explain->setWordWrap(true);
    hint->addWidget(explain);
    noSelectionBlock_ = PropertyPanelView::block(none);

    layout->addWidget(selectionBlock_);
    layout->addWidget(noSelectionBlock_);
    layout->addStretch(1);
    // Both blocks and both labels must exist by now, since refresh() writes to them.
    start({"timeline", "selectedClipIds"});
}

// There is no early return: without a selection the empty texts are written too, so the hidden
// labels do not keep the last clip's name.
void EditorPropertiesPanel::refresh() {
    model_ = propertiesPanelModel(vm_.selectedClip());
    setShown(selectionBlock_, model_.hasSelection);
    setShown(noSelectionBlock_, !model_.hasSelection);
    setText(name_, model_.name);
    setText(kind_, model_.kind);
}

} // namespace zavoro::ui::properties
