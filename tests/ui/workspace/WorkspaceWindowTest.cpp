/*
 * Drives the workspace window, its sidebar and avatar, the coming-soon pages and the sign-in sheet
 * through clicks, keys and the shared WorkspaceRouter. A click changes the router at once, while
 * the window's page and sheet follow through the event loop, so the tests read the router directly
 * but wait before they read the view. Two tests sign in through a real AuthService talking to a
 * local server: they start the sign-in, take the state out of its address and hand it back in the
 * callback. The others pass no AuthService or build a whole window from the fixture's services().
 */
#include "ui/workspace/ComingSoonPages.h"
#include "ui/workspace/LibraryContentView.h"
#include "ui/workspace/LoginView.h"
#include "ui/workspace/MainWorkspaceView.h"
#include "ui/workspace/SidebarIconButton.h"
#include "ui/workspace/WorkspaceSidebar.h"

#include "WorkspaceFixture.h"
#include "core/Files.h"
#include "project/ProjectRepository.h"
#include "services/AppConfig.h"
#include "services/AuthBackend.h"
#include "services/AuthService.h"
#include "services/AvatarLoader.h"
#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"
#include "ui/kit/AppButton.h"
#include "ui/kit/Motion.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

using namespace zavoro;
using namespace zavoro::ui::workspace::test;

namespace {

zavoro::services::AuthUser user(nlohmann::json metadata, QString email = {}) {
    return services::AuthUser{QStringLiteral("u"), std::move(email), std::move(metadata)};
}

// Being signed out comes first: the result is "?" even when a name is at hand. Signed in, a value
// that is not a string is passed over, so a full_name of 42 gives way to the name "grace" and
// yields "G", and a null name with no address ends at "U". The first letter is put in upper case
// as a whole grapheme, accents included.
TEST(AvatarInitials, FollowTheNameKeysThenTheAddressThenU) {
    using J = nlohmann::json;
    struct Case {
        bool signedIn;
        std::optional<zavoro::services::AuthUser> who;
        const char* expected;
    } cases[] = {
        {false, user({{"full_name", "ada"}}), "?"},
        {true, std::nullopt, "U"},
        {true, user({{"full_name", "ada lovelace"}}), "A"},
        {true, user({{"full_name", 42}, {"name", "grace"}}), "G"},
        {true, user({{"full_name", ""}, {"name", "grace"}}, QStringLiteral("kim@example.com")), "K"},
        {true, user(J::object(), QStringLiteral("zoe@example.com")), "Z"},
        {true, user({{"name", nullptr}}), "U"},
        {true, user({{"full_name", "éclair"}}), "É"},
        {true, user({{"full_name", "e\u0301tienne"}}), "E\u0301"}, // one grapheme of two code points
    };
    // The expected texts are UTF-8 bytes and are decoded as such, or the accented cases could not
    // match. The text is also printed on failure, to tell which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(zavoro::ui::workspace::avatarInitials(c.signedIn, c.who), QString::fromUtf8(c.expected))
            << c.expected;
}

// The router, toasts and store are shared by reference with the window a test builds. Windows and
// sidebars are locals of the test bodies, so they go before these members do.
struct WorkspaceWindow : ::testing::Test, ThemeFixture {
    zavoro::services::WorkspaceRouter router;
    zavoro::services::ToastManager toasts;
    zavoro::project::ProjectRepository store;
    // Gets an entry each time the window asks for an editor page, so a test can check both how
    // often that happened and which object was handed over.
    QList<zavoro::project::ProjectPtr> editorOpenedWith;

    // Makes a fresh set for each window. The editor builder captures the fixture to record its
    // calls, and the widget it returns belongs to the parent passed in. Without an argument
    // `beginSignIn` stays an empty function, which suits tests that never press the sign-in
    // button.
    zavoro::ui::workspace::MainWorkspaceView::Services services(std::function<QUrl()> beginSignIn = {}) {
        zavoro::ui::workspace::MainWorkspaceView::Services s{theme, router, toasts, store};
        s.beginSignIn = std::move(beginSignIn);
        s.editorPage = [this](const zavoro::project::ProjectPtr& project, QWidget* parent) {
            editorOpenedWith << project;
            auto* page = new QWidget(parent);
            page->setObjectName(QStringLiteral("editorPage"));
            return page;
        };
        s.settingsPage = [](QWidget* parent) { return new QWidget(parent); };
        return s;
    }
};

TEST_F(WorkspaceWindow, OnlyTheSelectedTabsButtonLooksSelected) {
    zavoro::ui::workspace::WorkspaceSidebar sidebar(theme, router, nullptr, nullptr);
    for (zavoro::services::WorkspaceTab selected : zavoro::services::kAllWorkspaceTabs) {
        router.setSelectedTab(selected);
        // Tells whether the sidebar has caught up with the router. Tabs without a button are
        // skipped, so when Shared is selected the condition becomes that no button at all looks
        // selected.
        const auto selectedShown = [&] {
            for (zavoro::services::WorkspaceTab tab : zavoro::services::kAllWorkspaceTabs)
                if (const auto* button = sidebar.tabButton(tab);
                    button && button->isSelected() != (tab == selected))
                    return false;
            return true;
        };
        EXPECT_TRUE(test::waitUntil(selectedShown)) << rawValue(selected).toStdString();
        // Checks the same thing again tab by tab, so that a failure points at the button that is
        // wrong and not just at a wait that ran out.
        for (zavoro::services::WorkspaceTab tab : zavoro::services::kAllWorkspaceTabs) {
            zavoro::ui::workspace::SidebarIconButton* button = sidebar.tabButton(tab);
            if (!button) continue; // no button for Shared
            EXPECT_EQ(button->isSelected(), tab == selected) << rawValue(selected).toStdString();
        }
    }
    QTest::mouseClick(sidebar.tabButton(zavoro::services::WorkspaceTab::uploadCloud), Qt::LeftButton);
    // Read without a wait: the click handler sets the router's tab before mouseClick() returns.
    EXPECT_EQ(router.selectedTab(), zavoro::services::WorkspaceTab::uploadCloud);
    EXPECT_EQ(sidebar.tabButton(zavoro::services::WorkspaceTab::editor)->toolTip(), QStringLiteral("Editor"));
}

TEST_F(WorkspaceWindow, SignedOutTheAvatarAsksForSignInAndLeavesTheTab) {
    // With no AuthService and no picture loader the sidebar behaves as signed out, which gives the
    // "?" and the "Sign In" tip below.
    zavoro::ui::workspace::WorkspaceSidebar sidebar(theme, router, nullptr, nullptr);
    router.setSelectedTab(zavoro::services::WorkspaceTab::editor);
    EXPECT_EQ(sidebar.avatar()->initials(), QStringLiteral("?"));
    EXPECT_EQ(sidebar.avatar()->toolTip(), QStringLiteral("Sign In"));
    QTest::mouseClick(sidebar.avatar(), Qt::LeftButton);
    EXPECT_TRUE(router.showLogin());
    // Asking for sign-in raises the sheet over the current screen, so the tab chosen before the
    // click has to stay.
    EXPECT_EQ(router.selectedTab(), zavoro::services::WorkspaceTab::editor);
}

TEST_F(WorkspaceWindow, SignedInTheAvatarOpensTheProfileSettings) {
    test::AuthBackend backend;
    // The service takes its addresses from a config file, so one is written that points at the
    // local server. The file and the preferences both lie under the fixture's home directory.
    const nlohmann::json config = {{"SUPABASE_URL", backend.base().toStdString()},
                                   {"SUPABASE_KEY", "test-key"},
                                   {"WEB_SIGNIN_URL", "https://signin.example/signin?app=zavoro"}};
    const QString file = home.path() + QStringLiteral("/config.json");
    ASSERT_TRUE(core::files::writeAtomically(file, QByteArray::fromStdString(config.dump())));
    zavoro::core::UserDefaults defaults(home.path() + QStringLiteral("/prefs.json"));
    zavoro::services::AuthService::Options options;
    // A new UUID in the key for every run, so that two runs do not share a session and the service
    // starts out signed out.
    options.client.sessionKey =
        QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    zavoro::services::AuthService auth(zavoro::services::AppConfig(QStringList{file}), defaults, router,
                                       nullptr, options);
    // Start-up loading has to be over first, so that its result cannot mix with the sign-in begun
    // below.
    ASSERT_TRUE(test::waitUntil([&] { return !auth.isLoading(); }));
    // The address made by beginSignIn() carries a state value that ties the answer to this
    // request. The callback below repeats it, as the web page would, with the tokens in the part
    // after the "#".
    const QUrlQuery query(auth.beginSignIn());
    auth.handleAuthCallback(
        QUrl(QStringLiteral("zavoro://auth/callback#access_token=good-access&refresh_token=r1"
                            "&token_type=bearer&expires_in=3600&state=") +
             query.queryItemValue(QStringLiteral("state"))));
    ASSERT_TRUE(test::waitUntil([&] { return auth.isAuthenticated(); }));

    // Made after the sign-in, so the avatar has to take the present user when it is built and
    // cannot rely on a later change signal. The picture test does it the other way round.
    zavoro::ui::workspace::WorkspaceSidebar sidebar(theme, router, &auth, nullptr);
    EXPECT_EQ(sidebar.avatar()->initials(), QStringLiteral("A"));
    EXPECT_EQ(sidebar.avatar()->toolTip(), QStringLiteral("Profile"));
    // The tab and the section are both set to something else first, so the click has to change
    // both of them for the checks to pass.
    router.setSelectedTab(zavoro::services::WorkspaceTab::library);
    router.setSelectedSettingsSection(zavoro::services::SettingsSection::general);
    QTest::mouseClick(sidebar.avatar(), Qt::LeftButton);
    EXPECT_EQ(router.selectedTab(), zavoro::services::WorkspaceTab::settings);
    EXPECT_EQ(router.selectedSettingsSection(), zavoro::services::SettingsSection::profile);
    EXPECT_FALSE(router.showLogin());
    EXPECT_TRUE(test::waitUntil([&] { return sidebar.settingsButton()->isSelected(); }));
    // Already on the settings screen, showing General: the click switches it to Profile.
    router.setSelectedSettingsSection(zavoro::services::SettingsSection::general);
    QTest::mouseClick(sidebar.avatar(), Qt::LeftButton);
    EXPECT_EQ(router.selectedTab(), zavoro::services::WorkspaceTab::settings);
    EXPECT_EQ(router.selectedSettingsSection(), zavoro::services::SettingsSection::profile);
}

TEST_F(WorkspaceWindow, TheAvatarShowsThePictureTheUsersAddressGivesAndTheInitialsOnceSignedOut) {
    // A backend whose user names a picture that the same local server serves.
    QImage face(64, 64, QImage::Format_RGB32);
    face.fill(QColor(200, 40, 40));
    QByteArray png;
    {
        // The inner block closes the buffer before `png` is used; the encoded bytes remain in the
        // array.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        face.save(&buffer, "PNG");
    }
    // Declared before it is filled because the handler needs the server's own address for the
    // picture. The handler holds `server` and `png` by reference and runs only when a request
    // comes in, by which time both are set.
    std::unique_ptr<test::LocalHttpServer> server;
    server = std::make_unique<test::LocalHttpServer>([&](const test::HttpRequest& r) {
        if (r.path() == "/avatar.png") return test::HttpResponse{200, png, "image/png"};
        if (r.path() == "/auth/v1/user") {
            const nlohmann::json user = {
                {"id", "user-2"},
                {"email", "kim@example.com"},
                {"user_metadata",
                 {{"full_name", "kim"}, {"avatar_url", server->url("/avatar.png").toStdString()}}}};
            return test::HttpResponse{200, QByteArray::fromStdString(user.dump())};
        }
        // Other paths get a 404, so the test depends on just the user and the picture being
        // served.
        return test::HttpResponse{404, "{}"};
    });
    const nlohmann::json config = {{"SUPABASE_URL", server->base().toStdString()},
                                   {"SUPABASE_KEY", "test-key"},
                                   {"WEB_SIGNIN_URL", "https://signin.example/signin?app=zavoro"}};
    const QString file = home.path() + QStringLiteral("/config.json");
    ASSERT_TRUE(core::files::writeAtomically(file, QByteArray::fromStdString(config.dump())));
    zavoro::core::UserDefaults defaults(home.path() + QStringLiteral("/prefs.json"));
    zavoro::services::AuthService::Options options;
    options.client.sessionKey =
        QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    zavoro::services::AuthService auth(zavoro::services::AppConfig(QStringList{file}), defaults, router,
                                       nullptr, options);
    ASSERT_TRUE(test::waitUntil([&] { return !auth.isLoading(); }));
    zavoro::services::AvatarLoader::Options loaderOptions;
    loaderOptions.allowLoopbackHttp = true; // the test's server; real addresses are HTTPS only
    zavoro::services::AvatarLoader loader(loaderOptions);
    // Made while signed out, so the avatar has to follow the sign-in through the service's
    // changes. As the last of the three it is destroyed first, before the loader and the service
    // it uses.
    zavoro::ui::workspace::WorkspaceSidebar sidebar(theme, router, &auth, &loader);
    EXPECT_FALSE(sidebar.avatar()->showsPicture());

    const QUrlQuery query(auth.beginSignIn());
    auth.handleAuthCallback(QUrl(QStringLiteral("zavoro://auth/callback#access_token=a&refresh_token=r"
                                                "&token_type=bearer&expires_in=3600&state=") +
                                 query.queryItemValue(QStringLiteral("state"))));
    ASSERT_TRUE(test::waitUntil([&] { return auth.isAuthenticated(); }));
    // The initials change with the sign-in itself and are checked without a wait. The picture
    // still has to be fetched, so until it arrives the "K" is what the user sees.
    EXPECT_EQ(sidebar.avatar()->initials(), QStringLiteral("K"));
    ASSERT_TRUE(test::waitUntil([&] { return sidebar.avatar()->showsPicture(); }));
    sidebar.avatar()->resize(sidebar.avatar()->size());
    const QImage shown = render(*sidebar.avatar(), Qt::black, 1.0);
    // The picture is one flat colour, so scaling leaves its middle unchanged and one pixel there
    // is enough to tell it from the circle with the initials. The centre also stays clear of the
    // rim.
    EXPECT_TRUE(
        near(pixelAt(shown, QPointF(shown.width() / 2.0, shown.height() / 2.0)), QColor(200, 40, 40), 12));

    auth.signOut();
    ASSERT_TRUE(test::waitUntil([&] { return !auth.isAuthenticated(); }));
    EXPECT_FALSE(sidebar.avatar()->showsPicture()) << "signed out: the grey circle at once";
    EXPECT_EQ(sidebar.avatar()->initials(), QStringLiteral("?"));
}

TEST_F(WorkspaceWindow, OpeningAProjectShowsTheEditorWithTheStoresOwnObjectAndTheSearchSurvives) {
    auto project = project::Project::make(QStringLiteral("Demo"), 1, QStringLiteral("D"), 1920, 1080, 60,
                                          false, QStringLiteral("auto"));
    store.addProject(project);
    zavoro::ui::workspace::MainWorkspaceView view(services());
    view.resize(1100, 760);
    auto* library = qobject_cast<ui::workspace::LibraryContentView*>(view.page());
    ASSERT_NE(library, nullptr);
    // Typed before the editor opens, to see whether the text outlasts the library page being left.
    library->searchField()->setText(QStringLiteral("dem"));
    view.openProjectInEditor(store.projects().first());
    ASSERT_TRUE(test::waitUntil([&] { return view.shownTab() == zavoro::services::WorkspaceTab::editor; }));
    ASSERT_EQ(editorOpenedWith.size(), 1);
    EXPECT_EQ(editorOpenedWith.first().get(), project.get()) << "the store's object, not a copy";
    router.setSelectedTab(zavoro::services::WorkspaceTab::library);
    ASSERT_TRUE(test::waitUntil([&] { return view.shownTab() == zavoro::services::WorkspaceTab::library; }));
    // Asked for again, since the window may have built a new page in the meantime and the earlier
    // pointer must not be used. Either way the text has to be there.
    library = qobject_cast<ui::workspace::LibraryContentView*>(view.page());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->searchText(), QStringLiteral("dem"));

    // Deleting the project the editor was handed lets go of it.
    ASSERT_TRUE(store.deleteProject(project));
    // `project` and `editorOpenedWith` still hold the object here, so a null result means that the
    // window dropped it and not that the object died.
    EXPECT_EQ(view.selectedProjectForEditor(), nullptr);
}

TEST_F(WorkspaceWindow, TheTwoComingSoonTabsShowTheirOwnTextsAndTheWidthRuleHoldsAt500) {
    zavoro::ui::workspace::MainWorkspaceView view(services());
    router.setSelectedTab(zavoro::services::WorkspaceTab::workspaceTeamInvite);
    ASSERT_TRUE(test::waitUntil(
        [&] { return view.shownTab() == zavoro::services::WorkspaceTab::workspaceTeamInvite; }));
    // Both tabs use the same page class, so the cast alone cannot tell them apart; the title does.
    // The wait on shownTab() comes first, or page() could still be the previous tab's.
    auto* page = qobject_cast<ui::workspace::WorkspaceComingSoonView*>(view.page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Workspace"));
    router.setSelectedTab(zavoro::services::WorkspaceTab::uploadCloud);
    ASSERT_TRUE(
        test::waitUntil([&] { return view.shownTab() == zavoro::services::WorkspaceTab::uploadCloud; }));
    page = qobject_cast<ui::workspace::WorkspaceComingSoonView*>(view.page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Cloud Upload"));
    EXPECT_TRUE(page->subtitle().startsWith(QStringLiteral("Coming soon: store and share")));

    zavoro::ui::workspace::WorkspaceComingSoonView sized(theme, QStringLiteral("T"), QStringLiteral("S"));
    // One pixel on either side of the limit: 499 is compact and has no hint row, 500 is not
    // compact and has one. The page is not shown yet, so the answers must follow from resize()
    // alone.
    sized.resize(499, 600);
    EXPECT_TRUE(sized.isCompact());
    EXPECT_FALSE(sized.showsHintRow());
    sized.resize(500, 600);
    EXPECT_FALSE(sized.isCompact());
    EXPECT_TRUE(sized.showsHintRow());
    sized.show();
    EXPECT_TRUE(sized.isAnimating());
    sized.hide();
    EXPECT_FALSE(sized.isAnimating()) << "no animation runs while the page is not shown";
}

// Catches the addresses the desktop would open in the browser.
class BrowserCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called by its name through Qt's meta-object system, which is why it is a slot and the class
    // has Q_OBJECT. Renaming it means changing the string given to setUrlHandler() too.
    void open(const QUrl& url) { opened << url; }
};

TEST_F(WorkspaceWindow, TheSignInSheetOpensTheSignInPageAndClosesEveryWay) {
    BrowserCatcher browser;
    // Takes over https addresses for the whole program, so no browser starts. It is undone at the
    // end of the test, before `browser` goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    const QUrl page(QStringLiteral("https://signin.example/signin?app=zavoro&state=abc"));
    zavoro::ui::workspace::MainWorkspaceView view(services([&] { return page; }));
    double ahead = 0; // seconds the sheet's motions are put ahead of the program's clock
    // Real time plus an offset. The sheet moves on by itself as in the running program, and
    // raising `ahead` by 10 skips the rest of its entrance, so the picture shows it at rest
    // without a long wait.
    view.setMotionClock([&ahead, steady = zavoro::ui::kit::steadyMotionClock()] { return steady() + ahead; });
    view.resize(1100, 760);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    router.setShowLogin(true);
    ASSERT_TRUE(test::waitUntil([&] { return view.loginView() != nullptr; }));
    zavoro::ui::workspace::LoginView* login = view.loginView();
    EXPECT_EQ(login->geometry(), view.rect());
    EXPECT_EQ(login->cardRect().width(), zavoro::ui::workspace::LoginView::kCardWidth);
    EXPECT_FALSE(login->backdrop().isNull()) << "a blurred picture of the window lies beneath";
    ahead += 10; // the sheet has come in
    saveShot(render(view, Qt::transparent, 1.0),
             QStringLiteral("signin-") + (theme.isDarkMode() ? "dark" : "light"));

    // A click inside the card stays; one outside closes.
    QTest::mouseClick(login, Qt::LeftButton, {}, login->cardRect().topLeft() + QPoint(30, 20));
    EXPECT_TRUE(router.showLogin());
    QTest::mouseClick(login, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(router.showLogin());
    // The router is already false, but the window drops the sheet later. Without this wait the
    // next one could find the old sheet and take it for the new.
    ASSERT_TRUE(test::waitUntil([&] { return view.loginView() == nullptr; }));

    router.setShowLogin(true);
    ASSERT_TRUE(test::waitUntil([&] { return view.loginView() != nullptr; }));
    // The key is sent to the sheet itself, so this checks how it handles Escape and not whether it
    // has the keyboard focus.
    QTest::keyClick(view.loginView(), Qt::Key_Escape);
    EXPECT_FALSE(router.showLogin());

    router.setShowLogin(true);
    ASSERT_TRUE(test::waitUntil([&] { return view.loginView() != nullptr; }));
    view.loginView()->signInButton()->click();
    // Exactly one address: neither the clicks nor Escape before this may have opened the page.
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), page) << "opened unchanged";
    EXPECT_FALSE(router.showLogin());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST_F(WorkspaceWindow, WithoutASignInPageTheButtonSaysSoAndStillCloses) {
    // An empty QUrl is how the window learns that there is no sign-in page. The test then calls
    // openWebSignIn() directly, so no button or shown window is needed.
    zavoro::ui::workspace::MainWorkspaceView view(services([] { return QUrl(); }));
    router.setShowLogin(true);
    ASSERT_TRUE(test::waitUntil([&] { return view.loginView() != nullptr; }));
    view.loginView()->openWebSignIn();
    EXPECT_FALSE(router.showLogin());
    ASSERT_TRUE(toasts.currentToast().has_value());
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::error);
}

// The size is 1000 by 700, so the last column is 999 and the last row 699. Row 695 still counts as
// the bottom edge, being the fifth row from the end; a corner gives two edges at once, and -1 lies
// outside the window and gives none.
TEST_F(WorkspaceWindow, EdgesAreFoundWithinTheBorder) {
    const QSize s(1000, 700);
    EXPECT_EQ(zavoro::ui::workspace::windowEdgesAt({0, 0}, s), Qt::LeftEdge | Qt::TopEdge);
    EXPECT_EQ(zavoro::ui::workspace::windowEdgesAt({999, 350}, s), Qt::Edges(Qt::RightEdge));
    EXPECT_EQ(zavoro::ui::workspace::windowEdgesAt({500, 695}, s), Qt::Edges(Qt::BottomEdge));
    EXPECT_EQ(zavoro::ui::workspace::windowEdgesAt({500, 350}, s), Qt::Edges());
    EXPECT_EQ(zavoro::ui::workspace::windowEdgesAt({-1, 350}, s), Qt::Edges());
}

TEST_F(WorkspaceWindow, TheWindowButtonsShowTheirSymbolsWhileThePointerIsOverTheGroup) {
    zavoro::ui::workspace::MainWorkspaceView view(services());
    zavoro::ui::workspace::CustomTrafficLights* lights = view.trafficLights();
    EXPECT_FALSE(lights->isHovered());
    // Enter and leave are sent straight to the group of buttons, and sendEvent() returns after
    // they are handled. The state can thus be read at once, without showing the window or moving
    // the real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(lights, &enter);
    EXPECT_TRUE(lights->isHovered());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(lights, &leave);
    EXPECT_FALSE(lights->isHovered());
}

TEST_F(WorkspaceWindow, LooksInBothThemes) {
    for (bool dark : {false, true}) {
        // The theme is set before the window is built, and each round has a window of its own, so
        // nothing drawn for the light theme carries over to the dark one.
        setDark(dark);
        zavoro::ui::workspace::MainWorkspaceView view(services());
        view.resize(1100, 760);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QString t = dark ? QStringLiteral("dark") : QStringLiteral("light");
        saveShot(render(view, Qt::transparent, 1.0), QStringLiteral("workspace-") + t);
        router.setSelectedTab(zavoro::services::WorkspaceTab::uploadCloud);
        ASSERT_TRUE(
            test::waitUntil([&] { return view.shownTab() == zavoro::services::WorkspaceTab::uploadCloud; }));
        // The window may hold more than one of these pages, so the one that is visible is looked
        // for. Waiting for a glow above 0 makes sure that the picture below is taken once the
        // pulse has begun.
        ASSERT_TRUE(test::waitUntil([&] {
            const auto pages = view.findChildren<zavoro::ui::workspace::WorkspaceComingSoonView*>();
            return std::any_of(pages.begin(), pages.end(), [](const auto* soon) {
                return soon->isVisible() && soon->isAnimating() && soon->glowIntensity() > 0;
            });
        })) << "the coming-soon page pulses";
        saveShot(render(view, Qt::transparent, 2.0),
                 QStringLiteral("comingsoon-") + t + QStringLiteral("@2x"));
        router.setSelectedTab(zavoro::services::WorkspaceTab::shared);
        ASSERT_TRUE(
            test::waitUntil([&] { return view.shownTab() == zavoro::services::WorkspaceTab::shared; }));
        saveShot(render(view, Qt::transparent, 1.0), QStringLiteral("shared-") + t);
        // The router outlives the window of this round. Without going back to the library, the
        // next round would start on Shared and its first picture would show the wrong page.
        router.setSelectedTab(zavoro::services::WorkspaceTab::library);
        ASSERT_TRUE(
            test::waitUntil([&] { return view.shownTab() == zavoro::services::WorkspaceTab::library; }));
    }
}

} // namespace

#include "WorkspaceWindowTest.moc"
