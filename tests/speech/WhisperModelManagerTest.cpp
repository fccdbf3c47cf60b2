/*
 * Checks model downloads against a scripted local server, from the request to the finished file.
 * The manager keeps a set of running downloads, a progress value and an error for each model, and
 * a folder with the files. Starting a download updates these at once, while the transfer itself
 * goes on in the event loop, so a test first queues the server's answer, then starts the download
 * and waits for it to settle. Settling says nothing about success, which is why file, error and
 * folder are checked afterwards.
 */
#include "speech/WhisperModelManager.h"

#include "speech/ScriptedHttp.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QDir>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace zavoro::speech {
namespace {

using test::HttpResponse;

// The content depends only on the size, so a checksum taken from a second call fits the bytes the
// server sent.
QByteArray modelBytes(int size = 200'000) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 7 % 251);
    return b;
}

// Gives each test its own folder and server. The server and the folder are declared before the
// manager and so outlive it, which matters if a transfer is still open when the test ends.
class ModelDownloads : public ::testing::Test {
protected:
    ModelDownloads() {
        ModelSource source;
        source.baseUrl = server.url(QStringLiteral("/resolve/main/"));
        // Only tiny has an expected checksum; the others are accepted without one. The value is
        // read when the manager asks, so a test can set pinned after the fixture is built, and
        // must do so before it fetches tiny.
        source.pinnedSha256 = [this](project::WhisperModel m) -> std::optional<QByteArray> {
            if (m == project::WhisperModel::tiny) return pinned;
            return std::nullopt;
        };
        // Short enough that an answer which stops halfway fails well inside the ten seconds that
        // settled waits.
        source.stallTimeoutMs = 400;
        manager =
            std::make_unique<WhisperModelManager>(dir.path() + QStringLiteral("/Zavoro/Settings"), source);
        // Records the progress of base alone, and skips signals sent when it has no entry, as
        // after a delete.
        QObject::connect(manager.get(), &WhisperModelManager::downloadProgressChanged, [this] {
            auto it = manager->downloadProgress().find(project::WhisperModel::base);
            if (it != manager->downloadProgress().end()) progressSeen.push_back(it->second);
        });
    }

    // True as soon as the model is no longer downloading, whether it arrived, failed or was
    // refused.
    bool settled(project::WhisperModel m) const {
        return test::waitUntil([&] { return !manager->downloading().count(m); }, 10000);
    }
    // Hidden files are listed too, so a partial download left under any name in the folder is
    // noticed.
    QStringList folderEntries() const {
        return QDir(manager->modelsDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    test::ScriptedHttpServer server;
    QByteArray pinned;
    std::unique_ptr<WhisperModelManager> manager;
    std::vector<double> progressSeen;
};

TEST_F(ModelDownloads, ACompleteDownloadIsRenamedIntoPlace) {
    for (auto framing : {HttpResponse::Framing::contentLength, HttpResponse::Framing::chunked}) {
        progressSeen.clear();
        // Needed for the second round: the file from the first would make the next download do
        // nothing.
        manager->deleteModel(project::WhisperModel::base);
        server.answerNext(test::respond(200, modelBytes(), framing));
        manager->downloadModel(project::WhisperModel::base);
        manager->downloadModel(project::WhisperModel::base); // already running: no second request
        EXPECT_EQ(manager->downloading().count(project::WhisperModel::base), 1u);
        ASSERT_TRUE(settled(project::WhisperModel::base));
        EXPECT_TRUE(manager->isDownloaded(project::WhisperModel::base));
        EXPECT_EQ(manager->downloadProgress().at(project::WhisperModel::base), 1.0);
        EXPECT_TRUE(manager->errors().empty());
        // The finished file is the only one left, so the partial file was renamed and not copied.
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("ggml-base.bin")});
        ASSERT_FALSE(progressSeen.empty());
        EXPECT_EQ(progressSeen.front(), 0.0);
        // Without a length there is nothing to divide by, so progress stays at 0 until the end and
        // then becomes 1.
        if (framing == HttpResponse::Framing::chunked) { // no announced length: no fractions
            for (double p : progressSeen)
                EXPECT_TRUE(p == 0.0 || p == 1.0) << p;
        }
    }
    // Two rounds with two starts each made two requests, which shows that the repeated start was
    // ignored.
    ASSERT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(server.requests[0].path(), QByteArray("/resolve/main/ggml-base.bin"));

    manager->downloadModel(project::WhisperModel::base); // present: nothing happens
    EXPECT_TRUE(manager->downloading().empty());
    EXPECT_EQ(server.requests.size(), 2u);
}

TEST_F(ModelDownloads, AFailedDownloadLeavesNoFileAndNeverCountsAsPresent) {
    pinned = QCryptographicHash::hash("something else", QCryptographicHash::Sha256);
    // The four ways to fail are an error status, a transfer that stops, a connection closed early
    // and a complete file with the wrong checksum. The last has to use tiny, the one model with an
    // expected checksum.
    const struct {
        HttpResponse response;
        project::WhisperModel model;
        const char* message;
    } cases[] = {
        {{404, "not here"}, project::WhisperModel::base, "status 404"},
        {test::respond(200, modelBytes(), HttpResponse::Framing::stallHalfway), project::WhisperModel::base,
         ""},
        {test::respond(200, modelBytes(), HttpResponse::Framing::closeHalfway), project::WhisperModel::base,
         ""},
        {{200, modelBytes()}, project::WhisperModel::tiny, "checksum"},
    };
    for (const auto& c : cases) {
        server.answerNext(c.response);
        manager->downloadModel(c.model);
        ASSERT_TRUE(settled(c.model));
        EXPECT_FALSE(manager->isDownloaded(c.model));
        ASSERT_TRUE(manager->errors().count(c.model));
        EXPECT_TRUE(manager->errors().at(c.model).contains(QLatin1String(c.message)))
            << manager->errors().at(c.model).toStdString();
        // Checked after each case, so what one failure leaves behind cannot be blamed on the next.
        EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(' ').toStdString();
    }
    // A new start clears the old error at once; the right checksum is accepted.
    pinned = QCryptographicHash::hash(modelBytes(), QCryptographicHash::Sha256);
    server.answerNext({200, modelBytes()});
    manager->downloadModel(project::WhisperModel::tiny);
    // Looked at before any events run, so the old error must go in the call itself and not when
    // the new download ends.
    EXPECT_FALSE(manager->errors().count(project::WhisperModel::tiny));
    ASSERT_TRUE(settled(project::WhisperModel::tiny));
    EXPECT_TRUE(manager->isDownloaded(project::WhisperModel::tiny));
}

TEST_F(ModelDownloads, CancellingForgetsTheDownloadAndFailsTheWaiter) {
    server.answerNext(test::respond(200, modelBytes(), HttpResponse::Framing::stallHalfway));
    std::optional<core::Expected<void, SpeechFailure>> waited;
    QObject context;
    manager->ensureModelDownloaded(project::WhisperModel::base, &context,
                                   [&](core::Expected<void, SpeechFailure> r) { waited = r; });
    // The cancel must hit a transfer under way, so the test waits until the server has seen the
    // request. The answer stops halfway and cannot finish first.
    ASSERT_TRUE(test::waitUntil([&] { return !server.requests.empty(); }));
    manager->cancelDownload(project::WhisperModel::base);
    // The manager forgets the download inside the cancel call, whereas the waiter's answer and the
    // removal of the partial file may come later and are waited for.
    EXPECT_TRUE(manager->downloading().empty());
    EXPECT_FALSE(manager->downloadProgress().count(project::WhisperModel::base));
    ASSERT_TRUE(test::waitUntil([&] { return waited.has_value(); }));
    ASSERT_FALSE(waited->hasValue());
    EXPECT_TRUE(waited->error().is(TranscriptionError::whisperModelDownloadFailed));
    // A cancelled download is a failure for the code that waits on it, but it is not kept as an
    // error of the model.
    EXPECT_TRUE(manager->errors().empty());
    EXPECT_TRUE(test::waitUntil([&] { return folderEntries().isEmpty(); }));

    // The old answer is cleared so that the next wait cannot end on it. The second download shows
    // that cancelling leaves no state that blocks a new start.
    waited.reset();
    server.answerNext({200, modelBytes()});
    manager->ensureModelDownloaded(project::WhisperModel::base, &context,
                                   [&](core::Expected<void, SpeechFailure> r) { waited = r; });
    ASSERT_TRUE(test::waitUntil([&] { return waited.has_value(); }));
    EXPECT_TRUE(waited->hasValue());
}

TEST_F(ModelDownloads, DeletingClearsProgressAndError) {
    // The failed request leaves an error and the models folder behind; the test relies on that
    // folder to create its file.
    server.answerNext({500, {}});
    manager->downloadModel(project::WhisperModel::small);
    ASSERT_TRUE(settled(project::WhisperModel::small));
    QFile file(manager->modelPath(project::WhisperModel::small));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Presence is judged by the file existing, so an empty one counts.
    EXPECT_TRUE(manager->isDownloaded(project::WhisperModel::small));
    manager->deleteModel(project::WhisperModel::small);
    EXPECT_FALSE(manager->isDownloaded(project::WhisperModel::small));
    EXPECT_TRUE(manager->errors().empty());
    EXPECT_TRUE(manager->downloadProgress().empty());
}

TEST_F(ModelDownloads, LargeModelsAreFetchedOnlyWhenTheUserAsks) {
    for (project::WhisperModel m : {project::WhisperModel::medium, project::WhisperModel::largeV3,
                                    project::WhisperModel::largeV3Turbo}) {
        // An automatic start is refused for these models without leaving a progress entry, so
        // nothing shows as started.
        manager->downloadModel(m, DownloadTrigger::automatic);
        EXPECT_FALSE(manager->downloading().count(m));
    }
    EXPECT_TRUE(manager->downloadProgress().empty());
    server.answerNext({200, modelBytes(1000)});
    manager->downloadModel(project::WhisperModel::medium, DownloadTrigger::user);
    ASSERT_TRUE(settled(project::WhisperModel::medium));
    EXPECT_TRUE(manager->isDownloaded(project::WhisperModel::medium));
    // One request in all: the three automatic starts sent none, and the user's start sent its own.
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(ModelDownloads, ARedirectIsFollowedOnlyToASecureAddress) {
    // Plain HTTP to another port of this machine passes the rule.
    test::ScriptedHttpServer elsewhere;
    // The second server answers with the file itself, so its log shows that the path from the
    // redirect was used.
    elsewhere.answerNext({200, modelBytes()});
    server.answerNext(test::respond(302, {}, HttpResponse::Framing::contentLength,
                                    {{"Location", elsewhere.url("/mirror/ggml-base.bin").toUtf8()}}));
    manager->downloadModel(project::WhisperModel::base);
    ASSERT_TRUE(settled(project::WhisperModel::base));
    EXPECT_TRUE(manager->isDownloaded(project::WhisperModel::base));
    ASSERT_EQ(elsewhere.requests.size(), 1u);
    EXPECT_EQ(elsewhere.requests[0].path(), QByteArray("/mirror/ggml-base.bin"));

    // Plain HTTP to a host by name does not. Every connection to a named host goes through a
    // proxy on this machine, which would serve the file: it must see no request at all.
    test::ScriptedHttpServer proxy;
    proxy.answerNext({200, modelBytes()});
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"),
                                                     quint16(QUrl(proxy.url()).port())));
    // The proxy setting belongs to the whole process. The guard restores it even when an assertion
    // leaves the test early, so later tests do not send their requests to a server that is gone.
    const auto noProxy = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
    server.answerNext(test::respond(302, {}, HttpResponse::Framing::contentLength,
                                    {{"Location", "http://models.example/ggml-small.bin"}}));
    manager->downloadModel(project::WhisperModel::small);
    ASSERT_TRUE(settled(project::WhisperModel::small));
    EXPECT_FALSE(manager->isDownloaded(project::WhisperModel::small));
    ASSERT_TRUE(manager->errors().count(project::WhisperModel::small));
    EXPECT_TRUE(manager->errors().at(project::WhisperModel::small).contains(QLatin1String("HTTPS")))
        << manager->errors().at(project::WhisperModel::small).toStdString();
    // The error alone could also come from a request that was sent and then failed; the empty log
    // shows that none was made.
    EXPECT_TRUE(proxy.requests.empty());
    // Only the file from the first redirect is there, and the refused one left no partial file.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("ggml-base.bin")});
}

TEST_F(ModelDownloads, OnlySecureAddressesAreUsed) {
    // The rule covers the base address as well as redirects. No events run before the checks, so
    // the refusal is made inside downloadModel, before any connection.
    WhisperModelManager plain(dir.path() + QStringLiteral("/other"),
                              {QStringLiteral("http://models.invalid/"), {}, 400});
    plain.downloadModel(project::WhisperModel::base);
    EXPECT_TRUE(plain.downloading().empty());
    EXPECT_TRUE(plain.errors().at(project::WhisperModel::base).contains(QLatin1String("HTTPS")));
    // Takes the last two parts of the path, as what comes before them depends on the user's home.
    EXPECT_EQ(WhisperModelManager::standardModelsDirectory().section('/', -2),
              QStringLiteral("Zavoro/Settings"));
}

} // namespace
} // namespace zavoro::speech
