/*
 * Turns the editor's active panel value into a title and a newly built properties widget. The
 * switch picks the panel class, and one template reads that class's title and constructs it on the
 * shared view model and theme.
 */
#include "ui/inspector/InspectorPanels.h"

#include "ui/inspector/EditorBlurPropertiesPanel.h"
#include "ui/inspector/EditorCameraPositionPropertiesPanel.h"
#include "ui/inspector/EditorFaceBlurPropertiesPanel.h"
#include "ui/inspector/EditorPropertiesPanel.h"
#include "ui/inspector/EditorSubtitlePropertiesPanel.h"
#include "ui/inspector/EditorTextPropertiesPanel.h"

namespace zavoro::inspector {

namespace {

// Panel needs a static title() and a constructor from the view model and the theme. No parent is
// passed here, so the caller has to place the new widget.
template <class Panel> InspectorPanel make(editor::EditorViewModel& viewModel, ThemeManager& theme) {
    return {Panel::title(), new Panel(viewModel, theme)};
}

} // namespace

std::optional<InspectorPanel> makeInspectorPanel(editor::ActivePanel panel,
                                                 editor::EditorViewModel& viewModel, ThemeManager& theme) {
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
    // A value without a case above gives an empty optional, so the result must be tested before
    // use.
    default:
        return std::nullopt;
    }
}

} // namespace zavoro::inspector
