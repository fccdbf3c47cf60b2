// The theme against a desktop portal that the test itself serves on the private session bus.

#include "ui/kit/ThemeManager.h"

#include "core/UserDefaults.h"
#include "support/TempDir.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <memory>

namespace zavoro {
namespace {

using test::letEventsRunFor;
using test::waitUntil;

const char kService[] = "org.freedesktop.portal.Desktop";
const char kPath[] = "/org/freedesktop/portal/desktop";

// What the portal holds for the appearance namespace.
class PortalState : public QObject {
    Q_OBJECT
public:
    // As the portal encodes it: 0 no preference, 1 prefer dark, 2 prefer light.
    uint colorScheme = 0;
};

// org.freedesktop.portal.Settings as current portals serve it.
class SettingsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The adaptor is a child of the state object, which is how QtDBus finds it for export and why
    // it is deleted along with it. The pointer kept here therefore can't outlive its target.
    explicit SettingsAdaptor(PortalState* state) : QDBusAbstractAdaptor(state), state_(state) {}

public slots:
    // The last parameter is no argument of the D-Bus method: QtDBus fills it with the incoming
    // call, which is needed to answer with an error.
    QDBusVariant ReadOne(const QString& ns, const QString& key, const QDBusMessage& message) {
        if (ns != "org.freedesktop.appearance" || key != "color-scheme") {
            // Marking the reply as delayed keeps QtDBus from sending the return value, so the
            // empty variant below never reaches the caller and the error is the one answer.
            message.setDelayedReply(true);
            // Looks up the existing connection by name. The name must equal the one in
            // startPortal, because the error has to leave through the connection that the call
            // came in on.
            QDBusConnection(QStringLiteral("zavoro-test-portal"))
                .send(message.createErrorReply("org.freedesktop.portal.Error.NotFound",
                                               "Requested setting not found"));
            return {};
        }
        return QDBusVariant(state_->colorScheme);
    }
    // Read wraps the value in a second variant.
    QDBusVariant Read(const QString& ns, const QString& key, const QDBusMessage& message) {
        // For an unknown key ReadOne has already sent the error and marked this same message as
        // delayed, so the wrapped empty value is not sent either.
        const QDBusVariant inner = ReadOne(ns, key, message);
        return QDBusVariant(QVariant::fromValue(inner));
    }

signals:
    void SettingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    PortalState* state_;
};

// An older portal: only Read.
class OldSettingsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // Having no ReadOne, this object makes QtDBus answer such a call with an unknown-method error,
    // which is what a client meets on an older portal. It has no SettingChanged signal, so the
    // scheme given at the start is the one a test can work with.
    explicit OldSettingsAdaptor(PortalState* state) : QDBusAbstractAdaptor(state), state_(state) {}

public slots:
    QDBusVariant Read(const QString&, const QString&) {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(state_->colorScheme)));
    }

private:
    PortalState* state_;
};

// Gives each test its own preferences file and, if it calls startPortal, a portal on a second bus
// connection. Managers are made by the tests themselves, after the stored mode is written, since
// the mode is read back on construction.
class ThemeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves out the test's body, but TearDown still runs, so that has to cope
        // with a portal that was not started.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "needs the private session bus (scripts/with-test-services)";
        // The file lies under the temporary home, so the tests neither read nor change the user's
        // own preferences.
        defaults_ = std::make_unique<core::UserDefaults>(home_.configHome() + "/Zavoro/preferences.json");
    }
    void TearDown() override {
        if (portal_) {
            // The connection goes first, so no call can arrive for an object that is being
            // deleted. Closing it also gives up the service name, which lets the next test process
            // in the queue have it.
            QDBusConnection::disconnectFromBus(QStringLiteral("zavoro-test-portal"));
            portal_.reset();
        }
    }

    // Serves the portal with `scheme`; `old` serves only the older Read method.
    void startPortal(uint scheme, bool old = false) {
        portal_ = std::make_unique<PortalState>();
        portal_->colorScheme = scheme;
        // Neither adaptor is deleted by hand, as its parent owns it. The old one is not stored, so
        // adaptor_ stays null and changePortal must not be called after startPortal(..., true).
        if (old)
            new OldSettingsAdaptor(portal_.get());
        else
            adaptor_ = new SettingsAdaptor(portal_.get());
        // The portal is a peer of its own on the bus, as the desktop's is. Test processes run
        // side by side on one bus: wait in the queue for the portal's name.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("zavoro-test-portal"));
        ASSERT_TRUE(bus.isConnected());
        ASSERT_TRUE(bus.registerObject(kPath, portal_.get(), QDBusConnection::ExportAdaptors));
        // Queueing returns without owning the name if another process holds it. Refusing
        // replacement keeps others from taking it over in the middle of a test.
        bus.interface()->registerService(kService, QDBusConnectionInterface::QueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
        // It is not enough that the name has an owner, since that may be another test's portal
        // with another scheme, so the owner is compared with this connection's unique name. The
        // limit of 120000 ms leaves time for the processes ahead in the queue.
        ASSERT_TRUE(waitUntil(
            [&] { return bus.interface()->serviceOwner(kService).value() == bus.baseService(); }, 120000));
    }
    // The signal goes out for whatever namespace and key are given, but the stored scheme changes
    // just for the real setting. Tests can so send signals that the manager has to ignore.
    void changePortal(const QString& ns, const QString& key, uint scheme) {
        if (ns == "org.freedesktop.appearance" && key == "color-scheme") portal_->colorScheme = scheme;
        emit adaptor_->SettingChanged(ns, key, QDBusVariant(scheme));
    }
    std::unique_ptr<ui::kit::ThemeManager> makeManager() {
        return std::make_unique<ui::kit::ThemeManager>(*defaults_, QDBusConnection::sessionBus());
    }
    // The portal's answer comes through the event loop. An empty scheme means no answer yet, which
    // differs from an answer of "no preference".
    static bool waitForPortal(ui::kit::ThemeManager& m) {
        return waitUntil([&] { return m.portalColorScheme().has_value(); });
    }

    // Declared first and so destroyed last, after the preferences object whose file lies inside
    // it.
    test::ScopedXdgHome home_;
    std::unique_ptr<core::UserDefaults> defaults_;
    std::unique_ptr<PortalState> portal_;
    SettingsAdaptor* adaptor_ = nullptr;
};

TEST_F(ThemeManagerTest, AStoredModeOtherThanAnExactNameIsIgnoredAndLeftInPlace) {
    struct Case {
        const char* stored;
        ui::kit::ThemeMode mode;
    };
    // The comparison is case-sensitive: "Dark" counts as unknown and gives system, while "dark" is
    // taken.
    for (const Case& c : {Case{"Dark", ui::kit::ThemeMode::system}, Case{"auto", ui::kit::ThemeMode::system},
                          Case{"", ui::kit::ThemeMode::system}, Case{"dark", ui::kit::ThemeMode::dark},
                          Case{"light", ui::kit::ThemeMode::light}}) {
        defaults_->setString("themeMode", c.stored);
        auto manager = makeManager();
        EXPECT_EQ(manager->themeMode(), c.mode) << c.stored;
        // Reading an unknown value must not overwrite it, with the default for instance. The
        // integer below checks the same for a value of the wrong type.
        EXPECT_EQ(defaults_->stringValue("themeMode"), std::string(c.stored));
    }
    defaults_->setInteger("themeMode", 2);
    EXPECT_EQ(makeManager()->themeMode(), ui::kit::ThemeMode::system);
    EXPECT_EQ(defaults_->integerValue("themeMode"), 2);
}

TEST_F(ThemeManagerTest, ChoosingTheCurrentModeStoresItAgainWithoutNotifying) {
    defaults_->setString("themeMode", "dark");
    auto manager = makeManager();
    int modeChanges = 0, writes = 0;
    QObject::connect(manager.get(), &ui::kit::ThemeManager::themeModeChanged, [&] { ++modeChanges; });
    // The comparison adds 1 for a write to themeMode and 0 for other keys.
    QObject::connect(defaults_.get(), &core::UserDefaults::valueChanged,
                     [&](const QString& key) { writes += key == "themeMode"; });
    manager->setThemeMode(ui::kit::ThemeMode::dark);
    EXPECT_EQ(modeChanges, 0);
    // The write is reported even though the value is the same, and no mode change goes with it.
    EXPECT_EQ(writes, 1);
    manager->setThemeMode(ui::kit::ThemeMode::light);
    EXPECT_EQ(modeChanges, 1);
    EXPECT_FALSE(manager->isDarkMode());
    // Compares addresses: colors() must return the shared light palette itself and not a copy.
    EXPECT_EQ(&manager->colors(), &ui::kit::ThemeColors::light());
    // A new manager reads the choice back.
    EXPECT_EQ(makeManager()->themeMode(), ui::kit::ThemeMode::light);
}

TEST_F(ThemeManagerTest, SystemModeFollowsThePortalAndItsSettingChangedSignal) {
    startPortal(1); // prefer dark
    auto manager = makeManager();
    ASSERT_TRUE(waitForPortal(*manager));
    // Waited for separately, as the test does not assume that the dark flag has already changed
    // when the scheme becomes known.
    EXPECT_TRUE(waitUntil([&] { return manager->isDarkMode(); }));

    int darkChanges = 0;
    // Connected after the first answer has taken effect, so the count of 1 below covers the switch
    // alone.
    QObject::connect(manager.get(), &ui::kit::ThemeManager::isDarkModeChanged, [&] { ++darkChanges; });
    changePortal("org.freedesktop.appearance", "color-scheme", 2); // prefer light
    ASSERT_TRUE(waitUntil([&] { return !manager->isDarkMode(); }));
    EXPECT_EQ(darkChanges, 1);

    changePortal("org.freedesktop.appearance", "accent-color", 1);  // another key: ignored
    changePortal("org.gnome.desktop.interface", "color-scheme", 1); // another namespace: ignored
    // That nothing happens can't be waited for, so the signals get 100 ms to arrive. Both carry 1,
    // prefer dark, so following either by mistake would turn the theme dark.
    letEventsRunFor(100);
    EXPECT_FALSE(manager->isDarkMode());
    EXPECT_EQ(manager->portalColorScheme(), ui::kit::ThemeManager::PortalColorScheme::preferLight);
}

TEST_F(ThemeManagerTest, AFixedModeIgnoresTheDesktopsSwitches) {
    defaults_->setString("themeMode", "light");
    startPortal(2);
    auto manager = makeManager();
    ASSERT_TRUE(waitForPortal(*manager));
    changePortal("org.freedesktop.appearance", "color-scheme", 1);
    // Waits until the manager has taken in the switch. Without this the check below could pass
    // merely because the signal had not arrived.
    ASSERT_TRUE(waitUntil([&] {
        return manager->portalColorScheme() == ui::kit::ThemeManager::PortalColorScheme::preferDark;
    }));
    letEventsRunFor(50);
    EXPECT_FALSE(manager->isDarkMode());
    // Back to following the desktop: now dark.
    manager->setThemeMode(ui::kit::ThemeMode::system);
    // Checked without waiting: the scheme was tracked while the mode was fixed, so no new question
    // to the portal is needed.
    EXPECT_TRUE(manager->isDarkMode());
}

TEST_F(ThemeManagerTest, LightToSystemOnALightDesktopNotifiesTheModeOnly) {
    defaults_->setString("themeMode", "light");
    startPortal(2);
    auto manager = makeManager();
    ASSERT_TRUE(waitForPortal(*manager));
    // Lets late events from the start-up pass before counting begins.
    letEventsRunFor(20);
    int modeChanges = 0, darkChanges = 0;
    QObject::connect(manager.get(), &ui::kit::ThemeManager::themeModeChanged, [&] { ++modeChanges; });
    QObject::connect(manager.get(), &ui::kit::ThemeManager::isDarkModeChanged, [&] { ++darkChanges; });
    manager->setThemeMode(ui::kit::ThemeMode::system);
    EXPECT_EQ(modeChanges, 1);
    // Light stays light, so listeners that repaint on a dark change have nothing to do.
    EXPECT_EQ(darkChanges, 0);
}

TEST_F(ThemeManagerTest, AnOlderPortalIsReadThroughRead) {
    startPortal(1, /*old=*/true);
    // The manager has to fall back from ReadOne to Read and unwrap two variants to arrive at the
    // 1.
    auto manager = makeManager();
    ASSERT_TRUE(waitForPortal(*manager));
    EXPECT_EQ(manager->portalColorScheme(), ui::kit::ThemeManager::PortalColorScheme::preferDark);
    EXPECT_TRUE(waitUntil([&] { return manager->isDarkMode(); }));
}

TEST_F(ThemeManagerTest, WithoutAPortalOrWithNoPreferenceQtsPaletteDecides) {
    // The palette belongs to the whole application and is put back at the end, or later tests in
    // this process would start from the dark one.
    const QPalette original = QGuiApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));

    // Naming a connection that was never opened gives a disconnected one.
    const QDBusConnection noBus(QStringLiteral("no-bus")); // no portal answers here
    ui::kit::ThemeManager light(*defaults_, noBus);
    // The palette the test run starts with is not known, so this can only check that the two
    // answers agree.
    EXPECT_EQ(light.isDarkMode(), light.systemPrefersDark());
    QGuiApplication::setPalette(dark);
    // Made after the palette change: light text (230) on a dark window colour (30) has to be read
    // as dark from the start.
    auto fromPalette = std::make_unique<ui::kit::ThemeManager>(*defaults_, noBus);
    EXPECT_TRUE(fromPalette->isDarkMode());
    EXPECT_FALSE(fromPalette->portalColorScheme());

    startPortal(0); // no preference: the palette still decides
    auto noPreference = makeManager();
    // The answer 0 still fills the scheme, so this wait ends, and the dark result afterwards comes
    // from the palette.
    ASSERT_TRUE(waitForPortal(*noPreference));
    EXPECT_TRUE(noPreference->isDarkMode());
    QGuiApplication::setPalette(original);
}

} // namespace
} // namespace zavoro

#include "ThemeManagerTest.moc"
