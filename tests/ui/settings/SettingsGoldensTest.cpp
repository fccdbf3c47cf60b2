// Golden pictures of every settings page and of the update dialog in both themes, each page at
// the two-column width over a private XDG home with the stores' defaults (the camera switched
// on, so the camera card shows all of it). What the pages ask of the machine is fixed first: no
// microphone or camera is listed, the desktop offers both switches, the permission rows show set
// states once their probes have answered. ZAVORO_UPDATE_GOLDEN=1 rewrites the pictures after a
// deliberate change of look.

#include "capture/AudioLevelMonitor.h"
#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "project/ProjectRepository.h"
#include "services/AppConfig.h"
#include "services/AppSettingsStore.h"
#include "services/AuthService.h"
#include "services/PermissionService.h"
#include "services/UpdateService.h"
#include "services/WorkspaceRouter.h"
#include "speech/WhisperModelManager.h"
#include "support/GoldenImages.h"
#include "support/TempDir.h"
#include "ui/kit/ThemeManager.h"
#include "ui/settings/AboutSection.h"
#include "ui/settings/FAQSection.h"
#include "ui/settings/GeneralSection.h"
#include "ui/settings/PrivacySection.h"
#include "ui/settings/ProfileSection.h"
#include "ui/settings/RecordingSection.h"
#include "ui/settings/SettingsBlocks.h"
#include "ui/settings/ShortcutsSection.h"
#include "ui/settings/UpdateModalView.h"

#include <QDBusConnection>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::settings;

namespace {

struct Goldens : ::testing::Test {
    test::ScopedXdgHome home;
    bool reset = (UserDefaults::resetStandard(UserDefaults::defaultFilePath()), true);
    ThemeManager theme{UserDefaults::standard(), QDBusConnection(QStringLiteral("none"))};
    AppSettingsStore settings{UserDefaults::standard()};
    QTemporaryDir root;
    QLocale previous;

    Goldens() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    ~Goldens() override { QLocale::setDefault(previous); }

    static QString named(const char* page, bool dark) {
        return QString::fromLatin1(page) + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
    }

    // The page at 1000 points wide and its own height, on the page colour.
    QImage shoot(QWidget& page) {
        page.resize(1000, 800);
        page.show();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const int height = page.hasHeightForWidth() ? page.heightForWidth(1000) : page.sizeHint().height();
        page.resize(1000, std::max(height, 200));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(theme.colors().backgroundPrimary);
        page.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // Builds the page for each theme and compares it with its golden picture.
    void check(const char* name, const std::function<std::unique_ptr<QWidget>()>& make) {
        for (const bool dark : {false, true}) {
            theme.setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            std::unique_ptr<QWidget> page = make();
            const QImage image = shoot(*page);
            EXPECT_EQ(test::matchesGolden(image, named(name, dark), 8), "")
                << name << (dark ? " dark" : " light");
        }
    }
};

TEST_F(Goldens, GeneralPage) {
    ProjectRepository store;
    check("general", [&] {
        auto page = std::make_unique<GeneralSection>(GeneralServices{
            theme, settings, store, {}, [](std::function<void(bool, bool)> answer) { answer(true, true); }});
        page->show();
        EXPECT_TRUE(test::waitUntil([&] { return page->storageText() == QStringLiteral("Zero KB"); }))
            << page->storageText().toStdString();
        // The temporary home has a new name each run: the folder line shows a fixed one.
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->text() == Project::projectsDirectory())
                label->setText(QStringLiteral("/home/user/.local/share/Zavoro/Projects"));
        return page;
    });
}

TEST_F(Goldens, RecordingPage) {
    DeviceManager::Environment env;
    QDir().mkpath(root.filePath("dev"));
    env.deviceFolder = root.filePath("dev");
    env.usbRoot = root.filePath("usb");
    env.listMicrophones = [] { return std::vector<MediaDevice>{}; };
    DeviceManager devices(UserDefaults::standard(), env);
    QFuture<void> scan = devices.refreshDevices();
    ASSERT_TRUE(test::waitUntil([&] { return scan.isFinished(); }));
    AudioLevelMonitor monitor([] { return false; });
    speech::WhisperModelManager models{speech::WhisperModelManager::standardModelsDirectory(), {}};
    settings.setIsCameraDisabled(false);
    check("recording", [&] {
        return std::make_unique<RecordingSection>(
            RecordingServices{theme, settings, devices, monitor, [] { return false; }, &models});
    });
}

TEST_F(Goldens, ShortcutsPage) {
    check("shortcuts", [&] {
        return std::make_unique<ShortcutsSection>(theme, std::map<QString, QKeySequence>{}, QString());
    });
}

TEST_F(Goldens, PrivacyPage) {
    QTemporaryDir noCameras, noPrograms;
    PermissionService::Environment env;
    env.cameraDeviceFolder = noCameras.path();
    env.settingsSearchPaths = {noPrograms.path()};
    PermissionService permissions(env);
    const std::pair<PermissionPane, PermissionStatus> shown[] = {
        {PermissionPane::screenRecording, PermissionStatus::granted},
        {PermissionPane::accessibility, PermissionStatus::notDetermined},
        {PermissionPane::camera, PermissionStatus::denied},
        {PermissionPane::microphone, PermissionStatus::granted},
    };
    check("privacy", [&] {
        auto page = std::make_unique<PrivacySection>(theme, settings, permissions, [](const QString&) {});
        page->show();
        // The probes answer off the GUI thread; the rows then show set states.
        EXPECT_TRUE(test::waitUntil([&] { return !page->row(PermissionPane::camera)->toolTip().isEmpty(); }));
        for (const auto& [pane, status] : shown)
            page->row(pane)->setStatus(status);
        return page;
    });
}

TEST_F(Goldens, AboutPage) {
    UpdateService updates{AppConfig(QStringList{root.filePath("config.json")}), UpdateService::Options{}};
    check("about", [&] {
        return std::make_unique<AboutSection>(
            theme, &updates, AboutInfo{"Zavoro", "1.4.0", "12", "https://zavoro.example"}, [](bool) {});
    });
}

TEST_F(Goldens, HelpPage) {
    check("faq", [&] { return std::make_unique<FAQSection>(theme); });
}

TEST_F(Goldens, ProfilePage) {
    WorkspaceRouter router;
    AuthService auth(AppConfig(QStringList{root.filePath("config.json")}), UserDefaults::standard(), router);
    check("profile", [&] {
        return std::make_unique<ProfileSection>(theme, auth, router, nullptr, [](const QString&) {});
    });
}

TEST_F(Goldens, UpdateDialog) {
    UpdateService updates{AppConfig(QStringList{root.filePath("config.json")}), UpdateService::Options{}};
    UpdateInfo info;
    info.version = "9.9.9";
    info.releaseNotes = QStringLiteral("Faster exports\nA rounder camera bubble");
    const std::pair<const char*, UpdateState> states[] = {
        {"update-available", UpdateState::available(info)},
        {"update-downloading", UpdateState::downloading(0.42)},
        {"update-error", UpdateState::error("The archive is not the one the feed names.")},
    };
    for (const auto& [name, state] : states)
        for (const bool dark : {false, true}) {
            theme.setThemeMode(dark ? ThemeMode::dark : ThemeMode::light);
            updates.setState(state);
            UpdateModalView dialog(theme, updates, [] {});
            dialog.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            dialog.adjustSize();
            QCoreApplication::processEvents();
            QImage image(dialog.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            dialog.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            EXPECT_EQ(test::matchesGolden(image, named(name, dark), 8), "")
                << name << (dark ? " dark" : " light");
        }
}

} // namespace
