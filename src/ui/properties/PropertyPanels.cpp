/*
 * Builds the property panel that belongs to an active panel kind, paired with its title, or
 * returns nothing for kinds served elsewhere. Each successful call creates a new widget.
 */
#include "ui/properties/PropertyPanels.h"

#include "ui/properties/EditorBlurPropertiesPanel.h"
#include "ui/properties/EditorCameraPositionPropertiesPanel.h"
#include "ui/properties/EditorFaceBlurPropertiesPanel.h"
#include "ui/properties/EditorPropertiesPanel.h"
#include "ui/properties/EditorSubtitlePropertiesPanel.h"
#include "ui/properties/EditorTextPropertiesPanel.h"

namespace zavoro::ui::properties {

namespace {

// Panel needs a static title() and a constructor that accepts the view model, directly or through
// PanelBinding's implicit conversion, and the theme. The widget is created without a parent, so
// the receiver has to take it over.
template <class Panel>
PropertyPanel make(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme) {
    return {Panel::title(), new Panel(viewModel, theme)};
}

} // namespace

std::optional<PropertyPanel> makePropertyPanel(zavoro::editor::ActivePanel panel,
                                               zavoro::editor::EditorViewModel& viewModel,
                                               kit::ThemeManager& theme) {
    using zavoro::editor::ActivePanel;
    // There is no default case, so a compiler that checks switches over enums can point out a new
    // kind that is not handled here.
    switch (panel) {
    case ActivePanel::properties:
        return make<EditorPropertiesPanel>(viewModel, theme);
    case ActivePanel::textProperties:
        return make<EditorTextPropertiesPanel>(viewModel, theme);
    case ActivePanel::subtitleProperties:
        return make<EditorSubtitlePropertiesPanel>(viewModel, theme);
    case ActivePanel::blurProperties:
        return make<EditorBlurPropertiesPanel>(viewModel, theme);
    case ActivePanel::faceBlurProperties:
        return make<EditorFaceBlurPropertiesPanel>(viewModel, theme);
    case ActivePanel::cameraPositionProperties:
        return make<EditorCameraPositionPropertiesPanel>(viewModel, theme);
    // The project-wide panels are the side panels' (ui/panels), not a clip's.
    case ActivePanel::none:
    case ActivePanel::layout:
    case ActivePanel::videoSettings:
    case ActivePanel::cameraSettings:
    case ActivePanel::audioSettings:
    case ActivePanel::magicZoom:
    case ActivePanel::enhancements:
    case ActivePanel::exportPanel:
        return std::nullopt;
    }
    // Reached just when the value matches no enumerator; the caller then gets the same empty
    // result as for none.
    return std::nullopt;
}

} // namespace zavoro::ui::properties
