#pragma once
// The block that adds a timed move of the camera overlay at the playhead: a picker of the
// target keypad position and of the transition style (remembered in the preferences), and the
// count of position changes on the timeline.

#include "ui/panels/PanelContext.h"

#include <QWidget>

namespace zavoro::kit {
class AppButton;
class NumpadPositionPicker;
class SelectionChipGroup;
} // namespace zavoro::kit

namespace zavoro::panels {

class PanelText;

class CameraPositionChangeButton : public QWidget {
    Q_OBJECT
public:
    explicit CameraPositionChangeButton(PanelContext context, QWidget* parent = nullptr);

    bool isShowingPositionPicker() const { return open_; }
    int selectedPosition() const { return selected_; }
    kit::AppButton* addPositionChange() const { return open_button_; }
    kit::NumpadPositionPicker* picker() const { return picker_; }
    kit::SelectionChipGroup* transitionPicker() const { return transitions_; }
    kit::AppButton* cancelButton() const { return cancel_; }
    kit::AppButton* addButton() const { return add_; }
    // The count line; hidden without a camera-position track.
    PanelText* countLine() const { return count_; }

private:
    void refresh();
    bool scaleChosen() const;

    PanelContext ctx_;
    bool open_ = false;
    int selected_ = 3;
    bool fallbackScale_ = false; // the choice without preferences
    kit::AppButton* open_button_;
    QWidget* pickerBlock_;
    kit::NumpadPositionPicker* picker_;
    kit::SelectionChipGroup* transitions_;
    kit::AppButton* cancel_;
    kit::AppButton* add_;
    QWidget* countRow_;
    PanelText* count_;
};

} // namespace zavoro::panels
