/*
 * Reduces an optional selected clip to a plain TextPanelModel of ready-made texts and visibility
 * flags, and declares the widget that holds that model beside its controls. The base class drives
 * it: PropertyPanelView::start() calls refresh() once, then again after a watched property or the
 * theme changes. The controls are kept for the panel's whole life, so a refresh updates them in
 * place.
 */
#pragma once
// The "Text" panel of the selected text clip: its words, size, colours, alignment, height on
// the frame, drop shadow, effect and entry and exit animation.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

#include <QUuid>

class QLineEdit;

namespace zavoro::ui::kit {
class AppButton;
class LabeledColorPicker;
class SelectionChipGroup;
class SimpleDropdownSelector;
} // namespace zavoro::ui::kit

namespace zavoro::ui::properties {

// A default-built model stands for no clip: hasClip is false, clipId is empty and the three
// optional control groups are off.
struct TextPanelModel {
    bool hasClip = false;
    std::optional<QUuid> clipId;
    zavoro::timeline::TextClipData data;
    QString fontSizeText;          // "47px"
    QString verticalPositionText;  // "10%"
    QString shadowText;            // "4px"
    QString intensityText;         // "100%"
    QString animationDurationText; // "0.4s"
    bool showsBackgroundControls = false;
    bool showsEffectControls = false;
    bool showsAnimationDuration = false;
    int alignmentIndex = 1;
};
// An empty optional is a valid argument. The function needs no widget, so its result can be
// checked without building a panel.
TextPanelModel textPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected);

// What the effect and animation menus show of each case: name, description and symbol.
struct MenuEntry {
    QString name;
    QString description;
    QString symbol;
};
MenuEntry textEffectEntry(zavoro::timeline::TextEffect effect);
MenuEntry textAnimationEntry(zavoro::timeline::TextAnimationType type);

class EditorTextPropertiesPanel : public PropertyPanelView {
    Q_OBJECT
public:
    // Static because make() in PropertyPanels.cpp reads the title from the class, before a panel
    // exists.
    static QString title() { return QStringLiteral("Text"); }
    // PanelBinding converts implicitly from EditorViewModel, and the base copies the references
    // out of it, so the binding may be a temporary. The view model and the theme have to outlive
    // the panel.
    EditorTextPropertiesPanel(const PanelBinding& binding, kit::ThemeManager& theme,
                              QWidget* parent = nullptr);

    // Refers to the live member; copy it to compare the state before and after a refresh.
    const TextPanelModel& model() const { return model_; }
    QWidget* editor() const { return editor_; }
    QWidget* empty() const { return empty_; }
    QLineEdit* contentField() const { return content_; }
    ValueSlider* fontSizeSlider() const { return fontSize_; }
    ValueSlider* verticalPositionSlider() const { return vertical_; }
    ValueSlider* shadowSlider() const { return shadow_; }
    ValueSlider* intensitySlider() const { return intensity_; }
    ValueSlider* animationDurationSlider() const { return animationDuration_; }
    ui::kit::LabeledColorPicker* textColorWell() const { return textColor_; }
    ui::kit::LabeledColorPicker* backgroundWell() const { return background_; }
    ui::kit::AppButton* clearBackgroundButton() const { return clearBackground_; }
    ui::kit::LabeledColorPicker* shadowColorWell() const { return shadowColor_; }
    ui::kit::LabeledColorPicker* effectColorWell() const { return effectColor_; }
    ui::kit::SelectionChipGroup* alignmentChips() const { return alignment_; }
    ui::kit::SimpleDropdownSelector* effectSelector() const { return effect_; }
    ui::kit::SimpleDropdownSelector* animationSelector() const { return animation_; }
    QWidget* effectControls() const { return effectControls_; }
    QWidget* animationControls() const { return animationControls_; }

protected:
    // Runs from start() too, while the constructor is still executing, so every widget it touches
    // must exist by then.
    void refresh() override;

private:
    TextPanelModel model_;
    std::optional<QUuid> filledFor_; // the text clip whose words the field was last filled with
    bool filled_ = false;
    // These pointers have no initialisers. The constructor has to assign them before it calls
    // start().
    QWidget* editor_;
    QWidget* empty_;
    QLineEdit* content_;
    ValueRow fontSizeRow_, verticalRow_, shadowRow_, intensityRow_, durationRow_;
    ValueSlider* fontSize_;
    ValueSlider* vertical_;
    ValueSlider* shadow_;
    ValueSlider* intensity_;
    ValueSlider* animationDuration_;
    ui::kit::LabeledColorPicker* textColor_;
    ui::kit::LabeledColorPicker* background_;
    ui::kit::AppButton* clearBackground_;
    ui::kit::LabeledColorPicker* shadowColor_;
    ui::kit::LabeledColorPicker* effectColor_;
    ui::kit::SelectionChipGroup* alignment_;
    ui::kit::SimpleDropdownSelector* effect_;
    ui::kit::SimpleDropdownSelector* animation_;
    QWidget* effectControls_;
    QWidget* animationControls_;
};

} // namespace zavoro::ui::properties
