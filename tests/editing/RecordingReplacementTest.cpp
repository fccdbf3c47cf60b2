/*
 * Replaces a recording's camera and microphone files on disk and then points audio clips at the
 * new sound. The two install functions take the project folder, the picked file and the stored
 * name of the old file, and give back the new name to store. Relinking is a separate edit on the
 * document: it picks clips by their old URL and fits them to the new file's length.
 */
#include "editing/RecordingReplacement.h"
#include "EditingFixture.h"
#include "platform/av/AvFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::timeline::AudioClipData;

namespace {

// An ASSERT returns from the function it stands in, so a failure here ends the helper and not the
// test that called it.
void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
}

EditorClip audioClip(const QUrl& url, double start, double duration, double sourceStart) {
    auto clip = clipAt(start, duration);
    AudioClipData data;
    data.url = url;
    clip.clipData = zavoro::timeline::ClipData::audio(data);
    clip.sourceStartTime = sourceStart;
    return clip;
}

} // namespace

TEST(RecordingReplacement, CameraAndMicrophoneFilesReplaceTheOldOnes) {
    QTemporaryDir picked, outside, projectDir;
    const QString project = projectDir.path();
    const QString video = picked.filePath("Me.MOV");
    ASSERT_TRUE(zavoro::test::makeLavfi(video, "testsrc=size=160x120:rate=25:duration=1",
                                        {"-f", "lavfi", "-i", "sine=duration=1", "-c:v", "libx264", "-c:a",
                                         "aac", "-shortest", "-f", "mov"}));
    touch(QDir(project).filePath("camera.mp4"));
    touch(outside.filePath("x"));

    const auto camera = installCameraFile(project, video, QStringLiteral("camera.mp4"));
    ASSERT_TRUE(camera) << camera.error().toStdString();
    // The name is fixed by the role and the extension comes from the picked file in lower case:
    // Me.MOV becomes camera.mov. As that differs from camera.mp4, the old file is not overwritten
    // and has to be removed separately.
    EXPECT_EQ(*camera, "camera.mov");
    EXPECT_TRUE(QFile::exists(QDir(project).filePath("camera.mov")));
    EXPECT_FALSE(QFile::exists(QDir(project).filePath("camera.mp4")));
    EXPECT_TRUE(QFile::exists(video)); // the user's file is copied, not moved
    EXPECT_EQ(zavoro::test::probeStream(zavoro::test::ffprobe(QDir(project).filePath("camera.mov")), "video")
                  .value("width")
                  .toInt(),
              160);

    // A stored "../x" is no file of the project and is never removed.
    const QString sound = picked.filePath("extracted.m4a");
    ASSERT_TRUE(zavoro::test::makeLavfi(sound, "sine=duration=1", {"-c:a", "aac"}));
    // Temporary folders are created side by side, so this path really leads from the project to
    // the existing file x. Following it would delete that file, which the check below would
    // notice.
    const QString escape = "../" + QDir(outside.path()).dirName() + "/x";
    const auto microphone = installMicrophoneFile(project, sound, escape);
    ASSERT_TRUE(microphone);
    EXPECT_EQ(*microphone, "microphone.m4a");
    EXPECT_FALSE(QFile::exists(sound)); // moved
    EXPECT_TRUE(QFile::exists(outside.filePath("x")));

    // A file without a picture is refused and leaves the camera file as it was.
    const QString silent = picked.filePath("noise.m4a");
    ASSERT_TRUE(zavoro::test::makeLavfi(silent, "sine=duration=1", {"-c:a", "aac"}));
    EXPECT_FALSE(installCameraFile(project, silent, QStringLiteral("camera.mov")));
    EXPECT_TRUE(QFile::exists(QDir(project).filePath("camera.mov")));
    // Hidden files are listed too, so a temporary file left by an install would show up beside the
    // two expected names.
    const QStringList left = QDir(project).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, (QStringList{"camera.mov", "microphone.m4a"}));
}

TEST(RecordingReplacement, RelinkFitsMicrophoneClipsAndNeverTakesImportedMusic) {
    const QUrl oldMic = QUrl::fromLocalFile("/p/microphone.caf");
    const QUrl newMic = QUrl::fromLocalFile("/p/microphone.m4a");
    const QUrl music = QUrl::fromLocalFile("/p/ImportedMedia/song_ABCDEF12.mp3");
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
    EditorTrack audio;
    audio.type = TrackType::audio;
    audio.clips = {audioClip(oldMic, 0, 10, 0), audioClip(oldMic, 10, 5, 12)};
    document.timeline.tracks.push_back(audio);
    // The new sound is 11 s long. The first clip uses 0 to 10 and fits. The second began at 12 in
    // the old file, past the new end, so it starts again from 0 and keeps its 5 s. The files under
    // /p need not exist, since the length is passed in.
    auto edit = relinkMicrophoneClips(document, oldMic, std::nullopt, newMic, 11.0);
    const auto& clips = edit.document.timeline.tracks[1].clips;
    EXPECT_EQ(clips[0].clipData.get<AudioClipData>()->url, newMic);
    EXPECT_EQ(clips[0].duration, 10.0);
    EXPECT_EQ(clips[1].sourceStartTime, 0.0); // past the new file's end
    EXPECT_EQ(clips[1].duration, 5.0);
    EXPECT_EQ(clips[1].sourceDuration, 11.0);

    // The imported song is now the only audio clip. Its URL is not the old microphone's, so
    // nothing may change, though it is on an audio track too.
    document.timeline.tracks[1].clips = {audioClip(music, 0, 10, 0)};
    edit = relinkMicrophoneClips(document, oldMic, std::nullopt, newMic, 11.0);
    EXPECT_FALSE(edit.changed);
}
