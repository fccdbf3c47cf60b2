#pragma once
// The contents of the two windows. The main window shows the onboarding view until the screen
// can be recorded, then the floating recording bar, which hides (taking the window with it)
// while the workspace window shows or a recording runs; each time it comes back a fresh bar is
// made, which runs its start-up again. The bar's window is a floating window. The workspace window tells the
// main window whether it shows, and brings the main window back when it goes away. Both carry the toast
// overlay.

#include "app/FloatingBarFactory.h"
#include "app/RecordingPickers.h"
#include "editor/EditorViewModel.h"
#include "project/Project.h"

#include "services/WorkspaceTab.h"

#include <QPointer>
#include <QWidget>

namespace zavoro {

namespace kit {
class ToastOverlay;
}
namespace platform::dbus {
class DesktopNotifications;
}

class OnboardingPlaceholder;
class RecordingControl;
class ShellWindows;
class ThemeManager;
class ToastManager;
class WindowManager;
class WorkspaceRouter;
class WorkspaceVisibility;

class MainWindowContent : public QWidget {
    Q_OBJECT
public:
    enum class Page { nothing, onboarding, floatingBar };

    // `screenAccess` answers, once and later, whether the screen can be recorded; `workspace`
    // tells whether the workspace window shows.
    MainWindowContent(WindowManager& windowManager, ShellWindows& windows, RecordingControl& recording,
                      ToastManager& toasts, ThemeManager& theme, RecordingPickers pickers,
                      std::function<void(std::function<void(bool)>)> screenAccess,
                      WorkspaceVisibility& workspace, FloatingBarFactory floatingBar = {},
                      QWidget* parent = nullptr);

    Page page() const { return page_; }
    // The bar on show now (none on the other pages).
    QWidget* floatingBar() const { return page_ == Page::floatingBar ? content_.data() : nullptr; }
    bool barHidden() const { return workspaceVisible_ || recording_; }

private:
    void showPage(Page page);
    void updateBar();
    QWidget* makeFloatingBar();

    WindowManager& windowManager_;
    ShellWindows& windows_;
    RecordingControl& recordingControl_;
    RecordingPickers pickers_;
    FloatingBarFactory floatingBarFactory_;
    kit::ToastOverlay* toast_;
    QPointer<QWidget> content_;
    Page page_ = Page::nothing;
    bool workspaceVisible_ = false;
    bool recording_ = false;
    bool hiddenByBar_ = false;
    bool barWasHidden_ = false;
};

// What the workspace's editor page is made with.
struct WorkspaceEditorServices {
    ProjectRepository* repository = nullptr; // none: the editor page stays a placeholder
    editor::EditorServices services;
    platform::dbus::DesktopNotifications* notifications = nullptr;
};

class WorkspaceWindowContent : public QWidget {
    Q_OBJECT
public:
    // Tells `visibility` whether it shows.
    WorkspaceWindowContent(WorkspaceRouter& router, ToastManager& toasts, ThemeManager& theme,
                           ShellWindows& windows, WorkspaceVisibility& visibility,
                           WorkspaceEditorServices editor = {}, QWidget* parent = nullptr);
    ~WorkspaceWindowContent() override;

    // The page of the selected tab.
    QWidget* page() const { return page_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void goneAway();
    void showTab();
    WorkspaceRouter& router_;
    ThemeManager& theme_;
    ShellWindows& windows_;
    WorkspaceVisibility& visibility_;
    WorkspaceEditorServices editor_;
    ProjectPtr selectedProjectForEditor_; // kept across tab switches while the window is open
    QWidget* page_ = nullptr;
    std::optional<WorkspaceTab> pageTab_;
    bool shown_ = false;
};

} // namespace zavoro
