#pragma once
// The "Blur" panel of the selected blur clip: where the region sits and how big it is (it is
// moved and resized on the preview), and its intensity, corner radius and length.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

namespace zavoro::ui::properties {

struct BlurPanelModel {
    bool hasClip = false;
    QString position; // "25%, 50%"
    QString size;     // "33% × 20%"
    double blurRadius = 0;
    double cornerRadius = 0;
    double duration = 0;
    QString intensityText, cornerText, durationText;
    // The duration slider: 0.5 … 30 s, cut down to the clip's length limit.
    double durationLo = 0.5;
    double durationHi = 30.0;
};
// `lengthLimit`: how long the clip may last where it stands (none: no limit).
BlurPanelModel blurPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected,
                              std::optional<double> lengthLimit);

// The duration slider's range for a length limit: `lo` … `hi`, never past the limit.
std::pair<double, double> limitedRange(double lo, double hi, std::optional<double> limit);

class EditorBlurPropertiesPanel : public PropertyPanelView {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Blur"); }
    EditorBlurPropertiesPanel(const PanelBinding& binding, kit::ThemeManager& theme,
                              QWidget* parent = nullptr);

    const BlurPanelModel& model() const { return model_; }
    QWidget* editor() const { return editor_; }
    QWidget* empty() const { return empty_; }
    ValueSlider* intensitySlider() const { return intensity_; }
    ValueSlider* cornerSlider() const { return corner_; }
    ValueSlider* durationSlider() const { return duration_; }

protected:
    void refresh() override;

private:
    BlurPanelModel model_;
    QWidget* editor_;
    QWidget* empty_;
    QLabel* position_;
    QLabel* size_;
    ValueRow intensityRow_, cornerRow_, durationRow_;
    ValueSlider* intensity_;
    ValueSlider* corner_;
    ValueSlider* duration_;
};

} // namespace zavoro::ui::properties
