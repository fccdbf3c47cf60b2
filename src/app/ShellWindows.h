#pragma once
// The application's two windows, "main" ("Zavoro") and "workspace" ("Zavoro Workspace"), and
// the window list every lookup walks. Each window opened fits the available area of its screen. A window's
// identifier is its object name (and, on X11, its WM_WINDOW_ROLE); the list keeps the order in which windows
// were opened. The workspace window exists only while open: closing it destroys it. Opening a window that
// exists brings it forward.

#include "platform/WindowSystem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

namespace zavoro::app {

inline constexpr char kMainWindowId[] = "main";
inline constexpr char kMainWindowTitle[] = "Zavoro";
inline constexpr char kWorkspaceWindowId[] = "workspace";
inline constexpr char kWorkspaceWindowTitle[] = "Zavoro Workspace";

// The native window that shows `window` now. (QWidget::winId() can name an earlier one after
// the platform made the window anew, for a see-through background say.)
quintptr nativeWindowId(QWidget* window);

class ShellWindows : public QObject {
    Q_OBJECT
public:
    // Makes a window's content; the shell gives it its identifier, title and place in the list.
    using ContentFactory = std::function<QWidget*()>;

    explicit ShellWindows(platform::WindowSystem& windowSystem, QObject* parent = nullptr);

    void setContentFactory(const QString& id, const QString& title, ContentFactory factory);

    // The window with this identifier, made (and added to the list) when there is none; shown
    // and brought forward. None after closeAll().
    QWidget* openWindow(const QString& id);
    // Open windows, in list order.
    QList<QWidget*> windows() const;
    // The first window in list order whose identifier is `id` or whose title is `title` (an
    // empty one matches neither).
    QWidget* find(const QString& id, const QString& title) const;
    // The first visible window whose title is exactly `title`; any visible one for no title.
    QWidget* findVisible(const QString& title) const;

    // Restores a minimised window, shows it, raises it and makes it the active one.
    void bringForward(QWidget* window);
    // Hides every window ("accessory" mode: no window, only the tray item).
    void orderOutAll();
    // Destroys every window, the main window first, and opens none from then on (the end of a
    // quit; whatever still asks for a window then gets none).
    void closeAll();
    // Makes the application active, also when another program is: its active window (or the
    // first visible one) is raised.
    void activateApplication();

    platform::WindowSystem& windowSystem() { return windowSystem_; }

signals:
    void windowOpened(QWidget* window);

protected:
    // Keeps the role on a window whose native window was made anew (a change of its flags
    // makes a new one, shown again).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Scene {
        QString title;
        ContentFactory factory;
    };
    std::map<QString, Scene> scenes_;
    QList<QPointer<QWidget>> windows_;
    platform::WindowSystem& windowSystem_;
    bool closed_ = false;
};

} // namespace zavoro::app
