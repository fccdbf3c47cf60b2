#pragma once
// The camera card of the Recording page: whether screen recordings include the camera and, when
// they do, its mirror, quality, device, and the overlay's shape, size, rounding and position with
// a live miniature. Every control writes its setting through the settings store at once (the
// device through the device manager); the card shows what the store holds and follows its
// signals, so a change made by the camera bubble shows here at once. The bubble follows the same
// settings from the store.

#include "ui/settings/SettingsBlocks.h"

namespace zavoro {
class AppSettingsStore;
class DeviceManager;
class ThemeManager;
} // namespace zavoro

namespace zavoro::kit {
class NumpadPositionPicker;
class ValueSlider;
} // namespace zavoro::kit

namespace zavoro::settings {

class CameraOverlayPreview;
class CameraShapePicker;
class DevicePicker;

class CameraCard : public SettingsCard {
    Q_OBJECT
public:
    CameraCard(ThemeManager& theme, AppSettingsStore& settings, DeviceManager& devices,
               QWidget* parent = nullptr);

    SettingsToggle* enableToggle() const { return enable_; }
    SettingsToggle* mirrorToggle() const { return mirror_; }
    kit::SelectionChipGroup* qualityChips() const { return quality_; }
    kit::SelectionChipGroup* resolutionChips() const { return resolution_; }
    DevicePicker* devicePicker() const { return device_; }
    CameraOverlayPreview* preview() const { return preview_; }
    CameraShapePicker* shapePicker() const { return shape_; }
    kit::ValueSlider* scaleSlider() const { return scale_; }
    kit::ValueSlider* radiusSlider() const { return radius_; }
    kit::NumpadPositionPicker* positionPicker() const { return position_; }
    QString scaleText() const;
    QString radiusText() const;
    // Everything under the switch: shown only while the camera is on.
    QWidget* details() const { return details_; }
    // The corner radius row: shown unless the shape is "circle".
    QWidget* radiusRow() const { return radiusRow_; }

private:
    QWidget* sliderBlock(ThemeManager& theme, const QString& title, kit::ValueSlider* slider, QLabel*& value);
    void refresh();
    void refreshOverlay();

    AppSettingsStore& settings_;
    DeviceManager& devices_;
    SettingsToggle* enable_;
    QWidget* details_;
    SettingsToggle* mirror_;
    kit::SelectionChipGroup* quality_;
    DevicePicker* device_;
    CameraOverlayPreview* preview_;
    CameraShapePicker* shape_;
    kit::ValueSlider* scale_;
    QLabel* scaleValue_ = nullptr;
    kit::ValueSlider* radius_;
    QLabel* radiusValue_ = nullptr;
    QWidget* radiusRow_;
    kit::NumpadPositionPicker* position_;
    kit::SelectionChipGroup* resolution_;
};

} // namespace zavoro::settings
