#pragma once
// Makes a top-level widget one of the application's floating windows: frameless, above other
// windows, on every desktop, without a taskbar or pager entry and dragged by its background
// (the window manager's own move where it offers one). While a compositing manager runs the
// window is translucent and paints its own antialiased outline; without one, translucent
// pixels would show black, so the window is shaped to its outline instead (an input and
// bounding shape through QWidget::setMask). A compositing manager that goes away later leaves
// a translucent window's corners black: while a floating window shows, whether one runs is
// read again every kCompositingCheckMs (and when it shows, and before a picture of the desktop
// is taken: followCompositing), and every floating window that no longer blends is shaped and
// drawn opaque. An optional aspect ratio goes to the window
// manager with every resize, since the toolkit rewrites the size hints when it resizes.
// Tooltips show on hover whether or not the window is the active one. A move begins only once
// the pointer travels with the button held.
//
// The helper lives as a child of its window; the window system is the application's.

#include "platform/WindowSystem.h"

#include <QObject>
#include <QPainterPath>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zavoro::ui::kit {

class FloatingWindow final : public QObject {
    Q_OBJECT
public:
    static constexpr int kCompositingCheckMs = 2000;

    // The outline the window draws, for its rectangle in its own coordinates.
    using Outline = std::function<QPainterPath(const QRectF& rect)>;

    struct Options {
        // A utility window (Qt::Tool): no taskbar entry, never the application's main window.
        bool tool = true;
        // Dragged by a press on its background (where no child takes the press).
        bool movable = true;
        // Takes keyboard focus when clicked.
        bool acceptsFocus = true;
    };

    // Configures `window` (made a top-level window if it is not one) and stays with it.
    FloatingWindow(QWidget* window, platform::WindowSystem& windowSystem, Options options);
    FloatingWindow(QWidget* window, platform::WindowSystem& windowSystem)
        : FloatingWindow(window, windowSystem, Options{}) {}

    // The helper of `window`, if it has one.
    static FloatingWindow* of(const QWidget* window);

    QWidget* window() const { return window_; }
    // Whether the window blends with what lies below: it was set up while a compositing manager
    // ran, and one still did when that was last read.
    bool isTranslucent() const { return translucent_ && composited_; }

    // Reads again whether a compositing manager runs; where that changed, every floating window
    // of the application takes its shape (or loses it) and is drawn again.
    static void followCompositing(platform::WindowSystem& windowSystem);

    // The window's outline (default: its whole rectangle). Without a compositing manager the
    // window takes this shape at once and after every resize.
    void setOutline(Outline outline);
    QPainterPath outline() const;
    // The shape given to the window system while it is not translucent (empty when translucent).
    QRegion shapeRegion() const;

    // Keeps width : height at `ratio` while the user resizes the window (empty: free).
    void setAspectRatio(QSize ratio);
    QSize aspectRatio() const { return aspectRatio_; }

    // Moves the window with the pointer from a press at `globalPress` (the window manager's
    // move where it has one), once the pointer has gone the drag distance with the button
    // held: a press released where it was made (a click, however short) moves nothing and
    // leaves the window manager no move to wait out.
    void startMove(QPoint globalPress);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyShape();
    void setComposited(bool composited);
    void applyWindowSystem();
    quintptr nativeId() const;

    QPointer<QWidget> window_;
    platform::WindowSystem& windowSystem_;
    Options options_;
    Outline outline_;
    QSize aspectRatio_;
    bool translucent_ = false; // made with a visual that blends
    bool composited_ = false;  // a compositing manager ran when last read
    QTimer compositingCheck_;
    bool pressed_ = false;   // a press that may become a move
    bool following_ = false; // moving the window ourselves
    QPoint pressedAt_;
    QPoint grabOffset_;
};

} // namespace zavoro::ui::kit
