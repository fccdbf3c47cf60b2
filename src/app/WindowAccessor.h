#pragma once
// An invisible widget that hands its hosting window to a configuration once, as soon as it
// is in a window, and the two window configurations the main window's contents use.
//
// "In a window" means: the accessor sits inside a top-level widget other than itself that is
// a main window or dialog, or that already has a native window, or is being shown. In the last
// case the configuration runs just after the window appears and shows it again when a change
// of window flags hid it.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zavoro::app {

using WindowConfiguration = std::function<void(QWidget* window)>;

class WindowAccessor : public QWidget {
    Q_OBJECT
public:
    explicit WindowAccessor(WindowConfiguration callback, QWidget* parent = nullptr);

    // Replaces the configuration; it does not run it, and one that already ran stays the only one.
    void setCallback(WindowConfiguration callback) { callback_ = std::move(callback); }
    bool hasApplied() const { return hasApplied_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hierarchyChanged();
    void watchAncestors();
    void apply(QWidget* window);

    WindowConfiguration callback_;
    bool hasApplied_ = false;
    bool applyQueued_ = false;
    QList<QPointer<QWidget>> watched_;
};

// A borderless, shadowless, see-through window without title-bar buttons that floats above
// normal windows and can be dragged by its background. Does nothing for no window.
void applyFloatingBarWindowConfiguration(QWidget* window);
// A see-through, titled, closable window with a shadow, above normal windows, draggable by its
// background and centred on its screen. Does nothing for no window.
void applyOnboardingWindowConfiguration(QWidget* window);

// Lets a press on the window's own background (where no child takes the mouse) drag it.
void setMovableByWindowBackground(QWidget* window, bool movable);
bool isMovableByWindowBackground(const QWidget* window);

inline constexpr char kWorkspaceVisibilityChangedNotification[] = "workspaceVisibilityChanged";

// The workspace window tells the main window whether it shows (the shell's one instance).
class WorkspaceVisibility : public QObject {
    Q_OBJECT
public:
    void post(bool visible) { emit workspaceVisibilityChanged(visible); }

signals:
    void workspaceVisibilityChanged(bool visible); // "workspaceVisibilityChanged"
};

} // namespace zavoro::app
