#pragma once
// The "Zavoro Shortcuts" command menu: start or stop a recording, cancel it, show or hide the
// workspace window (and with it the floating bar), open the library or the settings, and undo
// or redo in the editor. Ctrl stands where other desktops use the Command key. The shortcuts
// work in every window of the shell; Ctrl+Shift+R also works from other programs when a
// global shortcut can be taken (see setGlobalShortcut()).

#include "services/WorkspaceTab.h"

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

    void toggleRecording();
    void cancelRecording();
    void toggleWorkspaceWindow();
    void openWorkspace(services::WorkspaceTab tab);
    void postEditorCommand(const QString& name);
    QWidget* findWorkspaceWindow() const;

private:
    RecordingControl& recording_;
    services::WorkspaceRouter& router_;
    ShellWindows& windows_;
    services::EditorCommands& editor_;
    std::function<void()> showDisplaySelection_;
    std::unique_ptr<QMenu> menu_;
    QString globalProblem_ = QStringLiteral("Global shortcuts are not available on this desktop");
};

} // namespace zavoro::app
