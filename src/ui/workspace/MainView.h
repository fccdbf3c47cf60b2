#pragma once
// The rules of the main window's content. Nothing shows for the first 0.3 s; then the
// required permissions are checked once (off the GUI thread, through the permission service):
// while one is missing the onboarding view shows, and afterwards the floating recording bar,
// except while a recording runs or the workspace window is on screen. The recording state
// follows the coordinators' signals and a one-second poll. The camera bubble hides with the
// bar and comes back with it when it was visible and the camera is not off.
//
// What the views are and where their window goes belongs to the host, through the hooks.

#include "services/WorkspaceTab.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;

namespace zavoro::services {
class WorkspaceRouter;
} // namespace zavoro::services

namespace zavoro::ui::workspace {

class MainView : public QWidget {
    Q_OBJECT
public:
    enum class Page { nothing, onboarding, floatingBar };

    struct Hooks {
        // Answers once, later, whether the screen can be recorded and the mouse followed.
        std::function<void(std::function<void(bool)>)> checkRequiredPermissions;
        // Whether any recording runs now.
        std::function<bool()> isRecording;
        std::function<QWidget*(std::function<void()> onCompleted, QWidget* parent)> makeOnboarding;
        std::function<QWidget*(std::function<void()> onOpenLibrary, std::function<void()> onOpenSettings,
                               QWidget* parent)>
            makeFloatingBar;
        // The camera bubble: whether its window shows, hiding it, and showing it (in front).
        std::function<bool()> isBubbleVisible;
        std::function<void()> orderOutBubble;
        std::function<void()> showBubble;
        std::function<bool()> isCameraDisabled;
        // Closes the main window and opens the workspace window (the tab is already set).
        std::function<void()> openWorkspaceWindow;
        // A page's view was made (the host places and styles its window).
        std::function<void(Page, QWidget*)> pageShown;
    };

    static constexpr int kGateDelayMs = 300;
    static constexpr int kRecordingPollMs = 1000;

    MainView(services::WorkspaceRouter& router, Hooks hooks, QWidget* parent = nullptr);

    Page page() const { return page_; }
    QWidget* content() const { return content_; }
    bool hasCheckedPermissions() const { return hasCheckedPermissions_; }
    bool hasRequiredPermissions() const { return hasRequiredPermissions_; }
    bool isWorkspaceVisible() const { return isWorkspaceVisible_; }
    bool isRecording() const { return isRecording_; }
    bool wasCameraBubbleVisible() const { return wasCameraPiPVisible_; }
    bool shouldShowFloatingBar() const {
        return !isWorkspaceVisible_ && !isRecording_ && hasRequiredPermissions_;
    }

    // "workspaceVisibilityChanged".
    void setWorkspaceVisible(bool visible);
    // A coordinator announced a change: read the recording state again.
    void recordingStateChanged();
    void openWorkspace(services::WorkspaceTab tab);
    // Starts the gate again as for a view new on screen: every flag false, 0.3 s, a check.
    void restartGate();

signals:
    void pageChanged(zavoro::ui::workspace::MainView::Page page);

private:
    void runGate();
    void onboardingCompleted();
    void refresh();
    void showPage(Page page);
    void floatingBarVisibilityChanged(bool shown);

    services::WorkspaceRouter& router_;
    Hooks hooks_;
    QTimer* gate_;
    QTimer* poll_;
    QPointer<QWidget> content_;
    Page page_ = Page::nothing;
    bool isWorkspaceVisible_ = false;
    bool isRecording_ = false;
    bool wasCameraPiPVisible_ = false;
    bool hasRequiredPermissions_ = false;
    bool hasCheckedPermissions_ = false;
    bool lastShouldShow_ = false;
    int gateGeneration_ = 0;
};

} // namespace zavoro::ui::workspace
