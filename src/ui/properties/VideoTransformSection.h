#pragma once
// The look of the main video in the "Video" panel: for camera-only recordings its aspect
// ratio and face centring, then its scale, corners, position, shadow and border. Every change
// is written into the editor state's working look and committed at once.
//
// The face centring block belongs to the settings panels; whoever builds this section hands
// it in (setFaceCenterSection), and until then a blank of the same height stands in.

#include "ui/properties/PropertyControls.h"

#include "core/ChoiceTypes.h"
#include "timeline/TransformSettings.h"

namespace zavoro::ui::kit {
class AspectRatioGridPicker;
class LabeledColorPicker;
class PanelToggleRow;
} // namespace zavoro::ui::kit

namespace zavoro::ui::properties {

struct TransformSectionModel {
    bool showsAspectRatio = false; // a camera-only recording is open
    zavoro::timeline::TransformSettings look;
    QString scale, cornerRadius, positionX, positionY, shadowRadius, shadowOpacity, borderWidth,
        borderOpacity;
};
TransformSectionModel transformSectionModel(const zavoro::timeline::TransformSettings& look,
                                            std::optional<core::RecordingType> recordingType);

// A colour picked in a well with opacity: the opacity it carries and the opaque colour kept.
struct OpacityPick {
    double opacity;
    zavoro::timeline::Color color;
};
OpacityPick splitOpacity(const QColor& picked);

class VideoTransformSection : public PropertyPanelView {
    Q_OBJECT
public:
    VideoTransformSection(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                          QWidget* parent = nullptr);

    // Puts the face centring block in its place (taking it over).
    void setFaceCenterSection(QWidget* section);

    const TransformSectionModel& model() const { return model_; }
    QWidget* aspectBlock() const { return aspect_; }
    ui::kit::AspectRatioGridPicker* aspectPicker() const { return aspectPicker_; }
    QWidget* faceCenterSlot() const { return faceCenter_; }
    ValueSlider* scaleSlider() const { return scale_; }
    ValueSlider* cornerSlider() const { return corner_; }
    ValueSlider* positionXSlider() const { return positionX_; }
    ValueSlider* positionYSlider() const { return positionY_; }
    ValueSlider* shadowRadiusSlider() const { return shadowRadius_; }
    ValueSlider* shadowOpacitySlider() const { return shadowOpacity_; }
    ValueSlider* borderWidthSlider() const { return borderWidth_; }
    ValueSlider* borderOpacitySlider() const { return borderOpacity_; }
    ui::kit::PanelToggleRow* shadowSwitch() const { return shadow_; }
    ui::kit::PanelToggleRow* borderSwitch() const { return border_; }
    ui::kit::LabeledColorPicker* shadowColorWell() const { return shadowColor_; }
    ui::kit::LabeledColorPicker* borderColorWell() const { return borderColor_; }
    QWidget* shadowDetails() const { return shadowDetails_; }
    QWidget* borderDetails() const { return borderDetails_; }

protected:
    void refresh() override;

private:
    // The state itself, whose look (transformSettings) this section edits.
    zavoro::editor::EditorViewModel& state_;
    // Writes one change into the working look and commits it.
    void change(const std::function<void(zavoro::timeline::TransformSettings&)>& edit);

    TransformSectionModel model_;
    bool filling_ = false;
    QWidget* aspect_;
    ui::kit::AspectRatioGridPicker* aspectPicker_;
    QWidget* faceCenter_;
    QVBoxLayout* aspectColumn_;
    ValueRow scaleRow_, cornerRow_, positionXRow_, positionYRow_, shadowRadiusRow_, shadowOpacityRow_,
        borderWidthRow_, borderOpacityRow_;
    ValueSlider* scale_;
    ValueSlider* corner_;
    ValueSlider* positionX_;
    ValueSlider* positionY_;
    ValueSlider* shadowRadius_;
    ValueSlider* shadowOpacity_;
    ValueSlider* borderWidth_;
    ValueSlider* borderOpacity_;
    ui::kit::PanelToggleRow* shadow_;
    ui::kit::PanelToggleRow* border_;
    ui::kit::LabeledColorPicker* shadowColor_;
    ui::kit::LabeledColorPicker* borderColor_;
    QWidget* shadowDetails_;
    QWidget* borderDetails_;
};

} // namespace zavoro::ui::properties
