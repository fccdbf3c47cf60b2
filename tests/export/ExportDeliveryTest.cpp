// The export's delivery: the names and free names of the delivered file, the folders it goes
// to, the run's private folder, the room check before the render, the texts of what an export
// left out, and the source measure of "Same as source".

#include "export/ExportDelivery.h"

#include "export/SourceProbe.h"
#include "platform/av/AvFixtures.h"
#include "support/TempDir.h"
#include "support/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>
#include <unistd.h>

namespace zavoro::exporting::test {
namespace {

namespace D = delivery;
using zavoro::test::UserFolders;
// Outer spaces, dots and dashes go, because a leading dot hides a file on Unix and a leading dash
// reads as an option on a command line. Control characters are dropped from the middle as well,
// and a title with nothing left becomes Untitled.
TEST(ExportDelivery, OneSanitiserMakesBothNamesSafe) {
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {QStringLiteral("Demo"), QStringLiteral("Demo")},
        {QStringLiteral("  Demo  "), QStringLiteral("Demo")},
        {QStringLiteral("..hidden"), QStringLiteral("hidden")},
        {QStringLiteral("-rf"), QStringLiteral("rf")},
        {QStringLiteral("a\nb\tc\x01"), QStringLiteral("abc")},
        {QStringLiteral(""), QStringLiteral("Untitled")},
        {QStringLiteral(" . - "), QStringLiteral("Untitled")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::sanitizedFileName(c.in), c.out) << c.in.toStdString();
    // The limit is counted in encoded bytes, as file systems count names, not in characters: 150
    // letters of two bytes each are already too long.
    const QString longName = QString(150, QChar(0x00e9)); // 300 bytes of UTF-8
    EXPECT_LE(D::sanitizedFileName(longName).toUtf8().size(), 200);
    EXPECT_LE(D::deliveredFileName(longName, QStringLiteral("mp4")).toUtf8().size(), 200);
    // The extension is counted within the 200 bytes and must survive the cut, so it is the title
    // that gets shortened.
    EXPECT_TRUE(D::deliveredFileName(longName, QStringLiteral("mp4")).endsWith(QLatin1String(".mp4")));

    const QString temp =
        D::temporaryOutputName(QStringLiteral("Demo 1"), QStringLiteral("mov"), 1766836800.25);
    // Only the start and the ending are compared, which leaves room for more between the time and
    // the extension.
    EXPECT_TRUE(temp.startsWith(QLatin1String("Demo_1_export_1766836800.25"))) << temp.toStdString();
    EXPECT_TRUE(temp.endsWith(QLatin1String(".mov")));
    // The two names treat the same title differently: the temporary one keeps the colon and turns
    // spaces into underscores, the delivered one keeps the spaces and turns the colon into a dash.
    // Both replace the slash, which would otherwise split the name into folders.
    EXPECT_TRUE(D::temporaryOutputName(QStringLiteral("Talk: part 1/2"), QStringLiteral("mp4"), 1)
                    .startsWith(QLatin1String("Talk:_part_1-2_export_")));
    EXPECT_EQ(D::deliveredFileName(QStringLiteral("Talk: part 1/2"), QStringLiteral("mp4")),
              QStringLiteral("Talk- part 1-2.mp4"));
    EXPECT_EQ(D::deliveredFileName(std::nullopt, QStringLiteral("mov")), QStringLiteral("Untitled.mov"));
    // With its slashes turned into dashes the title reads ..-..-etc-x, and stripping the leading
    // dots and dashes leaves etc-x, so the title cannot steer the file into another folder.
    EXPECT_EQ(D::deliveredFileName(QStringLiteral("../../etc/x"), QStringLiteral("mp4")),
              QStringLiteral("etc-x.mp4"));
}

TEST(ExportDelivery, CollisionsTakeTheFirstFreeNumber) {
    zavoro::test::ScopedXdgHome home;
    const QString dir = home.path();
    EXPECT_EQ(D::uniqueDestination(dir, QStringLiteral("Demo.mp4")), dir + QStringLiteral("/Demo.mp4"));
    QFile(dir + QStringLiteral("/Demo.mp4")).open(QIODevice::WriteOnly);
    // The number goes before the extension, and counting starts at 1 once the plain name is taken.
    EXPECT_EQ(D::uniqueDestination(dir, QStringLiteral("Demo.mp4")), dir + QStringLiteral("/Demo (1).mp4"));
    QFile(dir + QStringLiteral("/Demo (1).mp4")).open(QIODevice::WriteOnly);
    EXPECT_EQ(D::uniqueDestination(dir, QStringLiteral("Demo.mp4")), dir + QStringLiteral("/Demo (2).mp4"));
    // A dangling link counts as taken too.
    QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/Demo (2).mp4"));
    // QFile::exists follows links and answers false for a dangling one, so a check by that alone
    // would hand out number 2 again.
    EXPECT_EQ(D::uniqueDestination(dir, QStringLiteral("Demo.mp4")), dir + QStringLiteral("/Demo (3).mp4"));
}

TEST(ExportDelivery, TheDesktopElseTheVideosFolderElseHomeNeverATemporaryFolder) {
    zavoro::test::ScopedXdgHome home;
    {
        // A Desktop that is no folder, then no Videos folder either.
        UserFolders folders(home);
        // The Desktop is replaced by a plain file of the same name: the path exists, but nothing
        // can be saved inside it, and that must count as having no Desktop.
        QDir(folders.desktop).removeRecursively();
        QFile(folders.desktop).open(QIODevice::WriteOnly);
        EXPECT_EQ(D::destinationFolder(), folders.videos);
        EXPECT_EQ(D::destination().saying, QStringLiteral("There is no Desktop folder: saved in ~/Videos"));
        QDir(folders.videos).removeRecursively();
        EXPECT_EQ(D::destinationFolder(), QDir::homePath());
        EXPECT_EQ(D::destination().saying,
                  QStringLiteral("There is no Desktop folder: saved in your home folder"));
        QFile::remove(folders.desktop);
    }
    // Root may write whatever the mode bits say, so the locked folders below would not refuse it.
    // The checks for missing folders above have already run by then.
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    UserFolders folders(home);
    EXPECT_EQ(D::destinationFolder(), folders.desktop);
    EXPECT_EQ(D::destination().saying, QStringLiteral("Saved in ~/Desktop"));
    ::chmod(QFile::encodeName(folders.desktop).constData(), 0500);
    // Mode 0500 lets the owner list and enter the folder but not create files in it. The message
    // then says that the Desktop cannot be written to, not that it is missing.
    EXPECT_EQ(D::destinationFolder(), folders.videos);
    EXPECT_EQ(D::destination().saying,
              QStringLiteral("The Desktop folder cannot be written to: saved in ~/Videos"));
    ::chmod(QFile::encodeName(folders.videos).constData(), 0500);
    // With Videos locked too, the home folder is the last resort.
    EXPECT_EQ(D::destinationFolder(), QDir::homePath());
}

TEST(ExportDelivery, TheRunFolderIsPrivateAndOnDisk) {
    zavoro::test::ScopedXdgHome home;
    const auto folder = D::newRunFolder();
    ASSERT_TRUE(folder);
    // The folder lies in the user's cache and not in the system's temporary folder, which on some
    // systems is held in memory and too small for a rendered video.
    EXPECT_TRUE(folder->path().startsWith(home.path() + QStringLiteral("/cache/Zavoro/tmp/")))
        << folder->path().toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder->path()).constData(), &st), 0);
    // The mask drops the file type bits that stat puts in the same field; what remains must give
    // access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The first folder is still held while the second is made, so two runs at the same time do not
    // share one.
    EXPECT_NE(D::newRunFolder()->path(), folder->path());
}

TEST(ExportDelivery, WhatAnExportLeftOutIsNamed) {
    ExportOutcome outcome;
    EXPECT_TRUE(D::omissions(outcome).isEmpty());
    outcome.withoutZooms = true;
    outcome.skippedAudioClips = {QStringLiteral("Music")};
    // Each thing left out gets its own note, the zooms first, and the audio note names the clip.
    const QStringList notes = D::omissions(outcome);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_TRUE(notes[1].contains(QLatin1String("Music")));
    EXPECT_EQ(D::errorCase(ExportError::cancelled()), QStringLiteral("cancelled"));
    // Only the name of the error's case comes out; its detail text, which may hold paths from the
    // user's disk, is left behind.
    EXPECT_EQ(D::errorCase(ExportError::writerFailed(QStringLiteral("disk /home/me full"))),
              QStringLiteral("writerFailed"));
}

// The rule: a folder clearly too small is one with less than a quarter of the expected size
// free; one with more may still hold the file (the delivery tells otherwise).
TEST(ExportDelivery, RoomIsClearlyTooLittleBelowAQuarterOfTheExpectedSize) {
    zavoro::test::ScopedXdgHome home;
    const QString folder = home.path();
    // Free space is read once here and again inside roomProblem, and other programs may write in
    // between. That is why the cases stay a little off the limit.
    const double free = double(QStorageInfo(folder).bytesAvailable());
    ASSERT_GT(free, 0);
    struct Case {
        double expected;
        bool refused;
    };
    // At 3.9 times the free space a quarter of the expected size is 0.975 of what is free, and the
    // export may go ahead; at 4.1 times it is 1.025, and it is refused.
    const Case cases[] = {{0, false}, {free, false}, {3.9 * free, false}, {4.1 * free, true}};
    for (const Case& c : cases)
        EXPECT_EQ(D::roomProblem(folder, folder, c.expected).has_value(), c.refused) << c.expected / free;
    // Neither folder exists, so the free space cannot be read. Even an enormous expected size then
    // gives no refusal, since a failed measurement proves nothing about the room.
    EXPECT_EQ(D::roomProblem(QStringLiteral("/nonexistent/run"), QStringLiteral("/nonexistent/desk"), 1e18),
              std::nullopt)
        << "room that cannot be told refuses nothing";

    ExportConfiguration cfg;
    cfg.quality = ExportQuality::hd1080p;
    cfg.audioBitrate = 192000;
    const QSize size = cfg.outputSize();
    // The rates are in bits per second, so the size is video plus audio times the seconds, divided
    // by 8. The sound adds 192000 * 10 / 8 = 240,000 bytes here, and nothing once audio is
    // switched off.
    EXPECT_DOUBLE_EQ(cfg.expectedBytes(10),
                     (double(cfg.exportBitrate(size.width(), size.height())) + 192000) * 10 / 8);
    cfg.includeAudio = false;
    EXPECT_DOUBLE_EQ(cfg.expectedBytes(10), double(cfg.exportBitrate(size.width(), size.height())) * 10 / 8);
    // A length that is not a number counts as zero bytes, and the first case above shows that zero
    // is never refused for lack of room.
    EXPECT_EQ(cfg.expectedBytes(NAN), 0);
}

TEST(SourceProbe, DistinctVisibleVideoFilesAndTheirRates) {
    zavoro::test::ScopedXdgHome home;
    const QString ntsc = home.path() + QStringLiteral("/ntsc.mp4");
    const QString other = home.path() + QStringLiteral("/other.mp4");
    const QString stalled = home.path() + QStringLiteral("/stalled.mp4");
    ASSERT_TRUE(zavoro::test::makeLavfi(ntsc,
                                        QStringLiteral("testsrc=size=160x90:rate=30000/1001:duration=1"),
                                        {"-c:v", "libx264", "-b:v", "400k"}));
    ASSERT_TRUE(zavoro::test::makeLavfi(other, QStringLiteral("testsrc=size=160x90:rate=24:duration=1"),
                                        {"-c:v", "libx264"}));
    // asked for at 60 per second, about 10 reached the file: 5 and 7 ticks of 1/60 s apart
    ASSERT_TRUE(zavoro::test::makeLavfi(
        stalled,
        QStringLiteral(
            "testsrc=size=160x90:rate=60:duration=3,select='eq(mod(n\\,12)\\,0)+eq(mod(n\\,12)\\,5)'"),
        {"-fps_mode", "vfr", "-c:v", "libx264"}));
    struct Rate {
        const QString& file;
        int rate;
    };
    // The NTSC rate of 30000/1001, about 29.97, is rounded to 30. The stalled file keeps two
    // frames of every twelve, so its real rate is 60 * 2 / 12 = 10, and that is reported, not the
    // 60 it was asked for.
    for (const Rate r : {Rate{ntsc, 30}, Rate{other, 24}, Rate{stalled, 10}})
        EXPECT_EQ(sourceFrameRate(r.file), r.rate) << r.file.toStdString();
    timeline::EditorTimeline doc;
    auto videoClip = [](const QString& file) {
        timeline::EditorClip clip;
        clip.clipData = timeline::ClipData::video(QUrl::fromLocalFile(file));
        return clip;
    };
    timeline::EditorTrack a;
    a.type = timeline::TrackType::video;
    a.clips = {videoClip(ntsc), videoClip(ntsc)};
    // The copy of the first track is hidden and given the 24 frame file, so that file would show
    // up in the list or in the rate if visibility were ignored.
    timeline::EditorTrack hidden = a;
    hidden.isVisible = false;
    hidden.clips = {videoClip(other)};
    doc.tracks = {a, hidden};
    // The file used by two clips is listed once, and the main video is not added when the timeline
    // has visible video clips of its own. It is the fallback for an empty timeline, as the next
    // check shows.
    EXPECT_EQ(sourceVideoFiles(doc, QStringLiteral("/main.mp4")), QStringList{ntsc});
    EXPECT_EQ(sourceVideoFiles({}, QStringLiteral("/main.mp4")), QStringList{"/main.mp4"});
    const auto measure = probeSourceVideos(doc, QString());
    EXPECT_EQ(measure.frameRate, 30);
    ASSERT_TRUE(measure.bitRate);
    EXPECT_GT(*measure.bitRate, 0);
    // A file that cannot be read leaves both figures unset instead of zero, so a caller can tell
    // an unknown rate from a measured one.
    const auto none = probeSourceVideos({}, home.path() + QStringLiteral("/missing.mp4"));
    EXPECT_FALSE(none.bitRate);
    EXPECT_FALSE(none.frameRate);
}

} // namespace
} // namespace zavoro::exporting::test
