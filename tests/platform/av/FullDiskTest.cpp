// A recording's writer on a disk that fills up (a small tmpfs of the test's own, filled to the
// last byte as another program would): what reached the disk before stays a playable file at
// its own name, put there as soon as the writing fails; a finish that finds no room for the
// regular copy, or none for its last fragment, keeps the file it has.

#include "platform/av/AudioReader.h"
#include "platform/av/CaptureWriter.h"
#include "platform/av/MediaSource.h"
#include "platform/av/MediaWriter.h"
#include "platform/av/VideoReader.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace zavoro;
using namespace zavoro::platform::av;
using zavoro::test::SmallDisk;
using zavoro::test::waitUntil;

namespace {

constexpr int fps = 30;

// Noise, so that every picture costs the encoder its full bit rate.
QImage noise(int w, int h) {
    QImage img(w, h, QImage::Format_RGBA8888);
    auto* bits = reinterpret_cast<quint32*>(img.bits());
    QRandomGenerator::global()->fillRange(bits, qsizetype(img.sizeInBytes() / 4));
    return img;
}

VideoEncoderSettings recordingVideo() {
    VideoEncoderSettings v;
    v.width = 320;
    v.height = 180;
    v.frameRate = {fps, 1};
    v.bitRate = 3000000;
    v.keyFrameInterval = fps / 2;
    v.preset = QStringLiteral("ultrafast");
    v.tune = QStringLiteral("zerolatency");
    return v;
}

// As a recorder writes: fragments of at most half a second, each on disk at once.
WriterSettings recordingSettings(const QString& path, ContainerFormat container, bool video) {
    WriterSettings s;
    s.path = path;
    s.container = container;
    s.fragmented = container != ContainerFormat::caf;
    s.maxFragmentMs = 500;
    s.keepOnFailure = true;
    if (video) {
        s.video = recordingVideo();
    } else {
        AudioEncoderSettings a;
        a.codec = container == ContainerFormat::caf ? AudioCodec::pcmS24 : AudioCodec::aac;
        a.bitRate = 256000;
        s.audio = a;
    }
    return s;
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*.partial-*")}, QDir::Files | QDir::Hidden);
}

// What of the file decodes: pictures, or sound frames at 48 kHz; -1 when it does not open or
// a read fails before the end.
std::int64_t decoded(const QString& path, bool video) {
    std::int64_t n = 0;
    if (video) {
        auto reader = VideoReader::open(path);
        if (!reader) return -1;
        for (;;) {
            auto f = reader->next();
            if (!f) return -1;
            if (!f->has_value()) return n;
            ++n;
        }
    }
    auto reader = AudioReader::open(path, {});
    if (!reader) return -1;
    for (;;) {
        auto chunk = reader->next();
        if (!chunk) return -1;
        if (!chunk->has_value()) return n;
        n += (*chunk)->frames;
    }
}

double seconds(const QString& path) {
    auto info = probeMedia(path);
    return info && info->duration.isValid() ? info->duration.seconds() : -1;
}

struct Fed {
    const char* name;
    ContainerFormat container;
    bool video;
    const char* file;
};

void PrintTo(const Fed& fed, std::ostream* out) {
    *out << fed.name;
}

} // namespace

class DiskFillsWhileRecording : public ::testing::TestWithParam<Fed> {};

TEST_P(DiskFillsWhileRecording, TheFileKeepsWhatCameBeforeAtOnceAndTheFinishSaysTheDiskIsFull) {
    const Fed& c = GetParam();
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("disk"));
    SmallDisk disk(folder, 8 << 20);
    if (!disk.problem().isEmpty()) GTEST_SKIP() << disk.problem().toStdString();
    const QString target = folder + QLatin1Char('/') + QLatin1String(c.file);

    std::mutex m;
    int failures = 0;
    std::optional<AvError> reported;
    bool inPlaceWhenReported = false;
    auto writer =
        CaptureWriter::start(recordingSettings(target, c.container, c.video), {}, [&](const AvError& e) {
            std::lock_guard l(m);
            ++failures;
            reported = e;
            inPlaceWhenReported = QFileInfo(target).isFile();
        });
    ASSERT_TRUE(writer) << writer.error().description().toStdString();
    CaptureWriter& w = **writer;

    // Two seconds of pictures or sound, then the disk fills, then one more second.
    const QImage picture = noise(320, 180);
    const QByteArray sound = [] {
        QByteArray pcm(480 * 2 * qsizetype(sizeof(float)), Qt::Uninitialized);
        auto* s = reinterpret_cast<float*>(pcm.data());
        for (int i = 0; i < 960; ++i)
            s[i] = float(0.5 * std::sin(i * 0.07));
        return pcm;
    }();
    std::int64_t pushed = 0;
    auto feed = [&](int from, int to) { // in seconds
        if (c.video) {
            for (int i = from * fps; i < to * fps; ++i) {
                if (w.pushVideo(picture, MediaTime(i, fps))) ++pushed;
                QThread::msleep(8);
            }
            return;
        }
        for (int i = from * 100; i < to * 100; ++i) { // 10 ms each
            w.pushAudio(sound, {48000, 2, SampleFormat::f32}, MediaTime(i, 100));
            if (i % 10 == 0) QThread::msleep(1);
        }
    };
    feed(0, 2);
    // Everything fed so far has reached the file.
    if (c.video) {
        ASSERT_TRUE(waitUntil([&] { return w.writtenVideoFrames() >= pushed; }, 20000));
    }
    // ... and at least a second of it is in the unfinished file on the disk.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList unfinished = leftovers(folder);
            return !unfinished.isEmpty() && seconds(folder + QLatin1Char('/') + unfinished.front()) >= 1.0;
        },
        20000))
        << "nothing of the first two seconds reached the disk";
    disk.fill();
    feed(2, 3);
    ASSERT_TRUE(waitUntil([&] { return w.hasFailed(); }, 20000)) << "the full disk went unnoticed";
    // the writer marks itself failed before it tells its owner, on its own thread
    ASSERT_TRUE(waitUntil(
        [&] {
            std::lock_guard l(m);
            return failures > 0;
        },
        20000))
        << "the failure was never told";

    {
        std::lock_guard l(m);
        EXPECT_EQ(failures, 1);
        ASSERT_TRUE(reported);
        EXPECT_TRUE(reported->isDiskFull()) << reported->description().toStdString();
        EXPECT_TRUE(inPlaceWhenReported) << "the file was not in place when the failure was told";
    }
    EXPECT_TRUE(leftovers(folder).isEmpty()) << leftovers(folder).join(' ').toStdString();

    auto finished = w.finish();
    ASSERT_FALSE(finished);
    EXPECT_TRUE(finished.error().isDiskFull());
    EXPECT_TRUE(w.keptWritten());
    ASSERT_TRUE(QFileInfo(target).isFile()) << "the finish deleted the recording";
    EXPECT_TRUE(leftovers(folder).isEmpty());
    // What came before the disk filled plays, to its end.
    const double length = seconds(target);
    EXPECT_GE(length, 1.0);
    EXPECT_LE(length, 2.1);
    const std::int64_t n = decoded(target, c.video);
    if (c.video)
        EXPECT_GE(n, fps);
    else
        EXPECT_GE(n, 48000);
}

INSTANTIATE_TEST_SUITE_P(FullDisk, DiskFillsWhileRecording,
                         ::testing::Values(Fed{"movie", ContainerFormat::mov, true, "main.mov"},
                                           Fed{"aac", ContainerFormat::m4a, false, "microphone.m4a"},
                                           Fed{"pcm", ContainerFormat::caf, false, "microphone.caf"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The finish of a fragmented recording with the disk nearly full: with no room for the regular
// copy the fragmented file is the file, whole; with none for its last fragment, the fragments
// already on disk are.
TEST(FullDisk, AFinishWithoutRoomKeepsTheFileItHas) {
    struct Case {
        const char* name;
        bool fillBeforeFinish;
    };
    for (const Case& c : {Case{"no room for a copy", false}, Case{"no room for the last fragment", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("disk"));
        SmallDisk disk(folder, 3 << 20);
        if (!disk.problem().isEmpty()) GTEST_SKIP() << disk.problem().toStdString();
        const QString target = folder + QStringLiteral("/main.mov");
        WriterSettings settings = recordingSettings(target, ContainerFormat::mov, true);
        // Fragments cut by the pictures' own time only: the last one is still to be written when
        // the disk fills. (Cut by the clock as well, a slow machine flushes after every picture.)
        settings.maxFragmentMs = 0;
        auto writer = MediaWriter::create(settings);
        ASSERT_TRUE(writer);

        // Well over a third of the disk, so that no regular copy fits beside it.
        const QImage picture = noise(320, 180);
        int written = 0;
        auto onDisk = [&] {
            const QStringList partial = leftovers(folder);
            return partial.isEmpty() ? 0 : QFileInfo(folder + QLatin1Char('/') + partial.front()).size();
        };
        while (onDisk() < (c.fillBeforeFinish ? 600 << 10 : 1700 << 10)) {
            ASSERT_TRUE(writer->writeVideo(picture, MediaTime(written, fps)));
            ++written;
        }
        if (c.fillBeforeFinish) disk.fill();

        auto finished = writer->finish();
        ASSERT_TRUE(QFileInfo(target).isFile()) << "the finish left no file";
        EXPECT_TRUE(leftovers(folder).isEmpty());
        const std::int64_t pictures = decoded(target, true);
        if (c.fillBeforeFinish) {
            EXPECT_FALSE(finished);
            EXPECT_TRUE(writer->keptWritten());
            EXPECT_GE(pictures, fps / 2);
            EXPECT_LT(pictures, written);
        } else {
            EXPECT_TRUE(finished) << finished.error().description().toStdString();
            EXPECT_FALSE(writer->keptWritten());
            EXPECT_EQ(pictures, written);
            EXPECT_NEAR(seconds(target), double(written) / fps, 0.1);
        }
    }
}
