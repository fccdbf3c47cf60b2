#pragma once
// The camera card of the Recording page: whether screen recordings include the camera and, when
// they do, its mirror, quality, device, and the overlay's shape, size, rounding and position with
// a live miniature. Every control writes its setting through the settings store at once (the
// device through the device manager); the card shows what the store holds and follows its
// signals, so a change made by the camera bubble shows here at once. The bubble follows the same
// settings from the store.

#include "ui/settings/SettingsBlocks.h"

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::capture {
class DeviceManager;
} // namespace zavoro::capture
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {
class NumpadPositionPicker;
class ValueSlider;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

class CameraOverlayPreview;
class CameraShapePicker;
class DevicePicker;

class CameraCard : public SettingsCard {
    Q_OBJECT
public:
    CameraCard(kit::ThemeManager& theme, services::AppSettingsStore& settings,
               capture::DeviceManager& devices, QWidget* parent = nullptr);

    SettingsToggle* enableToggle() const { return enable_; }
    SettingsToggle* mirrorToggle() const { return mirror_; }
    ui::kit::SelectionChipGroup* qualityChips() const { return quality_; }
    ui::kit::SelectionChipGroup* resolutionChips() const { return resolution_; }
    DevicePicker* devicePicker() const { return device_; }
    CameraOverlayPreview* preview() const { return preview_; }
    CameraShapePicker* shapePicker() const { return shape_; }
    ui::kit::ValueSlider* scaleSlider() const { return scale_; }
    ui::kit::ValueSlider* radiusSlider() const { return radius_; }
    ui::kit::NumpadPositionPicker* positionPicker() const { return position_; }
    QString scaleText() const;
    QString radiusText() const;
    // Everything under the switch: shown only while the camera is on.
    QWidget* details() const { return details_; }
    // The corner radius row: shown unless the shape is "circle".
    QWidget* radiusRow() const { return radiusRow_; }

private:
    QWidget* sliderBlock(kit::ThemeManager& theme, const QString& title, ui::kit::ValueSlider* slider,
                         QLabel*& value);
    void refresh();
    void refreshOverlay();

    services::AppSettingsStore& settings_;
    capture::DeviceManager& devices_;
    SettingsToggle* enable_;
    QWidget* details_;
    SettingsToggle* mirror_;
    ui::kit::SelectionChipGroup* quality_;
    DevicePicker* device_;
    CameraOverlayPreview* preview_;
    CameraShapePicker* shape_;
    ui::kit::ValueSlider* scale_;
    QLabel* scaleValue_ = nullptr;
    ui::kit::ValueSlider* radius_;
    QLabel* radiusValue_ = nullptr;
    QWidget* radiusRow_;
    ui::kit::NumpadPositionPicker* position_;
    ui::kit::SelectionChipGroup* resolution_;
};

} // namespace zavoro::ui::settings
