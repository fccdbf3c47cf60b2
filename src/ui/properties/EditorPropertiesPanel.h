#pragma once
// The general "Properties" panel: a short summary of the clip selected on the timeline (its
// name and the name of its kind), or a hint when nothing is selected.

#include "ui/properties/PropertyControls.h"

#include "timeline/EditorClip.h"

namespace zavoro::ui::properties {

struct PropertiesPanelModel {
    bool hasSelection = false;
    QString name; // the clip's name as it stands
    QString kind; // the display name of its kind
};
PropertiesPanelModel propertiesPanelModel(const std::optional<zavoro::timeline::EditorClip>& selected);

class EditorPropertiesPanel : public PropertyPanelView {
    Q_OBJECT
public:
    static QString title() { return QStringLiteral("Properties"); }
    EditorPropertiesPanel(const PanelBinding& binding, kit::ThemeManager& theme, QWidget* parent = nullptr);

    const PropertiesPanelModel& model() const { return model_; }
    QWidget* selectionBlock() const { return selectionBlock_; }
    QWidget* noSelectionBlock() const { return noSelectionBlock_; }
    QLabel* nameLabel() const { return name_; }
    QLabel* kindLabel() const { return kind_; }

protected:
    void refresh() override;

private:
    PropertiesPanelModel model_;
    QWidget* selectionBlock_;
    QWidget* noSelectionBlock_;
    QLabel* name_;
    QLabel* kind_;
};

} // namespace zavoro::ui::properties
