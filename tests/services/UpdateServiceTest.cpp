/*
 * Runs the updater from feed to restarted program against a local file store and a temporary
 * installation. Each test publishes a signed feed and an archive, scripts the answers to the
 * alerts, builds a service and starts a check, then waits on the event loop until the state, the
 * quit count or a marker file shows the outcome. Publishing and scripting have to come before the
 * check, because the service fetches and asks as it goes. Refused updates are judged by two
 * things: the error message and an installation folder that has not changed. The last test
 * compares version strings alone, without a service.
 */
#include "services/UpdateService.h"

#include "UpdateFixtures.h"
#include "core/Files.h"
#include "services/AppConfig.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace zavoro;

namespace {

// The path the service requests below the configured SUPABASE_URL. The signature is stored under
// the same path with ".sig" appended.
constexpr const char* kFeed = "/storage/v1/object/public/zavoro-release/version.json";

// Stands in for the interface layer's modal alerts, which need a window: it records each
// alert and answers from its script ("Later" once the script is used up).
class ScriptedPrompter : public zavoro::services::UpdatePrompter {
public:
    std::deque<bool> answers;
    std::vector<zavoro::services::UpdateAlert> shown;
    // Lets a test act while an alert is open, such as changing a file between the download and the
    // user's consent.
    std::function<void()> beforeAnswer; // runs before each answer

    // Answers before returning, so the service's next step starts inside this call. The alert is
    // recorded first, which means a test sees it even when the answer leads straight on to another
    // one.
    void ask(const zavoro::services::UpdateAlert& alert, std::function<void(bool)> answer) override {
        shown.push_back(alert);
        if (beforeAnswer) beforeAnswer();
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        answer(yes);
    }
};

class UpdateServiceTest : public ::testing::Test {
protected:
    // Lays out an installed version 1.2.0 in a temporary folder, with old.txt as the sign that it
    // is still in place. The config file points the service at the local store.
    UpdateServiceTest() {
        QDir().mkpath(installed());
        writeFile(installed() + "/zavoro", "#!/bin/sh\necho old\n", 0755);
        writeFile(installed() + "/old.txt", "the installed version");
        const nlohmann::json config = {{"SUPABASE_URL", store.base().toStdString()},
                                       {"CFBundleShortVersionString", "1.2.0"}};
        core::files::writeAtomically(root.path() + "/config.json", QByteArray::fromStdString(config.dump()));
        marker = root.path() + "/started";
        // The program started after an update inherits this environment variable, and its script
        // writes to the path in it. The file's existence therefore proves that the new program
        // ran.
        qputenv("ZAVORO_TEST_MARKER", marker.toLocal8Bit());
    }

    QString installed() const { return root.path() + "/Zavoro"; }
    QString downloads() const { return root.path() + "/Downloads"; }
    // Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, not the
    // test that called it.
    static void writeFile(const QString& path, const QByteArray& bytes, int mode = 0644) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        f.setPermissions(mode == 0755
                             ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                   QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther
                             : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    // A new version of the application: its program writes the marker file when started.
    static std::vector<test::ZipEntry> application() {
        return {
            {"Zavoro/", {}, test::ZipEntry::folder},
            {"Zavoro/zavoro", "#!/bin/sh\necho new > \"$ZAVORO_TEST_MARKER\"\n", test::ZipEntry::file, 0755},
            {"Zavoro/lib/", {}, test::ZipEntry::folder},
            {"Zavoro/lib/data.txt", "the new version"},
            {"Zavoro/current", "lib", test::ZipEntry::link}};
    }

    // Publishes `version` with the archive made of `entries`; `serve` replaces what the store
    // answers for the archive, `signer` the key that signs the feed.
    void publish(const char* version, const std::vector<test::ZipEntry>& entries,
                 std::optional<QByteArray> serve = std::nullopt, const test::SigningKey* signer = nullptr,
                 nlohmann::json extra = nlohmann::json::object()) {
        // The hash and size describe the genuine archive even when `serve` puts other bytes in the
        // store. The feed then stays validly signed and only the download fails to match it.
        const QByteArray zip = test::makeZip(root.path() + "/published.zip", entries);
        nlohmann::json feed = {{"version", version},
                               {"download_url", store.url("/files/Zavoro.zip").toStdString()},
                               {"sha256", test::sha256Hex(zip).toStdString()},
                               {"size", zip.size()}};
        // Merged before the feed is serialised, so extra fields are covered by the signature and
        // may replace the standard ones.
        feed.update(extra);
        const QByteArray bytes = QByteArray::fromStdString(feed.dump());
        store.files[kFeed] = bytes;
        // Signs the very bytes that are stored; serialising the feed a second time could give
        // other bytes and break the signature.
        store.files[QByteArray(kFeed) + ".sig"] = (signer ? *signer : key).sign(bytes);
        store.files["/files/Zavoro.zip"] = serve.value_or(zip);
    }

    // Each call gives a fresh service on the same folders, store and prompter. The hooks stand in
    // for leaving the process: quitting only raises a counter, so the test lives on to look at the
    // result.
    std::unique_ptr<zavoro::services::UpdateService> makeService() {
        zavoro::services::UpdateService::Options options;
        options.publicKey = key.publicKey;
        options.installFolder = installed();
        options.downloadsFolder = downloads();
        options.restartDelayMs = 0;
        options.releaseInstanceLock = [this] {
            // Notes whether the new program's marker was still absent when the lock was released.
            // Releasing after the start could let the new process meet a lock that is still held.
            lockReleasedBeforeStart = !QFileInfo::exists(marker);
            ++lockReleases;
        };
        options.quit = [this] { ++quits; };
        return std::make_unique<zavoro::services::UpdateService>(
            zavoro::services::AppConfig(QStringList{root.path() + "/config.json"}), options, &prompter);
    }
    // Checking is tested separately from isBusy(), so a wait on this covers both the feed request
    // and a download or installation.
    static bool settled(const zavoro::services::UpdateService& s) {
        return !s.isBusy() && s.state().kind != zavoro::services::UpdateState::Kind::checking;
    }
    // Whether the installed application is still the old one, with nothing left beside it.
    void expectUntouched() {
        EXPECT_TRUE(QFileInfo::exists(installed() + "/old.txt"));
        EXPECT_FALSE(QFileInfo::exists(installed() + "/lib"));
        // The filter matches the substring ".zavoro" with its case, so it catches leftover work
        // folders beside the installation but not the "Zavoro" folder itself. Hidden entries have
        // to be listed for that.
        EXPECT_EQ(QDir(root.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(".zavoro"),
                  QStringList());
        EXPECT_EQ(quits, 0);
    }

    test::ScopedXdgHome home;
    QTemporaryDir root;
    test::SigningKey key;
    test::FileStore store;
    ScriptedPrompter prompter;
    QString marker;
    int quits = 0, lockReleases = 0;
    bool lockReleasedBeforeStart = false;
};

TEST_F(UpdateServiceTest, AnUpdateIsOfferedDownloadedVerifiedAndInstalled) {
    publish("1.3.0", application());
    // The first answer accepts the download and the second the installation and restart.
    prompter.answers = {true, true};
    auto service = makeService();
    int aboutRequests = 0;
    QObject::connect(service.get(), &zavoro::services::UpdateService::openAboutForUpdate,
                     [&] { ++aboutRequests; });

    // The first argument forces a check regardless of the interval; the second allows alerts,
    // without which an update is found but not offered.
    service->checkForUpdates(true, true);
    ASSERT_TRUE(test::waitUntil([&] { return quits == 1; }));
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].message, "New Version Available");
    EXPECT_EQ(prompter.shown[0].informativeText,
              "Zavoro v1.3.0 is available.\n\nRelease Notes:\nNo release notes available.");
    EXPECT_EQ(prompter.shown[1].message, "Update Ready");
    EXPECT_EQ(aboutRequests, 1);
    EXPECT_EQ(service->latestVersion(), "1.3.0");

    // The installed folder is the new version now, links and modes intact, nothing left over.
    EXPECT_FALSE(QFileInfo::exists(installed() + "/old.txt"));
    EXPECT_TRUE(QFileInfo(installed() + "/zavoro").isExecutable());
    // Qt returns the link target as an absolute path, so the stored target "lib" has to come back
    // as the lib folder inside the final installation, not inside a temporary one.
    EXPECT_EQ(QFileInfo(installed() + "/current").symLinkTarget(),
              QFileInfo(installed() + "/lib").absoluteFilePath());
    EXPECT_EQ(
        QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".zavoro"),
        QStringList());
    // The lock went before the new process started, and the new process did start.
    EXPECT_EQ(lockReleases, 1);
    EXPECT_TRUE(lockReleasedBeforeStart);
    EXPECT_TRUE(test::waitUntil([&] { return QFileInfo::exists(marker); }));
}

// Publishes one bad release after another and expects each to end in its own error with the old
// version still in place. The first three fail on the signature or the hash; the others are
// properly signed, so only the checks on the archive's contents can stop them.
TEST_F(UpdateServiceTest, UpdatesThatMustBeRefusedLeaveTheInstallationUntouched) {
    const test::SigningKey stranger;
    auto traversal = application();
    traversal.push_back({"../evil.txt", "outside"});
    auto linkOut = application();
    // The link sits in Zavoro/, so one step up is the extraction folder and three steps lead well
    // outside it.
    linkOut.push_back({"Zavoro/escape", "../../..", test::ZipEntry::link});
    // Each of these links stays inside on its own; together they lead to the folder above.
    auto chainedLinks = application();
    chainedLinks.push_back({"Zavoro/up", "..", test::ZipEntry::link});
    // Read as text, "up/.." cancels out to Zavoro/ itself. On disk "up" already leads to the
    // extraction folder, so the ".." after it goes one level above that.
    chainedLinks.push_back({"Zavoro/esc", "up/..", test::ZipEntry::link});
    auto linkThroughLink = application();
    // "current" points to lib, so this target is really lib/data.txt and stays inside. It is
    // refused all the same, because the path runs through another link.
    linkThroughLink.push_back({"Zavoro/through", "current/data.txt", test::ZipEntry::link});
    auto absolute = application();
    absolute.push_back({"/tmp/zavoro-evil.txt", "outside"});
    std::vector<test::ZipEntry> noApplication = {{"README.txt", "nothing to run"}};

    struct Case {
        const char* name;
        // Run inside the loop rather than while the table is built, because every case writes to
        // the same store paths and the last one would otherwise win.
        std::function<void()> publish;
        QString message;
    };
    const std::vector<Case> cases = {
        {"a bad signature", [&] { publish("1.3.0", application(), std::nullopt, &stranger); },
         description(zavoro::services::UpdateError::unsignedFeed)},
        {"no signature",
         [&] {
             publish("1.3.0", application());
             store.files.erase(QByteArray(kFeed) + ".sig");
         },
         description(zavoro::services::UpdateError::unsignedFeed)},
        {"a changed archive",
         [&] { publish("1.3.0", application(), QByteArray("PK not the signed archive")); },
         description(zavoro::services::UpdateError::archiveChanged)},
        {"a traversal entry", [&] { publish("1.3.0", traversal); }, "Failed to extract update"},
        {"a link leading out", [&] { publish("1.3.0", linkOut); }, "Failed to extract update"},
        {"two chained links", [&] { publish("1.3.0", chainedLinks); }, "Failed to extract update"},
        {"a link through an earlier link", [&] { publish("1.3.0", linkThroughLink); },
         "Failed to extract update"},
        {"an absolute entry", [&] { publish("1.3.0", absolute); }, "Failed to extract update"},
        {"no application", [&] { publish("1.3.0", noApplication); }, "No app bundle found in update"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.publish();
        // Set anew for each case, since a release refused before its alerts leaves answers unused.
        prompter.answers = {true, true};
        auto service = makeService();
        service->checkForUpdates(true, true);
        ASSERT_TRUE(test::waitUntil(
            [&] { return service->state().kind == zavoro::services::UpdateState::Kind::error; }));
        EXPECT_EQ(service->state().message, c.message);
        expectUntouched();
        // The places where the traversal entry and the absolute entry would land if they were
        // written as named.
        EXPECT_FALSE(QFileInfo::exists(root.path() + "/evil.txt"));
        EXPECT_FALSE(QFileInfo::exists("/tmp/zavoro-evil.txt"));
    }
}

TEST_F(UpdateServiceTest, AnOlderOrEqualVersionIsNeverInstalled) {
    // Measured against the installed 1.2.0: 1.1.9 is lower in its second piece, 1.2 is equal once
    // the missing piece counts as zero, and the beta suffix does not make 1.2.0 newer.
    for (const char* version : {"1.1.9", "1.2", "1.2.0-beta"}) {
        SCOPED_TRACE(version);
        publish(version, application());
        auto service = makeService();
        service->checkForUpdates(true, true);
        ASSERT_TRUE(test::waitUntil([&] { return settled(*service); }));
        EXPECT_EQ(service->state().kind, zavoro::services::UpdateState::Kind::upToDate);
        EXPECT_EQ(service->latestVersion(), QString::fromLatin1(version));
        // A direct call must not get round the version check: with no update available, it starts
        // no download. The request count below confirms it.
        service->downloadAndInstallUpdate();
        EXPECT_FALSE(service->isBusy());
    }
    EXPECT_EQ(store.count("/files/Zavoro.zip"), 0);
    EXPECT_TRUE(prompter.shown.empty());
    expectUntouched();
}

TEST_F(UpdateServiceTest, AnArchiveChangedAfterTheDownloadIsNotInstalled) {
    publish("1.3.0", application());
    prompter.answers = {true, true};
    auto service = makeService();
    // The second alert opens in the readyToInstall state, after the download has passed its check.
    // Overwriting the last byte at that moment keeps the size the same, so only a new look at the
    // content before installing can notice it.
    prompter.beforeAnswer = [&] {
        if (service->state().kind == zavoro::services::UpdateState::Kind::readyToInstall) {
            QFile f(service->state().archivePath);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(f.size() - 1);
            f.write("X");
        }
    };
    service->checkForUpdates(true, true);
    ASSERT_TRUE(
        test::waitUntil([&] { return service->state().kind == zavoro::services::UpdateState::Kind::error; }));
    // The "Installation failed" prefix sets this apart from the same fault found straight after
    // the download, where the bare description is the message.
    EXPECT_EQ(service->state().message,
              "Installation failed: " + description(zavoro::services::UpdateError::archiveChanged));
    expectUntouched();
}

TEST_F(UpdateServiceTest, LaterKeepsTheWholeEntrySoUpdateNowWorksAfterwards) {
    publish("1.3.0", application(), std::nullopt, nullptr, {{"release_notes", "Faster export"}});
    prompter.answers = {true, false}; // "Update Now", then "Later"
    auto service = makeService();
    service->checkForUpdates(true, true);
    ASSERT_TRUE(test::waitUntil([&] { return prompter.shown.size() == 2 && settled(*service); }));
    // Declining the installation goes back to available rather than to idle or an error, with the
    // address and notes still in the state. The later download needs no new feed request.
    ASSERT_EQ(service->state().kind, zavoro::services::UpdateState::Kind::available);
    EXPECT_EQ(service->state().info.downloadUrl, store.url("/files/Zavoro.zip"));
    EXPECT_EQ(service->state().info.releaseNotes, "Faster export");
    expectUntouched();

    // One answer is enough here: calling the download directly skips the first alert and leaves
    // only the one about installing.
    prompter.answers = {true}; // "Install & Restart"
    service->downloadAndInstallUpdate();
    // Neither a check nor a second download starts while this download runs.
    service->checkForUpdates(true, false);
    service->downloadAndInstallUpdate();
    EXPECT_EQ(service->state(), zavoro::services::UpdateState::downloading(0.0));
    ASSERT_TRUE(test::waitUntil([&] { return quits == 1; }));
    EXPECT_TRUE(QFileInfo::exists(installed() + "/lib/data.txt"));
    EXPECT_EQ(store.count(kFeed), 1);
    // One download before "Later" and one after it; the archive from the first is not used again,
    // and the two calls made during the second add no request.
    EXPECT_EQ(store.count("/files/Zavoro.zip"), 2);
}

TEST_F(UpdateServiceTest, ADevelopmentBuildGetsTheNewCopyInTheDownloadsFolder) {
    // A CMakeCache.txt in the folder above the installation is what marks a development build.
    writeFile(root.path() + "/CMakeCache.txt", "");
    publish("1.3.0", application());
    prompter.answers = {true, true};
    auto service = makeService();
    service->checkForUpdates(true, true);
    ASSERT_TRUE(test::waitUntil([&] { return quits == 1; }));
    EXPECT_TRUE(QFileInfo::exists(installed() + "/old.txt"));
    // The archive's top folder "Zavoro" is renamed with the version, and the marker shows that
    // this copy is the one started.
    EXPECT_TRUE(QFileInfo::exists(downloads() + "/Zavoro-1.3.0/lib/data.txt"));
    EXPECT_TRUE(test::waitUntil([&] { return QFileInfo::exists(marker); }));
}

TEST_F(UpdateServiceTest, ChecksAreSpacedAndNeverOverlap) {
    publish("1.3.0", application());
    auto service = makeService();
    // Even an unforced check goes out here, because this service has not made one before.
    service->checkForUpdates(false, false);
    service->checkForUpdates(true, false); // a check is running: nothing happens
    ASSERT_TRUE(test::waitUntil([&] { return settled(*service); }));
    EXPECT_EQ(service->state().kind, zavoro::services::UpdateState::Kind::available);
    service->checkForUpdates(false, false); // within the interval
    EXPECT_TRUE(settled(*service));
    EXPECT_EQ(store.count(kFeed), 1);

    // The launch check runs once per process, forced; after its alert an unforced check
    // with an alert is not made again.
    service->checkForUpdatesOnLaunch();
    ASSERT_TRUE(test::waitUntil([&] { return settled(*service); }));
    service->checkForUpdatesOnLaunch();
    // One request from the first check and one from the launch check; the second launch call adds
    // none. With no scripted answers left, the alert counts as "Later" and nothing is downloaded.
    EXPECT_EQ(store.count(kFeed), 2);
    EXPECT_TRUE(service->hasShownUpdateAlert());
    EXPECT_EQ(prompter.shown.size(), 1u);

    // A failed check also counts for the interval.
    store.files.erase(kFeed);
    // A new service starts with no earlier check of its own, so its first unforced call reaches
    // the store. That request gets a 404 and is still the third one counted; the second call adds
    // none.
    auto failing = makeService();
    failing->checkForUpdates(false, false);
    ASSERT_TRUE(test::waitUntil([&] { return settled(*failing); }));
    EXPECT_EQ(failing->state().message, "Could not connect to update server");
    failing->checkForUpdates(false, false);
    EXPECT_EQ(store.count(kFeed), 3);
}

TEST_F(UpdateServiceTest, AFeedEntryWithoutADownloadAddressIsADecodingError) {
    publish("1.3.0", application());
    auto feed = nlohmann::json::parse(store.files[kFeed].toStdString());
    feed.erase("download_url");
    const QByteArray bytes = QByteArray::fromStdString(feed.dump());
    store.files[kFeed] = bytes;
    // The edited feed is signed again, otherwise it would be refused for its signature and the
    // missing field would never be looked at.
    store.files[QByteArray(kFeed) + ".sig"] = key.sign(bytes);
    auto service = makeService();
    service->checkForUpdates(true, false);
    ASSERT_TRUE(test::waitUntil([&] { return settled(*service); }));
    EXPECT_EQ(service->state().kind, zavoro::services::UpdateState::Kind::error);
    EXPECT_TRUE(service->state().message.contains("download_url"));
}

TEST(UpdateVersion, ComparesTheNumericPiecesInOrder) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // 1.10 beats 1.9 because 10 and 9 are compared as numbers, not as text. Missing pieces count
    // as zero, so 1.2 and 1.2.0 are equal in both directions. Suffixes, a negative piece and a
    // number too large for 64 bits must not make a candidate newer, while a leading plus sign is
    // accepted.
    const Case cases[] = {
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"1.2", "1.2.0", false},
        {"1.2.0", "1.2", false},
        {"2.0-beta", "1.9", true},
        {"1.2.3-beta", "1.2.3", false},
        {"1.2.1", "1.2", true},
        {"beta", "0.0", false},
        {"+2", "1", true},
        {"1.-1", "1", false},
        {"99999999999999999999.1", "1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zavoro::services::isNewerVersion(c.candidate, c.current), c.newer)
            << c.candidate << " vs " << c.current;
}

} // namespace
