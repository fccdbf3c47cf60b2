#pragma once
// What the application asks of the desktop's window system beyond Qt: a window's role (the
// identifier other programs and tests find it by), raising a window above other programs'
// windows, and what floating windows need (kept above, on every desktop, out of the taskbar,
// a fixed aspect while resizing, whether a compositing manager blends translucent windows).
// One backend per window system; NullWindowSystem where there is none (the offscreen platform).

#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

namespace zavoro::platform {

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // `window` is the native window id (QWidget::winId()).
    virtual void setWindowRole(quintptr window, const QString& role) = 0;
    // Asks the window manager to activate the window, also when another program is active.
    virtual void activateWindow(quintptr window) = 0;

    // Whether a compositing manager runs, so that translucent windows blend with what lies below.
    virtual bool hasCompositingManager() const { return false; }
    // Keeps the window above others and on every desktop, without a taskbar or pager entry.
    // Call it before the window is mapped (a show event) and again while it is mapped.
    virtual void setFloating(quintptr window) { (void)window; }
    // Asks the window manager to keep width : height at `ratio` while the user resizes the
    // window; an empty ratio lifts the constraint.
    virtual void setAspectRatio(quintptr window, QSize ratio) {
        (void)window;
        (void)ratio;
    }
    // Places the window over `rootPixels` (the root window's pixels), for a place the toolkit's
    // own coordinates cannot name (an odd pixel under a scale of 2).
    virtual void placeWindow(quintptr window, QRect rootPixels) {
        (void)window;
        (void)rootPixels;
    }
    // Whether the window is on screen over exactly `rootPixels` (the root window's pixels) and,
    // where a window manager runs, kept full screen by it. True where nothing can be asked.
    virtual bool coversFullScreen(quintptr window, QRect rootPixels) {
        (void)window;
        (void)rootPixels;
        return true;
    }
};

class NullWindowSystem final : public WindowSystem {
public:
    void setWindowRole(quintptr, const QString&) override {}
    void activateWindow(quintptr) override {}
};

} // namespace zavoro::platform
