/*
 * Builds the shell around the services it is given: the constructor registers what each window
 * will contain, launch() opens the main window and then starts analytics, notification clicks and
 * the tray item. Window contents are made by factories that run when a window opens, so they read
 * the shell's members as they stand at that moment; buildScenes() therefore obtains the project
 * store before opening anything. Later starts and notification clicks come back in through
 * handleArguments() and notificationClicked(). Quitting and destruction both end in
 * closeWindows().
 */
#include "app/ZavoroApp.h"

#include "app/RecordingControl.h"
#include "services/AppConfig.h"
#include "services/AuthService.h"
#include "services/PermissionService.h"
#include "services/ToastManager.h"
#include "ui/settings/AboutSection.h"
#include "ui/settings/FAQSection.h"
#include "ui/settings/GeneralSection.h"
#include "ui/settings/PrivacySection.h"
#include "ui/settings/ProfileSection.h"
#include "ui/settings/RecordingSection.h"
#include "ui/settings/SettingsContentView.h"
#include "ui/settings/ShortcutsSection.h"

#include <QAction>

#include "app/ShellContents.h"
#include "editor/EditorViewModel.h"
#include "platform/dbus/DesktopNotifications.h"
#include "project/ProjectRepository.h"
#include "recording/SimpleRecordingCoordinator.h"
#include "services/AnalyticsService.h"
#include "services/WorkspaceRouter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

namespace zavoro::app {

namespace {
// Written by postExportCompletedNotification() and read back by notificationClicked(); both must
// use the same key or a click finds no path.
constexpr const char* kExportedFilePathKey = "exportedFilePath";
}

// `services` is moved from first, so everything after reads s_. The header declares s_ before the
// members that take references into it, and that declaration order, not the order written here,
// decides what is constructed first. A QCoreApplication must already exist, as the event filter is
// installed on it.
ZavoroApp::ZavoroApp(ShellServices services, QObject* parent)
    : QObject(parent), s_(std::move(services)), windows_(s_.windowSystem),
      windowManager_(s_.recording, s_.companions, windows_),
      commands_(s_.recording, s_.router, windows_, s_.editorCommands, s_.pickers.showDisplaySelection),
      quit_({s_.recording, s_.otherRecorders, [this] { closeWindows(); }, s_.terminate}) {
    // Ctrl+Q in any window of ours.
    QCoreApplication::instance()->installEventFilter(&quit_);
    // The factory captures `this` and reads s_ when it runs, not here.
    windows_.setContentFactory(
        QString::fromLatin1(kMainWindowId), QString::fromLatin1(kMainWindowTitle), [this] {
            // The bar's Library and Settings open the workspace through the main window's
            // rules (the tab set, the bubble hidden, the main window handed over).
            FloatingBarFactory bar = s_.floatingBar;
            // The bar factory is moved from a local copy, so s_.floatingBar is still filled if the
            // main window has to be made a second time.
            auto* main =
                new MainWindowContent(windowManager_, windows_, s_.recording, s_.toasts, s_.theme, s_.pickers,
                                      s_.screenAccess, workspaceVisibility_, std::move(bar));
            main->setCompanions(s_.companions.bubble, &s_.settings, s_.permissions, &s_.router);
            main->setOtherRecorders(s_.otherRecorders);
            return main;
        });
    // repository_ is still null while this factory is registered; the body picks up the pointer
    // buildScenes() has set by the time a workspace window is opened.
    windows_.setContentFactory(
        QString::fromLatin1(kWorkspaceWindowId), QString::fromLatin1(kWorkspaceWindowTitle), [this] {
            WorkspaceWindowContent::Services w{s_.router, s_.toasts, s_.theme, windows_,
                                               workspaceVisibility_};
            w.repository = repository_;
            w.settings = &s_.settings;
            w.bubble = s_.companions.bubble;
            w.thumbnails = s_.thumbnails;
            w.signIn = s_.signInService;
            w.editor.services = editorServices();
            w.editor.notifications = s_.notifications;
            w.settingsPage = [this](QWidget* parent) { return makeSettingsPage(parent); };
            w.quit = [this] { quit(); };
            return new WorkspaceWindowContent(std::move(w));
        });
    // Connected before launch() opens the first window, so that one gets the command shortcuts
    // too.
    connect(&windows_, &ShellWindows::windowOpened, this,
            [this](QWidget* window) { commands_.attachTo(window); });

    // The session is restored without any window asking for it.
    QTimer::singleShot(0, this, [this] {
        // `this` is the timer's context, so the call is dropped if the shell is destroyed before
        // the event loop gets to it.
        if (s_.obtainSignInService) s_.obtainSignInService();
    });
}

// Members are destroyed in reverse order, windowManager_ and commands_ before windows_. Closing
// the windows here lets their contents go while the objects they were handed still exist.
ZavoroApp::~ZavoroApp() {
    closeWindows();
}

// Called as a step of quitting and again from the destructor, so closeAll() may find nothing left
// to close.
void ZavoroApp::closeWindows() {
    windows_.closeAll();
}

// Gathers what the pages need, then gives SettingsContentView a function that makes the page for a
// section. s_.signInService is called for the tab itself, not just for the Profile page, so it
// must be set whenever this runs.
QWidget* ZavoroApp::makeSettingsPage(QWidget* parent) {
    using ui::settings::SettingsContentView;
    // A snapshot for the Shortcuts page, keyed by the action's text: two actions with the same
    // text would leave one entry, the later one's. Like grabProblem below, it does not follow
    // later changes.
    std::map<QString, QKeySequence> menuKeys;
    for (const QAction* action : commands_.actions())
        menuKeys[action->text()] = action->shortcut();
    const QString grabProblem = commands_.globalShortcutProblem();
    auto tell = [this](const QString& message) {
        s_.toasts.show(message, services::ToastManager::ToastStyle::error);
    };
    // The About page needs the tab, but the tab is constructed with the function that makes the
    // pages. This shared slot breaks the circle: it starts empty, is filled once the tab exists,
    // and turns null again when the tab is destroyed.
    auto view = std::make_shared<QPointer<SettingsContentView>>();
    ui::settings::AboutInfo about;
    // Without a configuration the About fields keep their defaults.
    if (s_.config) {
        about.version = s_.config->appVersion();
        about.build = s_.config->buildNumber();
        about.website = s_.config->websiteURL();
    }
    // The locals are captured by copy, so a page can be made after makeSettingsPage() has
    // returned.
    auto pages = [this, menuKeys, grabProblem, tell, view,
                  about](services::SettingsSection section) -> QWidget* {
        switch (section) {
        case services::SettingsSection::general: {
            auto* page = new ui::settings::GeneralSection(ui::settings::GeneralServices{
                s_.theme, s_.settings, *repository_, tell, s_.probeDesktopElements, s_.exports});
            // Held while a recording of any kind has its folder in use.
            page->setBusy(isRecordingBusy());
            // The signal only prompts a fresh look at isRecordingBusy(): one recorder going idle
            // does not mean the others are. With the page as context, the connection ends when the
            // page is destroyed.
            connect(&s_.recording, &RecordingControl::stateChanged, page,
                    [this, page] { page->setBusy(isRecordingBusy()); });
            for (recording::SimpleRecordingCoordinator* other : s_.otherRecorders)
                connect(other, &recording::SimpleRecordingCoordinator::isRecordingChanged, page,
                        [this, page] { page->setBusy(isRecordingBusy()); });
            return page;
        }
        case services::SettingsSection::shortcuts:
            return new ui::settings::ShortcutsSection(s_.theme, menuKeys, grabProblem);
        case services::SettingsSection::privacy:
            return new ui::settings::PrivacySection(s_.theme, s_.settings, *s_.permissions, tell);
        case services::SettingsSection::faq:
            return new ui::settings::FAQSection(s_.theme);
        case services::SettingsSection::recording: {
            services::PermissionService* permissions = s_.permissions;
            return new ui::settings::RecordingSection(ui::settings::RecordingServices{
                s_.theme, s_.settings, *s_.devices, *s_.levelMonitor,
                [permissions] {
                    // Asked again on each call, so a permission granted after the page was made is
                    // noticed.
                    return permissions->checkMicrophonePermission() == services::PermissionStatus::granted;
                },
                s_.speechModels});
        }
        case services::SettingsSection::about:
            return new ui::settings::AboutSection(s_.theme, s_.updates, about, [view](bool show) {
                if (*view) (*view)->setShowUpdateModal(show);
            });
        case services::SettingsSection::profile:
            return new ui::settings::ProfileSection(s_.theme, s_.signInService(), s_.router, nullptr, tell);
        }
        // Reached only for a value outside the sections above.
        return nullptr;
    };
    auto* tab = new SettingsContentView(s_.theme, s_.router, pages, parent);
    *view = tab;
    tab->setUpdateService(s_.updates);
    // The current state is set by hand because the signal reports changes only; a user signed in
    // before the tab was made would otherwise appear signed out.
    services::AuthService& auth = s_.signInService();
    tab->setAuthenticated(auth.isAuthenticated());
    connect(&auth, &services::AuthService::isAuthenticatedChanged, tab,
            &SettingsContentView::setAuthenticated);
    return tab;
}

// Hands out pointers to services the shell does not own, so they must outlive every editor. The
// optional ones stay null when the shell was given none.
editor::EditorServices ZavoroApp::editorServices() const {
    editor::EditorServices services;
    services.analytics = &s_.analytics;
    services.settings = &s_.settings;
    services.toasts = &s_.toasts;
    services.commands = &s_.editorCommands;
    services.cleanup = s_.audioCleanup;
    services.faceDetection = s_.faceDetection;
    services.silenceDetector = s_.silenceDetector;
    services.preferences = s_.preferences;
    services.speechModels = s_.speechModels;
    services.exports = s_.exports;
    services.speech = s_.subtitleSpeech;
    return services;
}

void ZavoroApp::launch() {
    buildScenes();
    finishLaunching();
}

void ZavoroApp::buildScenes() {
    // The store is obtained once, however often this is called, and before the window is opened.
    // In main.cpp the same call also passes the store to the recording stack.
    if (!repository_ && s_.projectRepository) repository_ = &s_.projectRepository();
    windows_.openWindow(QString::fromLatin1(kMainWindowId));
}

void ZavoroApp::finishLaunching() {
    s_.analytics.startUp();
    // The unique connection keeps a second call from revealing a file twice for one click.
    if (s_.notifications)
        connect(s_.notifications, &::zavoro::platform::dbus::DesktopNotifications::activated, this,
                &ZavoroApp::notificationClicked, Qt::UniqueConnection);
    // main.cpp dereferences menuBar() for its menu bar item provider, so the item has to exist
    // when launch() returns.
    if (!menuBar_)
        menuBar_ = std::make_unique<MenuBarManager>(s_.settings, windows_, s_.pickers, [this] { quit(); });
    QTimer::singleShot(0, this, [this] {
        for (QWidget* w : windows_.windows())
            if (w->windowTitle() == QLatin1String(kWorkspaceWindowTitle)) w->close();
    });
}

// Any URL among the arguments suppresses the reopen: the URLs are passed on in order and no window
// is raised here.
void ZavoroApp::handleArguments(const QStringList& arguments) {
    const QList<QUrl> urls = IncomingUrls::urlsIn(arguments);
    if (urls.isEmpty()) {
        handleReopen();
        return;
    }
    for (const QUrl& url : urls)
        incomingUrls_.open(url);
}

void ZavoroApp::handleReopen() {
    QWidget* workspace =
        windows_.find(QString::fromLatin1(kWorkspaceWindowId), QString::fromLatin1(kWorkspaceWindowTitle));
    QWidget* main = windows_.find(QString::fromLatin1(kMainWindowId), QString::fromLatin1(kMainWindowTitle));
    // Bringing a window forward activates the application with it.
    if (QWidget* window = workspace ? workspace : main)
        windows_.bringForward(window);
    else
        windows_.activateApplication();
}

void ZavoroApp::notificationClicked(const QVariantMap& userInfo) {
    const QVariant value = userInfo.value(QLatin1String(kExportedFilePathKey));
    // A notification without the key yields an invalid variant, which is dropped here along with
    // values of other types.
    if (value.typeId() != QMetaType::QString) return;
    const QString path = value.toString();
    // The file may have been moved or deleted since the export; the click then does nothing.
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QTimer::singleShot(0, this, [this, path] {
        windows_.activateApplication();
        emit revealingFile(path);
        ::zavoro::platform::dbus::revealFile(s_.bus, path);
    });
}

// Shows only the last path component: "/tmp/demo.mp4" is announced as "demo.mp4", while the click
// gets the full path.
void postExportCompletedNotification(::zavoro::platform::dbus::DesktopNotifications& notifications,
                                     const QString& exportedFilePath) {
    notifications.post(QStringLiteral("Export Completed"), QFileInfo(exportedFilePath).fileName(),
                       QVariantMap{{QLatin1String(kExportedFilePathKey), exportedFilePath}});
}

} // namespace zavoro::app
