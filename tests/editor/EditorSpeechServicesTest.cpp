// Subtitles from speech through the real speech services: the model manager fetching from a
// model host on 127.0.0.1, the transcription service (a scripted stand-in for the
// speech-model program, which is not packaged here, or the local recogniser) and the
// translation service talking to a web API stub on 127.0.0.1.

#include "EditorFixtures.h"

#include "core/UserDefaults.h"
#include "editor/EditorSubtitles.h"
#include "editor/SubtitleSpeech.h"
#include "services/AppSettingsStore.h"
#include "speech/ScriptedHttp.h"
#include "speech/SpeechFixtures.h"
#include "speech/SubtitleTranslationService.h"
#include "speech/TranscriptionService.h"
#include "speech/WhisperModelManager.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using test::HttpResponse;
using timeline::TrackType;

namespace {

// A successful API answer holding one cue from 0 to 1.2 s. Inside the raw string each \n stays a
// backslash and an n, so the reply is valid JSON and the line breaks of the cue appear only once
// the JSON is parsed.
const QByteArray okReply =
    R"({"success":true,"data":{"original_filename":"a.srt","target_language":"Spanish",)"
    R"("translated_content":"1\n00:00:00,000 --> 00:00:01,200\nHola\n"}})";

// Joins the real speech services to a view model, with the network ends replaced by two local
// servers. The order of the members matters: the settings and servers outlive the stack that
// refers to them, and the view model, declared last, is destroyed before the services whose
// address it was given. Tests change `program`, `token` and the settings after SetUp and the
// services see it.
class EditorSpeechServices : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    // The speech services as the application puts them together; the tests may end them.
    struct Stack {
        explicit Stack(EditorSpeechServices& t)
            : models(t.home.path() + QStringLiteral("/models"), t.modelSource()),
              whisper([&t] { return t.program; }),
              transcription(t.settings, models, whisper, speech::makeSphinxRecognizer),
              translation(
                  transcription, [&t] { return t.token; }, t.api.url()),
              services(transcription, translation, models, t.settings) {}
        speech::WhisperModelManager models;
        speech::WhisperTranscriber whisper;
        speech::TranscriptionService transcription;
        speech::SubtitleTranslationService translation;
        SpeechServices services;
    };

    // The pointer to the speech services has to be in the service set before the view model is
    // built from it, and the stack has to exist before that.
    void SetUp() override {
        ASSERT_TRUE(ok);
        stack = std::make_unique<Stack>(*this);
        auto s = services();
        s.speech = &stack->services;
        vm = std::make_unique<EditorViewModel>(s);
        vm->loadProject(project, store.get());
        player.answer(0, 2.0);
    }
    // The base address ends in a slash because the model's file name is joined to it: "/models/"
    // and "ggml-tiny.bin" give the request path "/models/ggml-tiny.bin" that the first test
    // expects.
    speech::ModelSource modelSource() const {
        speech::ModelSource source;
        source.baseUrl = modelHost.url(QStringLiteral("/models/"));
        return source;
    }
    QString path(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
    // The chosen model on disk and the stand-in answering with these sentences (or failing).
    void modelAnswers(const QString& segments, int exitCode = 0) {
        QFile model(stack->models.modelPath(zavoro::project::WhisperModel::base));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        program = test::whisperStandInWriting(path(QStringLiteral("whisper")), path(QStringLiteral("args")),
                                              QStringLiteral(R"({"segments":%1})").arg(segments), exitCode);
    }
    // Waits for either outcome, since a failed run never reaches 1.0. Call it before advancing the
    // scheduler: a finished run's progress goes back to 0 a second later, and the wait would then
    // miss it.
    bool transcriptionEnded() {
        return test::waitUntil(
            [this] {
                return vm->subtitles().transcriptionProgress() == 1.0 || vm->subtitles().transcriptionError();
            },
            40000);
    }
    // The same wait for a translation. A failure leaves the progress at 0, so the error has to be
    // part of the condition or each failing case would use up the whole time limit.
    bool translationEnded() {
        return test::waitUntil(
            [this] {
                return vm->subtitles().subtitleTranslationProgress() == 1.0 ||
                       vm->subtitles().subtitleTranslationError();
            },
            40000);
    }
    // The reference points into the current document, so fetch it again after anything that edits
    // the timeline.
    const timeline::EditorTrack& lastTrack() const { return vm->timeline().tracks.back(); }

    test::ScopedRuntimeDir runtime;
    zavoro::core::UserDefaults defaults{home.configHome() + QStringLiteral("/preferences.json")};
    zavoro::services::AppSettingsStore settings{defaults};
    test::ScriptedHttpServer modelHost;
    test::ScriptedHttpServer api;
    QString program; // none: the speech-model program is absent
    // An empty optional stands for a user who is not signed in.
    std::optional<QString> token = QStringLiteral("signed-in-token");
    // Held by pointer so that a test can end the services while the view model is still alive.
    std::unique_ptr<Stack> stack;
    std::unique_ptr<EditorViewModel> vm;
};

// `program` stays empty in this test, so each transcription comes to its end without a Whisper
// model. That lets the test look at the downloads alone, through the manager's set of running ones
// and the requests the host has received.
TEST_F(EditorSpeechServices, AMissingModelIsFetchedAndTheTranscriptionDoesNotWaitForIt) {
    settings.setWhisperModel(QStringLiteral("tiny"));
    // The model host sends half the file and then stalls: the download runs on.
    modelHost.answerNext(test::respond(200, QByteArray(4096, 'm'), HttpResponse::Framing::stallHalfway));
    vm->subtitles().generateSubtitles();
    // Checked without waiting: the download is already listed when generateSubtitles returns.
    EXPECT_TRUE(stack->models.downloading().count(zavoro::project::WhisperModel::tiny));
    ASSERT_TRUE(transcriptionEnded());
    // The host has stalled halfway, so the download cannot have finished. Finding it still listed
    // after the transcription ended shows that the one did not wait for the other.
    EXPECT_TRUE(stack->models.downloading().count(zavoro::project::WhisperModel::tiny))
        << "the transcription ran without the model";
    // The request reaches the host through the event loop, so it is waited for before it is
    // indexed.
    ASSERT_TRUE(test::waitUntil([this] { return !modelHost.requests.empty(); }));
    EXPECT_EQ(modelHost.requests[0].path(), QByteArray("/models/ggml-tiny.bin"));

    // The finished run is cleared by a timer on the scheduler. Until it has fired the editor still
    // counts as transcribing, and the next generateSubtitles would be ignored.
    scheduler.advance(1.0);
    ASSERT_FALSE(vm->subtitles().isTranscribing());
    vm->subtitles().generateSubtitles(); // the download already runs: no second one
    ASSERT_TRUE(transcriptionEnded());
    EXPECT_EQ(modelHost.requests.size(), 1u);
    scheduler.advance(1.0);

    settings.setWhisperModel(QStringLiteral("small"));
    QFile own(path(QStringLiteral("own-model.bin")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    // The named file takes precedence over the chosen model even though it is empty, so "small" is
    // not fetched while the file exists.
    settings.setWhisperModelPath(own.fileName()); // the user's own file: nothing fetched
    vm->subtitles().generateSubtitles();
    ASSERT_TRUE(transcriptionEnded());
    EXPECT_FALSE(stack->models.downloading().count(zavoro::project::WhisperModel::small));
    EXPECT_EQ(modelHost.requests.size(), 1u);
    scheduler.advance(1.0);

    // The named file is gone: transcription falls back to the chosen model, which is fetched.
    ASSERT_TRUE(QFile::remove(own.fileName()));
    modelHost.answerNext(test::respond(200, QByteArray(4096, 'm'), HttpResponse::Framing::stallHalfway));
    vm->subtitles().generateSubtitles();
    EXPECT_TRUE(stack->models.downloading().count(zavoro::project::WhisperModel::small));
    ASSERT_TRUE(transcriptionEnded());
    // The count runs over the whole test: one request for tiny, none for the repeated run or the
    // user's own file, and now one for small.
    ASSERT_TRUE(test::waitUntil([this] { return modelHost.requests.size() == 2; }));
    EXPECT_EQ(modelHost.requests[1].path(), QByteArray("/models/ggml-small.bin"));
    stack->models.cancelDownload(zavoro::project::WhisperModel::small);
    EXPECT_TRUE(test::privateTempEntries().isEmpty()) << test::privateTempEntries().join(' ').toStdString();
}

// Runs the same editor twice, first to a track and then to an error, and looks for leftover
// temporary files after each, since the two outcomes leave the transcription by different routes.
TEST_F(EditorSpeechServices, TheExtractedSoundIsRemovedAfterSuccessAndAfterFailure) {
    modelAnswers(
        QStringLiteral(R"([{"start":0.2,"end":1.0,"text":"Hello"},{"start":1.1,"end":1.8,"text":"again"}])"));
    vm->subtitles().generateSubtitles();
    ASSERT_TRUE(transcriptionEnded());
    ASSERT_FALSE(vm->subtitles().transcriptionError()) << vm->subtitles().transcriptionError()->toStdString();
    ASSERT_EQ(lastTrack().type, TrackType::subtitle);
    ASSERT_EQ(lastTrack().clips.size(), 2u);
    EXPECT_EQ(lastTrack().clips[0].name, "Hello");
    EXPECT_NEAR(lastTrack().clips[0].startTime, 0.2, 1e-6);
    EXPECT_TRUE(test::privateTempEntries().isEmpty()) << test::privateTempEntries().join(' ').toStdString();

    scheduler.advance(1.0);
    // Taken after the first run, so it includes the subtitle track that run added; the failed run
    // must leave the number as it is.
    const std::size_t tracks = vm->timeline().tracks.size();
    // The non-zero exit code makes this a failure. The empty segment list plays no part in the
    // error expected below.
    modelAnswers(QStringLiteral("[]"), 2);
    vm->subtitles().generateSubtitles();
    ASSERT_TRUE(transcriptionEnded());
    ASSERT_TRUE(vm->subtitles().transcriptionError());
    EXPECT_EQ(*vm->subtitles().transcriptionError(),
              speech::errorDescription(speech::TranscriptionError::whisperFailed));
    EXPECT_FALSE(vm->subtitles().isTranscribing());
    EXPECT_EQ(vm->timeline().tracks.size(), tracks);
    EXPECT_TRUE(test::privateTempEntries().isEmpty()) << test::privateTempEntries().join(' ').toStdString();
}

TEST_F(EditorSpeechServices, TheExtractedSoundIsRemovedWhenTheServicesEndFirst) {
    modelAnswers(QStringLiteral("[]"));
    vm->subtitles().generateSubtitles(); // the sound is being extracted now
    // The test does not wait for the extraction, so destroying the services has to clean up by
    // itself. The view model still holds their address afterwards, and nothing here may start
    // speech work again.
    stack.reset();
    EXPECT_TRUE(test::privateTempEntries().isEmpty()) << test::privateTempEntries().join(' ').toStdString();
}

TEST_F(EditorSpeechServices, TranslatedSubtitlesComeFromTheLocalApiAsANewTrack) {
    modelAnswers(QStringLiteral(R"([{"start":0,"end":1.2,"text":"Hi there"}])"));
    api.answerNext({200, okReply});
    std::vector<double> progress;
    // The signal carries the property's name as a C string. It is compared as a string_view
    // because comparing the pointers would compare addresses instead of text.
    QObject::connect(&vm->subtitles(), &PropertyOwner::propertyChanged, [&](const char* name) {
        if (std::string_view(name) == "subtitleTranslationProgress")
            progress.push_back(vm->subtitles().subtitleTranslationProgress());
    });
    vm->subtitles().translateSubtitles(speech::SubtitleLanguage::spanish);
    EXPECT_TRUE(vm->subtitles().isTranslatingSubtitles());
    ASSERT_TRUE(translationEnded());
    ASSERT_FALSE(vm->subtitles().subtitleTranslationError())
        << vm->subtitles().subtitleTranslationError()->toStdString();
    ASSERT_EQ(lastTrack().type, TrackType::subtitle);
    ASSERT_EQ(lastTrack().clips.size(), 1u);
    EXPECT_EQ(lastTrack().clips[0].name, "Hola");
    EXPECT_NEAR(lastTrack().clips[0].duration, 1.2, 1e-6);
    // front() and back() are undefined on an empty vector, so this has to stop the test first.
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.front(), 0.1); // the sign-in is confirmed
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);  // the track is in

    ASSERT_EQ(api.requests.size(), 1u);
    EXPECT_EQ(api.requests[0].path(), QByteArray("/api/chat/subtitle"));
    EXPECT_EQ(api.requests[0].header("authorization"), QByteArray("Bearer signed-in-token"));
    EXPECT_TRUE(api.requests[0].body.contains("Hi there"));
    EXPECT_TRUE(api.requests[0].body.contains("Spanish"));
    EXPECT_TRUE(test::privateTempEntries().isEmpty()) << test::privateTempEntries().join(' ').toStdString();
    scheduler.advance(1.0);
    EXPECT_FALSE(vm->subtitles().isTranslatingSubtitles());
}

TEST_F(EditorSpeechServices, AFailedTranslationSaysWhyAndLeavesTheTimeline) {
    modelAnswers(QStringLiteral(R"([{"start":0,"end":1.2,"text":"Hi there"}])"));
    const std::size_t tracks = vm->timeline().tracks.size();
    // `requests` is the running total for the server, not the number for one case: the first two
    // cases send one each, and the signed-out case stays at 2 because it is refused before the API
    // is called.
    const struct {
        bool signedIn;
        HttpResponse reply;
        const char* message;
        std::size_t requests;
    } cases[] = {
        {true, {404, R"({"message":"No such language"})"}, "Translation failed: No such language", 1},
        {true,
         {200, R"({"success":true,"data":{"original_filename":"a.srt","target_language":"Spanish",)"
               R"("translated_content":"no cues here"}})"},
         "Translation failed: No valid subtitle entries found in translation",
         2},
        {false, {}, "Please sign in to use AI subtitle translation", 2},
    };
    // The signed-out case must stay last, because the token is not put back after the reset. No
    // scheduler step is needed between the cases: a failure ends the translating state at once,
    // whereas a success holds it for a second.
    for (const auto& c : cases) {
        if (c.signedIn)
            api.answerNext(c.reply);
        else
            token.reset();
        vm->subtitles().translateSubtitles(speech::SubtitleLanguage::spanish);
        ASSERT_TRUE(translationEnded()) << c.message;
        ASSERT_TRUE(vm->subtitles().subtitleTranslationError()) << c.message;
        EXPECT_EQ(vm->subtitles().subtitleTranslationError()->toStdString(), c.message);
        EXPECT_FALSE(vm->subtitles().isTranslatingSubtitles());
        EXPECT_EQ(vm->subtitles().subtitleTranslationProgress(), 0.0);
        EXPECT_EQ(vm->timeline().tracks.size(), tracks);
        EXPECT_EQ(api.requests.size(), c.requests);
        EXPECT_TRUE(test::privateTempEntries().isEmpty())
            << test::privateTempEntries().join(' ').toStdString();
    }
}

} // namespace
