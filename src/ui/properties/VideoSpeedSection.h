#pragma once
// The speed block of the "Video" panel for the selected video clip: the speed presets, the
// "Apply to camera" switch, the current speed and the clip's resulting length.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

#include <array>

namespace zavoro::ui::kit {
class SelectionChipGroup;
class Switch;
} // namespace zavoro::ui::kit

namespace zavoro::ui::properties {

inline constexpr std::array<double, 4> kSpeedPresets{1.0, 1.5, 2.0, 3.0};

struct SpeedSectionModel {
    bool visible = false;           // a video clip is selected
    std::optional<int> presetIndex; // the preset equal to the clip's speed
    bool applySpeedToCamera = false;
    QString current;  // "Current: 1.5x"
    QString duration; // "Duration: 5.0s (original: 10.0s)"
};
SpeedSectionModel speedSectionModel(const std::optional<zavoro::timeline::EditorClip>& selected);

class VideoSpeedSection : public PropertyPanelView {
    Q_OBJECT
public:
    VideoSpeedSection(const PanelBinding& binding, kit::ThemeManager& theme, QWidget* parent = nullptr);

    const SpeedSectionModel& model() const { return model_; }
    ui::kit::SelectionChipGroup* presets() const { return presets_; }
    ui::kit::Switch* cameraSwitch() const { return camera_; }
    QLabel* currentLabel() const { return current_; }
    QLabel* durationLabel() const { return duration_; }

protected:
    void refresh() override;

private:
    SpeedSectionModel model_;
    bool filling_ = false;
    ui::kit::SelectionChipGroup* presets_;
    ui::kit::Switch* camera_;
    QLabel* current_;
    QLabel* duration_;
};

} // namespace zavoro::ui::properties
