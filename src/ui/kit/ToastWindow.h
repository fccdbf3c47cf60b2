#pragma once
// Shows the toast manager's current toast in a small floating window of its own beside an
// anchor window too small to hold the bubble (the recording bar is 72 high): centred above the
// anchor, or where the screen leaves no room there below or beside it, never over its
// controls (toastWindowFrame). The bubble wraps at the anchor's width, so a long message
// shows whole on two lines. It follows the anchor while the anchor moves and goes while the
// anchor is hidden; the close button stops the manager's pending removal and dismisses the
// toast at once.
//
// Like the overlay's, the bubble is an alert named by the toast's message.
//
// The window is one of our floating windows (frameless, above others, never taking the
// keyboard); without a compositing manager it is shaped to the capsule.

#include "services/ToastManager.h"
#include "ui/kit/ToastLayout.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::platform {
class WindowSystem;
} // namespace zavoro::platform

namespace zavoro::ui::kit {

class AppButton;
class ToastBubble;

class ToastWindow : public QWidget {
    Q_OBJECT
public:
    // The window's title, by which it is found among the desktop's windows.
    static constexpr const char* kTitle = "Zavoro Notice";

    ToastWindow(services::ToastManager& toasts, ThemeManager& theme, platform::WindowSystem& windowSystem,
                QWidget* anchor);

    // Shows the current toast only while active (the anchor shows the bar); inactive it hides.
    void setActive(bool active);
    bool isActive() const { return active_; }

    // The message shown now, empty when none.
    QString shownMessage() const;
    // The bubble in the window's coordinates (empty when none).
    QRectF bubbleRect() const;
    AppButton* closeButton() const { return close_; }
    // Where the window goes for the anchor's place now (screen coordinates).
    QRect placeFor(const QRect& anchorFrame) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    ToastBubbleGeometry geometry() const;

    services::ToastManager& toasts_;
    ThemeManager& theme_;
    QPointer<QWidget> anchor_;
    ToastBubble* bubble_; // the alert assistive technologies read, holding the close button
    AppButton* close_;
    std::optional<services::ToastManager::Toast> shown_;
    bool active_ = false;
};

} // namespace zavoro::ui::kit
