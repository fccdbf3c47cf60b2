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

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>

namespace zavoro {

class AuthService;
class ThemeManager;
class ToastManager;
class WorkspaceRouter;
namespace kit {
class AppButton;
class SpringAnimation;
} // namespace kit

class LoginView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 420;

    // `beginSignIn` gives the sign-in page's address (empty: none configured).
    LoginView(ThemeManager& theme, WorkspaceRouter& router, ToastManager& toasts,
              std::function<QUrl()> beginSignIn, QWidget* parent = nullptr);

    QRect cardRect() const;
    kit::AppButton* signInButton() const { return signIn_; }
    double entranceProgress() const { return entrance_; }
    const QImage& backdrop() const { return backdrop_; }

    void dismiss();
    void openWebSignIn();
    // Grabs and blurs what lies beneath (the parent's other children).
    void refreshBackdrop();
    // Ends the entrance animation in place.
    void finishEntrance();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOut();

    ThemeManager& theme_;
    WorkspaceRouter& router_;
    ToastManager& toasts_;
    std::function<QUrl()> beginSignIn_;
    kit::AppButton* signIn_;
    kit::SpringAnimation* spring_;
    double entrance_ = 0;
    QImage backdrop_;
    bool pressOutsideCard_ = false;
    bool refreshQueued_ = false;
};

} // namespace zavoro
