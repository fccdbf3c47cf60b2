/*
 * Makes short clips with picture and sound through ffmpeg, has joinFiles put them end to end and
 * examines the result with ffprobe. Parts of one size must give a single file with all their
 * pictures; parts of different sizes, or no parts, must be refused.
 */
#include "platform/av/JoinFiles.h"
#include "platform/av/AvFixtures.h"
#include "platform/av/MediaSource.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {

QString part(const QTemporaryDir& dir, const QString& name, const QString& size, double seconds) {
    const QString path = dir.filePath(name);
    const QString d = QString::number(seconds);
    // The picture runs at 25 frames a second, which the packet count below relies on. A failed
    // ffmpeg run gives an empty path, so callers assert on it before joining.
    const bool ok =
        test::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=" + size + ":rate=25:duration=" + d, "-f",
                         "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + d, "-c:v",
                         "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest", path});
    return ok ? path : QString();
}

TEST(JoinFiles, StreamCopiesPartsEndToEnd) {
    QTemporaryDir dir;
    const QString a = part(dir, "a.mov", "64x48", 1.0), b = part(dir, "b.mov", "64x48", 2.0);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    const QString joined = dir.filePath("joined.mov");
    auto r = platform::av::joinFiles({a, b}, joined, platform::av::ContainerFormat::mov);
    ASSERT_TRUE(r) << r.error().description().toStdString();
    const QJsonObject probe = test::ffprobe(joined);
    const QJsonObject video = test::probeStream(probe, "video");
    // One second and two seconds at 25 frames each give 25 + 50 = 75 packets.
    EXPECT_EQ(video.value("nb_read_packets").toString().toInt(), 75);
    EXPECT_NEAR(probe.value("format").toObject().value("duration").toString().toDouble(), 3.0, 0.1);
    EXPECT_FALSE(test::probeStream(probe, "audio").isEmpty());
}

TEST(JoinFiles, PartsWithOtherStreamsAreRefusedAndLeaveNothing) {
    QTemporaryDir dir;
    const QString a = part(dir, "a.mov", "64x48", 1.0), b = part(dir, "b.mov", "32x32", 1.0);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    auto r = platform::av::joinFiles({a, b}, dir.filePath("joined.mov"), platform::av::ContainerFormat::mov);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, platform::av::AvErrorCode::unsupported);
    // The two files are the parts themselves; hidden ones are counted so that a leftover temporary
    // file would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_FALSE(platform::av::joinFiles({}, dir.filePath("none.mov"), platform::av::ContainerFormat::mov));
}

} // namespace
