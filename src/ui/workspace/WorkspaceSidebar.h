#pragma once
// The workspace window's left column, 70 wide: the Library, Editor, Workspace and Cloud tab
// buttons at the top and, at the foot, the Settings gear, the Quit button (when the window is
// given a quit) and the user's round avatar. Every
// button shows and writes the router's selected tab; the avatar opens the Profile settings
// when signed in and the sign-in sheet otherwise. A press on the column's empty space moves
// the window (it has no title bar).

#include "services/AuthTypes.h"
#include "services/WorkspaceTab.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QVariantAnimation;

namespace zavoro::services {
class AuthService;
class AvatarLoader;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::workspace {

class SidebarIconButton;

// The symbol and the tooltip of a tab's button.
QString workspaceTabSymbol(services::WorkspaceTab tab);

// The letter in the avatar's circle: "?" signed out; else the first character (a whole
// grapheme cluster) of "full_name", else of "name", upper-cased (an empty "full_name" passes
// over "name"); else the e-mail address's first character; else "U".
QString avatarInitials(bool isAuthenticated, const std::optional<services::AuthUser>& user);

// The user's round picture, or the initials on a gradient; under the pointer it grows to
// 1.05 with an accent ring (0.15 s).
class CollapsedUserAvatar : public QWidget {
    Q_OBJECT
public:
    CollapsedUserAvatar(kit::ThemeManager& theme, services::AuthService* auth, services::AvatarLoader* loader,
                        QWidget* parent = nullptr);

    QString initials() const;
    bool isSignedIn() const;
    bool showsPicture() const { return !picture_.isNull(); }
    bool isHovered() const { return hovered_; }
    double hoverProgress() const { return hoverProgress_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void userChanged();
    void setHovered(bool hovered);

    kit::ThemeManager& theme_;
    QPointer<services::AuthService> auth_;
    services::AvatarLoader* loader_;
    QImage picture_;
    QUrl pictureAddress_;
    bool hovered_ = false;
    double hoverProgress_ = 0;
    QVariantAnimation* hoverAnimation_;
};

class WorkspaceSidebar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 70;

    // `auth` and `loader` may be none: the avatar then stays signed out. `quit` ends the program
    // ("Quit App", under the gear); none: no Quit button.
    WorkspaceSidebar(kit::ThemeManager& theme, services::WorkspaceRouter& router, services::AuthService* auth,
                     services::AvatarLoader* loader, std::function<void()> quit = {},
                     QWidget* parent = nullptr);

    SidebarIconButton* tabButton(services::WorkspaceTab tab) const;
    SidebarIconButton* settingsButton() const { return settings_; }
    SidebarIconButton* quitButton() const { return quit_; }
    CollapsedUserAvatar* avatar() const { return avatar_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void refresh();
    void avatarClicked();

    kit::ThemeManager& theme_;
    services::WorkspaceRouter& router_;
    QPointer<services::AuthService> auth_;
    std::map<services::WorkspaceTab, SidebarIconButton*> tabs_;
    SidebarIconButton* settings_;
    SidebarIconButton* quit_ = nullptr;
    CollapsedUserAvatar* avatar_;
    QWidget* divider_;
};

} // namespace zavoro::ui::workspace
