/*
 * Combines the stored theme mode, the desktop portal's answer and Qt's palette into one dark or
 * light flag. The constructor applies the stored mode, resolves from what is known so far, then
 * subscribes to the portal and asks for its current value. Replies and change signals both end in
 * takePortalValue, which records the scheme and queues another resolve.
 */
#include "ui/kit/ThemeManager.h"

#include "core/Log.h"
#include "core/UserDefaults.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPalette>

namespace zavoro::ui::kit {

namespace {
const char kThemeModeKey[] = "themeMode";
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kColorSchemeKey = QStringLiteral("color-scheme");

// Read wraps the value in one more variant than ReadOne does; take off every layer.
QVariant unwrap(QVariant value) {
    // A loop serves both depths, and a value without a wrapper passes through unchanged.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}
} // namespace

ThemeManager::ThemeManager(core::UserDefaults& defaults, QDBusConnection bus, QObject* parent)
    : QObject(parent), defaults_(defaults), bus_(std::move(bus)) {
    if (auto stored = defaults_.stringValue(kThemeModeKey)) {
        // Anything but an exact mode name is left in place, untouched, until the user picks one.
        if (auto mode = themeModeFromRawValue(QString::fromStdString(*stored))) setThemeMode(*mode);
    }
    // Covers the case where no valid mode was stored and setThemeMode did not run. The flag starts
    // as true, so a dark result emits nothing.
    resolveDarkMode();

    if (bus_.isConnected()) {
        // The slot's argument types are looked up by name: make QDBusVariant known first.
        qRegisterMetaType<QDBusVariant>();
        // Subscribing before reading means that a change made while the first answer is on its way
        // still arrives as a signal.
        const bool hooked =
            bus_.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"),
                         this, SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
        if (!hooked)
            core::logLine(std::string_view("[ThemeManager] Cannot follow the desktop's appearance changes"));
        readPortal(QStringLiteral("ReadOne"));
    }
}

void ThemeManager::setThemeMode(ThemeMode mode) {
    const bool changed = mode != themeMode_;
    themeMode_ = mode;
    // Directly connected listeners run before the mode is stored and the flag resolved, so
    // isDarkMode() can still give the old answer inside their handler.
    if (changed) emit themeModeChanged(mode);
    defaults_.setString(kThemeModeKey, rawValue(mode).toStdString());
    resolveDarkMode();
}

bool ThemeManager::systemPrefersDark() const {
    if (portalScheme_ == PortalColorScheme::preferDark) return true;
    if (portalScheme_ == PortalColorScheme::preferLight) return false;
    // No portal answer, or no preference: the palette in use says it (light text on a dark window).
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

void ThemeManager::resolveDarkMode() {
    switch (themeMode_) {
    case ThemeMode::light:
        setIsDarkMode(false);
        break;
    case ThemeMode::dark:
        setIsDarkMode(true);
        break;
    case ThemeMode::system:
        setIsDarkMode(systemPrefersDark());
        break;
    }
}

void ThemeManager::setIsDarkMode(bool dark) {
    if (dark == isDarkMode_) return;
    isDarkMode_ = dark;
    emit isDarkModeChanged(dark);
}

void ThemeManager::systemAppearanceChanged() {
    // The queued call runs after the caller has returned, so isDarkModeChanged is not emitted from
    // inside takePortalValue.
    QMetaObject::invokeMethod(this, &ThemeManager::resolveDarkMode, Qt::QueuedConnection);
}

void ThemeManager::readPortal(const QString& method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface, method);
    call << kAppearanceNamespace << kColorSchemeKey;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method] {
        // The watcher is still emitting finished at this point, so it must not be deleted
        // directly; its reply stays readable until control returns to the event loop.
        watcher->deleteLater();
        const QDBusMessage reply = watcher->reply();
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            takePortalValue(reply.arguments().constFirst());
        } else if (method == QStringLiteral("ReadOne") &&
                   reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")) {
            // This retry happens once at most, because a failing Read no longer matches the
            // ReadOne test.
            readPortal(QStringLiteral("Read")); // an older portal
        }
        // Any other failure: no portal here; Qt's palette keeps deciding.
    });
}

void ThemeManager::takePortalValue(const QVariant& value) {
    const QVariant v = unwrap(value);
    const int type = v.userType();
    // The type is checked first because toLongLong would also convert a bool, a floating-point
    // number or a numeric string.
    if (type != QMetaType::UInt && type != QMetaType::Int && type != QMetaType::UChar &&
        type != QMetaType::UShort && type != QMetaType::Short && type != QMetaType::ULongLong &&
        type != QMetaType::LongLong)
        return; // not a colour scheme
    const qlonglong scheme = v.toLongLong();
    // 0 or an unknown number such as 3 counts as no preference; it replaces an earlier answer and
    // hands the choice back to the palette.
    portalScheme_ = scheme == 1   ? PortalColorScheme::preferDark
                    : scheme == 2 ? PortalColorScheme::preferLight
                                  : PortalColorScheme::noPreference;
    systemAppearanceChanged();
}

void ThemeManager::portalSettingChanged(const QString& nameSpace, const QString& key,
                                        const QDBusVariant& value) {
    // The signal carries the namespace and key of the setting that changed; without this test an
    // unrelated integer would be taken as a colour scheme.
    if (nameSpace != kAppearanceNamespace || key != kColorSchemeKey) return;
    takePortalValue(value.variant());
}

} // namespace zavoro::ui::kit
