// Zavoro's entry point: one instance per user, the shared services, then the application shell.

#include "app/AppServices.h"
#include "app/QuitSignals.h"
#include "app/RecordingStack.h"
#include "app/ShellCompanions.h"
#include "app/SingleInstance.h"
#include "app/ZavoroApp.h"
#include "core/Files.h"
#include "core/Futures.h"
#include "core/Log.h"
#include "core/Memory.h"
#include "core/UserDefaults.h"
#include "editor/SubtitleSpeech.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/x11/X11GlobalShortcut.h"
#include "platform/x11/X11WindowSystem.h"
#include "project/ProjectRepository.h"
#include "recording/SystemElementsService.h"
#include "services/AuthService.h"
#include "services/ToastManager.h"
#include "speech/SpeechRecognizer.h"
#include "speech/SubtitleTranslationService.h"
#include "speech/TranscriptionService.h"
#include "speech/WhisperTranscriber.h"
#include "ui/kit/MenuLook.h"

#include <QApplication>
#include <QGuiApplication>
#include <QtConcurrent>

#include <cstdio>

using namespace zavoro;

int main(int argc, char** argv) {
    // Recordings and exports allocate and free large pictures for as long as they run: each
    // goes back to the system when freed, so memory follows what is in use.
    zavoro::core::memory::mapLargeBlocksOnTheirOwn();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zavoro"));
    QApplication::setOrganizationName(QStringLiteral("Zavoro"));
    QApplication::setApplicationVersion(QStringLiteral(ZAVORO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("zavoro"));
    QApplication::setQuitOnLastWindowClosed(false); // the tray item stays until "Quit App"

    // From here on SIGTERM, SIGINT and SIGHUP quit the way "Quit App" does (once the shell runs).
    zavoro::app::QuitSignals quitSignals;

    const QStringList arguments = QApplication::arguments().mid(1);
    zavoro::app::SingleInstance instance;
    const zavoro::app::SingleInstance::Outcome started = instance.start(arguments);
    if (!started.problem.isEmpty())
        zavoro::core::logLine(QStringLiteral("[SingleInstance] ") + started.problem);
    // A start that found a running instance never runs beside it.
    switch (started.role) {
    case zavoro::app::SingleInstance::Role::handedOff:
        return started.leftOut == 0 ? 0 : 1;
    case zavoro::app::SingleInstance::Role::refused:
        return 1;
    case zavoro::app::SingleInstance::Role::running:
        break;
    }
    // The working folders that exports of a killed or crashed run left behind; those of an
    // export still running elsewhere stay.
    (void)QtConcurrent::run([] { core::files::removeAbandonedWorkingFolders(); });

    zavoro::app::AppServices appServices(zavoro::core::UserDefaults::standard());
    ui::kit::followThemeInPopups(appServices.theme);

    const bool onX11 = QGuiApplication::platformName() == QLatin1String("xcb");
    std::unique_ptr<platform::WindowSystem> windowSystem;
    std::unique_ptr<platform::GlobalShortcut> globalShortcut;
    if (onX11) {
        windowSystem = platform::x11::X11WindowSystem::connect();
        globalShortcut = platform::x11::X11GlobalShortcut::connect();
    }
    if (!windowSystem) windowSystem = std::make_unique<platform::NullWindowSystem>();

    zavoro::services::ToastManager& toasts = appServices.toasts;
    zavoro::app::RecordingStack::Services recordingServices = appServices.recordingServices();
    recordingServices.windowSystem = windowSystem.get();
    // What went wrong with a recording stays long enough to be read after the stop.
    zavoro::app::RecordingStack recording(recordingServices, [&toasts](const QString& message) {
        toasts.show(message, zavoro::services::ToastManager::ToastStyle::error, 6.0);
    });
    const auto globalKeys = [onX11]() -> std::unique_ptr<platform::GlobalShortcut> {
        if (!onX11) return nullptr;
        return platform::x11::X11GlobalShortcut::connect();
    };
    recording.enableSelection(appServices.theme, *windowSystem, globalKeys);

    // The editors' subtitles: transcription with the speech models the settings offer, and
    // translation through the web API with the signed-in user's token.
    speech::WhisperTranscriber whisper([&defaults = appServices.defaults] {
        return speech::WhisperTranscriber::locateExecutable(defaults);
    });
    speech::TranscriptionService transcription(appServices.settings, recording.speechModels(), whisper,
                                               speech::makeSphinxRecognizer);
    speech::SubtitleTranslationService translation(
        transcription, [&appServices] { return speech::accessTokenOf(appServices.signIn())(); },
        appServices.config.apiBaseURL());
    editor::SpeechServices subtitleSpeech(transcription, translation, recording.speechModels(),
                                          appServices.settings);

    zavoro::app::ShellServices services = appServices.shellServices(recording.control(), *windowSystem);
    services.subtitleSpeech = &subtitleSpeech;
    services.projectRepository = [&appServices, &recording]() -> zavoro::project::ProjectRepository& {
        zavoro::project::ProjectRepository& store = appServices.projectRepository();
        recording.setProjectRepository(store);
        return store;
    };
    services.companions.bubble = recording.cameraBubble();
    services.companions.areaBorder = recording.areaBorder();
    services.companions.levelMeter = &recording.levelMeter();
    services.companions.statusItem = &recording.statusItem();
    services.devices = &recording.devices();
    services.levelMonitor = &recording.levelMonitor();
    services.speechModels = &recording.speechModels();
    services.pickers = recording.pickers();
    services.floatingBar = recording.floatingBar(services.pickers, appServices.router);
    services.otherRecorders = {&recording.selfieCoordinator(), &recording.deviceCoordinator()};
    services.terminate = [] { QApplication::quit(); }; // the end of ZavoroApp::quit()
    services.updates = recording.updates();
    services.config = &appServices.config;
    services.probeDesktopElements = [](std::function<void(bool, bool)> answer) {
        (void)core::thenOn(
            QtConcurrent::run([] {
                platform::desktop::GSettingsDesktopSettings desktop;
                return zavoro::recording::SystemElementsService::availableSwitches(desktop);
            }),
            qApp, [answer = std::move(answer)](zavoro::recording::SystemElementsService::Switches found) {
                answer(found.dock, found.icons);
            });
    };

    zavoro::app::ZavoroApp shell(std::move(services));
    QObject::connect(&quitSignals, &zavoro::app::QuitSignals::received, &shell, [&shell](int signalNumber) {
        zavoro::core::logLine(QStringLiteral("[Quit] ") + zavoro::app::QuitSignals::nameOf(signalNumber) +
                              QStringLiteral(" received"));
        shell.quit();
    });
    QObject::connect(&instance, &zavoro::app::SingleInstance::argumentsReceived, &shell,
                     &zavoro::app::ZavoroApp::handleArguments);
    // Every address opened for the application goes to the sign-in service, which takes only its callbacks.
    QObject::connect(&shell.incomingUrls(), &zavoro::app::IncomingUrls::urlOpened, &shell,
                     [&appServices](const QUrl& url) { appServices.signIn().handleAuthCallback(url); });
    shell.launch();
    appServices.effects.setMenuBarItemProvider(
        [&shell]() -> zavoro::services::MenuBarItemControl& { return *shell.menuBar(); });

    const QString shortcutProblem = shell.commands().setGlobalShortcut(globalShortcut.get());
    shell.commands().setGlobalCancel(globalKeys);
    if (!shortcutProblem.isEmpty()) {
        zavoro::core::logLine(QStringLiteral("[Shortcuts] ") + shortcutProblem);
        if (globalShortcut)
            toasts.show(QStringLiteral("Ctrl+Shift+R works only inside Zavoro: ") + shortcutProblem,
                        zavoro::services::ToastManager::ToastStyle::warning, 6.0);
    }
    // A first start opened with a URL hands it on like a later start would.
    for (const QUrl& url : zavoro::app::IncomingUrls::urlsIn(arguments))
        shell.incomingUrls().open(url);
    return QApplication::exec();
}
