#pragma once
// The contents of the two windows. The main window shows the onboarding view until the screen
// can be recorded, then the floating recording bar, which hides (taking the window with it)
// while the workspace window shows or a recording runs. The workspace window tells the main
// window whether it shows, and brings the main window back when it goes away. Both carry the
// toast overlay; beside the bar, whose window is too small for it, a toast shows in a window
// of its own.

#include "app/FloatingBarFactory.h"
#include "app/RecordingPickers.h"
#include "editor/EditorViewModel.h"
#include "ui/workspace/MainWorkspaceView.h"

#include "ui/workspace/MainView.h"

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

namespace zavoro::ui::kit {
class ToastOverlay;
class ToastWindow;
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::platform::dbus {
class DesktopNotifications;
} // namespace zavoro::platform::dbus
namespace zavoro::services {
class AppSettingsStore;
class AuthService;
class AvatarLoader;
class PermissionService;
class ToastManager;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::ui::workspace {
class MainWorkspaceView;
} // namespace zavoro::ui::workspace
namespace zavoro::recording {
class SimpleRecordingCoordinator;
struct RecordingState;
} // namespace zavoro::recording
namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::media {
class ThumbnailService;
} // namespace zavoro::media

namespace zavoro::app {

class CameraBubble;
class RecordingControl;
class ShellWindows;
class WindowManager;
class WorkspaceVisibility;

class MainWindowContent : public QWidget {
    Q_OBJECT
public:
    using Page = ui::workspace::MainView::Page;

    // `screenAccess` answers, once and later, whether the screen can be recorded and the mouse
    // followed (the onboarding view shows until both can); `workspace` tells whether the
    // workspace window shows. Without `permissions` the onboarding view probes through its own.
    MainWindowContent(WindowManager& windowManager, ShellWindows& windows, RecordingControl& recording,
                      services::ToastManager& toasts, ui::kit::ThemeManager& theme, RecordingPickers pickers,
                      std::function<void(std::function<void(bool)>)> screenAccess,
                      WorkspaceVisibility& workspace, FloatingBarFactory floatingBar = {},
                      QWidget* parent = nullptr);
    ~MainWindowContent() override;

    // The camera bubble and the settings that may keep it hidden; the permission service.
    void setCompanions(CameraBubble* bubble, services::AppSettingsStore* settings,
                       services::PermissionService* permissions, services::WorkspaceRouter* router);

    // The other recorders (camera-only, device) whose recordings hide the bar as well.
    void setOtherRecorders(std::vector<recording::SimpleRecordingCoordinator*> recorders);

    Page page() const { return view_ ? view_->page() : Page::nothing; }
    ui::workspace::MainView* view() const { return view_; }
    bool barHidden() const { return view_ && !view_->shouldShowFloatingBar(); }
    // Where the current toast shows: over the onboarding view, or beside the bar in a window of its own.
    ui::kit::ToastOverlay* toastOverlay() const { return toast_; }
    ui::kit::ToastWindow* toastWindow() const { return toastWindow_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void pageShown(Page page, QWidget* content);
    void recordingStateChanged(const recording::RecordingState& state);
    QWidget* makeFloatingBar(std::function<void()> openLibrary, std::function<void()> openSettings,
                             QWidget* parent);

    WindowManager& windowManager_;
    ShellWindows& windows_;
    RecordingControl& recordingControl_;
    services::ToastManager& toasts_;
    ui::kit::ThemeManager& theme_;
    RecordingPickers pickers_;
    std::function<void(std::function<void(bool)>)> screenAccess_;
    FloatingBarFactory floatingBarFactory_;
    CameraBubble* bubble_ = nullptr;
    services::AppSettingsStore* settings_ = nullptr;
    services::PermissionService* permissions_ = nullptr;
    std::vector<recording::SimpleRecordingCoordinator*> otherRecorders_;
    std::unique_ptr<services::PermissionService> ownPermissions_;
    std::unique_ptr<services::WorkspaceRouter> ownRouter_;
    services::WorkspaceRouter* router_ = nullptr;
    ui::kit::ToastOverlay* toast_;
    ui::kit::ToastWindow* toastWindow_;
    ui::workspace::MainView* view_ = nullptr;
    bool hiddenByBar_ = false;
    bool dismissed_ = false;
};

// What the editor page of the workspace window is made with.
struct WorkspaceEditorServices {
    editor::EditorServices services;
    ::zavoro::platform::dbus::DesktopNotifications* notifications = nullptr;
};

// The workspace window: frameless with its own window buttons, at least 1000 × 700. While it
// shows the camera bubble is ordered out; when it goes away the bubble comes back unless the
// camera is off or its preview hidden in the settings.
class WorkspaceWindowContent : public QWidget {
    Q_OBJECT
public:
    struct Services {
        services::WorkspaceRouter& router;
        services::ToastManager& toasts;
        ui::kit::ThemeManager& theme;
        ShellWindows& windows;
        WorkspaceVisibility& visibility; // told whether the window shows
        project::ProjectRepository* repository = nullptr;
        services::AppSettingsStore* settings = nullptr;
        CameraBubble* bubble = nullptr;
        media::ThumbnailService* thumbnails = nullptr;
        std::function<services::AuthService&()> signIn;
        WorkspaceEditorServices editor;
        ui::workspace::MainWorkspaceView::PageFactory settingsPage; // the Settings tab's page (required)
        std::function<void()> quit; // the sidebar's Quit App; none: no Quit button
    };

    explicit WorkspaceWindowContent(Services services, QWidget* parent = nullptr);
    ~WorkspaceWindowContent() override;

    ui::workspace::MainWorkspaceView* view() const { return view_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void goneAway();
    ShellWindows& windows_;
    WorkspaceVisibility& visibility_;
    services::AppSettingsStore* settings_;
    CameraBubble* bubble_;
    ui::workspace::MainWorkspaceView* view_ = nullptr;
    bool shown_ = false;
};

} // namespace zavoro::app
