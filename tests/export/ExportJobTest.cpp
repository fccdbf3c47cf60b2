// The export end to end on small lavfi recordings: what ffprobe sees in the file, the
// retry ladder, cancellation and the destination, progress.

#include "ExportFixtures.h"
#include "export/Normalization.h"
#include "platform/av/MediaSource.h"
#include "platform/av/VideoReader.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace zavoro::exporting {
namespace {

using test::ffprobe;
using test::probeStream;

class ExportJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // a private runtime folder of this test's own, so its temporary folders can be counted
        runtime = dir.filePath("runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        // and a cache of its own, where the exports keep their working folders
        qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
        recording = test::makeRecording(dir, "main.mp4", 3);
        ASSERT_FALSE(recording.isEmpty());
        service.setUseGraphicsAcceleration(false);
    }
    ExportContext context() const {
        ExportContextInputs in;
        in.mainVideoURL = recording;
        in.duration = 3;
        return ExportContext::make(in);
    }
    // Temporary files of exports left anywhere under the runtime folder, and their working
    // folders in the scratch folder.
    QStringList leftovers() const {
        QStringList out;
        QDirIterator it(runtime, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (p.contains("export-")) out << p;
        }
        for (const QString& name :
             QDir(dir.filePath("cache/Zavoro/tmp")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            out << name;
        return out;
    }

    QTemporaryDir dir;
    QString runtime, recording;
    VideoExportService service;
};

struct TableCase {
    ExportQuality quality;
    AspectRatio aspect;
    core::VideoCodec codec;
    core::VideoColorMode color;
    core::VideoFormat format;
};

void checkFile(const QString& path, const TableCase& k, const ExportConfiguration& c) {
    const QJsonObject probe = ffprobe(path);
    const QJsonObject v = probeStream(probe, "video");
    const QSize size = c.outputSize();
    EXPECT_EQ(v.value("width").toInt(), size.width());
    EXPECT_EQ(v.value("height").toInt(), size.height());
    const bool hdr = k.codec == core::VideoCodec::h265 && k.color == core::VideoColorMode::hdr;
    EXPECT_EQ(v.value("codec_name").toString(), k.codec == core::VideoCodec::h265 ? "hevc" : "h264");
    EXPECT_EQ(v.value("profile").toString(), k.codec == core::VideoCodec::h264 ? "High"
                                             : hdr                             ? "Main 10"
                                                                               : "Main");
    EXPECT_EQ(v.value("pix_fmt").toString(), hdr ? "yuv420p10le" : "yuv420p");
    EXPECT_EQ(v.value("color_primaries").toString(), hdr ? "bt2020" : "bt709");
    EXPECT_EQ(v.value("color_transfer").toString(), hdr ? "arib-std-b67" : "bt709");
    EXPECT_EQ(v.value("color_space").toString(), hdr ? "bt2020nc" : "bt709");
    const QString brand =
        probe.value("format").toObject().value("tags").toObject().value("major_brand").toString();
    EXPECT_EQ(brand, k.format == core::VideoFormat::mov ? "qt  " : "isom");
    // 90 frames at 30 per second: the last one keeps its duration through the join
    auto info = platform::av::probeMedia(path);
    ASSERT_TRUE(info && info->firstVideo());
    EXPECT_DOUBLE_EQ(info->firstVideo()->duration.seconds(), 3.0);
    EXPECT_EQ(info->firstVideo()->video->averageFrameRate, (platform::av::Rational{30, 1}));
    // the recording's picture is in it (a test pattern of many colours, not an empty canvas)
    const QString still = path + ".png";
    ASSERT_TRUE(test::runFfmpeg({"-ss", "1", "-i", path, "-frames:v", "1", still}));
    const QImage picture(still);
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 8)
        for (int x = 0; x < picture.width(); x += 8)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20);
    QFile::remove(still);
    // the encoder's own settings string carries the rule's bit rate (in kbit/s), its two
    // B-frames and the veryfast preset's sub-pixel search (2 in x264, 1 in x265; 0 is ultrafast)
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString settings = QString::fromLatin1(f.readAll());
    const auto setting = [&](const char* name) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("[ :]%1=(\\d+)").arg(QLatin1String(name))).match(settings);
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    };
    EXPECT_EQ(setting("bitrate"), c.exportBitrate(size.width(), size.height()) / 1000);
    EXPECT_EQ(setting("bframes"), 2);
    EXPECT_EQ(setting("subme"), k.codec == core::VideoCodec::h264 ? 2 : 1);
    EXPECT_GT(v.value("has_b_frames").toInt(), 0) << "frames are reordered";
}

TEST_F(ExportJobTest, FilesMatchTheTableOfChoices) {
    std::vector<TableCase> cases = {
        {ExportQuality::sd720p, AspectRatio::square1x1, core::VideoCodec::h264, core::VideoColorMode::sdr,
         core::VideoFormat::mp4},
        {ExportQuality::sd720p, AspectRatio::portrait9x16, core::VideoCodec::h264, core::VideoColorMode::hdr,
         core::VideoFormat::mov},
        {ExportQuality::sd720p, AspectRatio::classic4x3, core::VideoCodec::h265, core::VideoColorMode::hdr,
         core::VideoFormat::mov},
        {ExportQuality::sd720p, AspectRatio::landscape16x9, core::VideoCodec::h265, core::VideoColorMode::sdr,
         core::VideoFormat::mp4},
    };
    if (qEnvironmentVariableIsSet("ZAVORO_EXPORT_FULL_TABLE")) {
        cases.clear();
        for (ExportQuality q : allExportQualities)
            for (AspectRatio a : allAspectRatios)
                for (core::VideoCodec codec : {core::VideoCodec::h264, core::VideoCodec::h265})
                    for (core::VideoColorMode color : {core::VideoColorMode::sdr, core::VideoColorMode::hdr})
                        for (core::VideoFormat format : {core::VideoFormat::mp4, core::VideoFormat::mov})
                            cases.push_back({q, a, codec, color, format});
    }
    int n = 0;
    for (const TableCase& k : cases) {
        ExportConfiguration c = test::smallConfig(dir.filePath(
            QStringLiteral("out%1.%2").arg(n++).arg(k.format == core::VideoFormat::mov ? "mov" : "mp4")));
        c.quality = k.quality;
        c.aspectRatio = k.aspect;
        c.codec = k.codec;
        c.colorMode = k.color;
        c.format = k.format;
        if (n == 2) c.overrideBitrate = 9'000'000; // an override above the rule wins
        const ExportResult r = service.run(context(), c);
        ASSERT_TRUE(r) << r.error().description().toStdString();
        SCOPED_TRACE(c.outputURL.toStdString());
        checkFile(r->url, k, c);
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

// The composers fill pictures from a pool that the encoder's thread hands back once it is
// done with them: every frame of the file is the one composed for its time, none a later
// one written over a picture the encoder still held.
TEST_F(ExportJobTest, EveryFrameIsTheOneComposedForItsTime) {
    // one flat grey a frame, each a different one (losslessly coded)
    const QString levels = dir.filePath("levels.mp4");
    ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "color=c=gray:size=320x180:rate=30:duration=1", "-vf",
                                 "geq=lum='16+7*N':cb=128:cr=128", "-c:v", "libx264", "-preset", "ultrafast",
                                 "-qp", "0", "-pix_fmt", "yuv420p", levels}));
    ExportContextInputs in;
    in.mainVideoURL = levels;
    in.duration = 1;
    ExportConfiguration c = test::smallConfig(dir.filePath("levels-out.mp4"));
    c.includeAudio = false;
    const ExportResult r = service.run(ExportContext::make(in), c);
    ASSERT_TRUE(r) << r.error().description().toStdString();
    auto reader = platform::av::VideoReader::open(r->url);
    ASSERT_TRUE(reader);
    int n = 0;
    for (;; ++n) {
        auto frame = reader->next();
        ASSERT_TRUE(frame);
        if (!*frame) break;
        const platform::av::VideoFrame& f = **frame;
        const int y = f.planeData(0)[std::ptrdiff_t(f.lineSize(0)) * (f.height() / 2) + f.width() / 2];
        EXPECT_NEAR(y, 16 + 7 * n, 3) << "frame " << n;
    }
    EXPECT_EQ(n, 30);
}

TEST_F(ExportJobTest, AudioIsJoinedWithoutTouchingThePicture) {
    ExportConfiguration with = test::smallConfig(dir.filePath("with.mp4"));
    ExportConfiguration without = test::smallConfig(dir.filePath("without.mp4"));
    without.includeAudio = false;
    std::vector<double> progress;
    const ExportResult a = service.run(context(), with, [&](double p) { progress.push_back(p); });
    ASSERT_TRUE(a) << a.error().description().toStdString();
    const ExportResult b = service.run(context(), without);
    ASSERT_TRUE(b);
    EXPECT_FALSE(probeStream(ffprobe(a->url), "audio").isEmpty());
    EXPECT_TRUE(probeStream(ffprobe(b->url), "audio").isEmpty());
    EXPECT_EQ(test::videoPacketHash(a->url), test::videoPacketHash(b->url));
    // render progress scaled below 0.9, then 0.9, then 1.0 last
    ASSERT_GE(progress.size(), 3u);
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 0.9);
    for (std::size_t i = 0; i + 2 < progress.size(); ++i)
        EXPECT_LE(progress[i], 0.9);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(ExportJobTest, EndStates) {
    // no main file: at once, nothing made, no progress
    ExportContext missing = context();
    missing.mainVideoURL = dir.filePath("gone.mp4");
    bool reported = false;
    const ExportResult r =
        service.run(missing, test::smallConfig(dir.filePath("x.mp4")), [&](double) { reported = true; });
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().description(),
              QStringLiteral("“gone.mp4” was moved or deleted: ") + dir.filePath("gone.mp4"));
    EXPECT_FALSE(reported);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.mp4")));

    // a join that cannot write is a failure, never a silent success
    const ExportResult unwritable =
        service.run(context(), test::smallConfig(dir.filePath("no/such/folder/x.mp4")));
    ASSERT_FALSE(unwritable);
    EXPECT_FALSE(unwritable.error().isCancelled());

    // a cancel during the render leaves the old destination as it was and no files behind
    const QString dest = dir.filePath("keep.mp4");
    {
        QFile f(dest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old export");
    }
    int frames = 0;
    const exporting::FrameRenderer compositor = exportCompositorRenderer();
    service.setFrameRenderer([&](const auto& instruction, const composition::PumpedFrame& f, QSize size) {
        if (++frames == 10) service.cancelExport();
        return compositor(instruction, f, size);
    });
    const ExportResult c = service.run(context(), test::smallConfig(dest));
    ASSERT_FALSE(c);
    EXPECT_TRUE(c.error().isCancelled());
    EXPECT_EQ(frames, 10);
    QFile f(dest);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old export");
    EXPECT_EQ(test::filesIn(dir.path()), QStringList({"keep.mp4", "main.mp4"}));
    EXPECT_TRUE(leftovers().isEmpty());

    // a cancel once the picture is rendered is honoured too, and 1.0 is never reported
    service.setFrameRenderer({});
    double last = 0;
    const ExportResult late = service.run(context(), test::smallConfig(dest), [&](double p) {
        last = p;
        if (p == 0.9) service.cancelExport();
    });
    ASSERT_FALSE(late);
    EXPECT_TRUE(late.error().isCancelled());
    EXPECT_DOUBLE_EQ(last, 0.9);
    ASSERT_TRUE(f.seek(0));
    EXPECT_EQ(f.readAll(), "old export");
    EXPECT_EQ(test::filesIn(dir.path()), QStringList({"keep.mp4", "main.mp4"}));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(ExportJobTest, AnUnwritableDestinationIsRefusedBeforeRendering) {
    QDir().mkpath(dir.filePath("taken.mp4")); // a folder in the file's place
    QStringList destinations{dir.filePath("no/such/folder/x.mp4"), dir.filePath("taken.mp4"),
                             dir.filePath(QString(300, 'n') + ".mp4"), QStringLiteral("/proc/x.mp4")};
    if (::geteuid() != 0) { // permissions bind everyone but root
        const QString locked = dir.filePath("locked");
        QDir().mkpath(locked);
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        destinations << QDir(locked).filePath("x.mp4");
    }
    int attempts = 0;
    service.setAttemptHook([&](int, bool) -> std::optional<ExportError> {
        ++attempts;
        return std::nullopt;
    });
    const QStringList before = test::filesIn(dir.path());
    for (const QString& destination : destinations) {
        SCOPED_TRACE(destination.toStdString());
        double progress = -1;
        const ExportResult r =
            service.run(context(), test::smallConfig(destination), [&](double p) { progress = p; });
        ASSERT_FALSE(r);
        EXPECT_EQ(attempts, 0); // nothing was rendered
        EXPECT_EQ(progress, -1);
        const QString text = r.error().description();
        EXPECT_TRUE(text.contains(QFileInfo(destination).fileName())) << text.toStdString();
        EXPECT_FALSE(text.contains("export-") || text.contains("partial")) << text.toStdString();
    }
    EXPECT_EQ(test::filesIn(dir.path()), before);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(ExportJobTest, RetryLadder) {
    timeline::MagicZoomSegment zoom;
    zoom.endTime = 1;
    ExportContext withZooms = context();
    withZooms.magicZoomSegments = {zoom};
    struct Case {
        bool gpu;
        bool zooms;
        int failUntil; // attempts that fail; -1: all
        int attempts;
        bool ok;
        bool withoutZooms;
    };
    const Case cases[] = {
        {false, false, -1, 2, false, false}, // first, then the renormalised one
        {true, true, -1, 4, false, false},   // every rung once
        {true, true, 3, 4, true, true},      // only the render without zooms works
        {false, false, 1, 2, true, false},   // the renormalised copy renders
    };
    for (const Case& k : cases) {
        int attempts = 0;
        bool lastDropped = false;
        service.setUseGraphicsAcceleration(k.gpu);
        service.setAttemptHook([&](int attempt, bool dropped) -> std::optional<ExportError> {
            attempts = attempt + 1;
            lastDropped = dropped;
            if (k.failUntil < 0 || attempt < k.failUntil)
                return ExportError::writerFailed(QStringLiteral("attempt %1").arg(attempt));
            return std::nullopt;
        });
        const ExportResult r =
            service.run(k.zooms ? withZooms : context(), test::smallConfig(dir.filePath("ladder.mp4")));
        EXPECT_EQ(attempts, k.attempts);
        ASSERT_EQ(bool(r), k.ok);
        if (!k.ok)
            EXPECT_EQ(r.error(), ExportError::writerFailed(QStringLiteral("attempt %1").arg(k.attempts - 1)));
        else
            EXPECT_EQ(r->withoutZooms, k.withoutZooms);
        EXPECT_EQ(lastDropped, k.zooms && k.attempts == 4);
    }
    // a cancelled render is never retried
    int attempts = 0;
    service.setAttemptHook([&](int, bool) -> std::optional<ExportError> {
        ++attempts;
        return ExportError::cancelled();
    });
    const ExportResult r = service.run(withZooms, test::smallConfig(dir.filePath("ladder.mp4")));
    EXPECT_EQ(attempts, 1);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().isCancelled());
    EXPECT_TRUE(leftovers().isEmpty());
}

// However many steps of an export read a file, it is probed once: the main recording (the main
// track's clip, the sound of a clip on an audio track), the camera shown over it, the microphone
// (the export's own sound and a clip of its own), another file played on a second video track,
// and the rendered picture the join reads: five files, five probes.
TEST_F(ExportJobTest, EachFileIsProbedOnce) {
    const QString camera = test::makeRecording(dir, "camera.mp4", 3, false);
    const QString other = test::makeRecording(dir, "other.mp4", 2, false);
    const QString mic = dir.filePath("mic.m4a");
    ASSERT_TRUE(test::runFfmpeg({"-i", test::makeTone(dir, "mic.wav", 440, 3), "-c:a", "aac", mic}));
    auto clip = [](double start, double duration, timeline::ClipData data) {
        timeline::EditorClip c;
        c.startTime = start;
        c.duration = duration;
        c.clipData = std::move(data);
        return c;
    };
    ExportContext c = context();
    c.cameraVideoURL = camera;
    c.showCameraOverlay = true;
    c.microphoneAudioURL = mic;
    const timeline::EditorClip main = clip(0, 3, timeline::ClipData::video(QUrl::fromLocalFile(recording)));
    c.videoClips = {main};
    c.allVideoTracks = {{main}, {clip(1, 1, timeline::ClipData::video(QUrl::fromLocalFile(other)))}};
    c.mainVideoTrackIndex = 0;
    c.hasAudioTracks = true;
    c.allAudioTracks = {{clip(0, 3, timeline::ClipData::audio({.url = QUrl::fromLocalFile(mic)}))},
                        {clip(0.5, 2, timeline::ClipData::audio({.url = QUrl::fromLocalFile(recording)}))}};
    const std::uint64_t before = platform::av::probesAsked();
    const ExportResult r = service.run(c, test::smallConfig(dir.filePath("once.mp4")));
    ASSERT_TRUE(r) << r.error().description().toStdString();
    EXPECT_FALSE(r->withoutAudio);
    EXPECT_EQ(platform::av::probesAsked() - before, 5u);
}

TEST_F(ExportJobTest, TheTimelinesAudioDecidesWhatIsHeard) {
    const QString wav = test::makeTone(dir, "music.wav", 440, 5);
    const QString tone = dir.filePath("music.m4a"); // AAC: the container can hold it as it is
    ASSERT_TRUE(test::runFfmpeg({"-i", wav, "-c:a", "aac", tone}));
    timeline::EditorClip pcm;
    pcm.name = "pcm";
    pcm.startTime = 1;
    pcm.duration = 5;
    pcm.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile(wav)});
    timeline::EditorClip clip;
    clip.name = "music";
    clip.startTime = 1;
    clip.duration = 5;
    clip.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile(tone)});
    timeline::EditorClip first = clip;
    first.name = "first";
    first.startTime = 0;
    timeline::EditorClip lost = clip;
    lost.name = "lost";
    lost.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile(dir.filePath("lost.wav"))});
    struct Case {
        std::vector<std::vector<timeline::EditorClip>> tracks;
        bool audio;
        double start;
        QStringList skipped;
    };
    const Case cases[] = {
        {{{first}}, true, 0.0, {}}, // one untouched clip at the start: copied, cut at the video's end
        {{{clip}}, true, 0.0, {}}, // placed at 1 s: the track still starts with the picture, silent up to 1 s
        {{{pcm}}, true, 0.0, {}},  // PCM cannot go into MP4 as it is: mixed (silent up to 1 s)
        {{{}}, false, 0, {}},      // the user's removed audio does not come back as the recording's
        {{{lost}}, false, 0, {"lost"}}, // a missing file is skipped and named, never replaced
    };
    int n = 0;
    for (const Case& k : cases) {
        ExportContext c = context();
        c.hasAudioTracks = true;
        c.allAudioTracks = k.tracks;
        const ExportResult r =
            service.run(c, test::smallConfig(dir.filePath(QStringLiteral("audio%1.mp4").arg(n++))));
        ASSERT_TRUE(r) << r.error().description().toStdString();
        const QJsonObject audio = probeStream(ffprobe(r->url), "audio");
        EXPECT_EQ(!audio.isEmpty(), k.audio);
        EXPECT_EQ(r->withoutAudio, !k.audio);
        EXPECT_EQ(r->skippedAudioClips, k.skipped);
        if (k.audio) {
            EXPECT_NEAR(audio.value("start_time").toString().toDouble(), k.start, 0.05);
            EXPECT_NEAR(audio.value("start_time").toString().toDouble() + test::streamSeconds(audio), 3.0,
                        0.05);
        }
    }
}

TEST_F(ExportJobTest, TheAudioIsWrittenAsChosen) {
    // noise, so that the encoder has a use for every bit it is given
    const QString noise = dir.filePath("noise.wav");
    ASSERT_TRUE(
        test::makeLavfi(noise, "anoisesrc=d=3:c=white:a=0.3:r=48000", {"-ac", "2", "-c:a", "pcm_s16le"}));
    timeline::EditorClip faded; // a fade: the tracks are mixed
    faded.duration = 3;
    faded.audioFade = timeline::AudioFadeEffect{0.5, 0};
    faded.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile(noise)});
    const QString aac = dir.filePath("noise.m4a");
    ASSERT_TRUE(test::runFfmpeg({"-i", noise, "-c:a", "aac", aac}));
    timeline::EditorClip untouched = faded; // an AAC clip as it is: copied when AAC is chosen
    untouched.audioFade.reset();
    untouched.clipData = timeline::ClipData::audio({.url = QUrl::fromLocalFile(aac)});
    struct Case {
        std::optional<timeline::EditorClip> clip; // none: no audio track, the recording's own sound
        core::AudioCodec codec;
        int bitrate;
        core::VideoFormat format;
        QString codecName;
        int expectedBitrate; // 0: not checked
    };
    const Case cases[] = {
        {faded, core::AudioCodec::aac, 128000, core::VideoFormat::mp4, "aac", 128000},
        {faded, core::AudioCodec::aac, 256000, core::VideoFormat::mov, "aac", 256000},
        {faded, core::AudioCodec::lpcm, 192000, core::VideoFormat::mov, "pcm_s24le", 0},
        {faded, core::AudioCodec::lpcm, 96000, core::VideoFormat::mp4, "aac", 96000}, // MP4 holds no PCM
        {untouched, core::AudioCodec::lpcm, 192000, core::VideoFormat::mov, "pcm_s24le", 0},
        {std::nullopt, core::AudioCodec::lpcm, 192000, core::VideoFormat::mov, "pcm_s24le", 0},
    };
    int n = 0;
    for (const Case& k : cases) {
        ExportContext c = context();
        c.hasAudioTracks = bool(k.clip);
        if (k.clip) c.allAudioTracks = {{*k.clip}};
        ExportConfiguration cfg = test::smallConfig(dir.filePath(
            QStringLiteral("sound%1.%2").arg(n++).arg(k.format == core::VideoFormat::mov ? "mov" : "mp4")));
        cfg.format = k.format;
        cfg.audioCodec = k.codec;
        cfg.audioBitrate = k.bitrate;
        const ExportResult r = service.run(c, cfg);
        ASSERT_TRUE(r) << r.error().description().toStdString();
        SCOPED_TRACE(cfg.outputURL.toStdString());
        const QJsonObject audio = probeStream(ffprobe(r->url), "audio");
        EXPECT_EQ(audio.value("codec_name").toString(), k.codecName);
        EXPECT_EQ(audio.value("channels").toInt(), 2);
        EXPECT_EQ(audio.value("sample_rate").toString(), "48000");
        if (k.expectedBitrate > 0) {
            EXPECT_NEAR(audio.value("bit_rate").toString().toDouble(), k.expectedBitrate,
                        k.expectedBitrate * 0.15);
        }
        EXPECT_NEAR(test::streamSeconds(audio), 3.0, 0.05);
    }
}

TEST_F(ExportJobTest, ATurnedRecordingIsNormalisedFirst) {
    const QString turned = dir.filePath("turned.mp4");
    ASSERT_TRUE(test::runFfmpeg({"-i", recording, "-c", "copy", "-metadata:s:v:0", "rotate=90", turned}));
    auto info = platform::av::probeMedia(turned);
    ASSERT_TRUE(info && info->firstVideo());
    ASSERT_TRUE(needsNormalization(*info->firstVideo()->video));
    ExportContext c = context();
    c.mainVideoURL = turned;
    const ExportResult r = service.run(c, test::smallConfig(dir.filePath("turned-out.mp4")));
    ASSERT_TRUE(r) << r.error().description().toStdString();
    EXPECT_EQ(probeStream(ffprobe(r->url), "video").value("width").toInt(), 720);
    EXPECT_TRUE(leftovers().isEmpty()); // the normalised copy went with the export's folder
}

// The first frame of an export as an RGB picture.
QImage exportedPicture(const QString& path) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto f = reader->next();
    return f && *f ? (*f)->toImage() : QImage();
}

// A phone's portrait video (stored on its side, turned by its display matrix) and a mirrored
// one export as they are shown: upright in a portrait frame, every corner in its place.
TEST_F(ExportJobTest, TurnedAndMirroredVideosExportAsTheyAreShown) {
    for (const test::ShownTurn& c : {test::portraitTurn, test::transposeTurn}) {
        const QString source =
            test::turnedQuarters(dir.filePath(QString(c.name) + ".mov"), 320, 180, "yuv420p", c.matrix);
        ASSERT_FALSE(source.isEmpty()) << c.name;
        ExportContextInputs in;
        in.mainVideoURL = source;
        in.duration = 0.5;
        ExportConfiguration config = test::smallConfig(dir.filePath(QString(c.name) + "-out.mp4"));
        config.aspectRatio = AspectRatio::portrait9x16;
        config.includeAudio = false;
        const ExportResult r = service.run(ExportContext::make(in), config);
        ASSERT_TRUE(r) << r.error().description().toStdString();
        const QImage picture = exportedPicture(r->url);
        EXPECT_EQ(picture.size(), QSize(720, 1280)) << c.name;
        EXPECT_EQ(test::cornersOf(picture), c.corners) << c.name;
    }
}

// A high-range video (HLG as phones record it, or PQ) in a standard-range export has the
// colours of the reference conversion (test::referenceStandardRange) within 6 levels (the
// export's own coding and its conversions to and from YUV), also when the picture goes through
// an enhancement filter (here one that changes nothing).
TEST_F(ExportJobTest, AHighRangeVideoExportsInStandardRangeWithItsColours) {
    for (const char* transfer : {"arib-std-b67", "smpte2084"}) {
        const QString source =
            test::highRangePatches(dir.filePath(QString(transfer) + ".mov"), transfer, 0xC4793B, 0x30C040);
        ASSERT_FALSE(source.isEmpty()) << transfer;
        for (const bool enhanced : {false, true}) {
            ExportContextInputs in;
            in.mainVideoURL = source;
            in.duration = 0.5;
            ExportConfiguration config =
                test::smallConfig(dir.filePath(QStringLiteral("%1-%2.mp4").arg(transfer).arg(enhanced)));
            config.aspectRatio = AspectRatio::landscape16x9; // 1280 × 720: the source's shape
            config.includeAudio = false;
            config.sharpenEnabled = enhanced;
            config.sharpenStrength = 0;
            const ExportResult r = service.run(ExportContext::make(in), config);
            ASSERT_TRUE(r) << r.error().description().toStdString();
            EXPECT_EQ(probeStream(ffprobe(r->url), "video").value("color_transfer").toString(), "bt709");
            const QImage picture = exportedPicture(r->url);
            ASSERT_EQ(picture.size(), QSize(1280, 720));
            for (int x : {80, 240}) { // the middles of the patches, in the source and in the export
                const QColor want = test::referenceStandardRange(source, transfer, x, 90);
                const QColor got = picture.pixelColor(4 * x, 360);
                ASSERT_TRUE(want.isValid());
                EXPECT_NEAR(got.red(), want.red(), 6) << transfer << " enhanced " << enhanced << " at " << x;
                EXPECT_NEAR(got.green(), want.green(), 6)
                    << transfer << " enhanced " << enhanced << " at " << x;
                EXPECT_NEAR(got.blue(), want.blue(), 6)
                    << transfer << " enhanced " << enhanced << " at " << x;
            }
        }
    }
}

TEST_F(ExportJobTest, AFailedMicrophoneCleanUpIsReported) {
    const QString junk = dir.filePath("mic.wav");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not audio");
    }
    media::AudioCleanupService cleanup;
    service.setCleanupService(&cleanup);
    ExportContext c = context();
    c.microphoneAudioURL = junk;
    ExportConfiguration cfg = test::smallConfig(dir.filePath("raw.mp4"));
    cfg.audioChannelMode = media::AudioChannelMode::mono;
    const ExportResult r = service.run(c, cfg);
    ASSERT_TRUE(r) << r.error().description().toStdString();
    EXPECT_TRUE(r->withRawMicrophone);
    // the unreadable microphone gives way to the recording's own sound
    EXPECT_FALSE(probeStream(ffprobe(r->url), "audio").isEmpty());
}

TEST_F(ExportJobTest, StartReportsOnTheServicesThread) {
    std::vector<double> progress;
    std::optional<ExportResult> result;
    bool offThread = false;
    QObject::connect(&service, &VideoExportService::progressChanged, [&](double p) {
        offThread = offThread || QThread::currentThread() != service.thread();
        progress.push_back(p);
    });
    QObject::connect(&service, &VideoExportService::finished, [&](const ExportResult& r) {
        offThread = offThread || QThread::currentThread() != service.thread();
        result = r;
    });
    ASSERT_TRUE(service.start(context(), test::smallConfig(dir.filePath("async.mp4"))));
    EXPECT_FALSE(service.start(context(), test::smallConfig(dir.filePath("second.mp4")))); // one at a time
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, 60000));
    ASSERT_TRUE(*result) << result->error().description().toStdString();
    EXPECT_FALSE(offThread);
    ASSERT_FALSE(progress.empty());
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    EXPECT_FALSE(service.isRunning());
}

} // namespace
} // namespace zavoro::exporting
