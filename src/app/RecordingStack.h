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

namespace zavoro {

class AnalyticsService;
class AppConfig;
class AppSettingsStore;
class ThemeManager;
class PermissionService;
class ProjectRepository;
class ThumbnailGeneratorActor;
class UserDefaults;
class VideoAnalysisActor;
class WorkspaceRouter;
namespace editing {
class FileChooser;
}

class RecordingStack {
public:
    struct Services {
        AppSettingsStore& settings;
        AnalyticsService& analytics;
        UserDefaults& defaults;
        PermissionService& permissions;
        ThumbnailGeneratorActor& thumbnailGenerator;
        VideoAnalysisActor* videoAnalysis = nullptr; // none: recorded frame rates are not measured
        // What the bar and the bubble draw with; none: the bar and the bubble are not made.
        ThemeManager* theme = nullptr;
        const AppConfig* config = nullptr;
        platform::WindowSystem* windowSystem = nullptr; // none: no window-system requests
    };
    // `tell` shows the user what went wrong (a toast).
    RecordingStack(Services services, std::function<void(const QString&)> tell);

    ~RecordingStack();

    RecordingControl& control() { return control_; }
    RecordingStatusItem& statusItem() { return statusItem_; }
    LevelMeter& levelMeter() { return levelMeter_; }
    DeviceManager& devices() { return devices_; }
    AudioLevelMonitor& levelMonitor() { return levelMonitor_; }
    // The display, area and window pickers start recordings through the coordinator (once
    // enableSelection() made them); the camera-only picker opens the camera-only window
    // (none without a theme).
    RecordingPickers pickers();
    // Makes the pickers and the area border in the theme and on the window system given;
    // `globalKeys` makes a global key source for the window picker's Escape (none: only
    // while one of our windows has the keyboard).
    void enableSelection(ThemeManager& theme, platform::WindowSystem& windowSystem,
                         std::function<std::unique_ptr<platform::GlobalShortcut>()> globalKeys);
    // The border around a recorded area (none before enableSelection()).
    RecordingAreaBorder* areaBorder() { return selection_.get(); }

    // The camera bubble as the shell moves it, and the bubble itself (none without a theme).
    CameraBubble* cameraBubble() { return bubbleAdapter_.get(); }
    CameraPiPWindowController* bubbleController() { return bubble_.get(); }
    // Makes the recording bar for the main window (none without a theme); `pickers` are the
    // four selection starts. Each time a bar comes on screen the stack checks for updates; the
    // first time it also makes the data folders ("Projects" and "Settings" of the XDG data
    // home's "Zavoro") and asks for the speech model (automatically: no large model is fetched
    // unasked); once the bar has appeared, the launch's update check runs.
    FloatingBarFactory floatingBar(RecordingPickers pickers, WorkspaceRouter& router);
    UpdateService* updates() { return updates_.get(); }
    speech::TeleprompterService& teleprompter() { return *teleprompter_; }
    // The speech-model files the bar, the settings and the editors share.
    speech::WhisperModelManager& speechModels() { return models_; }
    RecordingTeleprompterWindowController& teleprompterPanel() { return *teleprompterPanel_; }
    SelfieRecordingCoordinator& selfieCoordinator() { return selfie_; }
    IOSDeviceRecordingCoordinator& deviceCoordinator() { return deviceCoordinator_; }
    SelfieRecordingWindowManager* selfieWindow() { return selfieWindow_.get(); }

    // The main window's set-up: the coordinator records into this store (and puts back what an
    // interrupted earlier run left).
    void setProjectRepository(ProjectRepository& repository) {
        coordinator_.setRepository(&repository);
        selfie_.setRepository(&repository);
        deviceCoordinator_.setRepository(&repository);
    }

private:
    void barShown(bool first);

    AppSettingsStore& settings_;
    UserDefaults& defaults_;
    PermissionService& permissions_;
    ThemeManager* theme_;
    platform::NullWindowSystem noWindowSystem_;
    platform::WindowSystem& windowSystem_;
    std::function<void(const QString&)> tell_;
    DeviceManager devices_;
    ThumbnailService thumbnails_;
    CameraHub cameraHub_;
    CaptureSources sources_;
    RecordingCountdownController countdown_;
    RecordingCoordinator coordinator_;
    IOSDeviceRecorderService deviceRecorder_;
    IOSDeviceRecordingCoordinator deviceCoordinator_;
    SelfieRecordingManager selfieState_;
    SelfieRecordingCoordinator selfie_;
    StatusBarRecordingController statusItem_;
    CoordinatorRecordingControl control_;
    AudioLevelMonitor levelMonitor_;
    AudioLevelMonitorMeter levelMeter_{levelMonitor_};
    core::TimerScheduler scheduler_;
    NearbyDevicePermissionService bluetooth_;
    speech::WhisperModelManager models_;
    std::unique_ptr<speech::TeleprompterService> teleprompter_;
    std::unique_ptr<RecordingTeleprompterWindowController> teleprompterPanel_;
    std::unique_ptr<UpdatePrompter> prompter_;
    std::unique_ptr<UpdateService> updates_;
    std::unique_ptr<CameraPiPWindowController> bubble_;
    std::unique_ptr<CameraBubble> bubbleAdapter_;
    std::unique_ptr<editing::FileChooser> scriptChooser_;
    std::unique_ptr<SelectionPickers> selection_;
    std::unique_ptr<SelfieRecordingWindowManager> selfieWindow_;
};

} // namespace zavoro
