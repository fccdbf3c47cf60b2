/*
 * Imports real files through createImportedProject and checks either the project that comes back
 * or the text of the refusal. Most inputs are made on the spot, by writeVideo or by ffmpeg, inside
 * a temporary folder, and go through the import helper, which turns the asynchronous call into a
 * plain result. The importing tests first set up a ScopedXdgHome, since projects get their folders
 * under projectsDirectory(). Refusals are checked twice: by the message and by the absence of a
 * new project folder. The HDR rule and the default name are tested directly, without a file.
 */
#include "media/ImportedProject.h"
#include "media/MediaFixtures.h"
#include "platform/av/AvFixtures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;

namespace {
// Waits up to 20 s for the import. EXPECT is used since ASSERT would need a function returning
// void; after a timeout the failure is recorded and result() still blocks until the job ends.
zavoro::media::ImportResult import(const QString& path, std::optional<QString> name = std::nullopt) {
    QFuture<zavoro::media::ImportResult> f = zavoro::media::createImportedProject(path, name);
    EXPECT_TRUE(test::waitUntil([&] { return f.isFinished(); }, 20000));
    return f.result();
}
} // namespace

TEST(ImportedProject, ReadsARotatedVideo) {
    test::ScopedXdgHome home;
    QTemporaryDir dir;
    // 45 frames at 30 fps make the 1.5 s expected below. The picture is stored 64 × 32 and tagged
    // with a quarter turn.
    const QString path = test::writeVideo(
        dir.filePath("demo.final.mov"), 64, 32, 45, 30, [](int) { return test::halves(64, 32); }, 90);
    ASSERT_FALSE(path.isEmpty());
    zavoro::media::ImportResult r = import(path);
    ASSERT_TRUE(r) << r.error().toStdString();
    const zavoro::project::Project& p = **r;
    // Only the last suffix is taken off: "demo.final.mov" keeps its inner dot.
    EXPECT_EQ(p.name(), "demo.final");
    EXPECT_EQ(p.displayName(), "Imported");
    EXPECT_EQ(p.displayId(), 0u);
    // Width and height are those of the upright picture, so the stored 64 × 32 is reported as 32 ×
    // 64.
    EXPECT_EQ(p.resolutionWidth(), 32);
    EXPECT_EQ(p.resolutionHeight(), 64);
    EXPECT_EQ(p.fps(), 30);
    EXPECT_EQ(p.recordedColorMode(), "sdr");
    EXPECT_TRUE(p.isImported());
    EXPECT_TRUE(p.isComplete());
    EXPECT_FALSE(p.magicZoomEnabled());
    EXPECT_EQ(p.zoomMode(), "Vuzev Adaz");
    EXPECT_EQ(p.recordingType(), "screen");
    EXPECT_NEAR(p.duration(), 1.5, 0.05);
    EXPECT_EQ(p.mainVideoPath(), QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(p.folder()).isDir());
    // The import makes the folder and the thumbnail but does not write the project file.
    EXPECT_FALSE(QFileInfo::exists(p.folder() + "/project.json"));
    ASSERT_EQ(p.thumbnailPath(), "thumbnail.jpg");
    QImage thumb(p.folder() + "/thumbnail.jpg");
    ASSERT_EQ(thumb.size(), QSize(32, 64)); // upright, never scaled up
    // The red half is stored on top; the quarter turn brings it to the right, where column 28 of
    // 32 lies.
    EXPECT_TRUE(test::isRed(thumb.pixelColor(28, 32)));

    // A second import of the same file is a second project.
    zavoro::media::ImportResult again = import(path, QStringLiteral("Named"));
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)->name(), "Named");
    EXPECT_NE((*again)->id(), p.id());
    EXPECT_NE((*again)->folder(), p.folder());
}

TEST(ImportedProject, HdrAndFrameRates) {
    test::ScopedXdgHome home;
    QTemporaryDir dir;
    const QString hdr = test::writeVideo(
        dir.filePath("hdr.mov"), 64, 64, 3, 30, [](int i) { return test::numberedFrame(64, 64, i); }, 0,
        platform::av::VideoCodec::hevc, platform::av::ColorTags::hdrHlg(), 10);
    ASSERT_FALSE(hdr.isEmpty());
    zavoro::media::ImportResult h = import(hdr);
    ASSERT_TRUE(h);
    EXPECT_EQ((*h)->recordedColorMode(), "hdr");

    // Fractional rates go to the nearest whole number: 30000/1001 is 29.97 and counts as 30.
    // Cutting off the fraction would give 29, 59 and 23.
    for (auto [rate, want] :
         {std::pair{"30000/1001", 30}, std::pair{"60000/1001", 60}, std::pair{"24000/1001", 24}}) {
        const QString path = dir.filePath(QStringLiteral("rate%1.mp4").arg(want));
        ASSERT_TRUE(test::makeLavfi(path, QStringLiteral("testsrc=size=32x32:rate=%1:duration=1").arg(rate),
                                    {"-c:v", "libx264", "-preset", "ultrafast"}));
        zavoro::media::ImportResult r = import(path);
        ASSERT_TRUE(r);
        EXPECT_EQ((*r)->fps(), want) << rate;
    }
}

TEST(ImportedProject, HdrTest) {
    platform::av::VideoStreamInfo v;
    v.codecTag = "hvc1";
    v.bitDepth = 10;
    // 10 bits under the tag hvc1 are enough, even with no colour tags set.
    EXPECT_TRUE(zavoro::media::isHDRFormat(v));
    v.codecTag = "hev1";
    // The same depth under hev1 does not count, so the tag matters as well as the depth.
    EXPECT_FALSE(zavoro::media::isHDRFormat(v));
    v.colors.transfer = platform::av::TransferFunction::hlg;
    // From here on the stream is 8-bit avc1, so the depth rule cannot answer and a yes has to come
    // from the colours.
    v.bitDepth = 8;
    v.codecTag = "avc1";
    EXPECT_TRUE(zavoro::media::isHDRFormat(v));
    // Clearing the colours first makes sure that the primaries alone decide, without the transfer
    // set above.
    v.colors = {};
    v.colors.primaries = platform::av::ColorPrimaries::bt2020;
    EXPECT_TRUE(zavoro::media::isHDRFormat(v));
    v.colors = {};
    v.colors.transfer = platform::av::TransferFunction::pq;
    EXPECT_TRUE(zavoro::media::isHDRFormat(v));
}

TEST(ImportedProject, UnreadableFileMakesNoProject) {
    test::ScopedXdgHome home;
    QTemporaryDir dir;
    const QString before = project::Project::projectsDirectory();
    // Counted before and compared after the imports, so the check does not depend on the folder
    // being empty at the start.
    const int count = QDir(before).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    // Three ways to be unreadable: absent, a folder, and a device whose data has no end. The last
    // would keep an import that reads to the end of its input from finishing.
    for (const QString& path : {dir.filePath("missing.mov"), dir.path(), QStringLiteral("/dev/zero")}) {
        zavoro::media::ImportResult r = import(path);
        ASSERT_FALSE(r) << path.toStdString();
        EXPECT_TRUE(r.error().contains(QFileInfo(path).fileName())) << r.error().toStdString();
    }
    EXPECT_EQ(QDir(before).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), count);
}

TEST(ImportedProject, ARefusalSaysWhatTheUserCanDoAndMakesNoProject) {
    test::ScopedXdgHome home;
    QTemporaryDir dir;
    const QString sound = dir.filePath("voice.m4a");
    ASSERT_TRUE(test::makeLavfi(sound, "sine=d=2", {"-c:a", "aac"}));
    // A cover picture is a video stream to ffmpeg, so merely asking whether there is a video
    // stream would take this song for a video.
    const QString song = dir.filePath("song.mp3");
    // with its cover picture, as music files carry one
    ASSERT_TRUE(test::makeLavfi(song, "sine=d=2",
                                {"-f", "lavfi", "-i", "color=c=red:s=64x64:d=0.04", "-map", "0:a", "-map",
                                 "1:v", "-c:a", "libmp3lame", "-c:v", "mjpeg", "-frames:v", "1",
                                 "-disposition:v", "attached_pic"}));
    // Opening for writing creates the file; the temporary QFile closes it again at the end of the
    // statement with nothing in it.
    QFile(dir.filePath("empty.mp4")).open(QIODevice::WriteOnly);
    QFile notes(dir.filePath("notes.mp4"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // Plain text under a video's name: the suffix must not decide what the file is.
    notes.write("Agenda\n1. budget\n2. holidays\n");
    notes.close();
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"empty.mp4", "\u201Cempty.mp4\u201D is empty"},
        {"notes.mp4", "\u201Cnotes.mp4\u201D is not a video Zavoro can read"},
        // A project draws everything from its main video's picture: sound alone goes on a
        // project's audio track instead.
        {"voice.m4a",
         "\u201Cvoice.m4a\u201D has no picture: add its sound to a project with Import Audio in the "
         "editor"},
        {"song.mp3",
         "\u201Csong.mp3\u201D has no picture: add its sound to a project with Import Audio in the "
         "editor"},
    };
    for (const auto& c : cases) {
        zavoro::media::ImportResult r = import(dir.filePath(QLatin1String(c.file)));
        ASSERT_FALSE(r) << c.file;
        // The whole message is compared. Its curly quotes take several bytes each in UTF-8, hence
        // fromUtf8.
        EXPECT_EQ(r.error(), QString::fromUtf8(c.text));
    }
    // Wants no project folder at all, not just no new one, so it relies on the home set up above
    // starting empty.
    EXPECT_TRUE(
        QDir(project::Project::projectsDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ImportedProject, APictureWithoutAUsableSizeMakesNoProject) {
    test::ScopedXdgHome home;
    QTemporaryDir dir;
    for (const char* kind : {"gif", "avi"}) {
        // Adds the kind to any failure message in this round, as both kinds run through the same
        // checks.
        SCOPED_TRACE(kind);
        const QString path = dir.filePath(QStringLiteral("huge.") + kind);
        ASSERT_TRUE(test::makeOversizedPicture(path, kind));
        zavoro::media::ImportResult r = import(path);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(),
                  QStringLiteral("The file \u201Chuge.%1\u201D cannot be imported: its picture size is "
                                 "not supported")
                      .arg(kind));
    }
    EXPECT_TRUE(
        QDir(project::Project::projectsDirectory()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ImportedProject, DefaultName) {
    const QString name = zavoro::media::defaultProjectName();
    // The name depends on the clock, so its shape is tested and not its value. The anchors rule
    // out anything before or after the time.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(name).hasMatch())
        << name.toStdString();
}
