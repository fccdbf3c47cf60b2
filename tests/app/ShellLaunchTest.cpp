// The launch sequence, reopening and the URL hand-off, on the offscreen platform.

#include "ShellFixture.h"
#include "app/ShellContents.h"
#include "ui/kit/ToastOverlay.h"
#include "ui/kit/ToastWindow.h"
#include "ui/settings/SettingsContentView.h"

#include <QAbstractButton>
#include <QScreen>

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zavoro {
namespace {

using test::letEventsRunFor;
using test::waitUntil;

// The fixture is built anew for each test, so each starts on its own XDG home with its preferences
// reset. The app is a local of the test body and goes before f, whose services it uses by
// reference. Tests that look between the steps call buildScenes() and finishLaunching()
// themselves; the others call launch().
class ShellLaunch : public ::testing::Test {
protected:
    test::ShellFixture f;
};

TEST_F(ShellLaunch, RunsItsStepsInOrderAndSendsAppLaunchedOnce) {
    app::ZavoroApp app(f.services());
    // launchLog is filled by the callbacks that services() hands over, so an empty log shows that
    // constructing the app called neither of them.
    EXPECT_TRUE(f.launchLog.isEmpty()) << "the store and the sign-in service wait for later";
    EXPECT_FALSE(app.hasProjectRepository());

    app.buildScenes();
    // The callback writes to the log on every call, even when the store exists already. A list of
    // exactly one entry therefore also shows that building the windows asks for the store once.
    EXPECT_EQ(f.launchLog, QStringList{QStringLiteral("projectRepository")}) << "made with the windows";
    ASSERT_NE(app.windows().find(QStringLiteral("main"), {}), nullptr);
    EXPECT_EQ(app.windows().find(QStringLiteral("main"), {})->windowTitle(), QStringLiteral("Zavoro"));
    EXPECT_TRUE(f.sink.events.isEmpty());

    app.finishLaunching();
    // One element means the sink was told once; a second switch, even to the same value, would
    // lengthen the vector and fail here.
    EXPECT_EQ(f.sink.collecting, std::vector<bool>{true}) << "collection on when the preference is absent";
    EXPECT_EQ(f.sink.events, QStringList{QStringLiteral("app_launched")});
    ASSERT_NE(app.menuBar(), nullptr);

    // The sign-in service may come on a later turn of the event loop, so this waits for the second
    // entry instead of expecting it straight after finishLaunching().
    ASSERT_TRUE(waitUntil([&] { return f.launchLog.size() == 2; }));
    EXPECT_EQ(f.launchLog.last(), QStringLiteral("signIn"));
    // Checked again after the wait, because a second app_launched could only come from the turns
    // that ran in between.
    EXPECT_EQ(f.sink.events.size(), 1);
}

TEST_F(ShellLaunch, TheSettingsTabBuildsThePageOfEverySectionItOffers) {
    app::ZavoroApp app(f.services());
    app.launch();
    // Made without a parent, so the unique_ptr is the page's only owner.
    std::unique_ptr<QWidget> tab(app.makeSettingsPage(nullptr));
    auto* view = static_cast<ui::settings::SettingsContentView*>(tab.get());
    const std::pair<services::SettingsSection, const char*> pages[] = {
        {services::SettingsSection::general, "zavoro::ui::settings::GeneralSection"},
        {services::SettingsSection::shortcuts, "zavoro::ui::settings::ShortcutsSection"},
        {services::SettingsSection::privacy, "zavoro::ui::settings::PrivacySection"},
        {services::SettingsSection::recording, "zavoro::ui::settings::RecordingSection"},
        {services::SettingsSection::faq, "zavoro::ui::settings::FAQSection"},
        {services::SettingsSection::about, "zavoro::ui::settings::AboutSection"},
    };
    // Ties the table to what the program offers: a seventh section without a row here fails the
    // count, instead of going unchecked by the loop.
    EXPECT_EQ(ui::settings::offeredSettingsSections(false).size(), std::size(pages)) << "signed out";
    for (const auto& [section, className] : pages) {
        SCOPED_TRACE(className);
        f.router.setSelectedSettingsSection(section);
        // The page is told by its meta-object's class name, which carries the namespaces and is
        // the class's own only if that class has Q_OBJECT. The wait allows for a page that is
        // swapped on a later turn, and the null check for a moment with no page.
        EXPECT_TRUE(waitUntil([&] {
            return view->page() && qstrcmp(view->page()->metaObject()->className(), className) == 0;
        }));
    }
}

TEST_F(ShellLaunch, SendsNothingWhenUsageDataIsOff) {
    // Has to be written before the launch, which reads the preference and sends app_launched. The
    // settings store in f stands on these same standard defaults, so it sees the value.
    core::UserDefaults::standard().setBool("collectUsageData", false);
    app::ZavoroApp app(f.services());
    app.launch();
    // The sink is still told once, with false; an empty vector would mean that collection was
    // never switched off.
    EXPECT_EQ(f.sink.collecting, std::vector<bool>{false});
    EXPECT_TRUE(f.sink.events.isEmpty());
}

TEST_F(ShellLaunch, StartsWithTheWorkspaceWindowClosed) {
    app::ZavoroApp app(f.services());
    app.buildScenes();
    // A QPointer turns null when its widget is destroyed, so the wait below proves that the window
    // is gone and not just hidden.
    QPointer<QWidget> workspace = app.windows().openWindow(QStringLiteral("workspace"));
    ASSERT_TRUE(workspace);
    EXPECT_EQ(workspace->windowTitle(), QStringLiteral("Zavoro Workspace"));
    app.finishLaunching();
    EXPECT_TRUE(workspace) << "closed on a later turn, not at once";
    ASSERT_TRUE(waitUntil([&] { return workspace.isNull(); }));
    EXPECT_NE(app.windows().find(QStringLiteral("main"), {}), nullptr) << "the main window stays";
}

TEST_F(ShellLaunch, ReopenBringsForwardTheWorkspaceElseTheMainWindow) {
    app::ZavoroApp app(f.services());
    app.launch();
    QWidget* main = app.windows().find(QStringLiteral("main"), {});
    ASSERT_NE(main, nullptr);
    main->showMinimized();
    // Without a URL among the arguments the start counts as a reopen, so the minimised main window
    // has to come back within this call.
    app.handleArguments({}); // a later start without a URL
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->isMinimized()) << "restored from the minimised state first";

    QWidget* workspace = app.windows().openWindow(QStringLiteral("workspace"));
    workspace->showMinimized();
    // The reopen above may have noted the main window; cleared, the list holds only what the next
    // reopen raises.
    f.windowSystem.activated.clear();
    app.handleReopen();
    EXPECT_FALSE(workspace->isMinimized());
    ASSERT_FALSE(f.windowSystem.activated.isEmpty());
    // The fake window system appends ids in the order of the calls, so first() is the window
    // raised first.
    EXPECT_EQ(f.windowSystem.activated.first(), app::nativeWindowId(workspace))
        << "the workspace, not the main window";
    EXPECT_FALSE(f.windowSystem.activated.contains(app::nativeWindowId(main)));
}

TEST_F(ShellLaunch, HandsEveryUrlUnchangedToTheSignInEntryPoint) {
    app::ZavoroApp app(f.services());
    app.launch();
    QSignalSpy opened(&app.incomingUrls(), &app::IncomingUrls::urlOpened);
    // The fragment holds an escaped space (%20) on purpose: a hand-off that decoded and rebuilt
    // the URL would change it.
    const QString callback = QStringLiteral("zavoro://auth/callback#access_token=a.b.c&refresh_token=r%20t");
    const QString other = QStringLiteral("zavoro://something-else?x=1");
    // Four arguments, of which two are zavoro URLs: the flag and the file path must be passed
    // over, which leaves a count of 2, in the order given.
    app.handleArguments({callback, QStringLiteral("--flag"), QStringLiteral("/tmp/file.mov"), other});
    EXPECT_EQ(opened.count(), 0) << "each URL is handed on a later turn";
    ASSERT_TRUE(waitUntil([&] { return opened.count() == 2; }));
    EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl(callback));
    // Compares the text as well as the QUrl, so that r%20t is seen to arrive still escaped.
    EXPECT_EQ(opened.at(0).at(0).toUrl().toString(QUrl::FullyEncoded), callback);
    EXPECT_EQ(opened.at(1).at(0).toUrl(), QUrl(other));
}

TEST_F(ShellLaunch, TheOnboardingViewShowsCentredUntilTheScreenCanBeRecorded) {
    std::function<void(bool)> answer;
    app::ShellServices services = f.services();
    // Keeps the callback instead of answering, so the test decides when the answer comes. Until
    // the app asks, answer is empty and converts to false. It is declared before the app, which
    // therefore never outlives it.
    services.screenAccess = [&answer](std::function<void(bool)> done) { answer = std::move(done); };
    app::ZavoroApp app(std::move(services));
    app.launch();
    auto* main = qobject_cast<app::MainWindowContent*>(app.windows().find(QStringLiteral("main"), {}));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->page(), app::MainWindowContent::Page::nothing) << "nothing until the answer comes";
    // 100 ms lies well inside the 0.3 s delay, so a check made at launch or on the first turns
    // would show here.
    letEventsRunFor(100);
    EXPECT_FALSE(answer) << "the permissions are checked only after 0.3 s";
    ASSERT_TRUE(waitUntil([&] { return bool(answer); }));
    EXPECT_EQ(main->page(), app::MainWindowContent::Page::nothing) << "nothing until the answer comes";
    // The page changes inside this call, so the next line needs no wait; the window's size and
    // place may follow on later turns and are waited for.
    answer(false);
    EXPECT_EQ(main->page(), app::MainWindowContent::Page::onboarding);
    const QRect area = main->screen()->availableGeometry();
    ASSERT_TRUE(waitUntil([&] { return main->size() == QSize(340, 500); }));
    ASSERT_TRUE(waitUntil([&] { return main->frameGeometry().center() == area.center(); }))
        << "centred in the available area";
    EXPECT_TRUE(main->windowFlags() & Qt::WindowCloseButtonHint);

    // Get Started is there once the onboarding view's own probe finds both granted here.
    auto* next = main->findChild<QAbstractButton*>(QStringLiteral("continueButton"));
    ASSERT_NE(next, nullptr);
    // Gets a longer limit than the other waits, since the button depends on a probe that the view
    // runs by itself.
    ASSERT_TRUE(waitUntil([&] { return next->isEnabled(); }, 10000));
    next->click();
    ASSERT_TRUE(waitUntil([&] { return main->page() == app::MainWindowContent::Page::floatingBar; }));
    ASSERT_TRUE(waitUntil([&] { return main->size() == QSize(714, 72); }))
        << "the window takes its content's size";
    EXPECT_TRUE(main->windowFlags() & Qt::FramelessWindowHint);
    // QRect::bottom() is the last row inside the rectangle, for both alike, so the difference is
    // the true gap. With an area whose last row is 799 the bar ends on row 775, and rows 776 to
    // 799, 24 of them, stay free.
    ASSERT_TRUE(waitUntil([&] { return main->frameGeometry().bottom() == area.bottom() - 24; }));
}

TEST_F(ShellLaunch, BothWindowsShowTheCurrentToast) {
    app::ZavoroApp app(f.services());
    app.launch();
    // Lets the turn pass on which the launch closes an open workspace. It stays far below the 0.3
    // s before the permissions are checked: once the main window shows the onboarding or the bar,
    // its own overlay stays empty and the toast goes to toastWindow().
    letEventsRunFor(20);
    QWidget* workspace = app.windows().openWindow(QStringLiteral("workspace"));
    QWidget* main = app.windows().find(QStringLiteral("main"), {});
    f.toasts.show(QStringLiteral("Project saved"), services::ToastManager::ToastStyle::success);
    for (QWidget* window : {main, workspace}) {
        auto* overlay = window->findChild<ui::kit::ToastOverlay*>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->shownMessage(), QStringLiteral("Project saved"));
    }
    f.toasts.dismiss();
    EXPECT_EQ(main->findChild<ui::kit::ToastOverlay*>()->shownMessage(), QString());
}

TEST_F(ShellLaunch, ARecordingThatCompletesWithAWarningShowsItAsAWarningToast) {
    app::ZavoroApp app(f.services());
    app.launch();
    letEventsRunFor(20);
    QWidget* main = app.windows().find(QStringLiteral("main"), {});
    ASSERT_NE(main, nullptr);
    // The completion without a warning goes first, while no toast has been shown; after the other
    // one, a toast left over from it would spoil this check.
    f.recording.enter(recording::RecordingState::completed(nullptr), false);
    EXPECT_FALSE(f.toasts.currentToast()) << "a recording with nothing missing completes without a word";
    const QString warning =
        QStringLiteral("The system audio stopped at 0:02: the sound server went away and did not come back.");
    // enter() emits stateChanged even when the kind of state is the same as before, so completing
    // twice in a row reaches the app twice.
    f.recording.enter(recording::RecordingState::completed(nullptr, warning), false);
    ASSERT_TRUE(f.toasts.currentToast());
    EXPECT_EQ(f.toasts.currentToast()->style, services::ToastManager::ToastStyle::warning);
    EXPECT_GE(f.toasts.currentToast()->duration, 8.0) << "long enough to read";
    EXPECT_EQ(main->findChild<ui::kit::ToastOverlay*>()->shownMessage(), warning);
}

// The onboarding's window (340 wide) would wrap a toast over its "Welcome" heading: the toast
// shows beside it, in a window of its own.
TEST_F(ShellLaunch, BesideTheOnboardingTheToastLeavesItsHeadingFree) {
    std::function<void(bool)> answer;
    app::ShellServices services = f.services();
    services.screenAccess = [&answer](std::function<void(bool)> done) { answer = std::move(done); };
    app::ZavoroApp app(std::move(services));
    app.launch();
    auto* main = qobject_cast<app::MainWindowContent*>(app.windows().find(QStringLiteral("main"), {}));
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bool(answer); }));
    answer(false);
    ASSERT_EQ(main->page(), app::MainWindowContent::Page::onboarding);
    // The window must have its final size before the toast is shown, or the frames compared at the
    // end would not be those the user sees.
    ASSERT_TRUE(waitUntil([&] { return main->size() == QSize(340, 500); }));
    const QString warning = QStringLiteral("Ctrl+Shift+R works only inside Zavoro: Ctrl+Shift+R is already "
                                           "used by another program");
    f.toasts.show(warning, services::ToastManager::ToastStyle::warning, 10);
    // Both halves matter: the overlay must stay empty as well, or the message would show twice.
    EXPECT_EQ(main->toastOverlay()->shownMessage(), QString()) << "over the heading";
    EXPECT_EQ(main->toastWindow()->shownMessage(), warning);
    EXPECT_FALSE(main->toastWindow()->frameGeometry().intersects(main->frameGeometry()));
}

// The bar's window (72 high) cannot hold a toast: beside the bar it shows in a window of its own.
TEST_F(ShellLaunch, BesideTheBarTheToastShowsInAWindowOfItsOwn) {
    app::ZavoroApp app(f.services());
    app.launch();
    auto* main = qobject_cast<app::MainWindowContent*>(app.windows().find(QStringLiteral("main"), {}));
    ASSERT_NE(main, nullptr);
    // No screenAccess is set here, and the main window reaches the bar without the onboarding.
    ASSERT_TRUE(waitUntil([&] { return main->page() == app::MainWindowContent::Page::floatingBar; }));
    const QString warning = QStringLiteral("The system audio stopped at 0:02: the sound server went away.");
    f.toasts.show(warning, services::ToastManager::ToastStyle::warning, 10);
    EXPECT_EQ(main->toastWindow()->shownMessage(), warning);
    EXPECT_EQ(main->toastOverlay()->shownMessage(), QString()) << "not over the bar";
    // The hidden bubble must not keep the text as its accessible name either, or assistive tools
    // would find the same message in two windows.
    EXPECT_EQ(main->toastOverlay()->bubble()->accessibleName(), QString())
        << "listed a second time, from the bar's window";
    EXPECT_FALSE(main->toastWindow()->frameGeometry().intersects(main->frameGeometry()));
    f.toasts.dismiss();
    // The toast's window has to go with the toast, or an empty window would stay beside the bar.
    EXPECT_FALSE(main->toastWindow()->isVisible());
}

TEST_F(ShellLaunch, TheWorkspaceHidesTheFloatingBarWhileItShows) {
    app::ZavoroApp app(f.services());
    app.launch();
    letEventsRunFor(20);
    auto* main = qobject_cast<app::MainWindowContent*>(app.windows().find(QStringLiteral("main"), {}));
    ASSERT_TRUE(waitUntil([&] { return main->page() == app::MainWindowContent::Page::floatingBar; }));
    ASSERT_TRUE(main->isVisible());
    QPointer<QWidget> workspace = app.windows().openWindow(QStringLiteral("workspace"));
    // Checked without a wait: the bar has to be hidden by the time openWindow() returns.
    EXPECT_FALSE(main->isVisible());
    workspace->close();
    ASSERT_TRUE(waitUntil([&] { return main->isVisible(); })) << "closing the workspace brings the bar back";

    // Only the state changes here, with no workspace open, so this shows that recording hides the
    // bar by itself and that going back to idle brings it back.
    f.recording.enter({recording::RecordingState::Kind::recording}, true);
    ASSERT_TRUE(waitUntil([&] { return !main->isVisible(); })) << "hidden while recording";
    f.recording.enter({recording::RecordingState::Kind::idle}, false);
    ASSERT_TRUE(waitUntil([&] { return main->isVisible(); }));
}

} // namespace
} // namespace zavoro
