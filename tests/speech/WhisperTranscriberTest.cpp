// The speech-model program is not packaged here: these tests run a scripted stand-in
// that logs its arguments and writes a chosen output document and exit status.

#include "speech/WhisperTranscriber.h"

#include "core/UserDefaults.h"
#include "speech/SpeechFixtures.h"
#include "support/TempDir.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace zavoro::speech {
namespace {

// Runs WhisperTranscriber against scripted programs and checks what it passes, returns and cleans
// up. Each test writes its scripts into the fixture's temporary folder, most then start one
// through `run`, which turns the callback into a returned result, and some read the script's
// argument log afterwards. That log is the link between the two sides: its ninth line is the
// output prefix the transcriber chose, from which the tests work out the document's path. Decoding
// and the search for the executable are also checked directly, without starting a process.
class WhisperStandIn : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    SegmentsResult run(const QString& program, const QString& audio = QStringLiteral("/tmp/in.wav")) {
        WhisperTranscriber runner([program] { return program; });
        std::optional<SegmentsResult> result;
        runner.transcribe(audio, QStringLiteral("/models/ggml-base.bin"), QStringLiteral("de"),
                          [&](SegmentsResult r) { result = std::move(r); });
        // An EXPECT, because gtest's ASSERT macros return without a value and this function
        // returns one. After a timeout the test goes on with the "no answer" failure below.
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 20000));
        return result ? std::move(*result)
                      : core::unexpected(SpeechFailure::other(QStringLiteral("no answer")));
    }

    // gtest builds a new fixture for each test, so scripts and logs of the same name in different
    // tests never meet. The folder is deleted with the fixture.
    QTemporaryDir dir;
};

TEST_F(WhisperStandIn, PassesTheNineArgumentsAndReadsTheSegments) {
    const QString log = path(QStringLiteral("args"));
    // The first text has to lose its outer blanks and newline. The second is blank throughout yet
    // still counts as a segment, and the unknown keys `extra` and `model` must not make decoding
    // fail.
    const auto result = run(test::whisperStandInWriting(
        path(QStringLiteral("whisper")), log,
        QStringLiteral(R"({"segments":[{"start":0,"end":1.5,"text":"  Hello there.\n"},)"
                       R"({"start":1.5,"end":3,"text":" \n ","extra":true}],"model":"x"})")));
    ASSERT_TRUE(result.hasValue()) << result.error().message.toStdString();
    ASSERT_EQ(result->size(), 2u);
    EXPECT_EQ((*result)[0].text, QStringLiteral("Hello there."));
    EXPECT_DOUBLE_EQ((*result)[0].endTime, 1.5);
    EXPECT_EQ((*result)[1].text, QString());
    // The document gives neither confidence nor words, so these are the defaults: 1 and an empty
    // list.
    EXPECT_FLOAT_EQ((*result)[1].confidence, 1.0f);
    EXPECT_TRUE((*result)[1].words.empty());

    const QStringList args =
        QString::fromUtf8(core::files::readAll(log).value()).split('\n', Qt::SkipEmptyParts);
    // Stops the test here if the count is wrong, since the indexes 7 and 8 below would be out of
    // range.
    ASSERT_EQ(args.size(), 9);
    EXPECT_EQ(args.mid(0, 7),
              (QStringList{QStringLiteral("-m"), QStringLiteral("/models/ggml-base.bin"),
                           QStringLiteral("-f"), QStringLiteral("/tmp/in.wav"), QStringLiteral("-l"),
                           QStringLiteral("de"), QStringLiteral("-oj")}));
    EXPECT_EQ(args[7], QStringLiteral("-of"));
    // Only the folder is compared, as the rest of the prefix is the transcriber's choice. The
    // prefix has no extension; the document is the prefix plus ".json".
    EXPECT_TRUE(args[8].startsWith(*core::files::privateTempFolder() + QLatin1Char('/')));
    EXPECT_FALSE(QFile::exists(args[8] + QStringLiteral(".json"))); // the output document is gone
}

TEST_F(WhisperStandIn, FailuresSayWhatFailedAndLeaveNoOutputBehind) {
    const QString log = path(QStringLiteral("args"));
    // An abnormal end gives `whisperFailed`, even when a valid document was written (exit status
    // 3) or a signal ended the program. A normal exit with a missing or undecodable document, or a
    // program that cannot start, gives a failure without a code.
    const struct {
        QString script;
        std::optional<TranscriptionError> code;
    } cases[] = {
        {test::whisperStandInWriting(path(QStringLiteral("exit3")), log, QStringLiteral(R"({"segments":[]})"),
                                     3),
         TranscriptionError::whisperFailed},
        {test::writeWhisperStandIn(path(QStringLiteral("killed")), QStringLiteral("kill -9 $$")),
         TranscriptionError::whisperFailed},
        {test::writeWhisperStandIn(path(QStringLiteral("nofile")), QStringLiteral("exit 0")), std::nullopt},
        {test::whisperStandInWriting(path(QStringLiteral("garbage")), log, QStringLiteral("not json")),
         std::nullopt},
        {test::whisperStandInWriting(path(QStringLiteral("wrongtype")), log,
                                     QStringLiteral(R"({"segments":[{"start":"0","end":1,"text":"x"}]})")),
         std::nullopt},
        {path(QStringLiteral("missing-program")), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = run(c.script);
        ASSERT_FALSE(result.hasValue()) << c.script.toStdString();
        EXPECT_EQ(result.error().code, c.code) << c.script.toStdString();
        EXPECT_FALSE(result.error().message.isEmpty());
        // The scripts that only exit or kill themselves, and the missing program, leave no log, so
        // there is no output path to check for them.
        if (auto args = core::files::readAll(log)) {
            EXPECT_FALSE(
                QFile::exists(QString::fromUtf8(*args).split('\n').value(8) + QStringLiteral(".json")));
            // Otherwise the next case could read this one's arguments: the killed script writes no
            // log and would find the one from "exit3".
            QFile::remove(log);
        }
    }
    // An empty path means no program was found and has its own code, unlike the path to a missing
    // file above, which fails without one.
    EXPECT_TRUE(run(QString()).error().is(TranscriptionError::whisperUnavailable));
}

TEST_F(WhisperStandIn, AnEmptySegmentListAndIntegerTimesAreAccepted) {
    const auto empty = run(test::whisperStandInWriting(path(QStringLiteral("a")), path(QStringLiteral("log")),
                                                       QStringLiteral(R"({"segments":[]})")));
    // No segments is a successful, empty transcription, not a failure.
    ASSERT_TRUE(empty.hasValue());
    EXPECT_TRUE(empty->empty());
    // The whisper-cli form: offsets in milliseconds.
    const auto native = WhisperTranscriber::decodeOutput(
        R"({"transcription":[{"timestamps":{},"offsets":{"from":1200,"to":2500},"text":" Hi"}]})");
    ASSERT_TRUE(native.hasValue());
    // Milliseconds become seconds: 1200 / 1000 = 1.2.
    EXPECT_DOUBLE_EQ((*native)[0].startTime, 1.2);
    EXPECT_DOUBLE_EQ((*native)[0].endTime, 2.5);
    EXPECT_EQ((*native)[0].text, QStringLiteral("Hi"));
}

TEST_F(WhisperStandIn, TwoRunsAtOnceWriteToDifferentOutputs) {
    const QString a =
        test::whisperStandInWriting(path(QStringLiteral("a")), path(QStringLiteral("log-a")),
                                    QStringLiteral(R"({"segments":[{"start":0,"end":1,"text":"A"}]})"));
    const QString b =
        test::whisperStandInWriting(path(QStringLiteral("b")), path(QStringLiteral("log-b")),
                                    QStringLiteral(R"({"segments":[{"start":0,"end":1,"text":"B"}]})"));
    WhisperTranscriber runnerA([a] { return a; }), runnerB([b] { return b; });
    std::optional<SegmentsResult> ra, rb;
    runnerA.transcribe(QStringLiteral("/x.wav"), QStringLiteral("/m.bin"), QStringLiteral("en"),
                       [&](SegmentsResult r) { ra = r; });
    // Started before the first run is waited for, so both can be under way together. Audio, model
    // and language are the same, so a prefix derived from these inputs alone would collide.
    runnerB.transcribe(QStringLiteral("/x.wav"), QStringLiteral("/m.bin"), QStringLiteral("en"),
                       [&](SegmentsResult r) { rb = r; });
    ASSERT_TRUE(test::waitUntil([&] { return ra && rb; }, 20000));
    EXPECT_EQ((*ra)->at(0).text, QStringLiteral("A"));
    EXPECT_EQ((*rb)->at(0).text, QStringLiteral("B"));
    const QString outA =
        QString::fromUtf8(core::files::readAll(path(QStringLiteral("log-a"))).value()).split('\n')[8];
    const QString outB =
        QString::fromUtf8(core::files::readAll(path(QStringLiteral("log-b"))).value()).split('\n')[8];
    // With a shared prefix, one run could overwrite or remove the document the other is about to
    // read.
    EXPECT_NE(outA, outB);
}

TEST_F(WhisperStandIn, TheProgramIsTheConfiguredOneOrWhisperCliOnPath) {
    test::ScopedXdgHome home;
    core::UserDefaults defaults(home.configHome() + QStringLiteral("/prefs.json"));
    const QString program = test::writeWhisperStandIn(path(QStringLiteral("mine")), QStringLiteral("exit 0"));
    defaults.setString(WhisperTranscriber::executablePathKey, program.toStdString());
    // A configured program that exists is taken whatever its file name; "mine" is enough.
    EXPECT_EQ(WhisperTranscriber::locateExecutable(defaults), program);

    // The configured path now names no file, so the search has to fall back to PATH.
    defaults.setString(WhisperTranscriber::executablePathKey, path(QStringLiteral("absent")).toStdString());
    // The environment belongs to the whole process, so PATH is put back at the end for later
    // tests. The checks in between are EXPECTs, which let the test reach that line even when they
    // fail.
    const QByteArray oldPath = qgetenv("PATH");
    test::writeWhisperStandIn(path(QStringLiteral("whisper-cli")), QStringLiteral("exit 0"));
    // PATH holds this folder alone, so a whisper-cli installed on the machine cannot be found
    // instead.
    qputenv("PATH", dir.path().toUtf8());
    EXPECT_EQ(WhisperTranscriber::locateExecutable(defaults), path(QStringLiteral("whisper-cli")));
    qputenv("PATH", "/nonexistent");
    // With neither source left the answer is an empty string, the value that makes a run report
    // `whisperUnavailable`.
    EXPECT_EQ(WhisperTranscriber::locateExecutable(defaults), QString());
    qputenv("PATH", oldPath);
}

} // namespace
} // namespace zavoro::speech
