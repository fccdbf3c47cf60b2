// The segment cache: names, sizes, a segment cut from the source's own times, reuse,
// cancellation that leaves nothing, and least-recently-used trimming of segment files only.

#include "media/SegmentCacheService.h"
#include "platform/av/AvFixtures.h"
#include "project/Project.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace zavoro;
using Cache = zavoro::media::SegmentCacheService;

namespace {

constexpr std::int64_t kMiB = 1048576;

// Makes a file of a given size and age. It is closed before the time is set, so that nothing
// written late can replace the old time. The ASSERTs end just this helper, not the test that
// called it.
void makeFile(const QString& path, std::int64_t size, std::int64_t mtime) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size)); // sparse: the size counts, not the blocks
    f.close();
    // The first entry is the access time and the second the modification time, which mtimeOf reads
    // back.
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Whole seconds, or -1 if the file cannot be examined, which fails the "newer than" check below
// instead of passing it.
std::int64_t mtimeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? std::int64_t(st.st_mtim.tv_sec) : -1;
}

// Lists hidden and system entries as well, so leftovers of any kind are seen, and sorts by name so
// that lists can be compared directly.
QStringList names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

TEST(SegmentCache, NamesIndicesAndFrameSizes) {
    EXPECT_EQ(Cache::segmentFileName(false, 0), "main_000000.mp4");
    EXPECT_EQ(Cache::segmentFileName(false, 12), "main_000012.mp4");
    EXPECT_EQ(Cache::segmentFileName(true, 12), "camera_000012.mp4");
    // Six digits are a minimum: a longer index is written in full and not cut.
    EXPECT_EQ(Cache::segmentFileName(false, 1234567), "main_1234567.mp4");
    // Segments are 10 s long and include their start: 9.99 is still in 0, 10 is in 1, and 125.5 /
    // 10 gives 12. Negative times and NaN go to the first segment.
    for (auto [t, index] : std::vector<std::pair<double, std::int64_t>>{
             {-3, 0}, {0, 0}, {9.99, 0}, {10, 1}, {125.5, 12}, {NAN, 0}})
        EXPECT_EQ(Cache::segmentIndex(t), index) << t;
    struct Case {
        QSize upright, frame;
    };
    // The upright height picks the frame height: 720 for 2160, 540 from 1080 up and 480 below, so
    // one line less than 1080 already changes the step. The width keeps the shape and is rounded
    // down to even: 1366 × 480 / 768 = 853.75 gives 852, and 1080 × 540 / 1920 = 303.75 gives 302.
    for (Case c :
         {Case{{3840, 2160}, {1280, 720}}, Case{{2560, 1440}, {960, 540}}, Case{{1920, 1080}, {960, 540}},
          Case{{1920, 1079}, {854, 480}}, Case{{1366, 768}, {852, 480}}, Case{{1280, 720}, {852, 480}},
          Case{{1080, 1920}, {302, 540}}})
        EXPECT_EQ(Cache::segmentFrameSize(c.upright), c.frame)
            << c.upright.width() << "x" << c.upright.height();
}

TEST(SegmentCache, MakesReusesAndNeverLeavesAPartialSegment) {
    QTemporaryDir dir;
    const QString source = dir.filePath("main.mp4");
    // Segment 12 covers 120 to 130 s, so the source has to run a little past 130.
    ASSERT_TRUE(test::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=192x108:rate=10", "-f", "lavfi", "-i",
                                 "sine=frequency=300:duration=131", "-t", "131", "-c:v", "libx264", "-preset",
                                 "ultrafast", "-g", "50", "-c:a", "aac", source}));
    // The project folder does not exist yet; asking for the cache directory creates the whole
    // path.
    const QString cache = Cache::cacheDirectoryIn(dir.filePath("project"));
    ASSERT_TRUE(QFileInfo(cache).isDir());
    auto cancelled = std::make_shared<zavoro::media::ProxyCancellationToken>();
    cancelled->cancel();

    // Segment 12 is not there yet, so it would have to be made and the cancelled token stops that.
    // The same token is used again below, once the segment exists.
    EXPECT_FALSE(
        Cache::cachedSegmentNow(cache, false, 12, source, zavoro::core::VideoColorMode::sdr, cancelled));
    EXPECT_FALSE(Cache::cachedSegmentNow(cache, false, 12, dir.filePath("gone.mp4"),
                                         zavoro::core::VideoColorMode::sdr, {}));
    EXPECT_TRUE(names(cache).isEmpty());

    ASSERT_TRUE(Cache::cachedSegmentNow(cache, false, 12, source, zavoro::core::VideoColorMode::sdr, {}));
    // An exact list, so a part file left next to the finished segment would fail the test.
    EXPECT_EQ(names(cache), QStringList{"main_000012.mp4"});
    const QString segment = cache + "/main_000012.mp4";
    const QJsonObject probe = test::ffprobe(segment);
    const QJsonObject v = test::probeStream(probe, "video");
    EXPECT_EQ(v.value("width").toInt(), 852); // 853.3 rounded down to even
    EXPECT_EQ(v.value("height").toInt(), 480);
    // The segment keeps the source's times: 12 × 10 s = 120 s, for picture and sound alike.
    EXPECT_NEAR(v.value("start_time").toString().toDouble(), 120.0, 0.11);
    EXPECT_NEAR(test::probeStream(probe, "audio").value("start_time").toString().toDouble(), 120.0, 0.11);
    // 10 s at 10 fps are 100 frames.
    EXPECT_NEAR(v.value("nb_read_packets").toString().toInt(), 100, 1);

    // A present segment answers yes even with the token cancelled, and is marked as used.
    const timespec old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(segment).constData(), old, 0), 0);
    EXPECT_TRUE(
        Cache::cachedSegmentNow(cache, false, 12, source, zavoro::core::VideoColorMode::sdr, cancelled));
    EXPECT_GT(mtimeOf(segment), 1000);

    // A leftover part file is not a segment; a job that fails removes its own.
    makeFile(cache + "/main_000013.mp4.part", 10, 1000);
    // The source is a folder here and a file without a picture below: two jobs for segment 13 that
    // fail for different reasons.
    EXPECT_FALSE(Cache::cachedSegmentNow(cache, false, 13, dir.filePath("project"),
                                         zavoro::core::VideoColorMode::sdr, {}));
    const QString soundOnly = dir.filePath("sound.m4a");
    ASSERT_TRUE(test::makeLavfi(soundOnly, "sine=duration=1", {"-c:a", "aac"}));
    EXPECT_FALSE(Cache::cachedSegmentNow(cache, false, 13, soundOnly, zavoro::core::VideoColorMode::sdr, {}));
    // The planted part file is still there after both failures, and nothing was added beside it.
    EXPECT_EQ(names(cache), (QStringList{"main_000012.mp4", "main_000013.mp4.part"}));
}

TEST(SegmentCache, TrimsTheLeastRecentlyUsedSegmentsOnly) {
    QTemporaryDir dir;
    const QString cache = Cache::cacheDirectoryIn(dir.path());
    // 16 segments of 10 MiB, alternating between main and camera, with number 0 the oldest.
    // Together they are 160 MiB.
    for (int i = 0; i < 16; ++i)
        makeFile(cache + "/" + Cache::segmentFileName(i % 2 == 1, i), 10 * kMiB, 100000 + i);
    // Not segments: never counted, never removed.
    makeFile(cache + "/.hidden_000001.mp4", 50 * kMiB, 1);
    // These are dated older than the segments, so a trimmer that took them into account would
    // remove them first.
    makeFile(cache + "/main_000099.mp4.part", 50 * kMiB, 1);
    makeFile(cache + "/notes.txt", 50 * kMiB, 1);
    makeFile(dir.filePath("outside.mp4"), 50 * kMiB, 1);
    // A link and a folder with perfect segment names: the name alone must not make something a
    // segment.
    ASSERT_TRUE(QFile::link(dir.filePath("outside.mp4"), cache + "/main_000200.mp4"));
    ASSERT_TRUE(QDir(cache).mkdir("main_000300.mp4"));

    // The default limit leaves 100 MiB, so the six oldest go, whichever of the two kinds they are.
    Cache::enforceSizeLimit(cache);
    QStringList kept = names(cache);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(kept.contains(Cache::segmentFileName(i % 2 == 1, i))) << i;
    for (int i = 6; i < 16; ++i)
        EXPECT_TRUE(kept.contains(Cache::segmentFileName(i % 2 == 1, i))) << i;
    for (const char* other :
         {".hidden_000001.mp4", "main_000099.mp4.part", "notes.txt", "main_000200.mp4", "main_000300.mp4"})
        EXPECT_TRUE(kept.contains(other)) << other;
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("outside.mp4")));

    // Exactly at the limit nothing more goes; one more byte takes the oldest.
    Cache::enforceSizeLimit(cache);
    EXPECT_EQ(names(cache), kept);
    // One byte too many costs a whole segment: number 6, the oldest one left, which is even and
    // therefore a main segment.
    Cache::enforceSizeLimit(cache, 100 * kMiB - 1);
    EXPECT_FALSE(names(cache).contains(Cache::segmentFileName(false, 6)));

    // A cache that is a link to a folder is not trimmed.
    const QString real = dir.filePath("real");
    ASSERT_TRUE(QDir().mkdir(real));
    makeFile(real + "/main_000001.mp4", 10 * kMiB, 1);
    const QString linked = dir.filePath("linked");
    ASSERT_TRUE(QFile::link(real, linked));
    // With a limit of 0 any segment reached through the link would be removed.
    Cache::enforceSizeLimit(linked, 0);
    EXPECT_TRUE(QFileInfo::exists(real + "/main_000001.mp4"));
}

TEST(SegmentCache, AProjectsCacheLivesInItsFolder) {
    test::ScopedXdgHome home;
    project::Project project(QStringLiteral("Rec"), 1, QStringLiteral("Screen"), 1920, 1080, 30, false,
                             QStringLiteral("Vuzev Adaz"));
    const QString cache = Cache::cacheDirectory(project);
    // cacheDirectory both names the folder and creates it, as the check further down shows.
    EXPECT_EQ(cache, project.folder() + "/cache");
    EXPECT_TRUE(project.folder().endsWith(project.id().toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_TRUE(QFileInfo(cache).isDir());
    // A missing source answers no through the asynchronous call as well.
    Cache service;
    // Asks for camera segment 0. The result is a plain no and not an exception, the same as from
    // cachedSegmentNow.
    auto answer = service.cachedSegmentURL(project, true, 0, home.path() + "/none.mov",
                                           zavoro::core::VideoColorMode::sdr);
    answer.waitForFinished();
    EXPECT_FALSE(answer.result());
}
