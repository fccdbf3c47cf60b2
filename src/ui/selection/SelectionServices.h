#pragma once
// What the three pickers are built over: the theme, the settings snapshot, the recording
// coordinator, the window system, and the recording teleprompter, which the pickers put aside
// while they are open and arm or give back when they close.

#include <QWidget>

#include <functional>

namespace zavoro::recording {
class RecordingCoordinator;
} // namespace zavoro::recording
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::platform {
class WindowSystem;
class GlobalShortcut;
} // namespace zavoro::platform

namespace zavoro::ui::selection {

class SelectionSettingsProvider;

// The recording teleprompter as the pickers hand it over.
class SelectionTeleprompter {
public:
    virtual ~SelectionTeleprompter() = default;
    // A picker opened: the teleprompter's panel goes away while it is open.
    virtual void enterSelection() = 0;
    // The picker closed: armed for the recording that follows, or given back as it was.
    virtual void leaveSelection(bool recordingFollows) = 0;
    // The teleprompter's quick controls for a picker's card while a script is loaded; none
    // without one.
    virtual QWidget* makeQuickControls(QWidget* parent) = 0;
};

struct SelectionServices {
    kit::ThemeManager& theme;
    SelectionSettingsProvider& settings;
    zavoro::recording::RecordingCoordinator& coordinator;
    platform::WindowSystem& windowSystem;
    SelectionTeleprompter* teleprompter = nullptr;
    // Makes a global key source (for Escape while another program has the keyboard); none
    // where global keys cannot be taken.
    std::function<std::unique_ptr<platform::GlobalShortcut>()> globalKeys;
};

} // namespace zavoro::ui::selection
