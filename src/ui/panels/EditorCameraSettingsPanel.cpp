/*
 * Builds the camera panel from two action blocks with the transform section between them, and runs
 * the replacement of the camera recording. That flow goes from confirmReplace() through a queued
 * call to chooseReplacement(), then to the media object, whose callback reports a failure and
 * emits replacementFinished(). Cancelling the alert or the file picker ends it without the signal.
 * refresh() keeps both buttons in step with the view model.
 */
#include "ui/panels/EditorCameraSettingsPanel.h"

#include "editing/SubtitleFiles.h"
#include "editor/EditorMedia.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/CameraModels.h"
#include "ui/panels/CameraTransformSection.h"
#include "ui/panels/EditorPanelContainer.h"
#include "ui/panels/PanelAlert.h"
#include "ui/panels/PanelParts.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zavoro::ui::panels {

namespace {
// The texts are read as Latin-1, so the literals passed in have to stay within that character set;
// UTF-8 sequences would show as wrong characters.
QWidget* actionBlock(ui::kit::ThemeManager& theme, const char* symbol, const char* title, const char* text,
                     ui::kit::AppButton* button) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(8, &column);
    column->addWidget(new SymbolTitle(theme, QString::fromLatin1(symbol), QString::fromLatin1(title),
                                      ui::kit::TextStyle::subheadline, &kit::ThemeColors::textSecondary));
    auto* line = new PanelText(theme, QString::fromLatin1(text), ui::kit::TextStyle::caption2,
                               &kit::ThemeColors::textTertiary);
    line->setWrapping(true);
    column->addWidget(line);
    column->addWidget(button, 0, Qt::AlignLeft);
    return makeBlock(theme, content);
}

ui::kit::AppButton* primaryButton(ui::kit::ThemeManager& theme, const char* title, const char* symbol) {
    auto* b = new ui::kit::AppButton(theme);
    b->setTitle(QString::fromLatin1(title));
    b->setSymbol(QString::fromLatin1(symbol));
    b->setButtonSize(ui::kit::AppButtonSize::small);
    b->setAccessibleName(QString::fromLatin1(title));
    return b;
}
} // namespace

// ctx_ is the first member declared in the class, so the initialisers after it can already read
// ctx_.theme. The buttons and the transform section start without a parent and get one through the
// layouts they are added to.
EditorCameraSettingsPanel::EditorCameraSettingsPanel(PanelContext context, QWidget* parent)
    : QWidget(parent), ctx_(context),
      replace_(primaryButton(ctx_.theme, "Replace Camera Video", "arrow.triangle.2.circlepath.camera")),
      cameraOnly_(primaryButton(ctx_.theme, "Add Camera Only Clip", "plus")),
      transform_(new CameraTransformSection(ctx_)) {
    QVBoxLayout* column = nullptr;
    QWidget* content = makeColumn(8, &column);
    column->addWidget(actionBlock(
        ctx_.theme, "arrow.triangle.2.circlepath.camera", "Replace Camera Video",
        "Choose a new camera recording. Camera video and microphone audio will be replaced.", replace_));
    column->addWidget(transform_);
    column->addWidget(actionBlock(ctx_.theme, "camera.on.rectangle", "Camera Only Mode",
                                  "Insert a timed camera-only clip at the playhead.", cameraOnly_));
    replace_->setAction([this] { confirmReplace(); });
    // currentTime() is read at the click, so the clip goes to where the playhead is then, not
    // where it was when the panel was built.
    cameraOnly_->setAction([this] { ctx_.vm.addCameraOnlyClip(ctx_.vm.currentTime(), 10.0); });

    zavoro::editor::EditorViewModel* vm = &ctx_.vm;
    frame_ = new EditorPanelContainer(
        ctx_.theme, QStringLiteral("Camera"), [this] { reset(); }, [vm] { vm->closePanel(); }, content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame_);
    setFixedWidth(EditorPanelContainer::kWidth);
    // Sets the buttons' first state directly, without waiting for a property to change.
    refresh();
    onPropertyChanges(ctx_.vm, this, {"project", "cameraVideoURL"}, [this] { refresh(); });
}

void EditorCameraSettingsPanel::refresh() {
    // The conditions differ: a project without a camera recording can still be given one, but a
    // camera-only clip needs a recording that exists.
    replace_->setEnabled(ctx_.vm.project() != nullptr);
    cameraOnly_->setEnabled(ctx_.vm.cameraVideoURL().has_value());
}

void EditorCameraSettingsPanel::reset() {
    // The commit comes after the edit, so that it finds the restored values in transformSettings.
    ctx_.vm.transformSettings.modify([](auto& t) { resetCameraLook(t); });
    ctx_.vm.commitTransformSettings();
}

void EditorCameraSettingsPanel::confirmReplace() {
    alert_ = showAlert(
        this, QStringLiteral("Replace Camera Video?"),
        QStringLiteral("If you replace the camera video, both camera video and microphone audio will "
                       "be changed."),
        {{QStringLiteral("Cancel"), QMessageBox::RejectRole},
         {QStringLiteral("Replace"), QMessageBox::DestructiveRole}},
        [this](int button) {
            // The number is the position in the button list above: 0 is Cancel, 1 is Replace.
            // Reordering the list means changing this test. The queued call lets the alert's
            // callback return before the file picker opens, and Qt drops it if the panel is
            // destroyed first.
            if (button == 1)
                QMetaObject::invokeMethod(
                    this, [this] { chooseReplacement(); }, Qt::QueuedConnection);
        });
}

void EditorCameraSettingsPanel::chooseReplacement() {
    if (!ctx_.files) return;
    const auto picked =
        ctx_.files->chooseOpenFile(QStringLiteral("Choose a Camera Recording"),
                                   {QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
                                    QStringLiteral("mkv"), QStringLiteral("avi"), QStringLiteral("webm")});
    // A dismissed picker or an empty path stops here; nothing was started, so
    // replacementFinished() is not emitted.
    if (!picked || picked->isEmpty()) return;
    // The outcome may arrive after the panel is gone; the guarded pointer is then null and the
    // callback does nothing.
    QPointer<EditorCameraSettingsPanel> self(this);
    ctx_.vm.media().replaceCameraRecording(*picked, [self](core::Expected<void, QString> outcome) {
        if (!self) return;
        // The failure alert is stored before the signal goes out, so a receiver can find it
        // through activeAlert().
        if (!outcome) self->showFailure(outcome.error());
        emit self->replacementFinished();
    });
}

void EditorCameraSettingsPanel::showFailure(const QString& message) {
    alert_ = showAlert(this, QStringLiteral("Replace Camera Failed"), message,
                       {{QStringLiteral("OK"), QMessageBox::RejectRole}}, nullptr);
}

} // namespace zavoro::ui::panels
