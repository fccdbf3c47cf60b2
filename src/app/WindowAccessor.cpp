/*
 * Runs a callback once on the window that comes to host a widget, and sets window flags,
 * translucency and background dragging for two window styles. The accessor looks at its top-level
 * widget when it is constructed, when it or an ancestor changes parent, and when it is shown. The
 * first suitable window goes to apply(), which ends the watching for good. Dragging is an event
 * filter owned by the window it moves.
 */
#include "app/WindowAccessor.h"

#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace zavoro::app {

namespace {

// A plain widget that is neither native nor visible may still be placed inside another one, so it
// does not count yet. Main windows and dialogs count even before they are shown.
bool isHostWindow(const QWidget* top) {
    return qobject_cast<const QMainWindow*>(top) || qobject_cast<const QDialog*>(top) ||
           top->windowHandle() || top->isVisible();
}

// Changing window flags hides a shown window; show it again.
void setFlagsKeepingVisibility(QWidget* window, Qt::WindowFlags flags) {
    if (window->windowFlags() == flags) return;
    const bool visible = window->isVisible();
    window->setWindowFlags(flags);
    if (visible) window->show();
}

void makeSeeThrough(QWidget* window) {
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->setAutoFillBackground(false);
}

// Filters the window's own mouse events, so it sees a press only where no child accepted it.
// Returning true consumes the event.
class BackgroundDrag : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            // Prefer the window manager's own move; follow the mouse ourselves where it has none.
            if (window->windowHandle() && window->windowHandle()->startSystemMove()) return true;
            dragging_ = true;
            // Where in the frame the window was grabbed. A press at (500, 300) on a frame at (400,
            // 250) gives (100, 50); moving the mouse to (520, 310) then puts the frame at (420,
            // 260).
            grabOffset_ = mouse->globalPosition().toPoint() - window->frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove:
            if (!dragging_) return false;
            window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grabOffset_);
            return true;
        case QEvent::MouseButtonRelease:
            if (!dragging_) return false;
            dragging_ = false;
            return true;
        default:
            return false;
        }
    }

private:
    bool dragging_ = false;
    QPoint grabOffset_;
};

// BackgroundDrag has no meta-object of its own, so findChild cannot tell it from other QObjects by
// type; this name is what identifies it.
const char kDragFilterName[] = "zavoro-background-drag";

} // namespace

WindowAccessor::WindowAccessor(WindowConfiguration callback, QWidget* parent)
    : QWidget(parent), callback_(std::move(callback)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
    // With a parent already inside a suitable window, the callback runs here, before the
    // constructor returns.
    hierarchyChanged();
}

bool WindowAccessor::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) hierarchyChanged();
    if (event->type() == QEvent::Show && !hasApplied_ && !applyQueued_ && window() != this) {
        // The window is being shown: configure it right after it appears.
        applyQueued_ = true;
        // Waits for the next turn so that the callback can change flags after the show is
        // complete. The conditions are checked again because another path may have applied the
        // callback, or the widget may have lost its parent, in between.
        QTimer::singleShot(0, this, [this] {
            applyQueued_ = false;
            if (!hasApplied_ && window() != this) apply(window());
        });
    }
    return QWidget::event(event);
}

// Moving an ancestor sends ParentChange to that ancestor and not to the accessor. If a loose panel
// holding the accessor is put into a main window, this is how it is noticed.
bool WindowAccessor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ParentChange) hierarchyChanged();
    return QObject::eventFilter(watched, event);
}

void WindowAccessor::hierarchyChanged() {
    if (hasApplied_) return;
    watchAncestors();
    QWidget* top = window();
    if (top != this && isHostWindow(top)) apply(top);
}

// Rebuilds the watch list from the current parent chain. Old filters go first, so an ancestor that
// is no longer above the accessor stops reporting; the guarded pointers cover those already
// destroyed.
void WindowAccessor::watchAncestors() {
    for (const auto& w : watched_)
        if (w) w->removeEventFilter(this);
    watched_.clear();
    if (hasApplied_) return;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.append(w);
    }
}

void WindowAccessor::apply(QWidget* window) {
    // Set first: watchAncestors() then only removes filters, and events caused by the callback's
    // own changes cannot start a second run.
    hasApplied_ = true;
    watchAncestors(); // stops watching
    if (callback_) callback_(window);
}

// The filter's presence is the state, so repeating a call changes nothing and a window never gets
// two from here. Deleting the filter also uninstalls it.
void setMovableByWindowBackground(QWidget* window, bool movable) {
    auto* existing =
        window->findChild<BackgroundDrag*>(QLatin1String(kDragFilterName), Qt::FindDirectChildrenOnly);
    if (movable && !existing) {
        auto* filter = new BackgroundDrag(window);
        filter->setObjectName(QLatin1String(kDragFilterName));
        window->installEventFilter(filter);
    } else if (!movable && existing) {
        delete existing;
    }
}

bool isMovableByWindowBackground(const QWidget* window) {
    return window->findChild<BackgroundDrag*>(QLatin1String(kDragFilterName), Qt::FindDirectChildrenOnly) !=
           nullptr;
}

void applyFloatingBarWindowConfiguration(QWidget* window) {
    if (!window) return;
    makeSeeThrough(window);
    Qt::WindowFlags flags = window->windowFlags();
    flags &= ~(Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
               Qt::WindowMinMaxButtonsHint);
    // X11 window managers know one level above normal windows; the bar floats there.
    flags |= Qt::Window | Qt::CustomizeWindowHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
             Qt::NoDropShadowWindowHint;
    setMovableByWindowBackground(window, true);
    // All flag changes are gathered and applied in one call, so a visible window is hidden and
    // shown again at most once.
    setFlagsKeepingVisibility(window, flags);
}

void applyOnboardingWindowConfiguration(QWidget* window) {
    if (!window) return;
    makeSeeThrough(window);
    Qt::WindowFlags flags = window->windowFlags();
    // Takes back the frameless and shadowless bits that the floating bar sets, for a window that
    // had that style before.
    flags &= ~(Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    flags |= Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint;
    setMovableByWindowBackground(window, true);
    setFlagsKeepingVisibility(window, flags);
    if (QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        QRect frame = window->frameGeometry();
        // On an available area of 1920 x 1040 at (0, 0), a frame of 800 x 600 lands at (560, 220).
        frame.moveCenter(area.center());
        window->move(frame.topLeft());
    }
}

} // namespace zavoro::app
