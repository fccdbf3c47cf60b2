// The completion sound over the real sound server (the null sink, whose monitor a listener
// records): our own short file decodes and is heard; the player under it plays one sound at
// a time on its own thread, says when a file cannot be played, and stops and joins when it goes.

#include "ui/editor/CompletionSound.h"

#include "media/SoundPlayer.h"
#include "platform/av/AudioReader.h"
#include "platform/av/AvFixtures.h"
#include "support/TempDir.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>

using namespace zavoro;
using namespace zavoro::ui;

TEST(CompletionSound, OurOwnShortSoundIsOnDiskAndPlays) {
    zavoro::test::ScopedXdgHome home;
    const QString file = zavoro::ui::editor::completionSoundFile();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(home.path() + QStringLiteral("/cache/Zavoro/tmp/")));
    const QJsonObject probe = zavoro::test::ffprobe(file);
    const double seconds =
        probe[QStringLiteral("format")].toObject()[QStringLiteral("duration")].toString().toDouble();
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 1.0);

    // It decodes to its end, as long as it says it is, and is not silence.
    auto reader = platform::av::AudioReader::open(
        file, platform::av::AudioFormat{48000, 1, platform::av::SampleFormat::f32});
    ASSERT_TRUE(reader);
    std::int64_t frames = 0;
    float peak = 0;
    for (;;) {
        auto chunk = reader->next();
        ASSERT_TRUE(chunk);
        if (!*chunk) break;
        const auto* samples = reinterpret_cast<const float*>((*chunk)->data.constData());
        for (int i = 0; i < (*chunk)->frames; ++i)
            peak = std::max(peak, std::abs(samples[i]));
        frames += (*chunk)->frames;
    }
    EXPECT_NEAR(frames / 48000.0, seconds, 0.05);
    EXPECT_GT(peak, 0.1f);

    // Played, it reaches the sound server: the null sink's monitor hears it. The listener
    // connects on its own time, so the sound is played again until it is heard.
    zavoro::ui::editor::CompletionSound sound;
    QProcess listener;
    listener.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=zavoro_null.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    ASSERT_TRUE(listener.waitForStarted()) << "parec is missing";
    QByteArray heard;
    float loudest = 0;
    const auto listen = [&] {
        heard += listener.readAllStandardOutput();
        const qsizetype whole = heard.size() / qsizetype(sizeof(float));
        const auto* samples = reinterpret_cast<const float*>(heard.constData());
        for (qsizetype i = 0; i < whole; ++i)
            loudest = std::max(loudest, std::abs(samples[i]));
        heard.remove(0, whole * qsizetype(sizeof(float)));
        return loudest > 0.05f;
    };
    for (int attempt = 0; attempt < 20 && !listen(); ++attempt) {
        ASSERT_EQ(listener.state(), QProcess::Running) << "run inside scripts/with-test-services";
        sound.play();
        sound.play(); // a second one replaces the first
        zavoro::test::waitUntil(listen, 1000);
    }
    listener.kill();
    listener.waitForFinished();
    EXPECT_GT(loudest, 0.05f) << "the sound server heard nothing";
}

// A new sound stops the one still playing at its next piece; a file that cannot be read says
// so; a player destroyed during a long sound stops it and returns.
TEST(SoundPlayer, ANewSoundReplacesTheOnePlayingAndAnUnreadableOneFails) {
    QTemporaryDir dir;
    const QString tone = dir.filePath("tone.wav");
    ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=30", tone}));
    QElapsedTimer going;
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    std::atomic<int> failed{0};
    {
        zavoro::media::SoundPlayer player;
        const auto count = [&player](auto signal, std::atomic<int>& n) {
            QObject::connect(
                &player, signal, &player, [&n] { ++n; }, Qt::DirectConnection);
        };
        count(&zavoro::media::SoundPlayer::started, started);
        count(&zavoro::media::SoundPlayer::soundEnded, ended);
        count(&zavoro::media::SoundPlayer::failed, failed);
        player.play(tone);
        ASSERT_TRUE(test::waitUntil([&] { return started == 1; }));
        player.play(dir.filePath("missing.mp3"));
        // The 30 s tone stops at its next piece, and the unreadable file fails.
        ASSERT_TRUE(test::waitUntil([&] { return failed == 1 && ended == 2; }, 10000));
        player.play(tone);
        ASSERT_TRUE(test::waitUntil([&] { return started == 2; }));
        going.start();
    }
    EXPECT_LT(going.elapsed(), 10000) << "the 30 s tone was cut off, not played out";
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(ended, 3) << "the destroyed player stopped the tone and joined its thread";
}
