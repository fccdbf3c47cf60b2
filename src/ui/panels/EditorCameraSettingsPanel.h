#pragma once
// The "Camera" side panel: replacing the project's camera recording (with its sound) by a
// picked video after a confirmation, the camera overlay's look, and a camera-only clip at the
// playhead. Its Reset restores the overlay's shape, border, shadow and inset.

#include "ui/panels/PanelContext.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace zavoro::ui::kit {
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class CameraTransformSection;
class EditorPanelContainer;

class EditorCameraSettingsPanel : public QWidget {
    Q_OBJECT
public:
    explicit EditorCameraSettingsPanel(PanelContext context, QWidget* parent = nullptr);

    EditorPanelContainer* frame() const { return frame_; }
    ui::kit::AppButton* replaceButton() const { return replace_; }
    ui::kit::AppButton* cameraOnlyButton() const { return cameraOnly_; }
    CameraTransformSection* transform() const { return transform_; }
    // The alert showing, if any.
    QMessageBox* activeAlert() const { return alert_; }
    void reset();

signals:
    // A replacement that was started has ended (either way).
    void replacementFinished();

private:
    void refresh();
    void confirmReplace();
    void chooseReplacement();
    void showFailure(const QString& message);

    PanelContext ctx_;
    EditorPanelContainer* frame_;
    ui::kit::AppButton* replace_;
    ui::kit::AppButton* cameraOnly_;
    CameraTransformSection* transform_;
    QPointer<QMessageBox> alert_;
};

} // namespace zavoro::ui::panels
