// The transcription runs a scripted stand-in for the speech-model program (not packaged
// here); the web API is a local HTTP server that captures the request and answers with
// scripted statuses.

#include "speech/SubtitleTranslationService.h"

#include "core/UserDefaults.h"
#include "platform/av/MediaWriter.h"
#include "services/AppSettingsStore.h"
#include "speech/ScriptedHttp.h"
#include "speech/SpeechFixtures.h"
#include "speech/TranscriptionService.h"
#include "speech/WhisperModelManager.h"
#include "support/TempDir.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zavoro::speech {
namespace {

using test::HttpResponse;

// Reply with snake_case keys. The \n sequences lie inside raw strings, so they are JSON escapes
// that turn into line breaks only when the reply is parsed; the translated text then holds one
// cue.
const QByteArray okReply =
    R"({"success":true,"data":{"original_filename":"a.srt","target_language":"Spanish",)"
    R"("translated_content":"1\n00:00:00,000 --> 00:00:01,200\nHola\n","usage":{"total_tokens":9}}})";

// Runs the real transcription and translation services over a scripted recogniser program and a
// local server. Members are built from top to bottom and destroyed in reverse, so the order
// matters: the two scoped folders come before whatever stores files in them, and the service comes
// after the transcription and server it uses.
class TranslationTest : public ::testing::Test {
protected:
    void SetUp() override {
        wav = test::synthesizeSpeech(QStringLiteral("hello"), path(QStringLiteral("voice.wav")));
        ASSERT_FALSE(wav.isEmpty());
        QFile model(models.modelPath(project::WhisperModel::base));
        ASSERT_TRUE(model.open(QIODevice::WriteOnly));
        // The first text has surrounding spaces on purpose: the upload test expects them trimmed.
        transcribes(QStringLiteral(
            R"([{"start":0,"end":1.2,"text":"  Hi there "},{"start":1.2,"end":2.5,"text":"Second"}])"));
    }

    QString path(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
    // Rewrites the script in place, so a test can change the transcript between two translations.
    // The JSON goes through a quoted here-document, which keeps the shell from expanding anything
    // in it.
    void transcribes(const QString& segments) {
        program = test::whisperStandInWriting(path(QStringLiteral("whisper")), path(QStringLiteral("args")),
                                              QStringLiteral(R"({"segments":%1})").arg(segments));
    }

    // Turns the callback interface into a plain call by waiting until the result has arrived. If
    // none arrives, the failure is recorded and a "no answer" error is returned, so callers never
    // read an empty optional.
    TranslationResult translate(const QString& audio, std::vector<double>* progress = nullptr) {
        std::optional<TranslationResult> result;
        service.translate(
            audio, SubtitleLanguage::spanish,
            [&](double p) {
                if (progress) progress->push_back(p);
            },
            [&](TranslationResult r) { result = std::move(r); });
        // EXPECT is needed because gtest's ASSERT macros return without a value, which a function
        // with a result cannot do.
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 30000));
        return result ? std::move(*result)
                      : core::unexpected(TranslationFailure::passOn(QStringLiteral("no answer")));
    }

    test::ScopedXdgHome home;
    test::ScopedRuntimeDir runtime;
    core::UserDefaults defaults{home.configHome() + QStringLiteral("/preferences.json")};
    services::AppSettingsStore settings{defaults};
    WhisperModelManager models{home.path() + QStringLiteral("/models"), {}};
    QString program;
    // The path is read through the lambda when it is asked for, as SetUp assigns it only after
    // this member has been built.
    WhisperTranscriber whisper{[this] { return program; }};
    TranscriptionService transcription{settings, models, whisper, makeSphinxRecognizer};
    test::ScriptedHttpServer server;
    // An empty optional stands for being signed out. The service's lambda reads this member on
    // each call, so a test may change it after construction.
    std::optional<QString> token = QStringLiteral("secret-token");
    SubtitleTranslationService service{transcription, [this] { return token; }, server.url()};
    QString wav;
};

TEST_F(TranslationTest, SignedOutFailsBeforeAnyWork) {
    token.reset();
    std::vector<double> progress;
    const auto result = translate(wav, &progress);
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().message(), QStringLiteral("Please sign in to use AI subtitle translation"));
    EXPECT_TRUE(progress.empty());
    EXPECT_TRUE(server.requests.empty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("args"))));
}

TEST_F(TranslationTest, UploadsTheTranscriptAsMultipartWithTheBearerToken) {
    server.answerNext({200, okReply});
    std::vector<double> progress;
    const auto result = translate(wav, &progress);
    ASSERT_TRUE(result.hasValue()) << result.error().message().toStdString();
    EXPECT_EQ(result->srt, QStringLiteral("1\n00:00:00,000 --> 00:00:01,200\nHola\n"));
    ASSERT_EQ(result->cues.size(), 1u);
    EXPECT_EQ(result->cues[0].text, QStringLiteral("Hola"));

    // The whole sequence is fixed, from 0.1 to 1.0 in eight reports. Checking the count first
    // keeps the loop from reading past the end of a shorter list.
    const std::vector<double> expected{0.1, 0.18, 0.3, 0.5, 0.6, 0.88, 0.96, 1.0};
    ASSERT_EQ(progress.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(progress[i], expected[i], 1e-9);

    ASSERT_EQ(server.requests.size(), 1u);
    const test::HttpRequest& r = server.requests[0];
    EXPECT_EQ(r.method, QByteArray("POST"));
    EXPECT_EQ(r.path(), QByteArray("/api/chat/subtitle"));
    EXPECT_EQ(r.header("authorization"), QByteArray("Bearer secret-token"));
    const QByteArray type = r.header("content-type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary="));
    // 30 is the length of "multipart/form-data; boundary=", so what remains is the bare boundary.
    const QString boundary = QString::fromUtf8(type.mid(30));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(boundary)
            .hasMatch());
    // The file name carries a random UUID of 36 characters (32 hex digits and 4 hyphens), so it is
    // captured from the request and reused to build the expected body.
    const auto name = QRegularExpression(QStringLiteral("filename=\"(subtitle_[0-9A-F-]{36}\\.srt)\""))
                          .match(QString::fromUtf8(r.body));
    ASSERT_TRUE(name.hasMatch());
    // Cues are numbered from 1 and parted by a blank line, with none after the last. Seconds
    // become milliseconds after a comma: 2.5 gives 00:00:02,500.
    const QByteArray srt =
        "1\n00:00:00,000 --> 00:00:01,200\nHi there\n\n2\n00:00:01,200 --> 00:00:02,500\nSecond\n";
    EXPECT_EQ(r.body, SubtitleTranslationService::multipartBody(boundary, SubtitleLanguage::spanish,
                                                                name.captured(1), srt));
    // The comparison above builds its expectation with the service's own multipartBody, so the
    // start and end of the form are also checked against literal bytes.
    EXPECT_TRUE(
        r.body.startsWith("--" + boundary.toUtf8() +
                          "\r\nContent-Disposition: form-data; name=\"target_language\"\r\n\r\nSpanish\r\n"));
    EXPECT_TRUE(r.body.endsWith("\r\n--" + boundary.toUtf8() + "--\r\n"));
    EXPECT_TRUE(test::privateTempEntries().isEmpty()) << test::privateTempEntries().join(' ').toStdString();
}

// Expected messages are compared as prefixes, because a parse failure may append its own detail. A
// 404 uses the server's message when the body is JSON and "Bad request" otherwise. With status 200
// the body still decides: "success" must be a boolean, and data without the translated text is a
// parse failure.
TEST_F(TranslationTest, EveryReplyIsJudgedByItsStatusAndBody) {
    const struct {
        HttpResponse response;
        const char* message;
    } cases[] = {
        {{404, R"({"message":"No such language"})"}, "Translation failed: No such language"},
        {{404, "not json"}, "Translation failed: Bad request"},
        {{401, "{}"}, "Please sign in to use AI subtitle translation"},
        {{503, "{}"}, "Translation failed: Server error"},
        {{304, ""}, "Translation failed: HTTP 304"},
        {test::respond(302, "", HttpResponse::Framing::contentLength,
                       {{"Location", "http://127.0.0.1:9/elsewhere"}}),
         "Translation failed: HTTP 302"},
        {{200, R"({"success":false})"}, "Translation failed: Translation failed"},
        {{200, R"({"success":false,"message":"Quota used up"})"}, "Translation failed: Quota used up"},
        {{200, R"({"success":true})"}, "Invalid response from server"},
        {{200, "garbage"}, "Failed to parse response: "},
        {{200, R"({"success":"yes"})"}, "Failed to parse response: "},
        {{200, R"({"success":true,"data":{"originalFilename":"a","targetLanguage":"b"}})"},
         "Failed to parse response: "},
    };
    for (const auto& c : cases) {
        server.answerNext(c.response);
        const auto result = translate(wav);
        ASSERT_FALSE(result.hasValue()) << c.message;
        EXPECT_TRUE(result.error().message().startsWith(QString::fromUtf8(c.message)))
            << result.error().message().toStdString();
        EXPECT_TRUE(test::privateTempEntries().isEmpty());
    }
    // One request per case also shows that no failure, not even the 503, is retried.
    EXPECT_EQ(server.requests.size(), std::size(cases)); // the redirect was not followed

    // The same fields are accepted in camelCase. A translation that holds no cue, here just "x",
    // still succeeds and gives its text with an empty cue list.
    server.answerNext(
        {200,
         R"({"success":true,"data":{"originalFilename":"a","targetLanguage":"b","translatedContent":"x"}})"});
    const auto camel = translate(wav);
    ASSERT_TRUE(camel.hasValue());
    EXPECT_EQ(camel->srt, QStringLiteral("x"));
    EXPECT_TRUE(camel->cues.empty());
}

// The copy still holds WAV data; only its name ends in MP3, in upper case. Cleaning up must remove
// temporary files but not the user's input, hence both checks after each run.
TEST_F(TranslationTest, VideosHaveTheirSoundExtractedAndAudioFilesAreUsedAsTheyAre) {
    const QString mp3 = path(QStringLiteral("voice.MP3"));
    ASSERT_TRUE(QFile::copy(wav, mp3));
    const QString mov = path(QStringLiteral("clip.mov"));
    ASSERT_TRUE(platform::av::remuxFile(wav, mov, platform::av::ContainerFormat::mov).hasValue());
    for (const QString& input : {mp3, mov}) {
        server.answerNext({200, okReply});
        const auto result = translate(input);
        ASSERT_TRUE(result.hasValue()) << result.error().message().toStdString();
        EXPECT_TRUE(QFile::exists(input));
        EXPECT_TRUE(test::privateTempEntries().isEmpty())
            << test::privateTempEntries().join(' ').toStdString();
    }
}

// The overhead is everything in a one-cue transcript except its text, 33 bytes. With extra 0 the
// file is exactly maxFileSize and passes; with extra 1 it is one byte over and is refused.
TEST_F(TranslationTest, TranscriptsOverFourMegabytesAreNotUploaded) {
    const int overhead = int(QByteArray("1\n00:00:00,000 --> 00:00:01,000\n\n").size());
    for (int extra : {0, 1}) {
        const int textLength = int(SubtitleTranslationService::maxFileSize) - overhead + extra;
        transcribes(QStringLiteral(R"([{"start":0,"end":1,"text":"%1"}])")
                        .arg(QString(textLength, QLatin1Char('x'))));
        server.answerNext({200, okReply});
        const auto result = translate(wav);
        EXPECT_EQ(result.hasValue(), extra == 0);
        if (extra == 1) {
            EXPECT_EQ(result.error().message(), QStringLiteral("Audio file too large (max 4MB)"));
        }
        EXPECT_TRUE(test::privateTempEntries().isEmpty());
    }
    EXPECT_EQ(server.requests.size(), 1u);
    // The limit applies to the transcript alone: the form around it makes the accepted request
    // larger than maxFileSize.
    EXPECT_EQ(server.requests[0].body.size() > SubtitleTranslationService::maxFileSize, true);
}

TEST_F(TranslationTest, RepliesOverTheLimitAreRefused) {
    const QByteArray huge(int(SubtitleTranslationService::maxReplySize) + 1, ' ');
    // A chunked reply announces no total length, so its size shows only as bytes arrive; both
    // framings must end in the same error.
    for (auto framing : {HttpResponse::Framing::contentLength, HttpResponse::Framing::chunked}) {
        server.answerNext(test::respond(200, huge, framing));
        const auto result = translate(wav);
        ASSERT_FALSE(result.hasValue());
        EXPECT_TRUE(result.error().is(SubtitleTranslationError::invalidResponse))
            << result.error().message().toStdString();
        EXPECT_TRUE(test::privateTempEntries().isEmpty());
    }
}

// The reply stalls halfway, which holds the upload open while exactly one temporary file exists.
// Destroying the service must delete that file and drop the callback without calling it. The empty
// progress function shows that progress is optional.
TEST_F(TranslationTest, ClosingDuringTheUploadRemovesTheTranscript) {
    server.answerNext(test::respond(200, okReply, HttpResponse::Framing::stallHalfway));
    auto closing = std::make_unique<SubtitleTranslationService>(
        transcription, [] { return QStringLiteral("t"); }, server.url());
    bool answered = false;
    closing->translate(wav, SubtitleLanguage::french, {}, [&](TranslationResult) { answered = true; });
    ASSERT_TRUE(test::waitUntil([&] { return !server.requests.empty(); }, 30000));
    EXPECT_EQ(test::privateTempEntries().size(), 1);
    closing.reset();
    EXPECT_TRUE(test::privateTempEntries().isEmpty());
    EXPECT_FALSE(answered);
}

TEST_F(TranslationTest, OnlySecureAddressesReceiveTheToken) {
    SubtitleTranslationService plain(
        transcription, [] { return QStringLiteral("t"); }, QStringLiteral("http://api.invalid"));
    std::optional<TranslationResult> result;
    plain.translate(wav, SubtitleLanguage::german, {}, [&](TranslationResult r) { result = std::move(r); });
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, 30000));
    ASSERT_FALSE(result->hasValue());
    EXPECT_TRUE(result->error().is(SubtitleTranslationError::networkError));
    EXPECT_TRUE(test::privateTempEntries().isEmpty());
    EXPECT_EQ(subtitle_language::fromRawValue(QStringLiteral("Swedish")), SubtitleLanguage::swedish);
    // Language names are matched with their exact case.
    EXPECT_EQ(subtitle_language::fromRawValue(QStringLiteral("swedish")), std::nullopt);
}

} // namespace
} // namespace zavoro::speech
