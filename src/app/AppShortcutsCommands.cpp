/*
 * Turns menu entries, in-app shortcuts and system-wide keys into recording, window and editor
 * requests. Menu actions call the public methods directly, and those pass the work to the
 * recording control, the router, the shell windows or the editor commands. Separately, each change
 * of recording state or keyboard focus runs followRecordingState(), which takes or releases the
 * global cancel keys. That second path stays idle until setGlobalCancel() has supplied a maker of
 * shortcuts.
 */
#include "app/AppShortcutsCommands.h"

#include "app/RecordingControl.h"
#include "app/ShellWindows.h"
#include "core/Log.h"
#include "platform/GlobalShortcut.h"
#include "services/EditorCommands.h"
#include "services/WorkspaceRouter.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

namespace zavoro::app {

AppShortcutsCommands::AppShortcutsCommands(RecordingControl& recording, services::WorkspaceRouter& router,
                                           ShellWindows& windows, services::EditorCommands& editor,
                                           std::function<void()> showDisplaySelection, QObject* parent)
    : QObject(parent), recording_(recording), router_(router), windows_(windows), editor_(editor),
      showDisplaySelection_(std::move(showDisplaySelection)),
      menu_(std::make_unique<QMenu>(QString::fromLatin1(menuTitle))) {
    // With `this` as context, the connection ends when this object is destroyed, so no action runs
    // on a dead one.
    auto add = [this](const QString& title, QKeySequence key, std::function<void()> action) {
        QAction* item = menu_->addAction(title);
        item->setShortcut(key);
        connect(item, &QAction::triggered, this, std::move(action));
    };
    add(QStringLiteral("Start/Stop Recording"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        [this] { toggleRecording(); });
    add(QStringLiteral("Cancel Recording"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        [this] { cancelRecording(); });
    menu_->addSeparator();
    add(QStringLiteral("Toggle Floating Bar"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L),
        [this] { toggleWorkspaceWindow(); });
    add(QStringLiteral("Open Library"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        [this] { openWorkspace(services::WorkspaceTab::library); });
    add(QStringLiteral("Open Settings"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
        [this] { openWorkspace(services::WorkspaceTab::settings); });
    menu_->addSeparator();
    add(QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
        [this] { postEditorCommand(QString::fromLatin1(services::EditorCommands::undoName)); });
    add(QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
        [this] { postEditorCommand(QString::fromLatin1(services::EditorCommands::redoName)); });
    connect(&recording_, &RecordingControl::stateChanged, this, &AppShortcutsCommands::followRecordingState);
}

AppShortcutsCommands::~AppShortcutsCommands() = default;

// The menu has nine entries, two of them separators, so this returns seven actions.
QList<QAction*> AppShortcutsCommands::actions() const {
    QList<QAction*> entries;
    for (QAction* a : menu_->actions())
        if (!a->isSeparator()) entries.append(a);
    return entries;
}

// The window shares the menu's own actions and gets no copies; a Qt shortcut fires only through a
// widget its action was added to.
void AppShortcutsCommands::attachTo(QWidget* window) {
    window->addActions(actions());
}

// Returns an empty string on success, otherwise the reason, which is also kept for
// globalShortcutProblem(). The shortcut stays the caller's.
QString AppShortcutsCommands::setGlobalShortcut(::zavoro::platform::GlobalShortcut* shortcut) {
    if (!shortcut)
        return globalProblem_ = QStringLiteral("Global shortcuts are not available on this desktop");
    auto grabbed = shortcut->grab(QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_R));
    if (!grabbed) return globalProblem_ = grabbed.error();
    // Unique, so that a second call with the same object does not make one key press toggle twice.
    connect(shortcut, &::zavoro::platform::GlobalShortcut::activated, this,
            &AppShortcutsCommands::toggleRecording, Qt::UniqueConnection);
    globalProblem_.clear();
    return {};
}

void AppShortcutsCommands::setGlobalCancel(
    std::function<std::unique_ptr<::zavoro::platform::GlobalShortcut>()> globalKeys) {
    globalKeys_ = std::move(globalKeys);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            [this] { followRecordingState(recording_.state()); });
    // Covers a recording that is already starting or running when the keys are set up.
    followRecordingState(recording_.state());
}

// Counts the shell's windows only. Another window of this process, or no focus window at all,
// gives false, and the cancel key is then taken globally.
bool AppShortcutsCommands::keyboardInOurWindows() const {
    const QWindow* focus = QGuiApplication::focusWindow();
    if (!focus) return false;
    for (QWidget* window : windows_.windows())
        if (window->windowHandle() == focus) return true;
    return false;
}

// Preparing holds Escape whatever has the focus, and the cancel combination only while the
// keyboard is outside the shell's windows. Recording and paused drop Escape and keep that focus
// rule. Any other state releases both. Repeated calls are harmless, as holdGlobal() returns early
// for a key already held.
void AppShortcutsCommands::followRecordingState(const recording::RecordingState& state) {
    using Kind = recording::RecordingState::Kind;
    const bool starting = state.kind == Kind::preparing;
    const bool cancellable = starting || state.kind == Kind::recording || state.kind == Kind::paused;
    // While a window of ours that holds the command menu's keys has the keyboard, Ctrl+Shift+C
    // is that window's (the editor's razor, else the menu's Cancel Recording).
    if (cancellable && !keyboardInOurWindows())
        holdGlobal(cancelKeys_, QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_C));
    else
        cancelKeys_.reset();
    if (starting)
        holdGlobal(escapeKeys_, QKeyCombination(Qt::Key_Escape));
    else
        escapeKeys_.reset();
}

void AppShortcutsCommands::holdGlobal(std::unique_ptr<::zavoro::platform::GlobalShortcut>& held,
                                      QKeyCombination keys) {
    if (held || !globalKeys_) return;
    std::unique_ptr<::zavoro::platform::GlobalShortcut> shortcut = globalKeys_();
    if (!shortcut) return;
    // After a failed grab `held` stays empty, so the next state or focus change tries again.
    if (auto grabbed = shortcut->grab(keys); !grabbed) {
        core::logLine(QStringLiteral("[Shortcuts] ") + grabbed.error());
        return;
    }
    connect(shortcut.get(), &::zavoro::platform::GlobalShortcut::activated, this,
            &AppShortcutsCommands::cancelRecording);
    held = std::move(shortcut);
}

// Does not start a recording itself: when none runs it opens the display selection, if one was
// given.
void AppShortcutsCommands::toggleRecording() {
    if (recording_.isRecording()) {
        QTimer::singleShot(0, &recording_, [r = &recording_] { r->stopRecording(); });
    } else if (showDisplaySelection_) {
        showDisplaySelection_();
    }
}

void AppShortcutsCommands::cancelRecording() {
    // Runs on a later turn of the event loop. The call may come from a global key's own signal,
    // and the state change that follows can destroy that key in followRecordingState(); by then
    // the signal has returned. The request is dropped if the recording control is gone first.
    QTimer::singleShot(0, &recording_, [r = &recording_] { r->cancelRecording(); });
}

void AppShortcutsCommands::toggleWorkspaceWindow() {
    // A hidden or minimised workspace window does not count as open, so it goes on to openWindow()
    // below.
    if (QWidget* window = findWorkspaceWindow(); window && window->isVisible() && !window->isMinimized()) {
        if (QWidget* again = findWorkspaceWindow()) again->close();
        return;
    }
    router_.setSelectedTab(services::WorkspaceTab::library);
    windows_.openWindow(QString::fromLatin1(kWorkspaceWindowId));
}

void AppShortcutsCommands::openWorkspace(services::WorkspaceTab tab) {
    // The tab is chosen first, so the window comes up on it.
    router_.setSelectedTab(tab);
    windows_.openWindow(QString::fromLatin1(kWorkspaceWindowId));
    windows_.activateApplication();
}

void AppShortcutsCommands::postEditorCommand(const QString& name) {
    editor_.post(name);
}

// Goes by the title, so the window must keep exactly this title to be found; gives nullptr when
// none has it.
QWidget* AppShortcutsCommands::findWorkspaceWindow() const {
    for (QWidget* w : windows_.windows())
        if (w->windowTitle() == QLatin1String(kWorkspaceWindowTitle)) return w;
    return nullptr;
}

} // namespace zavoro::app
