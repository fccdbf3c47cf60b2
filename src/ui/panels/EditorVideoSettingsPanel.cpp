/*
 * Puts the speed, effects and look sections into one scrolling column and ties them to the
 * editor's selection. refresh() shows the clip part only for a selected video clip and creates or
 * deletes the effects section along with it. Loading the look into the view model waits for the
 * first show, and after that follows changes of the selected clip.
 */
#include "ui/panels/EditorVideoSettingsPanel.h"

#include "editor/EditorViewModel.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/FaceCenterSection.h"
#include "ui/properties/VideoEffectsSection.h"
#include "ui/properties/VideoSpeedSection.h"
#include "ui/properties/VideoTransformSection.h"

#include <QVBoxLayout>

namespace zavoro::ui::panels {

EditorVideoSettingsPanel::EditorVideoSettingsPanel(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(12, &column);
    QVBoxLayout* clipColumn = nullptr;
    clipSections_ = makeColumn(12, &clipColumn);
    clipColumn->addWidget(new ui::properties::VideoSpeedSection(ctx_.vm, ctx_.theme));
    clipColumn->addWidget(makeDivider(ctx_.theme));
    // Made anew whenever a video clip becomes selected, so its composer starts closed.
    QVBoxLayout* effectsColumn = nullptr;
    effectsSlot_ = makeColumn(0, &effectsColumn);
    clipColumn->addWidget(effectsSlot_);
    clipColumn->addWidget(makeDivider(ctx_.theme));
    column->addWidget(clipSections_);

    auto* transform = new ui::properties::VideoTransformSection(ctx_.vm, ctx_.theme);
    // The project can be null, so it is tested before its recording kind is read; for other
    // recordings faceCenter_ stays null.
    if (ctx_.vm.project() && ctx_.vm.project()->recordingKind() == core::RecordingType::cameraOnly) {
        faceCenter_ = new FaceCenterSection(ctx_);
        transform->setFaceCenterSection(faceCenter_);
    }
    transform_ = transform;
    column->addWidget(transform_);

    zavoro::editor::EditorViewModel* vm = &ctx_.vm;
    frame_ = new EditorPanelContainer(
        ctx_.theme, QStringLiteral("Video"), [this] { reset(); }, [vm] { vm->closePanel(); }, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    setFixedWidth(EditorPanelContainer::kWidth);

    // Runs once the sections have parents, since showing a parentless widget would open it as a
    // window. The next line records the current selection and drops the result, so later changes
    // are measured from here.
    refresh();
    (void)selectionWatch_.changed(vm->selectedClipId());
    // The watch is asked before loaded_, so it keeps up with the selection even while the panel
    // has not been shown yet.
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
    const bool video = ctx_.vm.isVideoClipSelected();
    clipSections_->setVisible(video);
    // Going from one video clip straight to another keeps the existing section, as effects_ is
    // still set.
    if (video && !effects_) {
        effects_ = new ui::properties::VideoEffectsSection(ctx_.vm, ctx_.theme);
        effectsSlot_->layout()->addWidget(effects_);
    } else if (!video && effects_) {
        // effects_ is a QPointer and becomes null on delete, which lets the next video selection
        // build a new section.
        delete effects_;
    }
}

void EditorVideoSettingsPanel::reset() {
    ctx_.vm.applyVideoClipSettings(zavoro::timeline::VideoClipSettings::defaultSettings());
    ctx_.vm.commitTransformSettings();
}

} // namespace zavoro::ui::panels
