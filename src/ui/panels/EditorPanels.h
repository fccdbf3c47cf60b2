#pragma once
// The side panels of this folder by the editor state's active panel, for the editor window's
// panel column.

#include "editor/EditorTypes.h"
#include "ui/panels/PanelContext.h"

#include <QWidget>

namespace zavoro::ui::panels {

// Whether `panel` is one of the panels built here.
bool buildsPanel(zavoro::editor::ActivePanel panel);
// A new panel for `panel`, or none for a panel built elsewhere (or none at all).
QWidget* makeEditorPanel(zavoro::editor::ActivePanel panel, PanelContext context, QWidget* parent = nullptr);

} // namespace zavoro::ui::panels
