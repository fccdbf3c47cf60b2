#include "ui/panels/EditorVideoSettingsPanel.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/FaceCenterSection.h"

#include <QVBoxLayout>

namespace zavoro::panels {

namespace {
// A block standing for a section the clip inspector builds, at that section's size.
QWidget* sectionPlaceholder(ThemeManager& theme, const QString& name, int height) {
    auto* text = new PanelText(theme, name, kit::TextStyle::caption, &ThemeColors::textTertiary);
    text->setAlignment(Qt::AlignCenter);
    text->setFixedHeight(height);
    text->setAccessibleName(name + QStringLiteral(" (placeholder)"));
    return makeBlock(theme, text);
}
} // namespace

EditorVideoSettingsPanel::EditorVideoSettingsPanel(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(12, &column);
    QVBoxLayout* clipColumn = nullptr;
    clipSections_ = makeColumn(12, &clipColumn);
    clipColumn->addWidget(sectionPlaceholder(ctx_.theme, QStringLiteral("Clip speed"), 96));
    clipColumn->addWidget(makeDivider(ctx_.theme));
    clipColumn->addWidget(sectionPlaceholder(ctx_.theme, QStringLiteral("Transition"), 120));
    clipColumn->addWidget(makeDivider(ctx_.theme));
    column->addWidget(clipSections_);

    QVBoxLayout* transformColumn = nullptr;
    transform_ = makeColumn(8, &transformColumn);
    transformColumn->addWidget(sectionPlaceholder(ctx_.theme, QStringLiteral("Video transform"), 360));
    if (ctx_.vm.project() && ctx_.vm.project()->recordingType() == QStringLiteral("me")) {
        faceCenter_ = new FaceCenterSection(ctx_);
        transformColumn->addWidget(makeBlock(ctx_.theme, faceCenter_));
    }
    column->addWidget(transform_);

    editor::EditorViewModel* vm = &ctx_.vm;
    frame_ = new EditorPanelContainer(
        ctx_.theme, QStringLiteral("Video"), [this] { reset(); }, [vm] { vm->closePanel(); }, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    setFixedWidth(EditorPanelContainer::kWidth);

    refresh();
    (void)selectionWatch_.changed(vm->selectedClipId());
    onPropertyChanges(ctx_.vm, this, {"selectedClipIds", "timeline"}, [this] {
        // A change of the first selected clip loads that clip's look (or the project's).
        if (selectionWatch_.changed(ctx_.vm.selectedClipId()) && loaded_)
            ctx_.vm.loadVideoSettingsForSelection();
        refresh();
    });
}

void EditorVideoSettingsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    ctx_.vm.loadVideoSettingsForSelection();
}

void EditorVideoSettingsPanel::refresh() {
    clipSections_->setVisible(ctx_.vm.isVideoClipSelected());
}

void EditorVideoSettingsPanel::reset() {
    ctx_.vm.applyVideoClipSettings(timeline::VideoClipSettings::defaultSettings());
    ctx_.vm.commitTransformSettings();
}

} // namespace zavoro::panels
