// The recording bar, shown on a real X server with openbox, following the list of cameras as
// cameras come and go. No camera device can exist here, so a stand-in answers for the video
// devices (what the device list and the camera probe find); the rest is real: the device
// list's watch of the device folder starts each refresh, the bar re-reads the camera access
// while it shows, and the bubble shows a libavfilter picture. Run through with-openbox.

#include "capture/AudioLevelMonitor.h"
#include "capture/CameraHub.h"
#include "capture/DeviceManager.h"
#include "core/Scheduler.h"
#include "core/UserDefaults.h"
#include "platform/WindowSystem.h"
#include "services/AppSettingsStore.h"
#include "services/PermissionService.h"
#include "support/TempDir.h"
#include "ui/kit/ThemeManager.h"
#include "ui/recording/BarButton.h"
#include "ui/recording/CameraBubble.h"
#include "ui/recording/FloatingBarView.h"

#include <QAction>
#include <QDBusConnection>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace zavoro;
using test::waitUntil;

namespace {

constexpr int kPatience = 20000;

// Stands in for the system's video devices: the cameras "plugged in", each also a file in the
// watched device folder, so that the device list's own watch notices a change.
class CameraDevicesStandIn {
public:
    explicit CameraDevicesStandIn(QString folder) : folder_(std::move(folder)) {}
    void plugIn(const QString& node, const QString& name) {
        {
            const std::lock_guard guard(lock_);
            zavoro::capture::MediaDevice d;
            d.id = QStringLiteral("/dev/v4l/by-id/") + node;
            d.name = name;
            cameras_.push_back(d);
        }
        QFile file(folder_ + QLatin1Char('/') + node);
        file.open(QIODevice::WriteOnly);
    }
    void unplug(const QString& node) {
        {
            const std::lock_guard guard(lock_);
            std::erase_if(cameras_,
                          [&](const zavoro::capture::MediaDevice& d) { return d.id.endsWith(node); });
        }
        QFile::remove(folder_ + QLatin1Char('/') + node);
    }
    std::vector<zavoro::capture::MediaDevice> list() const {
        const std::lock_guard guard(lock_);
        return cameras_;
    }
    platform::v4l2::CameraSupport probe() const {
        platform::v4l2::CameraSupport support;
        support.devicesFound = support.readable = int(list().size());
        if (!support.usable()) support.error = QStringLiteral("No camera is connected");
        return support;
    }

private:
    QString folder_;
    mutable std::mutex lock_;
    std::vector<zavoro::capture::MediaDevice> cameras_;
};

QStringList cameraMenu(ui::recording::FloatingBarView& bar) {
    QStringList lines;
    const QMenu* menu = bar.control(QStringLiteral("camera"))->menu();
    if (!menu) return lines;
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->isEnabled())
            lines << (a->isChecked() ? QStringLiteral("[x] ") : QString()) + a->text();
    return lines;
}

QString storedCamera(const zavoro::core::UserDefaults& defaults) {
    QFile file(defaults.filePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(CameraListOnX11, TheBarFollowsCamerasPluggedInAndOutAndTheFirstOneBringsTheBubble) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    test::ScopedXdgHome home;
    zavoro::core::UserDefaults::resetStandard(zavoro::core::UserDefaults::defaultFilePath());
    zavoro::core::UserDefaults& defaults = zavoro::core::UserDefaults::standard();
    zavoro::services::AppSettingsStore settings{defaults};
    settings.setIsCameraDisabled(false); // the user has the camera on, its preview shown
    settings.setIsCameraPreviewHidden(false);
    zavoro::ui::kit::ThemeManager theme{defaults, QDBusConnection(QStringLiteral("none"))};
    QTemporaryDir devFolder;
    auto cameras = std::make_shared<CameraDevicesStandIn>(devFolder.path());

    zavoro::capture::DeviceManager::Environment deviceEnv;
    deviceEnv.videoAuthorized = [cameras] { return !cameras->list().empty(); };
    deviceEnv.audioAuthorized = [] { return true; };
    deviceEnv.deviceFolder = devFolder.path();
    deviceEnv.usbRoot = devFolder.path();
    deviceEnv.listCameras = [cameras] { return cameras->list(); };
    zavoro::capture::DeviceManager devices{defaults, deviceEnv};
    zavoro::services::PermissionService::Environment permissionEnv;
    permissionEnv.cameraDeviceFolder = devFolder.path();
    permissionEnv.probeCameras = [cameras] { return cameras->probe(); };
    zavoro::services::PermissionService permissions{permissionEnv};
    zavoro::capture::AudioLevelMonitor levelMonitor{[] { return true; }};
    core::TimerScheduler scheduler;
    zavoro::capture::CameraHub hub;
    platform::NullWindowSystem windowSystem;
    zavoro::ui::recording::CameraPiPWindowController bubble(
        zavoro::ui::recording::CameraPiPWindowController::Services{
            settings, defaults, theme, hub, devices, levelMonitor, windowSystem,
            [](const std::optional<QString>&) -> std::optional<zavoro::capture::CameraSource> {
                return capture::CameraSource{QStringLiteral("lavfi"),
                                             QStringLiteral("testsrc=size=320x180:rate=30,realtime[out0]")};
            }});
    zavoro::ui::recording::FloatingBarServices services{settings,     theme,       devices,
                                                        levelMonitor, permissions, scheduler};
    services.bubble = &bubble;
    zavoro::ui::recording::FloatingBarView bar(std::move(services), {});
    bar.setWindowTitle(QStringLiteral("Camera list bar"));
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    ui::recording::BarButton* camera = bar.control(QStringLiteral("camera"));
    auto bubbleShown = [&] { return bubble.hasWindow() && bubble.window()->isVisible(); };

    // No camera: the control offers the settings, and no bubble shows.
    ASSERT_TRUE(waitUntil([&] { return camera->label() == QStringLiteral("Settings"); }, kPatience))
        << camera->label().toStdString();
    EXPECT_FALSE(bubbleShown());

    // A camera plugged in: the control switches on, its menu lists the camera, chosen and
    // stored, and the bubble comes up.
    cameras->plugIn(QStringLiteral("usb-Desk-video-index0"), QStringLiteral("Desk camera"));
    EXPECT_TRUE(waitUntil([&] { return camera->label() == QStringLiteral("Cam"); }, kPatience))
        << camera->label().toStdString();
    EXPECT_TRUE(
        waitUntil([&] { return cameraMenu(bar).contains(QStringLiteral("[x] Desk camera")); }, kPatience))
        << cameraMenu(bar).join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(waitUntil(
        [&] { return storedCamera(defaults).contains(QStringLiteral("usb-Desk-video-index0")); }, kPatience));
    EXPECT_TRUE(waitUntil(bubbleShown, kPatience)) << "the camera brought no bubble";
    EXPECT_TRUE(cameraMenu(bar).contains(QStringLiteral("Hide Camera Preview")))
        << cameraMenu(bar).join(QStringLiteral(", ")).toStdString();

    // A second one joins the menu; the choice stays.
    cameras->plugIn(QStringLiteral("usb-Front-video-index0"), QStringLiteral("Front camera"));
    EXPECT_TRUE(
        waitUntil([&] { return cameraMenu(bar).contains(QStringLiteral("Front camera")); }, kPatience))
        << cameraMenu(bar).join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(cameraMenu(bar).contains(QStringLiteral("[x] Desk camera")));

    // The chosen one unplugged: the choice moves to the one left.
    cameras->unplug(QStringLiteral("usb-Desk-video-index0"));
    EXPECT_TRUE(
        waitUntil([&] { return cameraMenu(bar).contains(QStringLiteral("[x] Front camera")); }, kPatience))
        << cameraMenu(bar).join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(cameraMenu(bar).contains(QStringLiteral("Desk camera")));
    EXPECT_TRUE(
        waitUntil([&] { return storedCamera(defaults).contains(QStringLiteral("usb-Front-video-index0")); },
                  kPatience));

    // The last one gone: the control offers the settings again and the menu has no camera.
    cameras->unplug(QStringLiteral("usb-Front-video-index0"));
    EXPECT_TRUE(waitUntil([&] { return camera->label() == QStringLiteral("Settings"); }, kPatience))
        << camera->label().toStdString();
    EXPECT_FALSE(cameraMenu(bar).contains(QStringLiteral("Front camera")));
    bubble.orderOut();
}
