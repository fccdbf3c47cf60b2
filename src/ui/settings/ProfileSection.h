#pragma once
// The Profile page: the signed-in user's account card (picture, name, e-mail, sign-in provider,
// month of joining) and Sign Out, which ends the session and moves the tab to General whatever
// the backend answers.

#include "services/AuthTypes.h"

#include <QLocale>
#include <QTimeZone>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace zavoro::services {
class AuthService;
class AvatarLoader;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

struct ProfileValues {
    QString userName;
    QString email;
    std::optional<QUrl> avatarURL;
    QString providerName;
    QString memberSince;
};
// The card's values from the user record; only JSON strings count.
ProfileValues profileValues(const std::optional<services::AuthUser>& user, const QLocale& locale = QLocale(),
                            const QTimeZone& zone = QTimeZone::systemTimeZone());

class ProfileSection : public QWidget {
    Q_OBJECT
public:
    // Without `avatars` the page fetches the picture through a loader of its own. `tell` says when the
    // backend could not end the session on the user's other devices.
    ProfileSection(kit::ThemeManager& theme, services::AuthService& auth, services::WorkspaceRouter& router,
                   services::AvatarLoader* avatars, std::function<void(const QString&)> tell,
                   QWidget* parent = nullptr);

    const ProfileValues& shown() const { return values_; }
    void signOut();

private:
    void rebuild();

    kit::ThemeManager& theme_;
    services::AuthService& auth_;
    services::WorkspaceRouter& router_;
    services::AvatarLoader* avatars_;
    std::function<void(const QString&)> tell_;
    ProfileValues values_;
    QWidget* card_ = nullptr;
    QImage picture_;
};

} // namespace zavoro::ui::settings
