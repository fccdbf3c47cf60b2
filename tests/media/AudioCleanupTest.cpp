// Voice clean-up: when it runs, its key, the channel conversions, the equaliser's effect
// on real tones, reuse of finished files and errors that leave nothing behind.

#include "media/AudioCleanupService.h"
#include "platform/av/AudioReader.h"
#include "platform/av/AvFixtures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zavoro;

namespace {

// Decoded audio as interleaved floats: sample c of frame f sits at f * channels + c, so frame 3 of
// the right channel in a stereo file is samples[7]. A default Pcm, with no channels, stands for a
// file that could not be opened.
struct Pcm {
    int channels = 0;
    std::vector<float> samples;
    float at(size_t frame, int ch) const { return samples[frame * size_t(channels) + size_t(ch)]; }
    // With no channels there is nothing to divide by, so a failed read counts as zero frames and
    // loops over it simply do not run.
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// Decodes a whole file to float. The channel count is taken from the opened reader and not from
// the request, so the tests can check how many channels a converted file really has.
Pcm readAll(const QString& path) {
    Pcm out;
    auto r = platform::av::AudioReader::open(path, {0, 0, platform::av::SampleFormat::f32});
    if (!r) return out;
    out.channels = r->outputFormat().channels;
    // Both a failed read and the empty value at the end of the stream stop the loop; what was
    // decoded up to then is returned.
    while (auto c = r->next()) {
        if (!*c) break;
        const auto* f = reinterpret_cast<const float*>((*c)->data.constData());
        // The chunk's length is in frames, so it is multiplied by the channel count to get floats;
        // the cast relies on the f32 format asked for at opening.
        out.samples.insert(out.samples.end(), f, f + size_t((*c)->frames) * size_t(out.channels));
    }
    return out;
}

// Root mean square of one channel from frame `skip` on, which leaves a filter's settling time out
// of the level. With 48000 frames and a skip of 4800, 43200 frames are averaged; a skip past the
// end gives 0.
double rms(const Pcm& p, int ch, size_t skip) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = skip; i < p.frames(); ++i, ++n)
        sum += double(p.at(i, ch)) * p.at(i, ch);
    return n ? std::sqrt(sum / double(n)) : 0;
}

// Generates a test sound from an ffmpeg filter graph. Float PCM keeps the samples unrounded, so
// later comparisons can be exact or nearly so. An empty path means ffmpeg failed.
QString filtered(const QTemporaryDir& dir, const QString& name, const QString& graph) {
    const QString path = dir.filePath(name);
    return test::runFfmpeg({"-filter_complex", graph, "-c:a", "pcm_f32le", path}) ? path : QString();
}

// The defaults leave the clean-up off with both strengths at 0, so a request with just a mode
// exercises the channel conversion alone.
zavoro::media::CleanupRequest request(const QString& source, zavoro::media::AudioChannelMode mode,
                                      bool on = false, double echo = 0, double noise = 0) {
    return {source, QStringLiteral("preview-test"), on, mode, echo, noise};
}

// Blocks the test's thread until the service is done, so the service has to finish its work
// without this thread's event loop.
zavoro::media::CleanupResult run(media::AudioCleanupService& s, const zavoro::media::CleanupRequest& r) {
    auto f = s.cleanedAudioURL(r);
    f.waitForFinished();
    return f.result();
}

} // namespace

TEST(AudioCleanup, WhenItRunsAndItsKey) {
    struct Case {
        zavoro::media::AudioChannelMode mode;
        bool on;
        double echo, noise;
        bool needed;
    };
    // In source mode the switch decides first: off means no work even at full strengths. Switched
    // on, 0.001 is still too little and 0.002 is enough, and a NaN strength counts as work. Mono
    // and stereo need processing even with the clean-up off.
    for (Case c : {Case{zavoro::media::AudioChannelMode::source, false, 1, 1, false},
                   Case{zavoro::media::AudioChannelMode::source, true, 0.001, 0.001, false},
                   Case{zavoro::media::AudioChannelMode::source, true, 0.002, 0, true},
                   Case{zavoro::media::AudioChannelMode::source, true, NAN, 0, true},
                   Case{zavoro::media::AudioChannelMode::mono, false, 0, 0, true},
                   Case{zavoro::media::AudioChannelMode::stereo, false, 0, 0, true}})
        EXPECT_EQ(zavoro::media::AudioCleanupService::needsProcessing(
                      request("a.wav", c.mode, c.on, c.echo, c.noise)),
                  c.needed);

    // The path is normalised, so two spellings of one file share a key, and strengths enter as
    // thousandths: 0.5 becomes e500 and 0.25 becomes n250.
    const QString key = zavoro::media::AudioCleanupService::requestKey(
        request("/x/../a.wav", zavoro::media::AudioChannelMode::mono, true, 0.5, 0.25));
    EXPECT_EQ(key, "preview-test|v2|/a.wav|e500|n250|cmono|on");
    // Strengths are clamped to 0..1 and then cut, not rounded: 1.7 gives 1000, -0.2 gives 0 and
    // 0.3339 gives 333. NaN is keyed as full strength.
    for (auto [echo, e] : std::vector<std::pair<double, QString>>{
             {1.7, "|e1000|"}, {-0.2, "|e0|"}, {0.3339, "|e333|"}, {NAN, "|e1000|"}})
        EXPECT_TRUE(zavoro::media::AudioCleanupService::requestKey(
                        request("/a.wav", zavoro::media::AudioChannelMode::mono, true, echo, 0))
                        .contains(e))
            << e.toStdString();
    EXPECT_NE(zavoro::media::AudioCleanupService::requestKey(
                  request("/a.wav", zavoro::media::AudioChannelMode::mono, true)),
              zavoro::media::AudioCleanupService::requestKey(
                  request("/a.wav", zavoro::media::AudioChannelMode::mono, false)));
    // FNV-1a of the empty text is its offset basis.
    EXPECT_EQ(zavoro::media::AudioCleanupService::outputFileName(""), "audio_cleanup_cbf29ce484222325.caf");
    // Raw mode names are matched with their case, so the capitalised one gives no mode.
    EXPECT_EQ(zavoro::media::audioChannelModeFromRaw("stereo"), zavoro::media::AudioChannelMode::stereo);
    EXPECT_FALSE(zavoro::media::audioChannelModeFromRaw("Stereo"));

    // At full strengths there are four bands; with the first argument false there are none,
    // whatever the strengths.
    const auto b = zavoro::media::AudioCleanupService::bands(true, 1, 1);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_DOUBLE_EQ(b[0].frequency, 210);
    EXPECT_DOUBLE_EQ(b[1].gainDb, -10);
    EXPECT_DOUBLE_EQ(b[2].gainDb, -7);
    EXPECT_DOUBLE_EQ(b[3].gainDb, 2.5);
    EXPECT_TRUE(zavoro::media::AudioCleanupService::bands(false, 1, 1).empty());
}

TEST(AudioCleanup, ChannelConversions) {
    test::ScopedXdgHome home;
    QTemporaryDir dir;
    zavoro::media::AudioCleanupService service;
    // Left a tone, right silent for the first second, then a different tone.
    const QString stereo = filtered(dir, "lr.wav",
                                    "sine=frequency=440:sample_rate=48000:duration=2[l];"
                                    "aevalsrc=if(gte(t\\,1)\\,0.3*sin(2*PI*700*t)\\,0):s=48000:d=2[r];"
                                    "[l][r]amerge=inputs=2");
    ASSERT_FALSE(stereo.isEmpty());
    const Pcm source = readAll(stereo);
    ASSERT_EQ(source.channels, 2);

    // Nothing to do returns the source path itself and writes no file. The empty-folder check must
    // stay ahead of the first real conversion, which leaves its result there.
    const auto same = run(service, request(stereo, zavoro::media::AudioChannelMode::source));
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, stereo);
    EXPECT_TRUE(QDir(*zavoro::media::AudioCleanupService::outputFolder()).isEmpty());

    const auto mono = run(service, request(stereo, zavoro::media::AudioChannelMode::mono));
    ASSERT_TRUE(mono) << mono.error().message.toStdString();
    EXPECT_TRUE(mono->endsWith(".caf"));
    const Pcm m = readAll(*mono);
    ASSERT_EQ(m.channels, 1);
    ASSERT_EQ(m.frames(), source.frames());
    // Mono is the mean of both sides, with a tolerance for float rounding. The step of 997 samples
    // about a hundred of the 96000 frames, before and after the right channel starts.
    for (size_t i = 0; i < m.frames(); i += 997)
        EXPECT_NEAR(m.at(i, 0), (source.at(i, 0) + source.at(i, 1)) / 2, 1e-6) << i;

    const auto both = run(service, request(stereo, zavoro::media::AudioChannelMode::stereo));
    ASSERT_TRUE(both);
    const Pcm s = readAll(*both);
    ASSERT_EQ(s.channels, 2);
    // The silent right channel takes the left one block by block (blocks of 4096 from the start).
    for (size_t i = 0; i < 40960; i += 101)
        EXPECT_EQ(s.at(i, 1), s.at(i, 0)) << i;
    // The right tone starts at frame 48000, inside the block from 45056 to 49151. The checks stop
    // at 40960 (10 blocks) and resume at 53248 (13 blocks), so the block where silence turns into
    // sound is not judged.
    for (size_t i = 53248; i < s.frames(); i += 101)
        EXPECT_EQ(s.at(i, 1), source.at(i, 1)) << i;

    // A mono file in stereo mode has the same samples on both sides.
    const QString single = filtered(dir, "one.wav", "sine=frequency=300:sample_rate=44100:duration=0.5");
    const auto doubled = run(service, request(single, zavoro::media::AudioChannelMode::stereo));
    ASSERT_TRUE(doubled);
    const Pcm d = readAll(*doubled), one = readAll(single);
    ASSERT_EQ(d.channels, 2);
    // Exact equality: doubling a mono channel copies the samples without any gain change.
    for (size_t i = 0; i < d.frames(); i += 37) {
        EXPECT_EQ(d.at(i, 0), one.at(i, 0));
        EXPECT_EQ(d.at(i, 1), one.at(i, 0));
    }
}

TEST(AudioCleanup, NoiseReductionCutsLowHumAndKeepsTheVoiceBand) {
    test::ScopedXdgHome home;
    QTemporaryDir dir;
    zavoro::media::AudioCleanupService service;
    double ratio[2] = {0, 0};
    const int tones[2] = {100, 1000};
    for (int i = 0; i < 2; ++i) {
        const QString src = filtered(dir, QString("tone%1.wav").arg(tones[i]),
                                     QString("sine=frequency=%1:sample_rate=48000:duration=1").arg(tones[i]));
        // Echo strength 0 and noise strength 1, in source mode, so no channel conversion affects
        // the level.
        const auto out = run(service, request(src, zavoro::media::AudioChannelMode::source, true, 0, 1));
        ASSERT_TRUE(out) << out.error().message.toStdString();
        // Output level over input level, so the tone's own loudness cancels out. The first 4800
        // frames, 0.1 s, are skipped while the filters settle.
        ratio[i] = rms(readAll(*out), 0, 4800) / rms(readAll(src), 0, 4800);
    }
    // 0.35 is a cut of about 9 dB, while 0.75 below allows a loss of about 2.5 dB.
    EXPECT_LT(ratio[0], 0.35); // below the 210 Hz high-pass
    EXPECT_GT(ratio[1], 0.75); // about −1 dB from the 1200 Hz band
}

TEST(AudioCleanup, ReusesFinishedFilesAndLeavesNothingOnFailure) {
    test::ScopedXdgHome home;
    QTemporaryDir dir;
    const QString src = filtered(dir, "voice.wav", "sine=frequency=500:sample_rate=48000:duration=0.5");
    zavoro::media::CleanupRequest r = request(src, zavoro::media::AudioChannelMode::mono, true, 0.4, 0.4);
    QString first;
    {
        zavoro::media::AudioCleanupService service;
        // Both requests are made before either is waited for, so the second can meet the first
        // still in progress.
        auto a = service.cleanedAudioURL(r), b = service.cleanedAudioURL(r); // one render, shared
        a.waitForFinished();
        b.waitForFinished();
        ASSERT_TRUE(a.result());
        ASSERT_TRUE(b.result());
        EXPECT_EQ(*a.result(), *b.result());
        first = *a.result();
        // Hidden files are counted too, so a temporary file with a dot name left beside the result
        // would fail this.
        EXPECT_EQ(QDir(*zavoro::media::AudioCleanupService::outputFolder())
                      .entryList(QDir::Files | QDir::Hidden)
                      .size(),
                  1);
    }
    const QDateTime made = QFileInfo(first).lastModified();
    // The first service is gone by now, so this one has to find the finished file on disk. The
    // unchanged modification time below shows that it was not rendered again.
    zavoro::media::AudioCleanupService laterRun;
    const auto again = run(laterRun, r);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, first);
    EXPECT_EQ(QFileInfo(first).lastModified(), made);
    const QFileInfo folder(QFileInfo(first).path());
    // Others may neither list nor enter the folder, and its group may not list it.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());

    // Not audio: the media error, and no file at all.
    const QString text = dir.filePath("notes.wav");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not audio");
    f.close();
    // Mono mode forces the file to be read; in source mode with the clean-up off its path would
    // come back unread and nothing would fail.
    const auto failed = run(laterRun, request(text, zavoro::media::AudioChannelMode::mono));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().domain, "MediaFile");
    // The one file is the earlier voice render, so the failed request added neither a result nor a
    // partial file.
    EXPECT_EQ(QDir(*zavoro::media::AudioCleanupService::outputFolder())
                  .entryList(QDir::Files | QDir::Hidden)
                  .size(),
              1);
}
