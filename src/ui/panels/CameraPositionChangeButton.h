#pragma once
// The block that adds a timed move of the camera overlay at the playhead: a picker of the
// target keypad position and of the transition style (remembered in the preferences), and the
// count of position changes on the timeline.

#include "ui/panels/PanelContext.h"

#include <QWidget>

namespace zavoro::ui::kit {
class AppButton;
class NumpadPositionPicker;
class SelectionChipGroup;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class PanelText;

class CameraPositionChangeButton : public QWidget {
    Q_OBJECT
public:
    explicit CameraPositionChangeButton(PanelContext context, QWidget* parent = nullptr);

    bool isShowingPositionPicker() const { return open_; }
    int selectedPosition() const { return selected_; }
    ui::kit::AppButton* addPositionChange() const { return open_button_; }
    ui::kit::NumpadPositionPicker* picker() const { return picker_; }
    ui::kit::SelectionChipGroup* transitionPicker() const { return transitions_; }
    ui::kit::AppButton* cancelButton() const { return cancel_; }
    ui::kit::AppButton* addButton() const { return add_; }
    // The count line; hidden without a camera-position track.
    PanelText* countLine() const { return count_; }

private:
    void refresh();
    bool scaleChosen() const;

    PanelContext ctx_;
    bool open_ = false;
    int selected_ = 3;
    bool fallbackScale_ = false; // the choice without preferences
    ui::kit::AppButton* open_button_;
    QWidget* pickerBlock_;
    ui::kit::NumpadPositionPicker* picker_;
    ui::kit::SelectionChipGroup* transitions_;
    ui::kit::AppButton* cancel_;
    ui::kit::AppButton* add_;
    QWidget* countRow_;
    PanelText* count_;
};

} // namespace zavoro::ui::panels
