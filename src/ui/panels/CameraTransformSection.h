/*
 * Declares a section widget whose state lives in the view model, while the widget itself keeps
 * just control pointers, a re-entry flag and the watches that remember observed values. refresh()
 * carries settings to the controls, and edit() carries changes to the transform settings back. The
 * accessors expose the live controls, which belong to Qt's widget tree and not to the caller.
 */
#pragma once
// The camera panel's look controls for the camera overlay: shown and mirrored, its keypad
// position, shape, scale, corners and inset, its shadow and border, and the block of timed
// position changes. Every change is committed at once through commitTransformSettings.

#include "ui/panels/PanelContext.h"
#include "ui/panels/PanelParts.h"

#include "timeline/TransformSettings.h"

#include <QWidget>

#include <vector>

namespace zavoro::ui::kit {
class LabeledColorPicker;
class NumpadPositionPicker;
class PanelToggleRow;
class SelectionChip;
} // namespace zavoro::ui::kit

namespace zavoro::ui::panels {

class CameraPositionChangeButton;

class CameraTransformSection : public QWidget {
    Q_OBJECT
public:
    explicit CameraTransformSection(PanelContext context, QWidget* parent = nullptr);

    QWidget* cameraBlock() const { return cameraBlock_; }
    ui::kit::PanelToggleRow* overlaySwitch() const { return overlay_; }
    ui::kit::PanelToggleRow* mirrorSwitch() const { return mirror_; }
    ui::kit::NumpadPositionPicker* positionPicker() const { return position_; }
    // Chips in the order of the shape table, so an index here matches the shape index of the
    // display state.
    const std::vector<ui::kit::SelectionChip*>& shapeChips() const { return shapes_; }
    SliderRow* scale() const { return scale_; }
    SliderRow* cornerRadius() const { return corner_; }
    SliderRow* padding() const { return padding_; }
    ui::kit::PanelToggleRow* shadowSwitch() const { return shadow_; }
    SliderRow* shadowRadius() const { return shadowRadius_; }
    SliderRow* shadowOpacity() const { return shadowOpacity_; }
    ui::kit::LabeledColorPicker* shadowColor() const { return shadowColor_; }
    ui::kit::PanelToggleRow* borderSwitch() const { return border_; }
    SliderRow* borderWidth() const { return borderWidth_; }
    SliderRow* borderOpacity() const { return borderOpacity_; }
    ui::kit::LabeledColorPicker* borderColor() const { return borderColor_; }
    CameraPositionChangeButton* positionChanges() const { return changes_; }

private:
    void refresh();
    // Leaves the commit to the caller or to the watches in refresh().
    void edit(const std::function<void(zavoro::timeline::TransformSettings&)>& change);
    SliderRow* slider(const QString& label, double lo, double hi, std::optional<double> step,
                      double zavoro::timeline::TransformSettings::*field);
    void pickedColor(const QColor& picked, bool shadow);

    // Has to stay the first member: the initialisers of the controls below use ctx_.theme, and
    // members are initialised in declaration order.
    PanelContext ctx_;
    // Set in the constructor body, not in the initialiser list, so it must not be read before
    // that.
    QWidget* cameraBlock_;
    ui::kit::PanelToggleRow* overlay_;
    ui::kit::PanelToggleRow* mirror_;
    ui::kit::NumpadPositionPicker* position_;
    std::vector<ui::kit::SelectionChip*> shapes_;
    SliderRow* scale_;
    SliderRow* corner_;
    SliderRow* padding_;
    ui::kit::PanelToggleRow* shadow_;
    SliderRow* shadowRadius_;
    SliderRow* shadowOpacity_;
    ui::kit::LabeledColorPicker* shadowColor_;
    ui::kit::PanelToggleRow* border_;
    SliderRow* borderWidth_;
    SliderRow* borderOpacity_;
    ui::kit::LabeledColorPicker* borderColor_;
    CameraPositionChangeButton* changes_;
    // True while refresh() sets the controls; the switch and colour handlers return early then.
    bool refreshing_ = false;
    // The observed values, each while its control shows.
    std::vector<ChangeWatch<double>> watches_;
    // The two switches are watched whether or not their detail rows show, so they stay outside the
    // list above.
    ChangeWatch<bool> shadowWatch_;
    ChangeWatch<bool> borderWatch_;
};

} // namespace zavoro::ui::panels
