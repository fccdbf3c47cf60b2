// Zavoro's entry point: one instance per user, the shared services, then the application shell.

#include "app/RecordingStack.h"
#include "app/ShellCompanions.h"
#include "app/SingleInstance.h"
#include "app/ZavoroApp.h"
#include "core/Log.h"
#include "core/UserDefaults.h"
#include "platform/dbus/DesktopNotifications.h"
#include "platform/x11/X11GlobalShortcut.h"
#include "platform/x11/X11WindowSystem.h"
#include "project/ProjectRepository.h"
#include "services/AnalyticsService.h"
#include "services/AppConfig.h"
#include "services/AppSettingsStore.h"
#include "services/AuthService.h"
#include "services/EditorCommands.h"
#include "services/LoginItem.h"
#include "services/PermissionService.h"
#include "services/PreferenceEffects.h"
#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"

#include <QApplication>
#include <QGuiApplication>

#include <cstdio>

using namespace zavoro;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zavoro"));
    QApplication::setOrganizationName(QStringLiteral("Zavoro"));
    QApplication::setApplicationVersion(QStringLiteral(ZAVORO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zavoro"));
    QApplication::setQuitOnLastWindowClosed(false); // the tray item stays until "Quit App"

    const QStringList arguments = QApplication::arguments().mid(1);
    SingleInstance instance;
    const auto role = instance.start(arguments);
    if (role && *role == SingleInstance::Role::handedOff) return 0;
    if (!role) logLine(role.error());

    AppConfig config = AppConfig::fromStandardFiles();
    AppSettingsStore settings(UserDefaults::standard());
    HttpAnalyticsSink analyticsSink(config.analyticsURL());
    AnalyticsService analytics(analyticsSink);
    LaunchAtLoginService launchAtLogin;
    PreferenceEffects effects(launchAtLogin, analytics);
    settings.setSideEffects(&effects);

    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    std::unique_ptr<platform::WindowSystem> windowSystem;
    std::unique_ptr<platform::GlobalShortcut> globalShortcut;
    if (onX11) {
        windowSystem = platform::x11::X11WindowSystem::connect();
        globalShortcut = platform::x11::X11GlobalShortcut::connect();
    }
    if (!windowSystem) windowSystem = std::make_unique<platform::NullWindowSystem>();

    ToastManager& toasts = ToastManager::shared();
    EditorCommands editorCommands;
    RecordingStack recording(settings, analytics, UserDefaults::standard(), [&toasts](const QString& message) {
        toasts.show(message, ToastManager::ToastStyle::error);
    });
    platform::dbus::DesktopNotifications notifications(QDBusConnection::sessionBus());
    CameraPiPWindowController cameraBubble;
    RecordingAreaBorderController areaBorder;

    ShellServices services{settings, analytics, toasts, WorkspaceRouter::shared(), editorCommands, recording.control(),
                           *windowSystem};
    services.notifications = &notifications;
    services.projectRepository = [&recording]() -> ProjectRepository& {
        ProjectRepository& store = ProjectRepository::shared();
        recording.setProjectRepository(store);
        return store;
    };
    services.screenAccess = [](std::function<void(bool)> answer) {
        PermissionService::shared().requestScreenRecordingPermission(
            [answer = std::move(answer)](PermissionStatus status) { answer(status == PermissionStatus::granted); });
    };
    services.companions.bubble = &cameraBubble;
    services.companions.areaBorder = &areaBorder;
    services.companions.levelMeter = &recording.levelMeter();
    services.companions.statusItem = &recording.statusItem();
    services.pickers = recording.pickers();
    services.terminate = [] { QApplication::quit(); };
    // Made on a later turn of the launch; it restores the stored session.
    services.obtainSignInService = [] { AuthService::shared(); };

    ZavoroApp shell(std::move(services));
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &shell, &ZavoroApp::handleArguments);
    // Every address opened for the application goes to the sign-in service, which takes only its callbacks.
    QObject::connect(&shell.incomingUrls(), &IncomingUrls::urlOpened, &shell,
                     [](const QUrl& url) { AuthService::shared().handleAuthCallback(url); });
    shell.launch();
    effects.setMenuBarItemProvider([&shell]() -> MenuBarItemControl& { return *shell.menuBar(); });

    const QString shortcutProblem = shell.commands().setGlobalShortcut(globalShortcut.get());
    if (!shortcutProblem.isEmpty()) {
        logLine(QStringLiteral("[Shortcuts] ") + shortcutProblem);
        if (globalShortcut)
            toasts.show(QStringLiteral("Ctrl+Shift+R works only inside Zavoro: ") + shortcutProblem,
                        ToastManager::ToastStyle::warning, 6.0);
    }
    // A first start opened with a URL hands it on like a later start would.
    for (const QUrl& url : IncomingUrls::urlsIn(arguments)) shell.incomingUrls().open(url);
    return QApplication::exec();
}
