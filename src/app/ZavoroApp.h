#pragma once
// The application object and its delegate: the two windows, the launch sequence, the answer to
// a reopen request (a later start without a URL) and the click on an "Export Completed"
// notification. Everything here runs on the GUI thread.
//
// Launch, in order:
//   constructor      1-4: the delegate; the project store registered, to be made when the
//                    windows are first built; the window manager, following the recording
//                    state; a later turn that obtains the sign-in service (it restores the
//                    stored session).
//   buildScenes()    the "main" window (which makes the project store).
//   finishLaunching() 5-11: analytics collection set from "collectUsageData" and
//                    "app_launched" sent (only when allowed); notification clicks handled
//                    here; the tray item; on a later turn every "Zavoro Workspace" window closed.
// launch() runs all three.

#include "app/AppShortcutsCommands.h"
#include "app/FloatingBarFactory.h"
#include "app/IncomingUrls.h"
#include "app/MenuBarManager.h"
#include "app/RecordingCompanions.h"
#include "app/RecordingControl.h"
#include "app/RecordingPickers.h"
#include "app/ShellQuit.h"
#include "app/ShellWindows.h"
#include "app/WindowAccessor.h"
#include "app/WindowManager.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace zavoro::services {
class AppConfig;
class UpdateService;
class AnalyticsService;
class AppSettingsStore;
class AuthService;
class EditorCommands;
class ExportActivity;
class PermissionService;
class ToastManager;
class WorkspaceRouter;
} // namespace zavoro::services
namespace zavoro::media {
class AudioCleanupService;
class FaceDetectionService;
class SilenceDetectorActor;
class ThumbnailService;
} // namespace zavoro::media
namespace zavoro::capture {
class AudioLevelMonitor;
class DeviceManager;
} // namespace zavoro::capture
namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::recording {
class SimpleRecordingCoordinator;
} // namespace zavoro::recording
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core
namespace zavoro::platform::dbus {
class DesktopNotifications;
} // namespace zavoro::platform::dbus
namespace zavoro::editor {
struct EditorServices;
class SubtitleSpeech;
} // namespace zavoro::editor
namespace zavoro::speech {
class WhisperModelManager;
} // namespace zavoro::speech

namespace zavoro::app {

struct ShellServices {
    services::AppSettingsStore& settings;
    services::AnalyticsService& analytics;
    services::ToastManager& toasts;
    ui::kit::ThemeManager& theme;
    services::WorkspaceRouter& router;
    services::EditorCommands& editorCommands;
    RecordingControl& recording;
    platform::WindowSystem& windowSystem;
    ::zavoro::platform::dbus::DesktopNotifications* notifications = nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Makes (once) and gives the project store; called when the windows are first built.
    std::function<project::ProjectRepository&()> projectRepository;
    // Obtains the sign-in service, which restores the stored session when it is made.
    std::function<void()> obtainSignInService;
    // Answers, once and later, whether the screen can be recorded and the mouse followed (the
    // onboarding view shows until both can); none shows the floating bar at once.
    std::function<void(std::function<void(bool)>)> screenAccess;
    RecordingCompanions companions;
    RecordingPickers pickers;
    // Makes the recording bar the main window shows; none: an empty strip of its size.
    FloatingBarFactory floatingBar;
    // Ends the event loop: the last step of a quit (ZavoroApp::quit), once the recordings
    // finished and the windows closed.
    std::function<void()> terminate;
    // The media services every editor is handed; none: each editor makes its own.
    media::AudioCleanupService* audioCleanup = nullptr;
    media::FaceDetectionService* faceDetection = nullptr;
    media::SilenceDetectorActor* silenceDetector = nullptr;
    // The preferences file that keeps the editors' remembered choices; none: not remembered.
    core::UserDefaults* preferences = nullptr;
    // The workspace window's library thumbnails; none: placeholders on the cards.
    media::ThumbnailService* thumbnails = nullptr;
    // The sign-in service (made on first use); required once the Settings tab is shown.
    std::function<services::AuthService&()> signInService;
    // Answers (later, on the GUI thread) whether the desktop has switches for the dock and the
    // desktop icons.
    std::function<void(std::function<void(bool dock, bool icons)>)> probeDesktopElements;
    // The updater and the build's configuration (the About page's version and links).
    services::UpdateService* updates = nullptr;
    const services::AppConfig* config = nullptr;
    // The permission service the onboarding view probes through (none: one of its own) and
    // the Privacy and Recording settings show; required once the Settings tab is shown.
    services::PermissionService* permissions = nullptr;
    // The camera-only and device recorders, whose recordings hide the floating bar too.
    std::vector<recording::SimpleRecordingCoordinator*> otherRecorders;
    // The devices and the input level the Recording settings page shows; required once the
    // Settings tab is shown.
    capture::DeviceManager* devices = nullptr;
    capture::AudioLevelMonitor* levelMonitor = nullptr;
    // The speech-model files of the Recording page's and the editors' speech settings; none:
    // those settings are not shown.
    ::zavoro::speech::WhisperModelManager* speechModels = nullptr;
    // Every editor's export runs, which hold Clear All Data; none: not counted.
    services::ExportActivity* exports = nullptr;
    // Transcription and translation for the editors' subtitles; none: the editors make none.
    editor::SubtitleSpeech* subtitleSpeech = nullptr;
};

class ZavoroApp : public QObject {
    Q_OBJECT
public:
    explicit ZavoroApp(ShellServices services, QObject* parent = nullptr);
    ~ZavoroApp() override;

    void launch();
    void buildScenes();
    void finishLaunching();

    // A later start: its URLs go to incomingUrls(); without any, the windows come back.
    void handleArguments(const QStringList& arguments);
    // Brings forward the workspace window when there is one, else the main window; always
    // activates the application.
    void handleReopen();
    // Reveals the "exportedFilePath" of a clicked notification when that file still exists.
    void notificationClicked(const QVariantMap& userInfo);
    // Ends the program: a running recording of any kind is finished first, the windows close
    // (the editors save what is pending and stop their exports), then `terminate` (ShellQuit).
    // Returns at once. "Quit App", Ctrl+Q in any window of ours and the workspace sidebar's
    // Quit call it; so does the program for SIGTERM, SIGINT and SIGHUP.
    void quit() { quit_.quit(); }
    bool isQuitting() const { return quit_.isQuitting(); }
    // Whether a recording of any kind runs, starts or is being finished (Clear All Data waits).
    bool isRecordingBusy() const { return quit_.isRecordingBusy(); }

    IncomingUrls& incomingUrls() { return incomingUrls_; }
    ShellWindows& windows() { return windows_; }
    WindowManager& windowManager() { return windowManager_; }
    MenuBarManager* menuBar() { return menuBar_.get(); }
    AppShortcutsCommands& commands() { return commands_; }
    // What every editor the shell opens is made with: the application's services, and the
    // undo and redo of the command menu.
    editor::EditorServices editorServices() const;
    // The Settings tab of the workspace window. Needs the project store (made when the windows
    // are first built) and the services its pages show: permissions, devices, levelMonitor and
    // signInService.
    QWidget* makeSettingsPage(QWidget* parent);
    // Whether the project store has been made (when the windows were first built).
    bool hasProjectRepository() const { return repository_ != nullptr; }

signals:
    // A file is about to be revealed (for a clicked notification).
    void revealingFile(const QString& path);

private:
    ShellServices s_;
    project::ProjectRepository* repository_ = nullptr;
    WorkspaceVisibility workspaceVisibility_; // outlives the windows, which post to it
    ShellWindows windows_;
    WindowManager windowManager_;
    AppShortcutsCommands commands_;
    IncomingUrls incomingUrls_;
    std::unique_ptr<MenuBarManager> menuBar_;
    ShellQuit quit_;

    void closeWindows();
};

// Posts the notification shown after a successful export: "Export Completed", the file's name,
// and the file's full path kept for the click under "exportedFilePath".
void postExportCompletedNotification(::zavoro::platform::dbus::DesktopNotifications& notifications,
                                     const QString& exportedFilePath);

} // namespace zavoro::app
