#pragma once
// The "Subtitle" panel of the selected subtitle clip: its timing, text, word animation, style
// preset, size, colours, drop shadow and place. With "Apply to all subtitles" on, every look
// change goes to every subtitle clip; the text always goes to the selected clip alone.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

#include <QPlainTextEdit>
#include <QUuid>

#include <array>

namespace zavoro::ui::kit {
class LabeledColorPicker;
class PanelToggleRow;
class SelectionChip;
class SelectionChipGroup;
} // namespace zavoro::ui::kit

namespace zavoro::ui::properties {

// The panel's controls, for the routing of their changes.
enum class SubtitleControl {
    wordAnimation,
    stylePreset,
    fontSize,
    textColor,
    highlightColor,
    backgroundColor,
    backgroundOpacity,
    shadowRadius,
    shadowColor,
    shadowOffsetY,
    position,
    text,
};
// Whether a change of the control goes to every subtitle clip.
bool routesToAllSubtitles(SubtitleControl control, bool applyToAll);

struct SubtitlePanelModel {
    using Style = zavoro::timeline::SubtitleClipData::SubtitleStyle;
    bool hasClip = false;
    std::optional<QUuid> clipId;
    zavoro::timeline::SubtitleClipData data;
    QString start, end; // "01:15:15"
    QString fontSizeText, backgroundOpacityText, shadowRadiusText, shadowOffsetText;
    std::optional<int> matchingPreset; // the preset chip shown as chosen
};
SubtitlePanelModel subtitlePanelModel(const std::optional<zavoro::timeline::EditorClip>& selected);

// The subtitle text box: its own edits say `edited`; leaving it says `left`.
class SubtitleTextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit SubtitleTextBox(QWidget* parent = nullptr);
    // A fill from the panel: shown, never reported as an edit.
    void fill(const QString& text);

signals:
    void edited(const QString& text);
    void left();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool filling_ = false;
};

class EditorSubtitlePropertiesPanel : public PropertyPanelView {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Subtitle"); }
    EditorSubtitlePropertiesPanel(const PanelBinding& binding, kit::ThemeManager& theme,
                                  QWidget* parent = nullptr);

    const SubtitlePanelModel& model() const { return model_; }
    bool applyToAll() const;
    QWidget* editor() const { return editor_; }
    QWidget* empty() const { return empty_; }
    QLabel* startLabel() const { return start_; }
    QLabel* endLabel() const { return end_; }
    SubtitleTextBox* textBox() const { return text_; }
    ui::kit::PanelToggleRow* applyToAllRow() const { return applyToAll_; }
    ui::kit::SelectionChipGroup* animationChips() const { return animation_; }
    const std::array<ui::kit::SelectionChip*, 3>& presetChips() const { return presets_; }
    ui::kit::SelectionChipGroup* positionChips() const { return position_; }
    ValueSlider* fontSizeSlider() const { return fontSize_; }
    ValueSlider* backgroundOpacitySlider() const { return opacity_; }
    ValueSlider* shadowRadiusSlider() const { return shadowRadius_; }
    ValueSlider* shadowOffsetSlider() const { return shadowOffset_; }
    ui::kit::LabeledColorPicker* textColorWell() const { return textColor_; }
    ui::kit::LabeledColorPicker* highlightColorWell() const { return highlightColor_; }
    ui::kit::LabeledColorPicker* backgroundWell() const { return background_; }
    ui::kit::LabeledColorPicker* shadowColorWell() const { return shadowColor_; }

protected:
    void refresh() override;

private:
    bool toAll(SubtitleControl control) const { return routesToAllSubtitles(control, applyToAll()); }

    zavoro::editor::EditorSubtitleEditing& subtitles_;
    SubtitlePanelModel model_;
    std::optional<QUuid> filledFor_;
    bool filled_ = false;
    QWidget* editor_;
    QWidget* empty_;
    QLabel* start_;
    QLabel* end_;
    SubtitleTextBox* text_;
    ui::kit::PanelToggleRow* applyToAll_;
    ui::kit::SelectionChipGroup* animation_;
    std::array<ui::kit::SelectionChip*, 3> presets_{};
    ui::kit::SelectionChipGroup* position_;
    ValueRow fontSizeRow_, opacityRow_, shadowRadiusRow_, shadowOffsetRow_;
    ValueSlider* fontSize_;
    ValueSlider* opacity_;
    ValueSlider* shadowRadius_;
    ValueSlider* shadowOffset_;
    ui::kit::LabeledColorPicker* textColor_;
    ui::kit::LabeledColorPicker* highlightColor_;
    ui::kit::LabeledColorPicker* background_;
    ui::kit::LabeledColorPicker* shadowColor_;
};

} // namespace zavoro::ui::properties
