#pragma once
// The theme choice and whether the dark palette is in use.
//
// The choice persists under "themeMode" in the user's preferences. With `system` the
// desktop's appearance decides: the desktop portal's "org.freedesktop.appearance"
// "color-scheme" setting, read over the session bus and followed through its SettingChanged
// signal; where no portal answers (or it states no preference), Qt's palette decides.
// Observers of each property are notified only when its value changes.

#include "ui/kit/Theme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::ui::kit {

class ThemeManager : public QObject {
    Q_OBJECT
public:
    // The portal's color-scheme values.
    enum class PortalColorScheme : uint { noPreference = 0, preferDark = 1, preferLight = 2 };

    // Reads the stored choice from `defaults` and asks the portal on `bus` (no waiting: the
    // answer arrives later and resolves the appearance again).
    ThemeManager(core::UserDefaults& defaults, QDBusConnection bus, QObject* parent = nullptr);

    ThemeMode themeMode() const { return themeMode_; }
    // Stores the choice (also when unchanged) and resolves the appearance again.
    void setThemeMode(ThemeMode mode);

    bool isDarkMode() const { return isDarkMode_; }
    const ThemeColors& colors() const { return isDarkMode_ ? ThemeColors::dark() : ThemeColors::light(); }

    // The portal's last answer, if one came.
    std::optional<PortalColorScheme> portalColorScheme() const { return portalScheme_; }
    // Whether the desktop prefers dark now (the portal, else Qt's palette).
    bool systemPrefersDark() const;

public slots:
    // The desktop's appearance may have changed: resolve again on the GUI thread, soon.
    void systemAppearanceChanged();

signals:
    void themeModeChanged(zavoro::ui::kit::ThemeMode mode);
    void isDarkModeChanged(bool isDarkMode);

private slots:
    void portalSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    void resolveDarkMode();
    void setIsDarkMode(bool dark);
    void readPortal(const QString& method);
    void takePortalValue(const QVariant& value);

    core::UserDefaults& defaults_;
    QDBusConnection bus_;
    ThemeMode themeMode_ = ThemeMode::system;
    bool isDarkMode_ = true;
    std::optional<PortalColorScheme> portalScheme_;
};

} // namespace zavoro::ui::kit
