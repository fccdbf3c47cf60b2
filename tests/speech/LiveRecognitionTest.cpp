// The real live recogniser: speech synthesised by espeak-ng is played into a null sink of
// this test's own, whose monitor is made the default source the recogniser listens to, so
// tones that other tests play into the session's sink meanwhile are not heard.

#include "speech/LiveSpeechRecognizer.h"

#include "speech/SpeechFixtures.h"
#include "speech/TeleprompterSpeechMatcher.h"
#include "speech/TeleprompterSpeechTracker.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zavoro::speech {
namespace {

QString pactl(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A null sink for one test, removed again at the end.
struct PrivateSink {
    QString name = QStringLiteral("zavoro_speech_%1").arg(QCoreApplication::applicationPid());
    QString module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                            QStringLiteral("sink_name=") + name});
    ~PrivateSink() {
        if (!module.isEmpty()) pactl({QStringLiteral("unload-module"), module});
    }
};

TEST(LiveRecognition, SpeechPlayedIntoTheSoundServerIsHeard) {
    EXPECT_EQ(makeSphinxLiveRecognizer(QStringLiteral("fr-FR")), nullptr);
    PrivateSink sink;
    if (sink.module.isEmpty()) GTEST_SKIP() << "no sound server to add a sink to";
    qputenv("PULSE_SOURCE", (sink.name + QStringLiteral(".monitor")).toUtf8());
    auto recognizer = makeSphinxLiveRecognizer(QStringLiteral("en-US"));
    ASSERT_NE(recognizer, nullptr);
    QTemporaryDir dir;
    const QString wav =
        test::synthesizeSpeech(QStringLiteral("hello world"), dir.path() + QStringLiteral("/s.wav"));
    ASSERT_FALSE(wav.isEmpty());

    QStringList heard;
    bool failed = false;
    std::optional<core::Expected<void, QString>> started;
    recognizer->start(
        {},
        [&](std::optional<LiveResult> r, std::optional<QString> error) {
            if (r) heard << r->formattedText.toLower();
            if (error) failed = true;
        },
        [&](core::Expected<void, QString> s) { started = s; });
    ASSERT_TRUE(test::waitUntil([&] { return started.has_value(); }, 20000));
    if (!*started) GTEST_SKIP() << "no sound server to listen to: " << started->error().toStdString();

    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink.name, wav});
    ASSERT_TRUE(player.waitForFinished(30000));
    const bool found = test::waitUntil(
        [&] {
            return failed || heard.join(' ').contains(QLatin1String("hello")) ||
                   heard.join(' ').contains(QLatin1String("world"));
        },
        20000);
    recognizer->stop();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(found) << heard.join(" | ").toStdString();

    const int count = int(heard.size());
    test::letEventsRunFor(100);
    EXPECT_EQ(heard.size(), count); // nothing arrives after stop()
}

// A script's made-up names, which the general dictionary lacks, reach the recogniser through
// the tracker's contextual strings: they are recognised, and the follower gets through the
// script although the reader swaps a word.
TEST(LiveRecognition, ScriptWordsTheDictionaryLacksAreFollowed) {
    PrivateSink sink;
    if (sink.module.isEmpty()) GTEST_SKIP() << "no sound server to add a sink to";
    qputenv("PULSE_SOURCE", (sink.name + QStringLiteral(".monitor")).toUtf8());
    const auto segments =
        test::segmentsOf({QStringLiteral("Say hello to Quorvantix, the planner for busy teams."),
                          QStringLiteral("Quorvantix and Brellwick keep every project on track.")});
    QTemporaryDir dir;
    const QString wav =
        test::synthesizeSpeech(QStringLiteral("Say hello to Quorvantix, the planner for busy teams. "
                                              "Quorvantix and Brellwick keep every project in line."),
                               dir.path() + QStringLiteral("/s.wav"));
    ASSERT_FALSE(wav.isEmpty());

    TeleprompterSpeechTracker tracker(makeSphinxLiveRecognizer, SpeechPermissions{});
    TeleprompterSpeechMatcher matcher(segments, 0);
    QStringList heard;
    std::optional<bool> running;
    tracker.start(
        QStringLiteral("en-US"), segments,
        [&](const QString& text) {
            heard << text.toLower();
            matcher.matchRecognizedText(text);
        },
        [] {}, [&](bool r) { running = r; });
    ASSERT_TRUE(test::waitUntil([&] { return running.has_value(); }, 30000));
    if (!*running) GTEST_SKIP() << "no sound server to listen to";

    QProcess player;
    player.start(QStringLiteral("paplay"), {QStringLiteral("--device=") + sink.name, wav});
    ASSERT_TRUE(player.waitForFinished(60000));
    const int words = int(matcher.wordEntries().size());
    auto nameHeard = [&] {
        const QString all = heard.join(' ');
        return all.contains(QLatin1String("quorvantix")) || all.contains(QLatin1String("brellwick"));
    };
    test::waitUntil([&] { return nameHeard() && matcher.recognizedWordCursor() >= words - 3; }, 20000);
    tracker.stop();
    EXPECT_TRUE(nameHeard()) << heard.join(" | ").toStdString();
    // The follower reaches the second sentence's end (its last word was swapped).
    EXPECT_GE(matcher.recognizedWordCursor(), words - 3) << heard.join(" | ").toStdString();
}

} // namespace
} // namespace zavoro::speech
