// Engine 1 runs a scripted stand-in for the speech-model program (not packaged here);
// engine 2 is the real pocketsphinx recogniser on speech synthesised by espeak-ng.

#include "speech/TranscriptionService.h"

#include "core/UserDefaults.h"
#include "media/MediaFixtures.h"
#include "platform/av/AudioReader.h"
#include "services/AppSettingsStore.h"
#include "speech/SpeechFixtures.h"
#include "speech/WhisperModelManager.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace zavoro::speech {
namespace {

// Puts a real service on top of settings, models and temporary files that live in a home folder of
// its own. Members are built in the order they are declared and later ones hold references to
// earlier ones, so home, defaults and settings must stay ahead of the service.
class TranscriptionServiceTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return home.path() + QLatin1Char('/') + name; }

    // The service answers through a callback, so this keeps events running until the answer comes
    // or 40 seconds pass. A timeout fails the test and also returns an error, which lets the
    // caller's own checks run on.
    SegmentsResult transcribe(const QString& audio) {
        std::optional<SegmentsResult> result;
        service.transcribe(audio, {}, [&](SegmentsResult r) { result = std::move(r); });
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 40000));
        return result ? std::move(*result)
                      : core::unexpected(SpeechFailure::other(QStringLiteral("no answer")));
    }

    QStringList loggedArgs() const {
        auto bytes = core::files::readAll(path(QStringLiteral("args")));
        return bytes ? QString::fromUtf8(*bytes).split('\n', Qt::SkipEmptyParts) : QStringList();
    }

    test::ScopedXdgHome home;
    core::UserDefaults defaults{home.configHome() + QStringLiteral("/preferences.json")};
    services::AppSettingsStore settings{defaults};
    WhisperModelManager models{home.path() + QStringLiteral("/models"), {}};
    QString program; // none: the speech-model program is absent
    WhisperTranscriber whisper{[this] { return program; }};
    TranscriptionService service{settings, models, whisper, makeSphinxRecognizer};
};

TEST_F(TranscriptionServiceTest, SpokenEnglishBecomesTimedWordsThroughTheLocalRecognizer) {
    const QString wav =
        test::synthesizeSpeech(QStringLiteral("hello world"), path(QStringLiteral("speech.wav")));
    ASSERT_FALSE(wav.isEmpty()) << "espeak-ng could not synthesise speech";
    EXPECT_TRUE(service.requestAuthorization());
    // With no speech-model program the service has to use the local recogniser for the rest of
    // this test.
    EXPECT_FALSE(service.isWhisperAvailable());

    const auto result = transcribe(wav);
    ASSERT_TRUE(result.hasValue()) << result.error().message.toStdString();
    QStringList words;
    double last = 0;
    for (const auto& s : *result) {
        EXPECT_GE(s.endTime - s.startTime, 1.5);
        for (const auto& w : s.words) {
            words << w.text.toLower();
            // The last start is carried over from one segment to the next, so words must be in
            // order across the whole result. They may overlap, because only start times are
            // compared.
            EXPECT_GE(w.startTime, last);
            EXPECT_GT(w.endTime, w.startTime);
            EXPECT_LT(w.endTime, 3.0);
            last = w.startTime;
        }
        EXPECT_GE(s.confidence, 0.0f);
        EXPECT_LE(s.confidence, 1.0f);
    }
    // The recogniser is real and may hear extra words, so the test asks only that both spoken
    // words are among them.
    EXPECT_TRUE(words.contains(QStringLiteral("hello"))) << words.join(' ').toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("world"))) << words.join(' ').toStdString();
}

TEST_F(TranscriptionServiceTest, ANewRecognitionCancelsTheRunningOneAndEachCallerIsAnsweredOnce) {
    const QString wav =
        test::synthesizeSpeech(QStringLiteral("hello world"), path(QStringLiteral("speech.wav")));
    ASSERT_FALSE(wav.isEmpty());
    int first = 0, second = 0;
    std::optional<SegmentsResult> last;
    // This run is replaced at once by the next. Its caller must still get an answer, but what the
    // answer holds is not checked, only that it comes once.
    service.transcribe(wav, {}, [&](SegmentsResult) { ++first; });
    service.transcribe(wav, {}, [&](SegmentsResult r) {
        ++second;
        last = std::move(r);
    });
    ASSERT_TRUE(test::waitUntil([&] { return first && second; }, 40000));
    // Both answers are already in; the extra time lets a second answer to either caller show up
    // before the counts are compared.
    test::letEventsRunFor(200);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(last->hasValue());
}

TEST_F(TranscriptionServiceTest, OtherLanguagesHaveNoLocalRecognizer) {
    settings.setSpeechRecognitionLanguage(QStringLiteral("fr-FR"));
    settings.setWhisperModelPath(path(QStringLiteral("missing.bin"))); // falls through: no file
    // The audio file is never created, yet the error names the recogniser: the missing language is
    // what gets reported, not the unreadable input.
    const auto result = transcribe(path(QStringLiteral("any.wav")));
    ASSERT_FALSE(result.hasValue());
    EXPECT_TRUE(result.error().is(TranscriptionError::recognizerUnavailable));
    EXPECT_EQ(service.currentLanguage(), QStringLiteral("fr-FR"));
}

TEST_F(TranscriptionServiceTest, TheChosenDownloadedModelRunsTheProgramWithTheLanguageCode) {
    const QString wav = test::synthesizeSpeech(QStringLiteral("hello"), path(QStringLiteral("speech.wav")));
    ASSERT_FALSE(wav.isEmpty());
    program = test::whisperStandInWriting(path(QStringLiteral("whisper")), path(QStringLiteral("args")),
                                          QStringLiteral(R"({"segments":[]})"));
    // Whisper counts as available only when both the program and the file of the chosen model
    // exist.
    EXPECT_FALSE(service.isWhisperAvailable()); // the model is not downloaded yet
    // An empty file is enough, since availability looks at whether the model file is there and not
    // at what it holds.
    QFile model(models.modelPath(project::WhisperModel::small));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.close();
    settings.setWhisperModel(QStringLiteral("small"));
    EXPECT_TRUE(service.isWhisperAvailable());

    // The program gets a short code instead of the locale. Norwegian Bokmål "nb" becomes "no", an
    // unknown language falls back to "en", and "de" is simply the first part of "de-DE".
    const struct {
        const char* language;
        const char* code;
    } cases[] = {{"nb-NO", "no"}, {"xx-YY", "en"}, {"de-DE", "de"}};
    for (const auto& c : cases) {
        settings.setSpeechRecognitionLanguage(QString::fromLatin1(c.language));
        const auto result = transcribe(wav);
        ASSERT_TRUE(result.hasValue()) << result.error().message.toStdString();
        EXPECT_TRUE(result->empty()); // returned as it is: the recogniser is not tried
        const QStringList args = loggedArgs();
        // The list holds the arguments without the program name: the model is at 1, the audio at 3
        // and the language at 5. Adding or moving an option in the transcriber shifts these
        // positions.
        ASSERT_EQ(args.size(), 9);
        EXPECT_EQ(args[1], models.modelPath(project::WhisperModel::small));
        EXPECT_EQ(args[5], QString::fromLatin1(c.code));
        EXPECT_TRUE(args[3].endsWith(QStringLiteral(".wav")));
        // The copy was made for the run and must be gone by the time the caller has its answer.
        EXPECT_FALSE(QFile::exists(args[3])) << "the decoded audio copy is removed";
    }

    // A custom model file wins; a failed run does not fall back to the recogniser.
    settings.setWhisperModelPath(wav);
    program = test::whisperStandInWriting(path(QStringLiteral("failing")), path(QStringLiteral("args")),
                                          QStringLiteral("{}"), 2);
    const auto failed = transcribe(wav);
    ASSERT_FALSE(failed.hasValue());
    // The error comes from the program's run itself. The copy of the audio is removed after a
    // failure just as after a success.
    EXPECT_TRUE(failed.error().is(TranscriptionError::whisperFailed));
    EXPECT_EQ(loggedArgs().value(1), wav);
    EXPECT_FALSE(QFile::exists(loggedArgs().value(3)));
}

TEST_F(TranscriptionServiceTest, AStoredModelNamingNoneReadsBaseAsTheSettingsShowIt) {
    const QString wav = test::synthesizeSpeech(QStringLiteral("hello"), path(QStringLiteral("speech.wav")));
    ASSERT_FALSE(wav.isEmpty());
    program = test::whisperStandInWriting(path(QStringLiteral("whisper")), path(QStringLiteral("args")),
                                          QStringLiteral(R"({"segments":[]})"));
    // Only the base model is present, so Whisper can be available below only if the unknown name
    // "huge" is read as base.
    QFile model(models.modelPath(project::WhisperModel::base));
    ASSERT_TRUE(model.open(QIODevice::WriteOnly));
    model.close();
    settings.setWhisperModel(QStringLiteral("huge"));
    ASSERT_TRUE(service.isWhisperAvailable());
    const auto result = transcribe(wav);
    ASSERT_TRUE(result.hasValue()) << result.error().message.toStdString();
    EXPECT_EQ(loggedArgs().value(1), models.modelPath(project::WhisperModel::base));
    EXPECT_EQ(settings.whisperModel(), QStringLiteral("huge")) << "the stored value stays until a pick";
}

// Extraction leaves its result to the caller: the files are not removed by the service, so the
// test deletes both itself.
TEST_F(TranscriptionServiceTest, ExtractionWritesANewM4aOrSaysThereIsNoSound) {
    const QString wav = test::synthesizeSpeech(QStringLiteral("hello"), path(QStringLiteral("speech.wav")));
    ASSERT_FALSE(wav.isEmpty());
    auto extract = [&](const QString& input) {
        std::optional<core::Expected<QString, SpeechFailure>> result;
        service.extractAudio(input, [&](core::Expected<QString, SpeechFailure> r) { result = std::move(r); });
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 30000));
        return *result;
    };
    const auto first = extract(wav);
    const auto second = extract(wav);
    ASSERT_TRUE(first.hasValue()) << first.error().message.toStdString();
    ASSERT_TRUE(second.hasValue());
    // The same input twice must give two files, or a second extraction would overwrite one that is
    // still in use.
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(QFileInfo(*first).fileName().startsWith(QStringLiteral("transcription_audio_")));
    EXPECT_TRUE(first->startsWith(*core::files::privateTempFolder()));
    auto reader = platform::av::AudioReader::open(*first, {});
    ASSERT_TRUE(reader.hasValue());
    EXPECT_EQ(reader->stream().audio->codecName, QStringLiteral("aac"));
    // AAC stores sound in whole frames, so the length can differ slightly from the source and is
    // compared within a tenth of a second.
    EXPECT_NEAR(reader->info().duration.seconds(),
                platform::av::AudioReader::open(wav, {})->info().duration.seconds(), 0.1);
    QFile::remove(*first);
    QFile::remove(*second);

    // A file with pictures only tells a missing audio track apart from a failure to read the
    // input.
    const QString silent = test::writeVideo(path(QStringLiteral("silent.mov")), 64, 48, 5, 10,
                                            [](int) { return test::halves(64, 48); });
    ASSERT_FALSE(silent.isEmpty());
    const auto none = extract(silent);
    ASSERT_FALSE(none.hasValue());
    EXPECT_TRUE(none.error().is(TranscriptionError::noAudioTrack));
}

} // namespace
} // namespace zavoro::speech

namespace zavoro::speech {
namespace {

// Built without the fixture because the test must destroy the transcriber and the service itself,
// in the middle of a run, and then look at what is left.
TEST(TranscriptionShutdown, QuittingDuringARunKillsTheProgramAndRemovesItsFiles) {
    test::ScopedXdgHome home;
    test::ScopedRuntimeDir runtime;
    const QString log = home.path() + QStringLiteral("/args");
    // The script logs its arguments, writes the output file named by the ninth argument, then
    // waits. With exec the sleep takes over the shell's process, so killing that process ends
    // everything and leaves no sleeping child behind.
    const QString program = test::writeWhisperStandIn(
        home.path() + QStringLiteral("/slow-whisper"),
        QStringLiteral("printf '%s\\n' \"$@\" > '%1'\necho '{}' > \"$9.json\"\nexec sleep 60").arg(log));
    const QString wav =
        test::synthesizeSpeech(QStringLiteral("hello"), home.path() + QStringLiteral("/s.wav"));
    ASSERT_FALSE(wav.isEmpty());
    core::UserDefaults defaults(home.configHome() + QStringLiteral("/preferences.json"));
    services::AppSettingsStore settings(defaults);
    WhisperModelManager models(home.path() + QStringLiteral("/models"), {});
    settings.setWhisperModelPath(wav); // any existing file serves as the model here
    auto whisper = std::make_unique<WhisperTranscriber>([program] { return program; });
    auto service = std::make_unique<TranscriptionService>(settings, models, *whisper, makeSphinxRecognizer);
    bool answered = false;
    service->transcribe(wav, {}, [&](SegmentsResult) { answered = true; });
    // Waiting for the log and for two temporary files, the audio copy and the output, makes sure
    // the program is really running. Destroying the objects earlier would test a run that had not
    // started.
    ASSERT_TRUE(test::waitUntil(
        [&] { return core::files::readAll(log).hasValue() && test::privateTempEntries().size() == 2; }));

    // The transcriber goes first, while its program still sleeps, so the cleanup cannot rely on
    // the program finishing. The caller is not answered during shutdown, because what its callback
    // refers to may be gone already.
    whisper.reset();
    service.reset();
    EXPECT_TRUE(test::privateTempEntries().isEmpty()) << test::privateTempEntries().join(' ').toStdString();
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace zavoro::speech
