#pragma once
// The recording side as the application runs it: the device list, the capture sources, the
// screen-recording coordinator with its countdown window, the tray recording item and the
// microphone level meter, made once on the GUI thread and kept for the whole run. The shell
// sees the coordinator only through control().
//
// It also makes what the recording bar and the camera bubble work with, and hands each in:
// the teleprompter service with its live speech tracker and the recording teleprompter's
// controller, the update service (asking through message boxes), the speech-model manager, the
// iPhone/iPad recording coordinator (which the tray item follows too) and the camera bubble,
// which reads the same camera hub as the recorder.

#include "app/CoordinatorRecordingControl.h"
#include "app/FloatingBarFactory.h"
#include "app/SelectionPickers.h"
#include "app/ShellCompanions.h"
#include "capture/AudioLevelMonitor.h"
#include "capture/CameraHub.h"
#include "capture/DeviceManager.h"
#include "core/Scheduler.h"
#include "media/ThumbnailService.h"
#include "platform/WindowSystem.h"
#include "recording/CaptureSources.h"
#include "recording/IOSDeviceRecorderService.h"
#include "recording/IOSDeviceRecordingCoordinator.h"
#include "recording/RecordingCoordinator.h"
#include "recording/SelfieRecordingCoordinator.h"
#include "services/PermissionService.h"
#include "services/UpdateService.h"
#include "speech/TeleprompterService.h"
#include "speech/WhisperModelManager.h"
#include "ui/recording/CameraBubble.h"
#include "ui/recording/RecordingCountdownController.h"
#include "ui/recording/SelfieRecordingWindowManager.h"
#include "ui/recording/StatusBarRecordingController.h"
#include "ui/teleprompter/RecordingTeleprompterWindowController.h"

#include <memory>

namespace zavoro::services {
class AnalyticsService;
class AppConfig;
class AppSettingsStore;
class PermissionService;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::media {
class ThumbnailGeneratorActor;
class VideoAnalysisActor;
} // namespace zavoro::media
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core
namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing

namespace zavoro::app {

class RecordingStack {
public:
    struct Services {
        services::AppSettingsStore& settings;
        services::AnalyticsService& analytics;
        core::UserDefaults& defaults;
        services::PermissionService& permissions;
        media::ThumbnailGeneratorActor& thumbnailGenerator;
        media::VideoAnalysisActor* videoAnalysis = nullptr; // none: recorded frame rates are not measured
        // What the bar and the bubble draw with; none: the bar and the bubble are not made.
        ui::kit::ThemeManager* theme = nullptr;
        const services::AppConfig* config = nullptr;
        platform::WindowSystem* windowSystem = nullptr; // none: no window-system requests
    };
    // `tell` shows the user what went wrong (a toast).
    RecordingStack(Services services, std::function<void(const QString&)> tell);

    ~RecordingStack();

    RecordingControl& control() { return control_; }
    recording::RecordingStatusItem& statusItem() { return statusItem_; }
    LevelMeter& levelMeter() { return levelMeter_; }
    capture::DeviceManager& devices() { return devices_; }
    capture::AudioLevelMonitor& levelMonitor() { return levelMonitor_; }
    // The display, area and window pickers start recordings through the coordinator (once
    // enableSelection() made them); the camera-only picker opens the camera-only window
    // (none without a theme).
    RecordingPickers pickers();
    // Makes the pickers and the area border in the theme and on the window system given;
    // `globalKeys` makes a global key source for the window picker's Escape (none: only
    // while one of our windows has the keyboard).
    void enableSelection(ui::kit::ThemeManager& theme, platform::WindowSystem& windowSystem,
                         std::function<std::unique_ptr<platform::GlobalShortcut>()> globalKeys);
    // The border around a recorded area (none before enableSelection()).
    RecordingAreaBorder* areaBorder() { return selection_.get(); }

    // The camera bubble as the shell moves it, and the bubble itself (none without a theme).
    CameraBubble* cameraBubble() { return bubbleAdapter_.get(); }
    ui::recording::CameraPiPWindowController* bubbleController() { return bubble_.get(); }
    // Makes the recording bar for the main window (none without a theme); `pickers` are the
    // four selection starts. Each time a bar comes on screen the stack checks for updates; the
    // first time it also makes the data folders ("Projects" and "Settings" of the XDG data
    // home's "Zavoro") and asks for the speech model (automatically: no large model is fetched
    // unasked); once the bar has appeared, the launch's update check runs.
    FloatingBarFactory floatingBar(RecordingPickers pickers, services::WorkspaceRouter& router);
    services::UpdateService* updates() { return updates_.get(); }
    ::zavoro::speech::TeleprompterService& teleprompter() { return *teleprompter_; }
    // The speech-model files the bar, the settings and the editors share.
    speech::WhisperModelManager& speechModels() { return models_; }
    ui::teleprompter::RecordingTeleprompterWindowController& teleprompterPanel() {
        return *teleprompterPanel_;
    }
    recording::SelfieRecordingCoordinator& selfieCoordinator() { return selfie_; }
    recording::IOSDeviceRecordingCoordinator& deviceCoordinator() { return deviceCoordinator_; }
    ui::recording::SelfieRecordingWindowManager* selfieWindow() { return selfieWindow_.get(); }

    // The main window's set-up: the coordinator records into this store (and puts back what an
    // interrupted earlier run left).
    void setProjectRepository(project::ProjectRepository& repository) {
        coordinator_.setRepository(&repository);
        selfie_.setRepository(&repository);
        deviceCoordinator_.setRepository(&repository);
    }

private:
    void barShown(bool first);

    services::AppSettingsStore& settings_;
    core::UserDefaults& defaults_;
    services::PermissionService& permissions_;
    ui::kit::ThemeManager* theme_;
    ::zavoro::platform::NullWindowSystem noWindowSystem_;
    platform::WindowSystem& windowSystem_;
    std::function<void(const QString&)> tell_;
    capture::DeviceManager devices_;
    media::ThumbnailService thumbnails_;
    capture::CameraHub cameraHub_;
    recording::CaptureSources sources_;
    ui::recording::RecordingCountdownController countdown_;
    recording::RecordingCoordinator coordinator_;
    recording::IOSDeviceRecorderService deviceRecorder_;
    recording::IOSDeviceRecordingCoordinator deviceCoordinator_;
    recording::SelfieRecordingManager selfieState_;
    recording::SelfieRecordingCoordinator selfie_;
    ui::recording::StatusBarRecordingController statusItem_;
    CoordinatorRecordingControl control_;
    capture::AudioLevelMonitor levelMonitor_;
    AudioLevelMonitorMeter levelMeter_{levelMonitor_};
    core::TimerScheduler scheduler_;
    services::NearbyDevicePermissionService bluetooth_;
    speech::WhisperModelManager models_;
    std::unique_ptr<speech::TeleprompterService> teleprompter_;
    std::unique_ptr<ui::teleprompter::RecordingTeleprompterWindowController> teleprompterPanel_;
    std::unique_ptr<services::UpdatePrompter> prompter_;
    std::unique_ptr<services::UpdateService> updates_;
    std::unique_ptr<ui::recording::CameraPiPWindowController> bubble_;
    std::unique_ptr<CameraBubble> bubbleAdapter_;
    std::unique_ptr<editing::FileChooser> scriptChooser_;
    std::unique_ptr<SelectionPickers> selection_;
    std::unique_ptr<ui::recording::SelfieRecordingWindowManager> selfieWindow_;
};

} // namespace zavoro::app
