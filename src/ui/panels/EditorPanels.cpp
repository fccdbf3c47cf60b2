/*
 * Answers which editor panels are built here and builds them, with one switch for the question and
 * one for the construction. Both switches have to list the same panels: one accepted by
 * buildsPanel() but absent from makeEditorPanel() would give the caller null after a yes.
 */
#include "ui/panels/EditorPanels.h"

#include "ui/panels/EditorAudioSettingsPanel.h"
#include "ui/panels/EditorCameraSettingsPanel.h"
#include "ui/panels/EditorEnhancementsPanel.h"
#include "ui/panels/EditorLayoutPanel.h"
#include "ui/panels/EditorMagicZoomPanel.h"
#include "ui/panels/EditorVideoSettingsPanel.h"

namespace zavoro::ui::panels {

using zavoro::editor::ActivePanel;

bool buildsPanel(ActivePanel panel) {
    switch (panel) {
    case ActivePanel::layout:
    case ActivePanel::videoSettings:
    case ActivePanel::cameraSettings:
    case ActivePanel::audioSettings:
    case ActivePanel::magicZoom:
    case ActivePanel::enhancements:
        return true;
    default:
        return false;
    }
}

// A given parent owns the new panel and deletes it; without one the caller has to. Each call
// builds another panel, so nothing is cached or shared between calls.
QWidget* makeEditorPanel(ActivePanel panel, PanelContext context, QWidget* parent) {
    switch (panel) {
    case ActivePanel::layout:
        return new EditorLayoutPanel(context, parent);
    case ActivePanel::videoSettings:
        return new EditorVideoSettingsPanel(context, parent);
    case ActivePanel::cameraSettings:
        return new EditorCameraSettingsPanel(context, parent);
    case ActivePanel::audioSettings:
        return new EditorAudioSettingsPanel(context, parent);
    case ActivePanel::magicZoom:
        return new EditorMagicZoomPanel(context, parent);
    case ActivePanel::enhancements:
        return new EditorEnhancementsPanel(context, parent);
    default:
        return nullptr;
    }
}

} // namespace zavoro::ui::panels
