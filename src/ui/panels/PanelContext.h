#pragma once
// What every side panel is built with: the editor state it shows and edits, the theme it
// paints with, and the services a few panels hand on (the file chooser of the open dialogs,
// the preferences that keep a panel's last choice, the settings store and speech models of
// the audio panel's speech settings).

#include <QObject>

#include <cstring>
#include <functional>
#include <initializer_list>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core
namespace zavoro::speech {
class WhisperModelManager;
} // namespace zavoro::speech
namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing
namespace zavoro::editor {
class EditorViewModel;
class PropertyOwner;
} // namespace zavoro::editor

namespace zavoro::ui::panels {

struct PanelContext {
    zavoro::editor::EditorViewModel& vm;
    kit::ThemeManager& theme;
    editing::FileChooser* files = nullptr;     // none: the panels' open buttons ask for nothing
    core::UserDefaults* preferences = nullptr; // none: a choice is not remembered
    // The speech settings of the audio panel; without both they are not shown.
    services::AppSettingsStore* settings = nullptr;
    speech::WhisperModelManager* speechModels = nullptr;
};

// Runs `refresh` on `receiver` after each change of one of `names` of the editor state or of
// one of its parts.
void onPropertyChanges(zavoro::editor::PropertyOwner& state, QObject* receiver,
                       std::initializer_list<const char*> names, std::function<void()> refresh);

} // namespace zavoro::ui::panels
