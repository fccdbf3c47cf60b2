#pragma once
// The property panels the editor shows for the selected clip, by the editor state's open
// panel: their titles and contents, for the editor window to frame. None of them offers
// "Reset".

#include "editor/EditorTypes.h"

#include <QString>

#include <optional>

class QWidget;

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::properties {

struct PropertyPanel {
    QString title;
    QWidget* content; // owned by whoever frames it
};

// The panel of `panel` when it is one of the property panels, made afresh; none otherwise.
std::optional<PropertyPanel> makePropertyPanel(zavoro::editor::ActivePanel panel,
                                               zavoro::editor::EditorViewModel& viewModel,
                                               kit::ThemeManager& theme);

} // namespace zavoro::ui::properties
