/*
 * Imports generated videos, sounds and pictures into a temporary project and checks both results
 * of an import: the media file left on disk and the clip placed in the document. The helpers chain
 * two steps, first the file step, which copies or encodes, then the timeline edit, which runs on
 * the copied file's path, name and length. When the file step fails, its error text is kept and
 * the document goes into a refused edit. The edits return a new document, so one starting document
 * can serve several imports in a test.
 */
#include "editing/MediaImport.h"
#include "EditingFixture.h"
#include "editing/StillVideo.h"
#include "platform/av/AvFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;

namespace {

// An import as the editor makes it: the file steps, then the clip added at the playhead.
struct Imported {
    Edit edit;
    // Holds the error of the file step and nothing else. An edit that refuses by itself leaves
    // this empty, which is why the tests look at edit.changed as well.
    std::optional<QString> error;
};

// Joins the file step to the timeline step. hasAudio is passed on for videos alone, since it bears
// on whether a sound track comes with the picture; a sound import has no such choice.
Imported added(const EditDocument& document, const zavoro::core::Expected<ImportedCopy, QString>& copied,
               bool asAudio, double playhead) {
    // Must come first: an Expected without a value has no path or length to read below.
    if (!copied) return {refuse(document, Refusal::invalidValue), copied.error()};
    const QUrl file = QUrl::fromLocalFile(copied->path);
    return {asAudio ? addImportedAudio(document, file, copied->baseName, copied->length, playhead)
                    : addImportedVideo(document, file, copied->baseName, copied->length, copied->hasAudio,
                                       playhead),
            std::nullopt};
}

Imported importVideoFile(const EditDocument& document, const QString& picked, const QString& project,
                         double playhead) {
    return added(document, copyForImport(picked, project, zavoro::media::ImportKind::video), false, playhead);
}

Imported importAudioFile(const EditDocument& document, const QString& picked, const QString& project,
                         double playhead) {
    return added(document, copyForImport(picked, project, zavoro::media::ImportKind::sound), true, playhead);
}

// A picture is encoded into a video file first and from then on takes the video path, so asAudio
// is false here too.
Imported importImageFile(const EditDocument& document, const QString& picked, const QString& project,
                         double playhead, double duration, const StillVideoSettings& settings) {
    return added(document, makeStillVideoForImport(picked, project, duration, settings), false, playhead);
}

} // namespace

TEST(MediaImport, AVideoWithSoundIsCopiedIntoTheProjectAndGetsTwoTracks) {
    QTemporaryDir picked, project;
    const QString source = picked.filePath("talk.mp4");
    // The extra arguments add a sine tone as a second input, so the file has both picture and
    // sound. With -shortest the output ends with the shorter of the two.
    ASSERT_TRUE(zavoro::test::makeLavfi(
        source, "testsrc=size=160x120:rate=25:duration=2",
        {"-f", "lavfi", "-i", "sine=duration=2", "-c:v", "libx264", "-c:a", "aac", "-shortest"}));
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}}), trackOf(TrackType::audio, {{0, 10}}),
                                trackOf(TrackType::text, {{0, 1}})});
    const auto imported = importVideoFile(document, source, project.path(), 3.0);
    ASSERT_FALSE(imported.error) << imported.error->toStdString();
    ASSERT_TRUE(imported.edit.changed);
    const auto& tracks = imported.edit.document.timeline.tracks;
    // Three tracks plus two new ones. The picture lands at index 1 and its sound at index 3, so
    // neither is put on a track that already existed.
    ASSERT_EQ(tracks.size(), 5u);
    EXPECT_EQ(tracks[1].type, TrackType::video);
    EXPECT_EQ(tracks[3].type, TrackType::audio);
    EXPECT_EQ(tracks[3].clips[0].name, "talk Audio");
    const auto& clip = tracks[1].clips[0];
    EXPECT_EQ(clip.name, "talk");
    EXPECT_EQ(clip.startTime, 3.0);
    // Encoded audio and video end on whole frames, so the file may differ slightly from 2 s. The
    // next check is exact because both numbers must come from the same measured length.
    EXPECT_NEAR(clip.duration, 2.0, 0.1);
    EXPECT_EQ(clip.sourceDuration, clip.duration);
    const QString copy = clip.clipData.get<zavoro::timeline::VideoClipData>()->url.toLocalFile();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QDir(project.path()).filePath("ImportedMedia"));
    // Just the start of the name is fixed. What follows differs between imports, as the second
    // import below shows.
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("talk_"));
    EXPECT_EQ(zavoro::test::probeStream(zavoro::test::ffprobe(copy), "video").value("width").toInt(), 160);
    // The picture clip alone is selected, although its sound clip was added by the same edit.
    EXPECT_EQ(*imported.edit.selectedClipIds, std::vector<QUuid>{clip.id});

    // A second import of the same file is a second copy.
    const auto again = importVideoFile(document, source, project.path(), 0.0);
    EXPECT_NE(again.edit.document.timeline.tracks[1]
                  .clips[0]
                  .clipData.get<zavoro::timeline::VideoClipData>()
                  ->url.toLocalFile(),
              copy);
}

TEST(MediaImport, AudioLandsInsideTheMainVideoAndBadFilesAreRefused) {
    QTemporaryDir picked, project;
    const QString source = picked.filePath("music.m4a");
    ASSERT_TRUE(zavoro::test::makeLavfi(source, "sine=duration=5", {"-c:a", "aac"}));
    auto document = documentOf({trackOf(TrackType::video, {{0, 4}})});
    const auto imported = importAudioFile(document, source, project.path(), 3.0);
    ASSERT_FALSE(imported.error);
    const auto& audio = imported.edit.document.timeline.tracks.at(1);
    EXPECT_EQ(audio.type, TrackType::audio);
    EXPECT_EQ(audio.clips[0].startTime, 3.0);
    // The music is 5 s long but the main video ends at 4, so from the playhead at 3 there is room
    // for 4 - 3 = 1 s. sourceDuration still reports the whole file, so the clip can later be drawn
    // out again.
    EXPECT_NEAR(audio.clips[0].duration, 1.0, 1e-9);
    EXPECT_NEAR(audio.clips[0].sourceDuration, 5.0, 0.1);

    const QString text = picked.filePath("notes.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not media");
    // Closing flushes the buffered text to disk; before that the import could find an empty file
    // instead of a text file.
    file.close();
    const auto refused = importAudioFile(document, text, project.path(), 0.0);
    EXPECT_TRUE(refused.error);
    EXPECT_FALSE(refused.edit.changed);
    EXPECT_TRUE(importVideoFile(document, picked.filePath("missing.mp4"), project.path(), 0.0).error);
}

TEST(MediaImport, APictureBecomesASilentStillVideo) {
    QTemporaryDir picked, project;
    const QString image = picked.filePath("logo.png");
    // The odd width is deliberate input: H.264 with 4:2:0 chroma needs even sizes, so 33 has to
    // come out as 34 below.
    QImage picture(33, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(image));
    StillVideoSettings settings;
    settings.codec = zavoro::platform::av::VideoCodec::h264;
    settings.bitRateFor = [](int width, int height) {
        // The cast makes the whole product 64-bit, since large frames times 90 can pass the range
        // of int. For 34 by 20 this gives 680 * 30 * 3 / 10 + 5000000 = 5006120.
        return std::int64_t(width) * height * 30 * 3 / 10 + 5000000;
    };
    auto document = documentOf({trackOf(TrackType::video, {{0, 4}})});
    const auto imported = importImageFile(document, image, project.path(), 1.0, 0.2, settings);
    ASSERT_FALSE(imported.error) << imported.error->toStdString();
    const auto& clip = imported.edit.document.timeline.tracks.at(1).clips.at(0);
    EXPECT_EQ(clip.name, "logo");
    // The requested 0.2 s is raised to 0.5 s. The 15 packets expected further down fit that length
    // at 30 frames per second.
    EXPECT_EQ(clip.duration, 0.5);
    EXPECT_EQ(clip.startTime, 1.0);
    const QString still = clip.clipData.get<zavoro::timeline::VideoClipData>()->url.toLocalFile();
    EXPECT_TRUE(still.endsWith("_still.mp4"));
    const auto probe = zavoro::test::ffprobe(still);
    const auto video = zavoro::test::probeStream(probe, "video");
    EXPECT_EQ(video.value("width").toInt(), 34);
    // ffprobe writes this count as a JSON string, unlike width, so it is read as text before it
    // becomes a number.
    EXPECT_EQ(video.value("nb_read_packets").toString().toInt(), 15);
    EXPECT_TRUE(zavoro::test::probeStream(probe, "audio").isEmpty());
    // The main video and the still, with no sound track added for a silent file.
    EXPECT_EQ(imported.edit.document.timeline.tracks.size(), 2u);

    EXPECT_TRUE(importImageFile(document, picked.filePath("none.png"), project.path(), 0, 1, settings).error);
}

TEST(MediaImport, StillsOfTheUsualKindsAreReadAndOthersAreRefusedBeforeAnythingIsCopied) {
    QTemporaryDir picked, project;
    StillVideoSettings settings;
    settings.codec = zavoro::platform::av::VideoCodec::h264;
    auto document = documentOf({trackOf(TrackType::video, {{0, 4}})});
    const QString imported = QDir(project.path()).filePath("ImportedMedia");
    // Phones and scanners write these; FFmpeg makes them here.
    for (const char* name : {"phone.webp", "scan.tiff"}) {
        SCOPED_TRACE(name);
        const QString still = picked.filePath(QLatin1String(name));
        // One frame is written, which makes the output a single picture. Its width of 48 is
        // already even, so it must survive the encoding unchanged.
        ASSERT_TRUE(zavoro::test::makeLavfi(still, "color=c=red:s=48x32:d=0.04", {"-frames:v", "1"}));
        const auto done = importImageFile(document, still, project.path(), 0, 1, settings);
        ASSERT_FALSE(done.error) << done.error->toStdString();
        const auto& clip = done.edit.document.timeline.tracks.at(1).clips.at(0);
        const QString video = clip.clipData.get<zavoro::timeline::VideoClipData>()->url.toLocalFile();
        EXPECT_EQ(zavoro::test::probeStream(zavoro::test::ffprobe(video), "video").value("width").toInt(),
                  48);
    }
    // Taken after the successful imports and before the refused ones, so that a file left behind
    // by a refusal raises the later count.
    const int copies = int(QDir(imported).entryList(QDir::Files).size());

    // The temporary QFile creates the file and closes it at the end of the statement, which leaves
    // it with zero bytes.
    QFile(picked.filePath("blank.png")).open(QIODevice::WriteOnly);
    QFile text(picked.filePath("receipt.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Total: 12.50\n");
    text.close();
    // A picture whose header promises more than it holds: read as a PNG, it yields nothing.
    QFile cut(picked.filePath("cut.png"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000100000001008020000"));
    cut.close();
    const struct {
        const char* file;
        const char* text;
    } refusals[] = {
        {"blank.png", "\u201Cblank.png\u201D is empty"},
        {"receipt.jpg", "\u201Creceipt.jpg\u201D is not a picture Zavoro can read"},
        {"cut.png", "\u201Ccut.png\u201D is not a picture Zavoro can read"},
    };
    for (const auto& r : refusals) {
        const auto done =
            importImageFile(document, picked.filePath(QLatin1String(r.file)), project.path(), 0, 1, settings);
        ASSERT_TRUE(done.error) << r.file;
        // The expected texts hold curly quotes, which Latin-1 cannot represent, so they are read
        // as UTF-8 while the plain file names above need no more than Latin-1.
        EXPECT_EQ(*done.error, QString::fromUtf8(r.text));
        EXPECT_FALSE(done.edit.changed);
    }
    // Nothing of them was left in the project.
    EXPECT_EQ(QDir(imported).entryList(QDir::Files).size(), copies);
}

TEST(MediaImport, AVideoImportRefusesFilesWithoutAPictureInWordsTheUserCanActOn) {
    QTemporaryDir picked, project;
    const QString sound = picked.filePath("tone.m4a");
    ASSERT_TRUE(zavoro::test::makeLavfi(sound, "sine=duration=1", {"-c:a", "aac"}));
    QFile(picked.filePath("empty.mp4")).open(QIODevice::WriteOnly);
    QFile notes(picked.filePath("notes.mp4"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Agenda\n");
    notes.close();
    auto document = documentOf({trackOf(TrackType::video, {{0, 4}})});
    // Three different reasons to refuse, each with its own wording: no bytes, bytes that are not a
    // video, and a readable file that has sound but no picture. The last one names the import that
    // does accept it.
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"empty.mp4", "\u201Cempty.mp4\u201D is empty"},
        {"notes.mp4", "\u201Cnotes.mp4\u201D is not a video Zavoro can read"},
        {"tone.m4a",
         "\u201Ctone.m4a\u201D has no picture: add its sound to a project with Import Audio in the "
         "editor"},
    };
    for (const auto& c : cases) {
        const auto done =
            importVideoFile(document, picked.filePath(QLatin1String(c.file)), project.path(), 0);
        ASSERT_TRUE(done.error) << c.file;
        EXPECT_EQ(*done.error, QString::fromUtf8(c.text));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(project.path()).filePath("ImportedMedia/tone.m4a")));
    // entryList is also empty for a folder that does not exist, so this holds whether or not the
    // refused imports created ImportedMedia.
    EXPECT_TRUE(QDir(QDir(project.path()).filePath("ImportedMedia")).entryList(QDir::Files).isEmpty());
    // The sound itself goes in through the audio import.
    EXPECT_FALSE(importAudioFile(document, sound, project.path(), 0).error);
}
