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

#include "services/ToastManager.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace zavoro {
class ThemeManager;
}

namespace zavoro::kit {

class AppButton;
class SpringAnimation;

class ToastOverlay : public QWidget {
    Q_OBJECT
public:
    ToastOverlay(ToastManager& toasts, ThemeManager& theme, QWidget* parent);
    ~ToastOverlay() override;

    // The message of the manager's current toast as shown, empty when none.
    QString shownMessage() const;
    // The toast drawn now: the current one, or the one leaving while it slides out.
    const std::optional<ToastManager::Toast>& drawnToast() const { return drawn_; }
    // The bubble where it is drawn now, in the parent's coordinates (empty when none).
    QRectF bubbleRect() const;
    AppButton* closeButton() const { return close_; }

    // 0: out of sight, 1: at rest. Tests set it directly; the animations move it.
    double phase() const { return phase_; }
    void setPhase(double phase);
    void finishAnimations();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void closeToast();
    void place();
    void settle();

    ToastManager& toasts_;
    ThemeManager& theme_;
    std::optional<ToastManager::Toast> drawn_;
    double phase_ = 0;
    bool closing_ = false;
    QPointer<QWidget> hitArea_;
    AppButton* close_;
    SpringAnimation* showSpring_;
    SpringAnimation* hideSpring_;
    QVariantAnimation* closeFade_;
};

} // namespace zavoro::kit
