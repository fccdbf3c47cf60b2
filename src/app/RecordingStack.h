#pragma once
// The recording side as the application runs it: the device list, the capture sources, the
// screen-recording coordinator with its countdown window, the tray recording item and the
// microphone level meter, made once on the GUI thread and kept for the whole run. The shell
// sees the coordinator only through control().

#include "app/CoordinatorRecordingControl.h"
#include "app/ShellCompanions.h"
#include "capture/AudioLevelMonitor.h"
#include "capture/CameraHub.h"
#include "capture/DeviceManager.h"
#include "media/ThumbnailService.h"
#include "recording/CaptureSources.h"
#include "recording/RecordingCoordinator.h"
#include "recording/SelfieRecordingCoordinator.h"
#include "speech/Scheduler.h"
#include "speech/TeleprompterService.h"
#include "ui/editor/DialogFileChooser.h"
#include "ui/recording/RecordingCountdownController.h"
#include "ui/recording/SelfieRecordingWindowManager.h"
#include "ui/recording/StatusBarRecordingController.h"

#include <memory>

namespace zavoro {

class AnalyticsService;
class AppSettingsStore;
class PermissionService;
class ProjectRepository;
class ThemeManager;
class ThumbnailGeneratorActor;
class UserDefaults;
class VideoAnalysisActor;

class RecordingStack {
public:
    struct Services {
        AppSettingsStore& settings;
        AnalyticsService& analytics;
        UserDefaults& defaults;
        PermissionService& permissions;
        ThumbnailGeneratorActor& thumbnailGenerator;
        VideoAnalysisActor* videoAnalysis = nullptr; // none: recorded frame rates are not measured
        ThemeManager* theme = nullptr;               // none: no camera-only window (a placeholder)
    };
    // `tell` shows the user what went wrong (a toast).
    RecordingStack(Services services, std::function<void(const QString&)> tell);

    RecordingControl& control() { return control_; }
    RecordingStatusItem& statusItem() { return statusItem_; }
    LevelMeter& levelMeter() { return levelMeter_; }
    // The display picker starts a recording of the display chosen in it; the camera-only
    // window records the camera alone; the crop-area picker is a placeholder.
    RecordingPickers pickers();
    // The bubble the camera-only window hides while it is open.
    void setCameraBubble(CameraBubble* bubble) { bubble_ = bubble; }
    speech::TeleprompterService& teleprompter() { return teleprompter_; }
    SelfieRecordingCoordinator& selfieCoordinator() { return selfie_; }
    SelfieRecordingWindowManager* selfieWindow() { return selfieWindow_.get(); }
    // One overlay per display of the desktop; a click records that display, Escape cancels.
    void showDisplaySelection();

    // The main window's set-up: the coordinator records into this store (and puts back what an
    // interrupted earlier run left).
    void setProjectRepository(ProjectRepository& repository) {
        coordinator_.setRepository(&repository);
        selfie_.setRepository(&repository);
    }

private:
    AppSettingsStore& settings_;
    std::function<void(const QString&)> tell_;
    DeviceManager devices_;
    ThumbnailService thumbnails_;
    CameraHub cameraHub_;
    CaptureSources sources_;
    RecordingCountdownController countdown_;
    RecordingCoordinator coordinator_;
    speech::TimerScheduler scheduler_;
    speech::TeleprompterService teleprompter_;
    SelfieRecordingManager selfieState_;
    SelfieRecordingCoordinator selfie_;
    ui::DialogFileChooser files_;
    CameraBubble* bubble_ = nullptr;
    std::unique_ptr<SelfieRecordingWindowManager> selfieWindow_;
    StatusBarRecordingController statusItem_;
    CoordinatorRecordingControl control_;
    AudioLevelMonitor levelMonitor_;
    AudioLevelMonitorMeter levelMeter_{levelMonitor_};
};

} // namespace zavoro
