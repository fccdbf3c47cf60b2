// The real live recogniser: speech synthesised by espeak-ng is played into the test
// session's null sink, whose monitor is the default source the recogniser listens to.

#include "speech/LiveSpeechRecognizer.h"

#include "speech/SpeechFixtures.h"
#include "support/TempDir.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zavoro::speech {
namespace {

TEST(LiveRecognition, SpeechPlayedIntoTheSoundServerIsHeard) {
    EXPECT_EQ(makeSphinxLiveRecognizer(QStringLiteral("fr-FR")), nullptr);
    auto recognizer = makeSphinxLiveRecognizer(QStringLiteral("en-US"));
    ASSERT_NE(recognizer, nullptr);
    QTemporaryDir dir;
    const QString wav = test::synthesizeSpeech(QStringLiteral("hello world"), dir.path() + QStringLiteral("/s.wav"));
    ASSERT_FALSE(wav.isEmpty());

    QStringList heard;
    bool failed = false;
    std::optional<Expected<void, QString>> started;
    recognizer->start(
        {},
        [&](std::optional<LiveResult> r, std::optional<QString> error) {
            if (r) heard << r->formattedText.toLower();
            if (error) failed = true;
        },
        [&](Expected<void, QString> s) { started = s; });
    ASSERT_TRUE(test::waitUntil([&] { return started.has_value(); }, 20000));
    if (!*started) GTEST_SKIP() << "no sound server to listen to: " << started->error().toStdString();

    QProcess player;
    player.start(QStringLiteral("paplay"), {wav});
    ASSERT_TRUE(player.waitForFinished(30000));
    const bool found = test::waitUntil(
        [&] { return failed || heard.join(' ').contains(QLatin1String("hello")) || heard.join(' ').contains(QLatin1String("world")); },
        20000);
    recognizer->stop();
    EXPECT_FALSE(failed);
    EXPECT_TRUE(found) << heard.join(" | ").toStdString();

    const int count = int(heard.size());
    test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(heard.size(), count); // nothing arrives after stop()
}

} // namespace
} // namespace zavoro::speech
