#pragma once
// What the editor page is made with: the theme, the project store, the services every editor
// state is handed, and the desktop's parts the export delivery uses. The application fills it
// once; tests fill it with their own scheduler and store.

#include "editor/EditorViewModel.h"

#include <QDBusConnection>

#include <functional>
#include <memory>

class QWidget;

namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing
namespace zavoro::platform::dbus {
class DesktopNotifications;
} // namespace zavoro::platform::dbus

namespace zavoro::ui::editor {

struct EditorEnvironment {
    kit::ThemeManager& theme;
    project::ProjectRepository& repository;
    // Handed to every editor state; the preview player is each editor's own, made by the view
    // unless `services.preview` is given.
    zavoro::editor::EditorServices services;
    // "Export Completed" goes here; none: no notification.
    platform::dbus::DesktopNotifications* notifications = nullptr;
    // The session bus the delivered file is revealed over.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The open dialog of the media import; none: the desktop's file dialog.
    std::function<std::unique_ptr<editing::FileChooser>(QWidget* parent)> fileChooser;
    // Seconds for the preview's fades; none: a monotonic clock.
    std::function<double()> clock;
    // The completion sound; none: the editor page's own `CompletionSound` ("plop.mp3" through
    // the sound server, else the beep).
    std::function<void()> completionSound;
};

} // namespace zavoro::ui::editor
