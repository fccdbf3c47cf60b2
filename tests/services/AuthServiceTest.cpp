/*
 * Drives AuthService over HTTP against the in-process AuthBackend, with sessions kept in the
 * keyring on the session bus. The fixture gives each test its own XDG home, preferences, config
 * file and session key, and its helpers turn callbacks and signals into blocking calls through
 * waitUntil. A stored session or another backend address must be in place before the service is
 * made, because the service is built from them. A sign-in test calls beginSignIn(), passes the
 * returned state to callback(), and then looks at the service, the stored session and the
 * backend's request log.
 */
#include "services/AuthService.h"

#include "AuthBackend.h"
#include "core/Files.h"
#include "core/JsonCoding.h"
#include "core/UserDefaults.h"
#include "services/AppConfig.h"
#include "services/AuthSessionStorage.h"
#include "services/ToastManager.h"
#include "services/WorkspaceRouter.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUrlQuery>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using namespace zavoro;

namespace {

// The keyring is shared by every test process, so each test keeps its session under a key
// of its own.
class AuthServiceTest : public ::testing::Test {
protected:
    // The body runs once all members exist, so the backend already has an address to put into the
    // config file.
    AuthServiceTest() {
        options.client.sessionKey =
            QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        writeConfig(backend.base());
    }
    // The keyring entry is not part of the temporary home and would outlive the test. The body
    // runs while storage is still alive, which clearStored() needs.
    ~AuthServiceTest() override { clearStored(); }

    // Writes over the previous file, so a test can point the service at another address. Call it
    // before makeService(), which builds the AppConfig from this file.
    void writeConfig(const QString& address) {
        const nlohmann::json config = {{"SUPABASE_URL", address.toStdString()},
                                       {"SUPABASE_KEY", "test-key"},
                                       {"WEB_SIGNIN_URL", "https://signin.example/signin?app=zavoro"}};
        ASSERT_TRUE(core::files::writeAtomically(configFile(), QByteArray::fromStdString(config.dump())));
    }
    QString configFile() const { return home.path() + "/config.json"; }

    // Passes no toast manager; the keyring test builds its service by hand because it needs one.
    // The fixture's router and defaults go in, so tests can watch what the service does to them.
    std::unique_ptr<zavoro::services::AuthService> makeService() {
        return std::make_unique<zavoro::services::AuthService>(
            zavoro::services::AppConfig(QStringList{configFile()}), defaults, router, nullptr, options);
    }
    // Restoring a session is asynchronous, so this returns only when loading has ended. A timeout
    // is recorded with EXPECT, which lets the function still return the service.
    std::unique_ptr<zavoro::services::AuthService> startedService() {
        auto service = makeService();
        EXPECT_TRUE(test::waitUntil([&] { return !service->isLoading(); }));
        return service;
    }

    // Stores a session through the keyring the way the client keeps it.
    void storeSession(double secondsLeft, const char* refreshToken) {
        // The expiry is relative to now: 3600 gives a session that is used as it stands, 20 one
        // that the service refreshes at start.
        const zavoro::services::AuthSession s{test::AuthBackend::kGoodAccess, refreshToken,
                                              zavoro::services::nowSeconds() + secondsLeft,
                                              zavoro::services::userFromJson(test::AuthBackend::user())};
        bool done = false;
        storage.store(options.client.sessionKey, QByteArray::fromStdString(toJson(s).dump()), [&](auto r) {
            EXPECT_TRUE(r);
            done = true;
        });
        // The entry is known to be stored only when the callback has run. A service made earlier
        // could start before there is anything to restore.
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
        ASSERT_TRUE(storage.usesKeyring()) << "these tests need the keyring on the session bus";
    }
    // A failed read leaves the value empty, so nullopt covers both a missing entry and an error.
    // Tests that expect a removal call this repeatedly until it is empty.
    std::optional<QByteArray> stored() {
        std::optional<QByteArray> value;
        bool done = false;
        storage.retrieve(options.client.sessionKey, [&](auto r) {
            if (r) value = r.value();
            done = true;
        });
        EXPECT_TRUE(test::waitUntil([&] { return done; }));
        return value;
    }
    // Ignores the result, since many tests leave nothing to remove.
    void clearStored() {
        bool done = false;
        storage.remove(options.client.sessionKey, [&](auto) { done = true; });
        test::waitUntil([&] { return done; });
    }

    // Starts a sign-in and hands back its state, telling the backend the code's challenge.
    QString beginSignIn(zavoro::services::AuthService& service) {
        // The state and the challenge are read from the query of the address the service returns.
        // Each call overwrites codeChallenge, so the backend accepts a code only for the latest
        // sign-in.
        const QUrlQuery query(service.beginSignIn());
        backend.codeChallenge = query.queryItemValue("code_challenge");
        EXPECT_EQ(query.queryItemValue("code_challenge_method"), "s256");
        // The address may be percent-encoded inside the query, so it is compared in fully decoded
        // form.
        EXPECT_EQ(query.queryItemValue("redirect_to", QUrl::FullyDecoded), "zavoro://auth/callback");
        return query.queryItemValue("state");
    }
    zavoro::services::AuthService::CallbackOutcome callback(zavoro::services::AuthService& service,
                                                            const QString& url) {
        std::optional<zavoro::services::AuthService::CallbackOutcome> outcome;
        // Connected before the URL is handed over, because a refusal may be signalled from within
        // handleAuthCallback() itself.
        auto c = QObject::connect(&service, &zavoro::services::AuthService::authCallbackHandled,
                                  [&](zavoro::services::AuthService::CallbackOutcome o) { outcome = o; });
        service.handleAuthCallback(QUrl(url));
        EXPECT_TRUE(test::waitUntil([&] { return outcome.has_value(); }));
        // The lambda writes to a local variable, so the connection must not outlive this function.
        QObject::disconnect(c);
        return outcome.value_or(zavoro::services::AuthService::CallbackOutcome::ignored);
    }

    // The order matters: home comes first because the preferences file lies in it, and storage
    // comes after the defaults it is built on. Destruction runs the other way round.
    test::ScopedXdgHome home;
    test::AuthBackend backend;
    zavoro::core::UserDefaults defaults{home.path() + "/preferences.json"};
    zavoro::services::WorkspaceRouter router;
    zavoro::services::AuthService::Options options;
    zavoro::services::AppStorageAuthLocalStorage storage{defaults};
};

TEST_F(AuthServiceTest, RestoresAStoredSessionAtStart) {
    // An hour left means no refresh is due, so the session comes back from the keyring alone and
    // the backend's request log stays empty.
    storeSession(3600, "good-refresh");
    auto service = makeService();
    // This holds only straight after construction, before the stored session has been read, which
    // is why the test does not use startedService().
    EXPECT_TRUE(service->isLoading());
    ASSERT_TRUE(test::waitUntil([&] { return !service->isLoading(); }));
    EXPECT_TRUE(service->isAuthenticated());
    ASSERT_TRUE(service->user());
    EXPECT_EQ(service->user()->email, "ada@example.com");
    EXPECT_EQ(service->user()->userMetadata.at("full_name"), "Ada");
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(AuthServiceTest, ASessionAboutToExpireIsRefreshedNotSignedOut) {
    // Twenty seconds are left, so the session has not expired yet but is already treated as due
    // for a refresh.
    storeSession(20, "good-refresh");
    auto service = startedService();
    EXPECT_TRUE(service->isAuthenticated());
    ASSERT_TRUE(service->session());
    EXPECT_EQ(service->session()->refreshToken, "refresh-1");
    // The backend grants 3600 seconds. Comparing with 3000 leaves ten minutes of slack for a slow
    // run while still ruling out the old expiry of 20 seconds.
    EXPECT_GT(service->session()->expiresAt, zavoro::services::nowSeconds() + 3000);
    EXPECT_EQ(backend.count("POST", "/auth/v1/logout"), 0);
    // The refreshed session is what the keyring holds now.
    const auto kept = stored();
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains("refresh-1"));
}

TEST_F(AuthServiceTest, ARejectedRefreshForgetsTheSessionHereOnly) {
    // This token is not in the backend's set, so the refresh is answered with 400. The count of
    // one below shows that it is not tried again.
    storeSession(20, "revoked-refresh");
    auto service = startedService();
    EXPECT_FALSE(service->isAuthenticated());
    EXPECT_FALSE(service->session());
    EXPECT_EQ(backend.count("POST", "/auth/v1/token"), 1);
    EXPECT_EQ(backend.count("POST", "/auth/v1/logout"), 0); // no sign-out of the user's other devices
    // The keyring entry is removed asynchronously, so the test asks until it is gone.
    ASSERT_TRUE(test::waitUntil([&] { return !stored(); }));
}

TEST_F(AuthServiceTest, NoStoredSessionStartsSignedOut) {
    // The fixture's session key is new for each test, so the keyring has no entry under it.
    auto service = startedService();
    EXPECT_FALSE(service->isAuthenticated());
    EXPECT_FALSE(service->session());
}

TEST_F(AuthServiceTest, AnUnusableBackendAddressStartsSignedOutWithoutAnyRequest) {
    // Plain HTTP to a host other than loopback, text without a scheme, and a loopback address with
    // a scheme other than HTTP. The fixture's own plain HTTP address works because it is on
    // 127.0.0.1.
    for (const char* address : {"http://backend.example", "not a url", "ftp://127.0.0.1"}) {
        SCOPED_TRACE(address);
        writeConfig(QString::fromLatin1(address));
        auto service = makeService();
        // Checked without waiting: with an unusable address there is no loading phase at all.
        EXPECT_FALSE(service->isLoading());
        EXPECT_FALSE(service->isAuthenticated());
        EXPECT_FALSE(service->client().isConfigured());
    }
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(AuthServiceTest, ACallbackWithTokensInTheFragmentSignsIn) {
    auto service = startedService();
    // Raised by hand so that the check below can see the successful sign-in lower it again.
    router.setShowLogin(true);
    const QString state = beginSignIn(*service);
    EXPECT_EQ(callback(*service, "zavoro://auth/callback#access_token=good-access&refresh_token=r1"
                                 "&token_type=bearer&expires_in=3600&state=" +
                                     state),
              zavoro::services::AuthService::CallbackOutcome::signedIn);
    EXPECT_TRUE(service->isAuthenticated());
    EXPECT_EQ(service->user()->id, "user-1");
    EXPECT_FALSE(router.showLogin());
    // The tokens counted only once the backend answered with their user record.
    EXPECT_EQ(backend.count("GET", "/auth/v1/user"), 1);
    EXPECT_FALSE(service->hasPendingSignIn());
}

TEST_F(AuthServiceTest, ACallbackWithACodeIsExchangedWithTheVerifier) {
    auto service = startedService();
    const QString state = beginSignIn(*service);
    // The backend hashes the verifier it receives and compares it with the challenge recorded by
    // beginSignIn(), so this succeeds only if the service sends the verifier that belongs to this
    // sign-in.
    EXPECT_EQ(callback(*service, "zavoro://auth/callback?code=good-code&state=" + state),
              zavoro::services::AuthService::CallbackOutcome::signedIn);
    EXPECT_TRUE(service->isAuthenticated());
    EXPECT_EQ(backend.count("POST", "/auth/v1/token"), 1);
}

TEST_F(AuthServiceTest, TokensOrCodesTheBackendRejectsLeaveTheUserSignedOut) {
    auto service = startedService();
    const QString state = beginSignIn(*service);
    // The state is right, so the service asks the backend, which answers 401 for any token but
    // good-access. That makes the outcome failed, not refused.
    EXPECT_EQ(
        callback(*service, "zavoro://auth/callback#access_token=forged&refresh_token=r1&state=" + state),
        zavoro::services::AuthService::CallbackOutcome::failed);
    // A code issued for another sign-in's challenge does not match this sign-in's verifier.
    const QString next = beginSignIn(*service);
    // Has to follow beginSignIn(), which stores the matching challenge here.
    backend.codeChallenge = "challenge-of-another-sign-in";
    EXPECT_EQ(callback(*service, "zavoro://auth/callback?code=good-code&state=" + next),
              zavoro::services::AuthService::CallbackOutcome::failed);
    EXPECT_FALSE(service->isAuthenticated());
    EXPECT_FALSE(stored());
}

TEST_F(AuthServiceTest, CallbacksThatMustBeRefused) {
    const QString tokens = "access_token=good-access&refresh_token=r1";
    struct Case {
        const char* name;
        bool startSignIn;
        QString url; // "STATE" stands for the pending sign-in's state
        zavoro::services::AuthService::CallbackOutcome outcome;
    };
    const std::vector<Case> cases = {
        {"no sign-in pending", false, "zavoro://auth/callback#" + tokens + "&state=x",
         zavoro::services::AuthService::CallbackOutcome::refused},
        {"wrong state", true, "zavoro://auth/callback#" + tokens + "&state=other",
         zavoro::services::AuthService::CallbackOutcome::refused},
        {"no state", true, "zavoro://auth/callback#" + tokens,
         zavoro::services::AuthService::CallbackOutcome::refused},
        {"wrong path", true, "zavoro://auth/elsewhere#" + tokens + "&state=STATE",
         zavoro::services::AuthService::CallbackOutcome::ignored},
        {"wrong scheme", true, "https://auth/callback#" + tokens + "&state=STATE",
         zavoro::services::AuthService::CallbackOutcome::ignored},
        {"tokens in the query only", true, "zavoro://auth/callback?" + tokens + "&state=STATE",
         zavoro::services::AuthService::CallbackOutcome::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto service = startedService();
        QString url = c.url;
        // beginSignIn() runs even where the URL has no STATE to replace, so those cases do have a
        // sign-in pending. The replacement is case-sensitive and leaves the parameter name state
        // alone.
        if (c.startSignIn) url.replace("STATE", beginSignIn(*service));
        EXPECT_EQ(callback(*service, url), c.outcome);
        EXPECT_FALSE(service->isAuthenticated());
    }
    // The tokens in the table are ones the backend would accept, so an empty log shows that each
    // callback was turned down before anything was sent.
    EXPECT_TRUE(backend.requests().empty());
}

TEST_F(AuthServiceTest, ARedirectFromTheBackendIsAnErrorAndCarriesNoTokenElsewhere) {
    // The configured backend sends every request on to another server, which would accept the
    // tokens and record them.
    test::LocalHttpServer redirecting([&](const test::HttpRequest& r) {
        test::HttpResponse moved{302, {}};
        // Keeps the request target, so a client that followed the redirect would reach a route
        // that AuthBackend answers, and the request would show in its log.
        moved.headers = {{"Location", backend.base().toUtf8() + r.target}};
        return moved;
    });
    writeConfig(redirecting.base());
    auto service = startedService();
    const QString state = beginSignIn(*service);
    EXPECT_EQ(
        callback(*service, "zavoro://auth/callback#access_token=good-access&refresh_token=r1&state=" + state),
        zavoro::services::AuthService::CallbackOutcome::failed);
    const QString next = beginSignIn(*service);
    EXPECT_EQ(callback(*service, "zavoro://auth/callback?code=good-code&state=" + next),
              zavoro::services::AuthService::CallbackOutcome::failed);
    EXPECT_FALSE(service->isAuthenticated());
    EXPECT_FALSE(stored());
    // One request to check the tokens and one to exchange the code. Starting up adds none, because
    // no session is stored.
    EXPECT_EQ(redirecting.requests.size(), 2u);
    EXPECT_TRUE(backend.requests().empty()); // no request, so no Authorization header, went on
}

TEST_F(AuthServiceTest, AStateIsGoodForOneAnswerAndOnlyWhileItLasts) {
    auto service = startedService();
    const QString state = beginSignIn(*service);
    const QString url = "zavoro://auth/callback#access_token=good-access&refresh_token=r1&state=" + state;
    ASSERT_EQ(callback(*service, url), zavoro::services::AuthService::CallbackOutcome::signedIn);
    // Signs out first, so that being authenticated afterwards could only come from the reused
    // callback.
    service->signOut();
    EXPECT_EQ(callback(*service, url), zavoro::services::AuthService::CallbackOutcome::refused); // reused
    EXPECT_FALSE(service->isAuthenticated());

    // A negative validity makes a sign-in too old from the moment it begins, so the test need not
    // wait. It must be set before the service is made from these options.
    options.signInValiditySeconds = -1;
    auto late = startedService();
    const QString lateState = beginSignIn(*late);
    EXPECT_EQ(callback(*late,
                       "zavoro://auth/callback#access_token=good-access&refresh_token=r1&state=" + lateState),
              zavoro::services::AuthService::CallbackOutcome::refused);
    EXPECT_FALSE(late->isAuthenticated());
}

TEST_F(AuthServiceTest, SignOutWithTheServerDownClearsTheSessionAndReportsTheFailure) {
    storeSession(3600, "good-refresh");
    // Starting a backend and destroying it yields a well-formed loopback address that nothing
    // answers. The stored session has an hour left, so start-up still succeeds without a server.
    auto backendDown = std::make_unique<test::AuthBackend>();
    writeConfig(backendDown->base());
    backendDown.reset(); // nothing listens there any more
    auto service = startedService();
    ASSERT_TRUE(service->isAuthenticated());

    // The outer optional tells whether the callback has run, the inner one whether it brought an
    // error. A success would therefore end the wait too and fail at the next assertion.
    std::optional<std::optional<services::AuthError>> result;
    service->signOut([&](std::optional<zavoro::services::AuthError> e) { result = e; });
    EXPECT_FALSE(service->isAuthenticated()); // at once, before the server answers
    EXPECT_FALSE(service->session());
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ((*result)->kind, zavoro::services::AuthError::Kind::network);
    // The session in memory is gone at once, but the keyring entry goes asynchronously.
    EXPECT_TRUE(test::waitUntil([&] { return !stored(); }));
}

TEST_F(AuthServiceTest, ASessionLeftInThePreferencesMovesIntoTheKeyring) {
    const zavoro::services::AuthSession s{test::AuthBackend::kGoodAccess, "good-refresh",
                                          zavoro::services::nowSeconds() + 3600,
                                          zavoro::services::userFromJson(test::AuthBackend::user())};
    // The older place is a preferences key made of this prefix and the session key, holding the
    // session's JSON as base64 text.
    const std::string legacyKey = "zavoro.supabase.auth.session." + options.client.sessionKey.toStdString();
    defaults.setString(legacyKey, core::json::base64Text(QByteArray::fromStdString(toJson(s).dump())));

    auto service = startedService();
    EXPECT_TRUE(service->isAuthenticated());
    // Once the preferences entry has gone, the keyring must already hold the session, so the next
    // check does not wait.
    ASSERT_TRUE(test::waitUntil([&] { return !defaults.contains(legacyKey); }));
    EXPECT_TRUE(stored());
}

// The keyring library keeps its bus connection for the whole process, so the run without a
// keyring happens in a child process of this test program whose session bus leads nowhere.
TEST_F(AuthServiceTest, WithoutAKeyringTheUserStaysSignedInForThisRunAndIsTold) {
    // The variable marks the child process. Without it the test only starts the child and judges
    // its exit code; with it the test runs the part below.
    if (!qEnvironmentVariableIsSet("ZAVORO_TEST_WITHOUT_KEYRING")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZAVORO_TEST_WITHOUT_KEYRING", "1");
        // No socket exists at this path inside the temporary home, so the child cannot connect to
        // a session bus.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
        child.setProcessEnvironment(env);
        // Lets the child's failure messages appear in this process's own output, since the exit
        // code alone would not say which check failed.
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // The filter repeats this test's full name, so renaming the test means changing it here as
        // well.
        child.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=AuthServiceTest.WithoutAKeyringTheUserStaysSignedInForThisRunAndIsTold"});
        ASSERT_TRUE(child.waitForFinished(60'000));
        EXPECT_EQ(child.exitCode(), 0);
        return;
    }
    zavoro::services::ToastManager toasts;
    auto service = std::make_unique<zavoro::services::AuthService>(
        zavoro::services::AppConfig(QStringList{configFile()}), defaults, router, &toasts, options);
    ASSERT_TRUE(test::waitUntil([&] { return !service->isLoading(); }));
    const QString state = beginSignIn(*service);
    ASSERT_EQ(
        callback(*service, "zavoro://auth/callback#access_token=good-access&refresh_token=r1&state=" + state),
        zavoro::services::AuthService::CallbackOutcome::signedIn);
    EXPECT_TRUE(service->isAuthenticated());
    // The warning may arrive after the callback's outcome, so it is waited for separately.
    ASSERT_TRUE(test::waitUntil([&] { return toasts.currentToast().has_value(); }));
    EXPECT_TRUE(toasts.currentToast()->message.contains("keyring"));
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::warning);

    // The next run finds nothing, and nothing went to the preferences file.
    auto nextRun = startedService();
    EXPECT_FALSE(nextRun->isAuthenticated());
    const auto prefs = core::files::readAll(defaults.filePath());
    EXPECT_FALSE(prefs && prefs->contains("good-access"));
}

// Tests the two free functions in sequence, without a service: callbackParameters() turns the URL
// into names and values, and callbackTokens() picks the pair of tokens or returns nothing if
// either is missing.
TEST(AuthCallbackParameters, ReadsQueryAndFragmentAsTheTableSays) {
    struct Case {
        const char* url;
        std::optional<std::pair<QString, QString>> tokens;
    };
    // For a name in both places the fragment wins: q gives way to f, while r is still taken from
    // the query. A later bare refresh_token undoes the earlier value, and a value with a second
    // equals sign is not accepted. A plus stays a plus, so a%2Bb+c becomes a+b+c. In the last case
    // decoding gives access_token=a&x, which splits after a.
    const std::vector<Case> cases = {
        {"zavoro://auth/callback?access_token=a&refresh_token=r", {{"a", "r"}}},
        {"zavoro://auth/callback#access_token=a&refresh_token=r&token_type=bearer", {{"a", "r"}}},
        {"zavoro://auth/callback?token=t&refresh_token=r", {{"t", "r"}}},
        {"zavoro://auth/callback?access_token=q&refresh_token=r#access_token=f", {{"f", "r"}}},
        {"zavoro://auth/callback?access_token=a&refresh_token=r&refresh_token", std::nullopt},
        {"zavoro://auth/callback#access_token=a=b&refresh_token=r", std::nullopt},
        {"zavoro://auth/callback?access_token=a", std::nullopt},
        {"zavoro://auth/callback?access_token=a%2Bb+c&refresh_token=r", {{"a+b+c", "r"}}},
        {"zavoro://auth/callback#access_token=a%26x&refresh_token=r", {{"a", "r"}}}, // decoded, then split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto tokens = zavoro::services::callbackTokens(
            zavoro::services::callbackParameters(QUrl(QString::fromLatin1(c.url))));
        // Must stop the test on a mismatch, because the block below reads the expected pair
        // whenever tokens were found.
        ASSERT_EQ(tokens.has_value(), c.tokens.has_value());
        if (tokens) {
            EXPECT_EQ(tokens->accessToken, c.tokens->first);
            EXPECT_EQ(tokens->refreshToken, c.tokens->second);
        }
    }
}

} // namespace
