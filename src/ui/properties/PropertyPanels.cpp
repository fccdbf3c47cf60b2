#include "ui/properties/PropertyPanels.h"

#include "ui/properties/EditorBlurPropertiesPanel.h"
#include "ui/properties/EditorCameraPositionPropertiesPanel.h"
#include "ui/properties/EditorFaceBlurPropertiesPanel.h"
#include "ui/properties/EditorPropertiesPanel.h"
#include "ui/properties/EditorSubtitlePropertiesPanel.h"
#include "ui/properties/EditorTextPropertiesPanel.h"

namespace zavoro::properties {

namespace {

template <class Panel> PropertyPanel make(editor::EditorViewModel& viewModel, ThemeManager& theme) {
    return {Panel::title(), new Panel(viewModel, theme)};
}

} // namespace

std::optional<PropertyPanel> makePropertyPanel(editor::ActivePanel panel, editor::EditorViewModel& viewModel,
                                               ThemeManager& theme) {
    using editor::ActivePanel;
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
    default:
        return std::nullopt;
    }
}

} // namespace zavoro::properties
