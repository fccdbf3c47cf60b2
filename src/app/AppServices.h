#pragma once
// The application's services, each made once on the GUI thread when the application starts
// and handed down from here: to the shell in shellServices(), to the recording stack in
// recordingServices() and, through the shell, to every editor (ZavoroApp::editorServices()).
// Nothing below app/ reaches for an instance of its own; tests make their own services on a
// temporary XDG home.
//
// The project store and the sign-in service are made on first use: the store when the
// windows are first built, the sign-in service (which restores the stored session) on a
// later turn of the launch, or earlier when a sign-in callback arrives first.

#include "app/RecordingStack.h"
#include "app/ZavoroApp.h"
#include "media/AudioCleanupService.h"
#include "media/FaceDetectionService.h"
#include "media/SilenceDetectorActor.h"
#include "media/ThumbnailGeneratorActor.h"
#include "media/ThumbnailService.h"
#include "media/VideoAnalysisActor.h"
#include "platform/dbus/DesktopNotifications.h"
#include "services/AnalyticsService.h"
#include "services/AnalyticsSink.h"
#include "services/AppConfig.h"
#include "services/AppSettingsStore.h"
#include "services/EditorCommands.h"
#include "services/ExportActivity.h"
#include "services/LoginItem.h"
#include "services/PermissionService.h"
#include "services/PreferenceEffects.h"
#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"
#include "ui/kit/ThemeManager.h"

#include <memory>

namespace zavoro::services {
class AuthService;
} // namespace zavoro::services
namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::app {

struct AppServices {
    // Over the preferences file `defaults` and the configuration of the standard files.
    explicit AppServices(core::UserDefaults& defaults);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    core::UserDefaults& defaults;
    services::AppConfig config;
    services::AppSettingsStore settings;
    services::HttpAnalyticsSink analyticsSink;
    services::AnalyticsService analytics;
    services::LaunchAtLoginService launchAtLogin;
    services::PreferenceEffects effects;
    services::ToastManager toasts;
    ui::kit::ThemeManager theme;
    services::WorkspaceRouter router;
    services::EditorCommands editorCommands;
    services::ExportActivity exports; // every editor's export runs
    services::PermissionService permissions;
    ::zavoro::platform::dbus::DesktopNotifications notifications;
    media::AudioCleanupService audioCleanup;
    media::FaceDetectionService faceDetection;
    media::SilenceDetectorActor silenceDetector;
    media::VideoAnalysisActor videoAnalysis;
    media::ThumbnailGeneratorActor thumbnailGenerator;
    media::ThumbnailService libraryThumbnails{thumbnailGenerator}; // the workspace library's cards

    // Made and loaded on the first call.
    project::ProjectRepository& projectRepository();
    // Made on the first call.
    services::AuthService& signIn();

    RecordingStack::Services recordingServices();
    // What the shell is made from, over the recording control and window system given; the
    // pickers, the companions and `terminate` are the caller's to fill in.
    ShellServices shellServices(RecordingControl& recording, platform::WindowSystem& windowSystem);

private:
    std::unique_ptr<project::ProjectRepository> projects_;
    std::unique_ptr<services::AuthService> signIn_;
};

} // namespace zavoro::app
