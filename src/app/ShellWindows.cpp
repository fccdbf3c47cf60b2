/*
 * Makes top-level windows on demand from registered factories, keeps them in opening order, and
 * finds, raises, hides and destroys them. openWindow reuses a live window with the identifier or
 * runs its factory, then fits the window to its screen and passes it to bringForward. The list
 * holds guarded pointers, so a window that was closed and deleted reads as null and lookups pass
 * over it. After closeAll, openWindow returns null.
 */
#include "app/ShellWindows.h"

#include "ui/kit/WindowFit.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace {
// The X11 platform plugin writes this QWindow property into WM_WINDOW_ROLE whenever it
// (re)creates the native window; the backend call covers the window that exists now.
constexpr const char* kRoleProperty = "_q_xcb_wm_window_role";
} // namespace

namespace zavoro::app {

// Reads the id from the platform window when there is one. Otherwise QWidget::winId() creates the
// native window as a side effect, which lets openWindow set a role before the first show.
quintptr nativeWindowId(QWidget* window) {
    if (!window) return 0;
    if (QWindow* handle = window->windowHandle(); handle && handle->handle()) return handle->winId();
    return window->winId();
}

ShellWindows::ShellWindows(platform::WindowSystem& windowSystem, QObject* parent)
    : QObject(parent), windowSystem_(windowSystem) {}

void ShellWindows::setContentFactory(const QString& id, const QString& title, ContentFactory factory) {
    scenes_[id] = Scene{title, std::move(factory)};
}

// Returns a fresh list of plain pointers without the null entries, so callers can delete or hide
// windows while walking it.
QList<QWidget*> ShellWindows::windows() const {
    QList<QWidget*> open;
    for (const auto& w : windows_)
        if (w) open.append(w);
    return open;
}

QWidget* ShellWindows::find(const QString& id, const QString& title) const {
    for (QWidget* w : windows())
        if ((!id.isEmpty() && w->objectName() == id) || (!title.isEmpty() && w->windowTitle() == title))
            return w;
    return nullptr;
}

QWidget* ShellWindows::findVisible(const QString& title) const {
    for (QWidget* w : windows())
        if (w->isVisible() && (title.isEmpty() || w->windowTitle() == title)) return w;
    return nullptr;
}

QWidget* ShellWindows::openWindow(const QString& id) {
    if (closed_) return nullptr;
    QWidget* window = nullptr;
    for (QWidget* w : windows())
        if (w->objectName() == id) window = w;
    if (!window) {
        auto scene = scenes_.find(id);
        if (scene == scenes_.end() || !scene->second.factory) return nullptr;
        window = scene->second.factory();
        window->setParent(nullptr, window->windowFlags() | Qt::Window);
        window->setObjectName(id);
        window->setWindowTitle(scene->second.title);
        // Closing deletes the widget and clears its list entry, so the next openWindow with this
        // identifier runs the factory again.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_QuitOnClose, false); // only "Quit App" ends the application
        windowSystem_.setWindowRole(nativeWindowId(window), id);
        window->installEventFilter(this);
        windows_.append(window);
        emit windowOpened(window);
    }
    ui::kit::fitToScreen(window); // a window larger than its screen would show only in part
    bringForward(window);
    return window;
}

bool ShellWindows::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::Show:
        // The native window may be new.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->windowHandle()) {
            widget->windowHandle()->setProperty(kRoleProperty, widget->objectName().toUtf8());
            // Without this check nativeWindowId would create a native window from inside the
            // event.
            if (widget->windowHandle()->handle())
                windowSystem_.setWindowRole(nativeWindowId(widget), widget->objectName());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ShellWindows::bringForward(QWidget* window) {
    if (!window) return;
    // Clears the minimised bit alone, so a window that was also maximised comes back maximised.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    windowSystem_.activateWindow(nativeWindowId(window));
}

void ShellWindows::orderOutAll() {
    for (QWidget* w : windows())
        w->hide();
}

void ShellWindows::closeAll() {
    // Set before the deletions, so that code run by a window's destruction cannot open a new one.
    closed_ = true;
    for (QWidget* w : windows())
        delete w;
    windows_.clear();
}

void ShellWindows::activateApplication() {
    QWidget* window = QApplication::activeWindow();
    // With no active window of this application, the empty title matches the first visible window.
    if (!window) window = findVisible({});
    if (!window) return;
    window->raise();
    windowSystem_.activateWindow(nativeWindowId(window));
}

} // namespace zavoro::app
