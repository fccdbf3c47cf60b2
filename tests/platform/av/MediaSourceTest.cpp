/*
 * Probes real files on disk and checks what comes back: a stream description when the file opens,
 * otherwise an error with a code, the path, a detail and a readable text. Clips are made on the
 * spot by test::makeLavfi, so the expected sizes, rates and lengths follow from the arguments
 * given to it. Each probing test works in its own QTemporaryDir, and no state passes between
 * tests. One test leaves files aside and checks the arithmetic of MediaTime.
 */
#include "platform/av/MediaSource.h"
#include "platform/av/AvFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using namespace zavoro;
using namespace zavoro::platform::av;

TEST(MediaSource, DescribesALavfiFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("testsrc.mp4");
    // Two seconds at 25 pictures per second give the 50 frames expected below. The pixel format is
    // forced because testsrc delivers RGB, which x264 would otherwise store without chroma
    // subsampling.
    ASSERT_TRUE(test::makeLavfi(path, "testsrc=size=160x120:rate=25:duration=2",
                                {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2",
                                 "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
                                 "aac", "-ac", "1"}));
    auto info = probeMedia(path);
    ASSERT_TRUE(info) << info.error().description().toStdString();
    // The tolerance leaves room for the sound: AAC packets hold 1024 frames, and 88200 frames do
    // not divide evenly into them.
    EXPECT_NEAR(info->duration.seconds(), 2.0, 0.05);
    const StreamInfo* v = info->firstVideo();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->video->width, 160);
    EXPECT_EQ(v->video->height, 120);
    EXPECT_EQ(v->video->nominalFrameRate, (Rational{25, 1}));
    EXPECT_NEAR(v->video->averageFrameRate.toDouble(), 25.0, 0.01);
    EXPECT_EQ(v->video->pixelFormat, "yuv420p");
    EXPECT_EQ(v->video->bitDepth, 8);
    EXPECT_EQ(v->video->frameCount, 50);
    EXPECT_EQ(v->video->rotationDegrees, 0);
    const StreamInfo* a = info->firstAudio();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->audio->sampleRate, 44100);
    EXPECT_EQ(a->audio->channels, 1);
    EXPECT_EQ(a->audio->channelLayout, "mono");
}

TEST(MediaSource, RefusesWhatIsNotARegularFile) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.mov");
    // Opening a FIFO for reading waits until somebody writes to it, so the probe has to judge the
    // file type before it opens anything, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A folder, an endless device, a FIFO and a missing path all end in the same error code.
    for (const QString& path : {dir.path(), QStringLiteral("/dev/zero"), fifo, dir.filePath("missing.mov")}) {
        auto info = probeMedia(path);
        ASSERT_FALSE(info) << path.toStdString();
        EXPECT_EQ(info.error().code, AvErrorCode::notRegularFile);
        EXPECT_EQ(info.error().path, path);
        EXPECT_FALSE(info.error().fileName().isEmpty());
        EXPECT_TRUE(info.error().description().contains(info.error().fileName()));
    }
}

TEST(MediaSource, ReportsFilesFfmpegCannotOpen) {
    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.mov");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    // Closing flushes QFile's buffer, so the probe meets all 4096 bytes: a regular file in no
    // known container.
    f.close();
    auto info = probeMedia(junk);
    ASSERT_FALSE(info);
    EXPECT_EQ(info.error().code, AvErrorCode::cannotOpen);
    EXPECT_TRUE(info.error().description().contains("junk.mov"));
    EXPECT_FALSE(info.error().detail.isEmpty());

    // Permission bits do not stop root, so the chmod below would deny nothing. The checks above
    // have already run by then.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const QString locked = dir.filePath("locked.mov");
    ASSERT_TRUE(test::makeLavfi(locked, "testsrc=size=32x32:rate=5:duration=1", {"-c:v", "libx264"}));
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    auto denied = probeMedia(locked);
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error().code, AvErrorCode::cannotOpen);
    EXPECT_TRUE(denied.error().description().contains("locked.mov"));
}

TEST(MediaTime, ComparesAndAddsAcrossTimescales) {
    // The sum is taken on a common scale: 2/60 + 1/60 = 3/60.
    EXPECT_EQ(MediaTime(1, 30) + MediaTime(1, 60), MediaTime(3, 60));
    // Cross products decide without rounding: 1 × 1000000 is less than 3 × 333334 = 1000002, and
    // more than 3 × 333333 = 999999 on the next line.
    EXPECT_TRUE(MediaTime(1, 3) < MediaTime(333334, 1000000));
    EXPECT_TRUE(MediaTime(1, 3) > MediaTime(333333, 1000000));
    EXPECT_EQ(MediaTime::fromSeconds(0.1, 600), MediaTime(60, 600));
    // 7 × 90000 / 30 is exactly 21000, so the change of scale loses nothing here.
    EXPECT_EQ(MediaTime(7, 30).convertScale(90000).value(), 21000);
    EXPECT_FALSE((MediaTime::invalid() + MediaTime(1, 1)).isValid());
}

TEST(MediaSource, RefusesPlaylistsThatWouldOpenOtherFiles) {
    QTemporaryDir dir;
    // Lists naming another local media file: opening them must not reach that file.
    const QString inner = dir.filePath("inner.mp4");
    ASSERT_TRUE(test::makeLavfi(inner, "testsrc=size=32x32:rate=5:duration=1", {"-c:v", "libx264"}));
    // The inner clip opens on its own, so a refusal below is owed to the list and not to the file
    // it names.
    ASSERT_TRUE(probeMedia(inner));
    auto writeText = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns a
        // string. The QFile closes on return, which puts the text on disk before the probe.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    };
    const QString list = writeText("list.ffconcat", "ffconcat version 1.0\nfile '" + inner.toUtf8() + "'\n");
    const QString playlist = writeText("list.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" +
                                                        inner.toUtf8() + "\n#EXT-X-ENDLIST\n");
    // A bare song list, without the EXT-X tags that mark an HLS playlist.
    const QString plain = writeText("songs.m3u", "#EXTM3U\n#EXTINF:1,Inner\n" + inner.toUtf8() + "\n");
    for (const QString& path : {list, playlist, plain}) {
        auto info = probeMedia(path);
        ASSERT_FALSE(info) << path.toStdString();
        EXPECT_EQ(info.error().code, AvErrorCode::cannotOpen);
        // The detail is compared in full because the code alone is shared with files that merely
        // fail to open.
        EXPECT_EQ(info.error().detail, "playlists and lists of files are not opened");
    }
}

TEST(MediaSource, ANameThatIsNotUtf8SaysSo) {
    QTemporaryDir dir;
    const QString made = dir.filePath("clip.mp4");
    ASSERT_TRUE(test::makeLavfi(made, "testsrc=size=32x32:rate=5:duration=1", {"-c:v", "libx264"}));
    // Renamed to bytes that are not UTF-8 ("caf\xE9.mp4" in Latin-1). Such a name reaches the
    // application decoded, with a replacement character in place of the byte.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/caf\xE9.mp4";
    // The C rename takes raw bytes, which a QString could not carry unchanged.
    ASSERT_EQ(::rename(QFile::encodeName(made).constData(), latin1.constData()), 0);
    // The byte E9 followed by a dot is not valid UTF-8 and decodes to U+FFFD. Encoded again, that
    // gives other bytes than those on disk, so the path no longer names the file.
    auto info = probeMedia(QString::fromUtf8(latin1));
    ::unlink(latin1.constData());
    ASSERT_FALSE(info);
    EXPECT_EQ(info.error().code, AvErrorCode::cannotOpen);
    EXPECT_EQ(info.error().detail, "the file name cannot be read");
}

// While a memo lives, a file changed since it was read, in place or replaced by another under
// its name, is read again.
TEST(MediaSource, AMemoReadsAChangedFileAgain) {
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.mp4"), other = dir.filePath("other.mp4");
    auto make = [](const QString& to, int seconds) {
        return test::makeLavfi(to, QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(seconds),
                               {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    };
    // The memo is not handed to probeMedia; it counts by being alive, so it must outlast both
    // passes of the loop.
    const ProbeMemo memo;
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "rewritten in place" : "replaced by a rename");
        // The first pass leaves three seconds under this name, so the second pass needs a fresh
        // read already for its first check.
        ASSERT_TRUE(make(path, 2));
        auto before = probeMedia(path);
        ASSERT_TRUE(before);
        EXPECT_NEAR(before->duration.seconds(), 2.0, 0.05);
        ASSERT_TRUE(make(other, 3));
        if (inPlace) {
            // Both files close at the end of this block, so the new bytes are written out before
            // the next probe. The file under the path stays the same one, with new contents.
            QFile from(other), to(path);
            ASSERT_TRUE(from.open(QIODevice::ReadOnly) &&
                        to.open(QIODevice::ReadWrite | QIODevice::Truncate));
            ASSERT_EQ(to.write(from.readAll()), from.size());
        } else {
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        }
        auto after = probeMedia(path);
        ASSERT_TRUE(after);
        EXPECT_NEAR(after->duration.seconds(), 3.0, 0.05);
        // A repeated probe of the unchanged file must give the new length as well, not the
        // remembered two seconds.
        EXPECT_NEAR(probeMedia(path)->duration.seconds(), 3.0, 0.05);
    }
}
