#pragma once
// Shows the toast manager's current toast over a window's content as a floating bubble near
// its top centre: the style's symbol, the message and a close button, on the theme's
// secondary background inside a capsule with a soft shadow. The bubble slides in from the
// top edge while it fades in, and out the same way when the toast goes.
//
// The layer covers its parent and lets the mouse through everywhere but over the bubble: a
// sibling the bubble's shape takes the clicks there, so the close button works and the window
// below stays usable. The close button stops the manager's pending removal and dismisses the
// toast at once.
//
// A suspended layer draws nothing and takes no clicks (its window shows the toast elsewhere,
// in a toast window beside it); the manager's toast is left as it is.
//
// That sibling is also what assistive technologies read: an alert named by the toast's
// message, described by its style ("Error", ...), holding the close button. It shows while
// the toast does, so a screen reader announces each toast as it comes.

#include "services/ToastManager.h"
#include "ui/kit/ToastLayout.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

namespace zavoro::ui::kit {
class ThemeManager;
struct ThemeColors;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {

class AppButton;
class SpringAnimation;

// The font of a toast's message.
QFont toastMessageFont();
// The bubble of `toast` laid out as `geometry`: its shadow, the capsule in the palette's
// secondary background with the style's outline, the symbol, the message and the close mark.
void paintToastBubble(QPainter& p, const ToastBubbleGeometry& geometry,
                      const services::ToastManager::Toast& toast, const ThemeColors& palette);

// The bubble's own widget, under the painted bubble: it takes the clicks there and is the
// toast's alert in the accessibility tree.
class ToastBubble : public QWidget {
    Q_OBJECT
public:
    explicit ToastBubble(QWidget* parent);
    // Names and describes the alert after the toast; one that takes the place of the toast
    // showing is announced anew.
    void tell(const services::ToastManager::Toast& toast);
};

class ToastOverlay : public QWidget {
    Q_OBJECT
public:
    ToastOverlay(services::ToastManager& toasts, ThemeManager& theme, QWidget* parent);
    ~ToastOverlay() override;

    // The message of the manager's current toast as shown, empty when none (or suspended).
    QString shownMessage() const;
    // The toast drawn now: the current one, or the one leaving while it slides out.
    const std::optional<services::ToastManager::Toast>& drawnToast() const { return drawn_; }
    // The bubble where it is drawn now, in the parent's coordinates (empty when none).
    QRectF bubbleRect() const;
    AppButton* closeButton() const { return close_; }
    // The widget assistive technologies read the toast from.
    ToastBubble* bubble() const { return hitArea_; }

    // 0: out of sight, 1: at rest. Tests set it directly; the animations move it.
    double phase() const { return phase_; }
    void setPhase(double phase);
    void finishAnimations();

    void setSuspended(bool suspended);
    bool isSuspended() const { return suspended_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void closeToast();
    void place();
    void settle();

    services::ToastManager& toasts_;
    ThemeManager& theme_;
    std::optional<services::ToastManager::Toast> drawn_;
    double phase_ = 0;
    bool closing_ = false;
    bool suspended_ = false;
    QPointer<ToastBubble> hitArea_;
    AppButton* close_;
    SpringAnimation* showSpring_;
    SpringAnimation* hideSpring_;
    QVariantAnimation* closeFade_;
};

} // namespace zavoro::ui::kit
