/*
 * Builds the shared services and bundles them for the recording stack and the shell. Most are
 * plain members made with the struct; the project store and the sign-in service wait for their
 * first request. The bundles carry pointers and callbacks into this object, so it must outlive
 * whoever uses them.
 */
#include "app/AppServices.h"

#include "core/UserDefaults.h"
#include "project/ProjectRepository.h"
#include "services/AuthService.h"

#include <QDBusConnection>

namespace zavoro::app {

// Members are initialised in the header's order, so settings exists before analytics and effects.
// The analytics callback asks settings anew at each call, so a changed choice counts without
// remaking the service.
AppServices::AppServices(core::UserDefaults& defaults)
    : defaults(defaults), config(services::AppConfig::fromStandardFiles()), settings(defaults),
      analyticsSink(config.analyticsURL()),
      analytics(analyticsSink, [this] { return settings.isAnalyticsEnabled(); }),
      effects(launchAtLogin, analytics), theme(defaults, QDBusConnection::sessionBus()),
      notifications(QDBusConnection::sessionBus()) {
    settings.setSideEffects(&effects);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares forward.
AppServices::~AppServices() = default;

project::ProjectRepository& AppServices::projectRepository() {
    // The bar shows at once: the library is read on the store's worker.
    if (!projects_)
        projects_ =
            std::make_unique<project::ProjectRepository>(project::ProjectRepository::Loading::inBackground);
    return *projects_;
}

services::AuthService& AppServices::signIn() {
    if (!signIn_) signIn_ = std::make_unique<services::AuthService>(config, defaults, router, &toasts);
    return *signIn_;
}

RecordingStack::Services AppServices::recordingServices() {
    return {settings, analytics, defaults, permissions, thumbnailGenerator, &videoAnalysis, &theme, &config};
}

ShellServices AppServices::shellServices(RecordingControl& recording, platform::WindowSystem& windowSystem) {
    ShellServices s{settings, analytics, toasts, theme, router, editorCommands, recording, windowSystem};
    s.notifications = &notifications;
    // Hands over a callback instead of the store, so building the shell's services does not load
    // the library.
    s.projectRepository = [this]() -> project::ProjectRepository& { return projectRepository(); };
    s.obtainSignInService = [this] { signIn(); };
    s.screenAccess = [this](std::function<void(bool)> answer) {
        permissions.checkRequiredPermissionsLater(std::move(answer));
    };
    s.permissions = &permissions;
    s.audioCleanup = &audioCleanup;
    s.faceDetection = &faceDetection;
    s.silenceDetector = &silenceDetector;
    s.preferences = &defaults;
    s.exports = &exports;
    s.thumbnails = &libraryThumbnails;
    s.signInService = [this]() -> services::AuthService& { return signIn(); };
    return s;
}

} // namespace zavoro::app
