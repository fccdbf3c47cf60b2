#pragma once
// The recording side as the application runs it: the device list, the capture sources, the
// screen-recording coordinator with its countdown window, the tray recording item and the
// microphone level meter, made once on the GUI thread and kept for the whole run. The shell
// sees the coordinator only through control().

#include "app/CoordinatorRecordingControl.h"
#include "app/SelectionPickers.h"
#include "app/ShellCompanions.h"
#include "capture/AudioLevelMonitor.h"
#include "capture/CameraHub.h"
#include "capture/DeviceManager.h"
#include "media/ThumbnailService.h"
#include "recording/CaptureSources.h"
#include "recording/RecordingCoordinator.h"
#include "ui/recording/RecordingCountdownController.h"
#include "ui/recording/StatusBarRecordingController.h"

namespace zavoro {

class AnalyticsService;
class AppSettingsStore;
class PermissionService;
class ProjectRepository;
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
    };
    // `tell` shows the user what went wrong (a toast).
    RecordingStack(Services services, std::function<void(const QString&)> tell);

    RecordingControl& control() { return control_; }
    RecordingStatusItem& statusItem() { return statusItem_; }
    LevelMeter& levelMeter() { return levelMeter_; }
    // The display, area and window pickers start recordings through the coordinator (once
    // enableSelection() made them); the camera-only picker is a placeholder.
    RecordingPickers pickers();
    // Makes the pickers and the area border in the theme and on the window system given;
    // `globalKeys` makes a global key source for the window picker's Escape (none: only
    // while one of our windows has the keyboard).
    void enableSelection(ThemeManager& theme, platform::WindowSystem& windowSystem,
                         std::function<std::unique_ptr<platform::GlobalShortcut>()> globalKeys);
    // The border around a recorded area (none before enableSelection()).
    RecordingAreaBorder* areaBorder() { return selection_.get(); }

    // The main window's set-up: the coordinator records into this store (and puts back what an
    // interrupted earlier run left).
    void setProjectRepository(ProjectRepository& repository) { coordinator_.setRepository(&repository); }

private:
    AppSettingsStore& settings_;
    std::function<void(const QString&)> tell_;
    DeviceManager devices_;
    ThumbnailService thumbnails_;
    CameraHub cameraHub_;
    CaptureSources sources_;
    RecordingCountdownController countdown_;
    RecordingCoordinator coordinator_;
    StatusBarRecordingController statusItem_;
    CoordinatorRecordingControl control_;
    AudioLevelMonitor levelMonitor_;
    AudioLevelMonitorMeter levelMeter_{levelMonitor_};
    PermissionService& permissions_;
    std::unique_ptr<SelectionPickers> selection_;
};

} // namespace zavoro
