#pragma once
// The "Camera Position" panel of the selected camera-position clip: the keypad place the
// camera overlay moves to, the transition style, the animation's length and easing, and a
// button that deletes the change.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

#include <QUuid>

namespace zavoro::ui::kit {
class AppButton;
class DropdownSelector;
class NumpadPositionPicker;
class SelectionChipGroup;
} // namespace zavoro::ui::kit

namespace zavoro::ui::properties {

struct CameraPositionPanelModel {
    using Easing = zavoro::timeline::CameraPositionClipData::CameraPositionEasing;
    using Transition = zavoro::timeline::CameraPositionClipData::CameraPositionTransitionType;
    bool hasClip = false;
    int keypadPosition = 3; // the anchor nearest the stored point
    Transition transition = Transition::slide;
    double duration = 0.5;
    QString durationText; // "0.50s"
    Easing easing = Easing::easeInOut;
    QString easingTitle;
};
CameraPositionPanelModel
cameraPositionPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected);

// The easing names the menu shows ("Linear" … "Spring").
QString easingName(zavoro::timeline::CameraPositionClipData::CameraPositionEasing easing);

class EditorCameraPositionPropertiesPanel : public PropertyPanelView {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Camera Position"); }
    EditorCameraPositionPropertiesPanel(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                                        QWidget* parent = nullptr);

    const CameraPositionPanelModel& model() const { return model_; }
    QWidget* editor() const { return editor_; }
    QWidget* empty() const { return empty_; }
    ui::kit::NumpadPositionPicker* positionPicker() const { return picker_; }
    ui::kit::SelectionChipGroup* transitionPicker() const { return transition_; }
    ValueSlider* durationSlider() const { return duration_; }
    ui::kit::DropdownSelector* easingSelector() const { return easing_; }
    ui::kit::AppButton* deleteButton() const { return delete_; }

protected:
    void refresh() override;

private:
    // The state itself, for the deletion of the selected clip, which is its own edit.
    zavoro::editor::EditorViewModel& state_;
    CameraPositionPanelModel model_;
    std::optional<QUuid> shownClip_;
    QWidget* editor_;
    QWidget* empty_;
    ui::kit::NumpadPositionPicker* picker_;
    ui::kit::SelectionChipGroup* transition_;
    ValueRow durationRow_;
    ValueSlider* duration_;
    ui::kit::DropdownSelector* easing_;
    ui::kit::AppButton* delete_;
};

} // namespace zavoro::ui::properties
