#pragma once
// The "Face Blur" panel of the selected face-blur clip: how many faces it tracks, blur or
// mosaic, the strength of the chosen mode, the shape around each face and the clip's length.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

#include <array>

namespace zavoro::ui::kit {
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::properties {

struct FaceBlurPanelModel {
    using Mode = zavoro::timeline::FaceBlurClipData::FaceBlurMode;
    using Shape = zavoro::timeline::FaceBlurClipData::FaceBlurShape;
    bool hasClip = false;
    QString faces; // "Faces: 3"
    Mode mode = Mode::blur;
    Shape shape = Shape::circle;
    // The strength row follows the mode: "Blur Intensity" 5 … 100 or "Mosaic Size" 4 … 80.
    QString strengthTitle;
    QString strengthText;
    double strength = 0;
    double strengthLo = 5;
    double strengthHi = 100;
    double duration = 0;
    QString durationText;
    double durationLo = 0.5;
    double durationHi = 30.0;
};
FaceBlurPanelModel faceBlurPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected,
                                      std::optional<double> lengthLimit);

class EditorFaceBlurPropertiesPanel : public PropertyPanelView {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Face Blur"); }
    EditorFaceBlurPropertiesPanel(const PanelBinding& binding, kit::ThemeManager& theme,
                                  QWidget* parent = nullptr);

    const FaceBlurPanelModel& model() const { return model_; }
    QWidget* editor() const { return editor_; }
    QWidget* empty() const { return empty_; }
    ui::kit::AppButton* modeButton(int index) const { return modes_[std::size_t(index)]; }
    ui::kit::AppButton* shapeButton(int index) const { return shapes_[std::size_t(index)]; }
    ValueSlider* strengthSlider() const { return strength_; }
    ValueSlider* durationSlider() const { return duration_; }

protected:
    void refresh() override;

private:
    FaceBlurPanelModel model_;
    QWidget* editor_;
    QWidget* empty_;
    QLabel* faces_;
    std::array<ui::kit::AppButton*, 2> modes_{};
    std::array<ui::kit::AppButton*, 2> shapes_{};
    ValueRow strengthRow_, durationRow_;
    ValueSlider* strength_;
    ValueSlider* duration_;
};

} // namespace zavoro::ui::properties
