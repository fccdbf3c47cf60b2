#pragma once
// The sign-in sheet over the whole workspace window: a dimmed, blurred picture of the window
// with two soft glows, and a centred card 420 wide that welcomes the user and offers
// "Continue with Zavoro". That button opens the sign-in page the sign-in service starts
// (with its one-time state) in the browser and closes the sheet; a click outside the card
// and Escape close it too. An address that is missing or that the desktop refuses to open
// is told in a toast; the address itself is never written anywhere.
//
// The blur of the window beneath is a grab of it, blurred once when the sheet shows and
// again after a resize.
//
// The sheet comes in growing from 0.95 about its centre while it fades in, and goes the same
// way out, along a spring (response 0.4 s, damping 0.8); the blurred picture keeps its place
// and only fades. Within it the logo, the title and the button rise and fade in along their
// own spring (0.6 s, 0.7). The button grows by 2 % under the pointer, brightens and slides its
// chevron in along a third (0.3 s, 0.7).

#include "ui/kit/Motion.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace zavoro::services {
class AuthService;
class ToastManager;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::workspace {

class LoginView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 420;

    // `beginSignIn` gives the sign-in page's address (empty: none configured).
    LoginView(kit::ThemeManager& theme, services::WorkspaceRouter& router, services::ToastManager& toasts,
              std::function<QUrl()> beginSignIn, QWidget* parent = nullptr);

    QRect cardRect() const;
    ui::kit::AppButton* signInButton() const { return signIn_; }
    double entranceProgress() const { return entrance_.valueAt(clock_()); }
    // How far the sheet itself shows (0 to 1; the spring may pass 1 briefly), and how far the
    // button's hover look.
    double presence() const { return presence_.valueAt(clock_()); }
    double signInHover() const { return buttonHover_.valueAt(clock_()); }
    bool isLeaving() const { return leaving_; }
    // The clock the sheet's looks move by (a test's own; the program's by default).
    void setMotionClock(ui::kit::MotionClock clock) { clock_ = std::move(clock); }
    const QImage& backdrop() const { return backdrop_; }

    void dismiss();
    void openWebSignIn();
    // Grabs and blurs what lies beneath (the parent's other children).
    void refreshBackdrop();
    // Ends the entrance animation in place.
    void finishEntrance();
    // Scales and fades the sheet out, then deletes it; it takes no clicks or keys meanwhile.
    void leave();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    bool motionFrame();
    void paintSignInButton(QPainter& painter, const QRectF& rect);

    kit::ThemeManager& theme_;
    services::WorkspaceRouter& router_;
    services::ToastManager& toasts_;
    std::function<QUrl()> beginSignIn_;
    ui::kit::AppButton* signIn_;
    ui::kit::MotionClock clock_ = ui::kit::steadyMotionClock();
    ui::kit::MotionTicker* ticker_;
    ui::kit::Motion presence_ = ui::kit::Motion::spring(0.4, 0.8);
    ui::kit::Motion entrance_ = ui::kit::Motion::spring(0.6, 0.7);
    ui::kit::Motion buttonHover_ = ui::kit::Motion::spring(0.3, 0.7);
    bool leaving_ = false;
    bool sheetMoving_ = false, hoverMoving_ = false; // at the last frame
    QImage backdrop_;
    bool pressOutsideCard_ = false;
    bool refreshQueued_ = false;
};

} // namespace zavoro::ui::workspace
