#pragma once
// The "Zavoro Shortcuts" command menu: start or stop a recording, cancel it, show or hide the
// workspace window (and with it the floating bar), open the library or the settings, and undo
// or redo in the editor. Ctrl stands where other desktops use the Command key. The shortcuts
// work in every window of the shell. Where global shortcuts can be taken, Ctrl+Shift+R also
// works from other programs (see setGlobalShortcut()), and so does Ctrl+Shift+C while a
// recording starts or runs, with Escape during its countdown (see setGlobalCancel()).

#include "recording/RecordingState.h"
#include "services/WorkspaceTab.h"

#include <QKeyCombination>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

namespace zavoro::services {
class EditorCommands;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::platform {
class GlobalShortcut;
} // namespace zavoro::platform

namespace zavoro::app {

class RecordingControl;
class ShellWindows;

class AppShortcutsCommands : public QObject {
    Q_OBJECT
public:
    static constexpr const char* menuTitle = "Zavoro Shortcuts";

    AppShortcutsCommands(RecordingControl& recording, services::WorkspaceRouter& router,
                         ShellWindows& windows, services::EditorCommands& editor,
                         std::function<void()> showDisplaySelection, QObject* parent = nullptr);
    ~AppShortcutsCommands() override;

    QMenu* menu() const { return menu_.get(); }
    QList<QAction*> actions() const;
    // Makes the shortcuts work while `window` is the active window.
    void attachTo(QWidget* window);
    // Start/Stop Recording from any program. An error says why the combination could not be
    // taken (another program holding it, say); the in-app shortcut still works then.
    QString setGlobalShortcut(::zavoro::platform::GlobalShortcut* shortcut);
    // Why the last setGlobalShortcut() could not take the combination (empty once it holds).
    QString globalShortcutProblem() const { return globalProblem_; }
    // Cancel Recording from any program while a recording starts (its countdown included) or
    // runs, and Escape while it starts; each combination is taken only for that time, so other
    // programs keep them otherwise. `globalKeys` makes one global shortcut (nullptr where there
    // are none).
    void setGlobalCancel(std::function<std::unique_ptr<::zavoro::platform::GlobalShortcut>()> globalKeys);

    void toggleRecording();
    void cancelRecording();
    void toggleWorkspaceWindow();
    void openWorkspace(services::WorkspaceTab tab);
    void postEditorCommand(const QString& name);
    QWidget* findWorkspaceWindow() const;

private:
    void followRecordingState(const recording::RecordingState& state);
    bool keyboardInOurWindows() const;
    // Takes `keys` into `held` unless held already; an error is logged (the in-app shortcut stays).
    void holdGlobal(std::unique_ptr<::zavoro::platform::GlobalShortcut>& held, QKeyCombination keys);

    RecordingControl& recording_;
    services::WorkspaceRouter& router_;
    ShellWindows& windows_;
    services::EditorCommands& editor_;
    std::function<void()> showDisplaySelection_;
    std::unique_ptr<QMenu> menu_;
    QString globalProblem_ = QStringLiteral("Global shortcuts are not available on this desktop");
    std::function<std::unique_ptr<::zavoro::platform::GlobalShortcut>()> globalKeys_;
    std::unique_ptr<::zavoro::platform::GlobalShortcut> cancelKeys_, escapeKeys_;
};

} // namespace zavoro::app
