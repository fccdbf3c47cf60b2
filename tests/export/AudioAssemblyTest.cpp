// The joins and the mix on real files: lengths of joined audio, fades and envelopes
// measured by windowed RMS of a tone, clips that cannot be heard, and the picture of a
// sped-up clip in the render composition.

#include "export/AudioAssembly.h"
#include "ExportFixtures.h"
#include "composition/FrameSource.h"
#include "export/RenderComposition.h"
#include "platform/av/AudioReader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zavoro::exporting {
namespace {

using test::ffprobe;
using test::probeStream;

// The tests count on this clip having no sound of its own: one reads the joined file's audio
// stream as the microphone's, another expects the clip to be reported as one that cannot be heard.
QString makeVideo(const QTemporaryDir& dir, const QString& name, double seconds) {
    return test::makeRecording(dir, name, seconds, false);
}

// RMS of the first channel over [from, to) seconds.
double rms(const QString& path, double from, double to) {
    // Asking the reader for 48 kHz stereo floats fixes the layout, so the time sum and the sample
    // index below hold for any file the tests measure.
    auto r = platform::av::AudioReader::open(path, {48000, 2, platform::av::SampleFormat::f32});
    // An RMS is never negative, so -1 marks a file that did not open and cannot be taken for
    // silence, which gives 0.
    if (!r) return -1;
    double sum = 0;
    std::int64_t n = 0, at = 0;
    while (auto chunk = r->next()) {
        // A successful read with no chunk is the end of the stream; a failed read ends the loop
        // through its condition. Either way the level covers what was read so far.
        if (!*chunk) break;
        const float* s = reinterpret_cast<const float*>((*chunk)->data.constData());
        for (int i = 0; i < (*chunk)->frames; ++i, ++at) {
            // The frame counter runs on across chunks, so t is time from the start of the file:
            // frame 24000 is 0.5 s.
            const double t = double(at) / 48000;
            // The window is half open, so neighbouring windows share no frame: 0 to 0.2 s takes
            // frames 0 to 9599.
            if (t >= from && t < to) {
                // Samples are interleaved left, right, left, right, so index 2 * i is the left one
                // of frame i.
                sum += double(s[2 * i]) * s[2 * i];
                ++n;
            }
        }
    }
    // A window past the end of the sound holds no frames and reads as silence instead of dividing
    // by zero.
    return n ? std::sqrt(sum / double(n)) : 0;
}

// The clip is named after its file because the list of skipped clips reports names, and a test
// below compares that list with file names.
EditorClip audioClip(const QString& path, double start, double duration) {
    EditorClip c;
    c.name = QFileInfo(path).fileName().toStdString();
    c.startTime = start;
    c.duration = duration;
    c.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile(path)});
    return c;
}

// The picture sets the length: a 5 s microphone file stays 5 s long under the 10 s video, and a 15
// s one is cut to 10.
TEST(AudioAssemblyTest, JoinedAudioIsCutAtTheVideosEnd) {
    QTemporaryDir dir;
    const QString video = makeVideo(dir, "video.mp4", 10);
    for (auto [seconds, expected] : {std::pair{5.0, 5.0}, {15.0, 10.0}}) {
        const QString tone = test::makeTone(dir, QStringLiteral("mic%1.wav").arg(seconds), 440, seconds);
        const QString m4a = dir.filePath(QStringLiteral("mic%1.m4a").arg(seconds));
        ASSERT_TRUE(test::runFfmpeg({"-i", tone, "-c:a", "aac", m4a}));
        const QString out = dir.filePath(QStringLiteral("joined%1.mp4").arg(seconds));
        ASSERT_TRUE(muxVideoWithAudioTrack(video, m4a, out, platform::av::ContainerFormat::mp4));
        const QJsonObject probe = ffprobe(out);
        EXPECT_NEAR(test::streamSeconds(probeStream(probe, "audio")), expected, 0.05) << seconds;
        EXPECT_NEAR(test::streamSeconds(probeStream(probe, "video")), 10, 0.05);
        // Equal packet hashes show that the join passed the encoded picture through unchanged;
        // encoding it again would alter the packets.
        EXPECT_EQ(test::videoPacketHash(out), test::videoPacketHash(video));
    }
}

TEST(AudioAssemblyTest, FadesAndEnvelopesShapeTheMix) {
    QTemporaryDir dir;
    ExportSources sources;
    const QString tone = test::makeTone(dir, "tone.wav", 440, 4, 0.5);
    EditorClip faded = audioClip(tone, 0, 4);
    // One second up and one second down leave the 4 s clip at full level from 1 s to 3 s, which is
    // where the middle window below lies.
    faded.audioFade = timeline::AudioFadeEffect{1, 1};
    EditorClip enveloped = audioClip(tone, 0, 4);
    auto* data = enveloped.clipData.get<timeline::AudioClipData>();
    // Positions are fractions of the clip, not seconds: 0 is its start and 1 its end at 4 s. Once
    // sorted, the points give a gain of 1 - t / 4.
    data->volumeAutomation = {{QUuid::createUuid(), 1, 0},
                              {QUuid::createUuid(), 0, 1}}; // out of order: 1 → 0
    // The RMS of a sine is its peak divided by the square root of two, here 0.5 / 1.414, about
    // 0.354.
    const double full = 0.5 / std::sqrt(2.0);
    {
        const TimelineAudio audio = buildTimelineAudio(sources, {{faded}}, {}, {}, false);
        ASSERT_TRUE(audio.anyPlaced);
        auto mixed = mixAudioTracks(audio, dir.path(), 10);
        ASSERT_TRUE(mixed) << mixed.error().description().toStdString();
        // Over the first 0.2 s a one second ramp climbs from 0 to 0.2, so its mean gain is 0.1.
        // The tolerance is as large as the value: anything up to a fifth of full level passes, and
        // a tone without its fade does not.
        EXPECT_NEAR(rms(*mixed, 0.0, 0.2), full * 0.1, full * 0.1); // rising from silence
        EXPECT_NEAR(rms(*mixed, 1.5, 2.5), full, full * 0.05);      // held
        EXPECT_NEAR(rms(*mixed, 3.8, 4.0), full * 0.1, full * 0.1); // falling to silence
        // The mix ends with its last clip at 4 s; the 10 handed to mixAudioTracks does not pad it
        // with silence.
        EXPECT_NEAR(test::streamSeconds(probeStream(ffprobe(*mixed), "audio")), 4, 0.05);
    }
    {
        const TimelineAudio audio = buildTimelineAudio(sources, {{enveloped}}, {}, {}, false);
        auto mixed = mixAudioTracks(audio, dir.path(), 10);
        ASSERT_TRUE(mixed);
        const double early = rms(*mixed, 0.4, 0.6), middle = rms(*mixed, 1.9, 2.1),
                     late = rms(*mixed, 3.4, 3.6);
        // The windows are centred on 0.5, 2 and 3.5 s, where the gain 1 - t / 4 is 0.875, 0.5 and
        // 0.125.
        EXPECT_NEAR(early, full * 0.875, full * 0.05);
        EXPECT_NEAR(middle, full * 0.5, full * 0.05);
        EXPECT_NEAR(late, full * 0.125, full * 0.05);
    }
}

// The mix made while the picture renders: the join takes it when it reaches the picture's end
// (the sound the join's own mix gives), mixes again when it falls short; nothing is mixed ahead
// for a clip that is copied, and a cancelled mix leaves nothing.
TEST(AudioAssemblyTest, TheMixMadeAheadStandsInForTheJoinsOwnMix) {
    QTemporaryDir dir;
    ExportSources sources;
    const QString video = makeVideo(dir, "video.mp4", 3);
    const QString tone = test::makeTone(dir, "tone.wav", 440, 5, 0.5);
    ExportContext context;
    context.hasAudioTracks = true;
    // The tracks sound from 0.5 to 4.5 s and from 0 to 2 s, so the mix has a stretch with each one
    // alone and one with both, and it runs past the 3 s picture.
    context.allAudioTracks = {{audioClip(tone, 0.5, 4)}, {audioClip(tone, 0, 2)}};
    AudioJoinInputs in;
    in.videoPath = video;
    // The inputs hold a pointer, not a copy: context must outlive them, and the track list
    // replaced at the end of this test reaches the last call through it.
    in.context = &context;
    in.tempFolder = dir.filePath("work");
    ASSERT_TRUE(QDir().mkpath(in.tempFolder));
    const auto never = [] { return false; };
    // Each join works on its own copy of the inputs, so neither the output path nor the mix of one
    // run carries over to the next.
    const auto join = [&](const QString& name, std::optional<MixedAhead> ahead) {
        AudioJoinInputs j = in;
        j.outputPath = dir.filePath(name);
        j.mixedAhead = std::move(ahead);
        auto r = muxVideoWithTimelineAudio(j, sources);
        EXPECT_TRUE(r && r->hasAudio) << name.toStdString();
        return j.outputPath;
    };
    const QString own = join("own.mp4", std::nullopt);

    // The length asked for is a thirtieth of a second more than the picture's 3 s, so this mix
    // surely reaches the picture's end and can be taken.
    const std::optional<MixedAhead> ahead = mixTimelineAudioAhead(in, sources, 3 + 1 / 30.0, never);
    ASSERT_TRUE(ahead && QFile::exists(ahead->path));
    const QString taken = join("taken.mp4", ahead);
    EXPECT_FALSE(QFile::exists(ahead->path)); // joined, then removed
    EXPECT_NEAR(test::streamSeconds(probeStream(ffprobe(taken), "audio")),
                test::streamSeconds(probeStream(ffprobe(own), "audio")), 0.03);
    // The windows at 0 s hear the second track alone, those at 0.5 and 1.5 s both tracks, those at
    // 2 and 2.5 s the first alone, so a track lost or shifted in either mix shows up.
    for (double from : {0.0, 0.5, 1.5, 2.0, 2.5})
        EXPECT_NEAR(rms(taken, from, from + 0.4), rms(own, from, from + 0.4), 1e-3) << from;

    // One second of mix cannot cover a 3 s picture. The join must turn it down, which the full
    // length and the level near the end then prove.
    const std::optional<MixedAhead> short_ = mixTimelineAudioAhead(in, sources, 1, never);
    ASSERT_TRUE(short_);
    const QString again = join("again.mp4", short_);
    EXPECT_NEAR(test::streamSeconds(probeStream(ffprobe(again), "audio")), 3, 0.05);
    EXPECT_NEAR(rms(again, 2.5, 2.9), rms(own, 2.5, 2.9), 1e-3);

    // The mix that was turned down is deleted by hand first, so that the empty folder checked
    // below speaks for the cancelled mix alone.
    QFile::remove(short_->path);
    EXPECT_FALSE(mixTimelineAudioAhead(in, sources, 3, [] { return true; }));
    EXPECT_EQ(test::filesIn(in.tempFolder), QStringList());

    const QString m4a = dir.filePath("tone.m4a");
    ASSERT_TRUE(test::runFfmpeg({"-i", tone, "-c:a", "aac", m4a}));
    context.allAudioTracks = {{audioClip(m4a, 0, 5)}};
    EXPECT_FALSE(mixTimelineAudioAhead(in, sources, 3, never)); // copied, not mixed
}

TEST(AudioAssemblyTest, ClipsThatCannotBeHeardAreSkippedAndNamed) {
    QTemporaryDir dir;
    ExportSources sources;
    const QString tone = test::makeTone(dir, "tone.wav", 440, 2);
    const QString silentVideo = makeVideo(dir, "silent.mp4", 2);
    // This clip has a readable file but a length that is not a number, so it must be dropped for
    // its timing and not for its source.
    EditorClip nan = audioClip(tone, 0, std::nan(""));
    const TimelineAudio audio =
        buildTimelineAudio(sources,
                           {{audioClip(dir.filePath("missing.wav"), 0, 1), audioClip(silentVideo, 1, 1), nan},
                            {audioClip(tone, 0, 2)}},
                           {}, {}, true);
    EXPECT_TRUE(audio.anyPlaced);
    // The tone.wav named here is the clip with the NaN length; the one on the second track plays
    // and is what makes anyPlaced true. The list is not in track order: that clip stands after
    // silent.mp4 but is named before it.
    EXPECT_EQ(audio.skippedClips, QStringList({"missing.wav", "tone.wav", "silent.mp4"}));
}

TEST(AudioAssemblyTest, TheMicrophoneReadsItsPreparedCopy) {
    const std::optional<QString> mic = QStringLiteral("/p/mic.wav"),
                                 prepared = QStringLiteral("/c/clean.caf");
    // The paths are compared in cleaned form, so /p/./mic.wav still counts as the microphone. With
    // no prepared copy its own file is read, and other files are never redirected.
    EXPECT_EQ(audioSourceFor("/p/./mic.wav", mic, prepared), "/c/clean.caf");
    EXPECT_EQ(audioSourceFor("/p/mic.wav", mic, std::nullopt), "/p/mic.wav");
    EXPECT_EQ(audioSourceFor("/p/other.wav", mic, prepared), "/p/other.wav");
}

TEST(RenderCompositionTest, SpedUpClipShowsTheRightSourceFrames) {
    QTemporaryDir dir;
    const QString main = test::makeIndexedVideo(dir, "main.mp4", 50, 100); // 2 s, 25 fps
    ASSERT_FALSE(main.isEmpty());
    EditorClip fast;
    // Played at double speed, 0.8 s on the timeline uses up 1.6 s of the 2 s source.
    fast.duration = 0.8;
    fast.playbackSpeed = 2;
    fast.clipData = timeline::ClipData::video(QUrl::fromLocalFile(main));
    EditorClip later = fast;
    later.startTime = 0.8;
    later.sourceStartTime = 0.2;
    later.playbackSpeed = 1;
    later.duration = std::numeric_limits<double>::infinity(); // left out, never undefined
    ExportContext cx;
    cx.mainVideoURL = main;
    cx.duration = 1.2;
    cx.videoClips = {fast, later};
    cx.allVideoTracks = {cx.videoClips};
    ExportConfiguration cfg;
    RenderInputs in{main, 2.0, std::nullopt, &cx, &cfg, {64, 64}, {32, 32}, std::nullopt};
    ExportSources sources;
    auto rc = buildRenderComposition(in, sources);
    ASSERT_TRUE(rc);
    EXPECT_FALSE(rc->wholeRecording);
    // The length comes from the context's 1.2 s, not from the last usable clip's end at 0.8 s or
    // the file's 2 s.
    EXPECT_DOUBLE_EQ(rc->renderDuration, 1.2);
    composition::TrackFrameReader reader(rc->composition, mainTrackID);
    // Inside the clip the index is t * 2 * 25: 0.2 s gives 10 and 0.76 s gives 38. From 0.8 s on
    // no clip is left, and the frame held is 49, the last of the file's 50, not the last one the
    // clip showed.
    for (auto [t, index] : {std::pair{0.0, 0}, {0.2, 10}, {0.4, 20}, {0.76, 38}, {1.0, 49}, {1.19, 49}}) {
        auto f = reader.frameAt(composition::compositionTime(t));
        ASSERT_TRUE(f);
        EXPECT_EQ(test::frameIndexOf(*f), index) << t; // after the clips the last frame holds
    }
    EXPECT_EQ(rc->instruction->edit().colorMode, core::VideoColorMode::sdr);
}

} // namespace
} // namespace zavoro::exporting
