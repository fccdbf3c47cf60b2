// The editor's media runs on a recorded project in the real store: imports of lavfi-made
// files into the project's folder, the camera and microphone replaced by a user's video, and
// the clip pictures generated once per clip without an undo step or a preview rebuild.

#include "EditorFixtures.h"

#include "core/Files.h"
#include "editor/EditorMedia.h"
#include "services/ToastManager.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::AudioClipData;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;
using timeline::VideoClipData;

namespace {

// Answers the file dialogs with a path the test chose (or a cancel).
class ScriptedChooser final : public editing::FileChooser {
public:
    // The imports here open files, so a save dialog is answered like a cancelled one, with no
    // path.
    std::optional<QString> chooseSaveFile(const QString&, const QString&, const QStringList&) override {
        return {};
    }
    // Keeps the title, which lets a test tell which dialog the import kind asked for.
    std::optional<QString> chooseOpenFile(const QString& title, const QStringList&) override {
        titles << title;
        return answer;
    }
    // No value means cancelled. A test sets it before calling the import, because the dialog is
    // answered during that call.
    std::optional<QString> answer;
    QStringList titles;
};

class EditorMediaRuns : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    // The toasts must be in the services before the view model is made from them. Loading asks the
    // player for the first build, and answering call 0 reports the 2-second main video. If loading
    // had asked for none, calls.at(0) would throw and the test would fail here.
    void SetUp() override {
        ASSERT_TRUE(ok);
        auto s = services();
        s.toasts = &toasts;
        vm = std::make_unique<EditorViewModel>(s);
        vm->loadProject(project, store.get());
        player.answer(0, 2.0);
    }

    // Waits until the track list holds `count` tracks, or a toast says why not.
    bool waitForTracks(std::size_t count) {
        // A toast ends the wait early, so a refused import fails at once instead of at the
        // timeout. The wait can therefore succeed with the wrong number of tracks, which is why
        // the count is compared again.
        return test::waitUntil([&] { return vm->timeline().tracks.size() == count || toasts.currentToast(); },
                               20000) &&
               vm->timeline().tracks.size() == count;
    }

    QString importFolder() const { return folder + QStringLiteral("/ImportedMedia"); }

    QTemporaryDir picked;
    zavoro::services::ToastManager toasts;
    ScriptedChooser chooser;
    // Declared last and so destroyed first: the toasts and the base's scheduler, player and saver,
    // which it was given as pointers, outlive it.
    std::unique_ptr<EditorViewModel> vm;
};

// One pick gives two clips on two new tracks that share one copied file, committed together as a
// single undo step.
TEST_F(EditorMediaRuns, AVideoWithSoundIsCopiedIntoTheProjectAndGetsTwoTracks) {
    const QString file = picked.filePath("Holiday.mp4");
    ASSERT_TRUE(test::makeLavfi(file, "testsrc=size=64x48:rate=25:duration=1[out0];sine=f=300:d=1[out1]",
                                {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
    const auto before = vm->timeline();
    const std::size_t steps = vm->undoStack().size();
    // Moving the playhead between the call and the commit shows which moment sets the start: 0.5
    // would mean the time of the call, 0.75 the time the copy was ready.
    vm->currentTime.set(0.5);
    chooser.answer = file;
    ASSERT_TRUE(vm->media().chooseAndImport(EditorMedia::ImportKind::video, chooser));
    EXPECT_EQ(chooser.titles, QStringList{"Import Video"});
    EXPECT_EQ(vm->timeline().tracks.size(), before.tracks.size()); // nothing before the copy is made
    vm->currentTime.set(0.75);                                     // read when the copy is ready
    ASSERT_TRUE(waitForTracks(4));

    // The project starts with the main video at 0 and its sound at 1. The new video goes in at 1
    // and moves the main sound to 2, and the new sound lands at 3.
    const auto& tracks = vm->timeline().tracks;
    ASSERT_EQ(tracks[1].type, TrackType::video); // after the last video track
    ASSERT_EQ(tracks[3].type, TrackType::audio); // after the last audio track
    const EditorClip& video = tracks[1].clips.at(0);
    EXPECT_EQ(video.name, "Holiday");
    EXPECT_EQ(video.startTime, 0.75);
    // From 0.75 the clip ends at about 1.75, inside the 2-second main video, so its full second
    // fits. The tolerance allows for encoded lengths that are not exact.
    EXPECT_NEAR(video.duration, 1.0, 0.05);
    const QString copy = video.clipData.get<VideoClipData>()->url.toLocalFile();
    EXPECT_TRUE(copy.startsWith(importFolder() + "/Holiday_")) << copy.toStdString();
    EXPECT_TRUE(copy.endsWith(".mp4"));
    const auto probe = test::ffprobe(copy);
    EXPECT_EQ(test::probeStream(probe, "video").value("width").toInt(), 64);
    EXPECT_FALSE(test::probeStream(probe, "audio").isEmpty());
    EXPECT_TRUE(QFile::exists(file)); // the user's file stays where it was
    const EditorClip& sound = tracks[3].clips.at(0);
    EXPECT_EQ(sound.name, "Holiday Audio");
    EXPECT_EQ(sound.clipData.get<AudioClipData>()->url.toLocalFile(), copy);

    EXPECT_EQ(vm->selectedClipId(), video.id);
    EXPECT_EQ(vm->selectedTrackId(), tracks[1].id);
    EXPECT_EQ(vm->activePanel(), ActivePanel::videoSettings);
    EXPECT_EQ(vm->undoStack().size(), steps + 1);
    // One undo has to take back both tracks; a sound track left behind would make the lists
    // differ.
    vm->undo();
    EXPECT_EQ(vm->timeline().tracks, before.tracks);
}

TEST_F(EditorMediaRuns, AudioPastTheEndOfTheMainVideoBecomesATenthOfASecondBeforeItsEnd) {
    const QString file = picked.filePath("Music.m4a");
    ASSERT_TRUE(test::makeLavfi(file, "sine=f=500:d=3", {"-c:a", "aac"}));
    // The playhead at 5.0 lies past the end at 2.0, so the start is held at 2.0 - 0.1 = 1.9. The
    // 3-second sound is then cut to the 0.1 s that is left, while sourceDuration keeps the file's
    // own length.
    vm->currentTime.set(5.0);
    vm->media().importAudioFile(file);
    ASSERT_TRUE(waitForTracks(3));
    const auto& tracks = vm->timeline().tracks;
    ASSERT_EQ(tracks[2].type, TrackType::audio);
    const EditorClip& clip = tracks[2].clips.at(0);
    EXPECT_NEAR(clip.startTime, 1.9, 1e-9);
    EXPECT_NEAR(clip.duration, 0.1, 1e-9);
    EXPECT_NEAR(clip.sourceDuration, 3.0, 0.05); // the whole file
    EXPECT_EQ(vm->activePanel(), ActivePanel::audioSettings);
}

TEST_F(EditorMediaRuns, APictureBecomesAStillVideoOfHalfASecondAtLeast) {
    auto picture = [&](const char* name, int width, int height) {
        const QString file = picked.filePath(QLatin1String(name));
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        EXPECT_TRUE(image.save(file));
        return file;
    };
    // Both pictures have odd sizes, which 4:2:0 video cannot hold. They are rounded up to even
    // ones: 129 × 65 to 130 × 66, and 33 × 17 to 34 × 18.
    chooser.answer = picture("Logo.png", 129, 65);
    ASSERT_TRUE(vm->media().chooseAndImport(EditorMedia::ImportKind::image, chooser));
    // Waiting here fixes the track order, with Logo in place before Dot is asked for. A picture
    // imported through the chooser lasts 5 s; the 0.2 s asked for Dot is raised to 0.5.
    ASSERT_TRUE(waitForTracks(3));
    vm->media().importImageFile(picture("Dot.png", 33, 17), 0.2);
    ASSERT_TRUE(waitForTracks(4));

    // The frame counts follow from 30 frames per second: 5.0 s gives 150 and 0.5 s gives 15.
    struct Still {
        const char* name;
        double duration;
        int width, height, frames;
        const char* codec;
    };
    // The HEVC encoder cannot write the small one, H.264 does.
    const Still expected[] = {{"Logo", 5.0, 130, 66, 150, "hevc"}, {"Dot", 0.5, 34, 18, 15, "h264"}};
    const auto& tracks = vm->timeline().tracks;
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& e = expected[i];
        // A new video track goes after the last video track, so Logo is at 1 and Dot at 2, ahead
        // of the main sound.
        ASSERT_EQ(tracks[i + 1].type, TrackType::video);
        const EditorClip& clip = tracks[i + 1].clips.at(0);
        EXPECT_EQ(clip.name, e.name);
        // Logo's 5 s outlast the 2-second main video: a still is not cut to it as imported audio
        // is.
        EXPECT_EQ(clip.duration, e.duration);
        const QString still = clip.clipData.get<VideoClipData>()->url.toLocalFile();
        EXPECT_TRUE(still.startsWith(importFolder() + "/" + e.name + "_") && still.endsWith("_still.mp4"))
            << still.toStdString();
        // The still and the picture it was made from share a stem, so swapping the ending leads
        // from one to the other.
        EXPECT_TRUE(
            QFile::exists(still.left(still.size() - int(qstrlen("_still.mp4"))) + ".png")); // the copy
        const auto video = test::probeStream(test::ffprobe(still), "video");
        EXPECT_EQ(video.value("width").toInt(), e.width) << e.name;
        EXPECT_EQ(video.value("height").toInt(), e.height) << e.name;
        EXPECT_EQ(video.value("codec_name").toString(), e.codec)
            << e.name; // HEVC: the recording codec when never set
        // ffprobe writes this count as a string, unlike the width, hence the step through
        // toString(). Each packet holds one frame.
        EXPECT_EQ(video.value("nb_read_packets").toString().toInt(), e.frames) << e.name;
    }
}

// A photo larger than any export (4800 × 3600, portrait too) is made at the largest size it can
// be shown at in a 4K export, and the user is told so until it is made.
TEST_F(EditorMediaRuns, ALargePhotoIsMadeAtTheSizeItCanBeShownAndSaysSo) {
    struct Case {
        const char* name;
        QSize size, made;
    };
    // Both are scaled to fit a 4K frame of their own orientation. In 3840 × 2160 the height is the
    // limit: 2160 × 4800 / 3600 = 2880 wide. In 2160 × 3840 the width is the limit, which gives
    // 2160 × 2880.
    const Case cases[] = {{"Big.jpg", {4800, 3600}, {2880, 2160}}, {"Tall.jpg", {3600, 4800}, {2160, 2880}}};
    std::size_t tracks = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = picked.filePath(QLatin1String(c.name));
        QImage photo(c.size, QImage::Format_RGB32);
        photo.fill(QColor(40, 120, 200));
        ASSERT_TRUE(photo.save(file, "JPEG", 90));
        vm->media().importImageFile(file, 0.2);
        // The toast is expected as soon as the import call returns, so the target size must be
        // worked out before the slow encoding starts.
        ASSERT_TRUE(toasts.currentToast());
        EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::info);
        EXPECT_EQ(
            toasts.currentToast()->message,
            QStringLiteral("Preparing \u201C%1\u201D at %2 \u00D7 %3, the largest size it can be shown at")
                .arg(QLatin1String(c.name))
                .arg(c.made.width())
                .arg(c.made.height()));
        EXPECT_FALSE(toasts.hasPendingDismiss()); // it stays while the still video is made
        ++tracks;
        // waitForTracks() would not do here: the info toast already on screen would end its wait
        // at once.
        ASSERT_TRUE(test::waitUntil([&] { return vm->timeline().tracks.size() == tracks; }, 60000));
        EXPECT_FALSE(toasts.currentToast()); // and goes when it is done
        // The main sound stays last, so the newest video track is the one before it: index 1 of 3
        // tracks, then index 2 of 4.
        const QString still =
            vm->timeline().tracks[tracks - 2].clips.at(0).clipData.get<VideoClipData>()->url.toLocalFile();
        const auto video = test::probeStream(test::ffprobe(still), "video");
        EXPECT_EQ(QSize(video.value("width").toInt(), video.value("height").toInt()), c.made);
    }
}

TEST_F(EditorMediaRuns, AFileThatIsNoMediaIsToldAndChangesNothing) {
    // The name ends in .mp4 but the content is plain text, so the refusal has to come from reading
    // the file and not from its suffix.
    const QString file = picked.filePath("notes.mp4");
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a movie");
    notes.close();
    const auto before = vm->timeline();
    vm->media().importVideoFile(file);
    ASSERT_TRUE(test::waitUntil([&] { return toasts.currentToast().has_value(); }, 20000));
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::error);
    EXPECT_EQ(toasts.currentToast()->message, "\u201Cnotes.mp4\u201D is not a video Zavoro can read");
    // Even the import folder is missing, so the file was examined before anything was created in
    // the project.
    EXPECT_FALSE(QFileInfo::exists(importFolder())); // nothing was copied
    EXPECT_EQ(vm->timeline().tracks, before.tracks);
    EXPECT_TRUE(vm->undoStack().empty());

    chooser.answer.reset(); // cancelled
    EXPECT_FALSE(vm->media().chooseAndImport(EditorMedia::ImportKind::audio, chooser));
}

TEST_F(EditorMediaRuns, WithoutAProjectImportsGoToThePrivateTemporaryFolder) {
    const QString file = picked.filePath("Loose.m4a");
    ASSERT_TRUE(test::makeLavfi(file, "sine=d=1", {"-c:a", "aac"}));
    // This second editor shares the fixture's services but has no project loaded, so there is no
    // project folder to copy into.
    EditorViewModel empty(services());
    empty.media().importAudioFile(file);
    ASSERT_TRUE(test::waitUntil([&] { return !empty.timeline().tracks.empty(); }, 20000));
    const EditorClip& clip = empty.timeline().tracks.back().clips.at(0);
    const QString copy = clip.clipData.get<AudioClipData>()->url.toLocalFile();
    const auto temporary = core::files::privateTempFolder();
    ASSERT_TRUE(temporary);
    EXPECT_TRUE(copy.startsWith(*temporary + "/ImportedMedia/Loose_")) << copy.toStdString();
    EXPECT_EQ(clip.startTime, 0.0); // no main video: a tenth of a second at the start
    EXPECT_NEAR(clip.duration, 0.1, 1e-9);
    // The copy lies outside the picked folder, which removes just its own content, so the test
    // deletes it.
    QFile::remove(copy);
}

TEST_F(EditorMediaRuns, AnImportOfAClosedEditorCommitsNothing) {
    const QString file = picked.filePath("Late.m4a");
    ASSERT_TRUE(test::makeLavfi(file, "sine=d=1", {"-c:a", "aac"}));
    vm->media().importAudioFile(file);
    vm->cleanup();
    // Taken after cleanup(), so that a change made by closing itself would not be blamed on the
    // import.
    const auto before = vm->timeline();
    // The import must get its chance to commit: first the worker finishes, then the events it
    // queued for this thread are delivered. Without both steps the checks below could pass merely
    // because the result had not arrived yet.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm->timeline().tracks, before.tracks);
    EXPECT_TRUE(vm->undoStack().empty());
}

// --- replacing the camera and microphone --------------------------------------------------------

class CameraReplacement : public EditorMediaRuns {
protected:
    // Replaces and waits for the answer.
    zavoro::core::Expected<void, QString> replace(const QString& file) {
        // The optional tells an answer that has not come from one that reports a failure. After a
        // timeout the caller gets an error of its own, so its check on the result still fails with
        // a readable text.
        std::optional<core::Expected<void, QString>> result;
        vm->media().replaceCameraRecording(file,
                                           [&](zavoro::core::Expected<void, QString> r) { result = r; });
        EXPECT_TRUE(test::waitUntil([&] { return result.has_value(); }, 30000));
        return result.value_or(zavoro::core::unexpected(QStringLiteral("no answer")));
    }
    QString inProject(const char* name) const { return folder + QLatin1Char('/') + QLatin1String(name); }
};

TEST_F(CameraReplacement, TheVideoAndItsSoundReplaceTheRecordingsAndTheSoundClipsFollow) {
    // The old camera is 32 wide and the new one 48, so the width checked later shows which video
    // the project holds. The suffixes differ too: the new file does not overwrite camera.mp4,
    // which has to be removed separately.
    ASSERT_TRUE(test::makeLavfi(inProject("camera.mp4"), "testsrc=size=32x24:rate=10:duration=1",
                                {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    project->setCameraVideoPath(QStringLiteral("camera.mp4"));
    const QString file = picked.filePath("Me.MOV");
    ASSERT_TRUE(test::makeLavfi(file, "testsrc=size=48x32:rate=25:duration=3[out0];sine=f=200:d=3[out1]",
                                {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mov"}));
    const std::size_t steps = vm->undoStack().size();
    const auto result = replace(file);
    ASSERT_TRUE(result) << result.error().toStdString();

    // The suffix of the picked file is kept but in lower case: Me.MOV becomes camera.mov.
    EXPECT_EQ(project->cameraVideoPath(), QStringLiteral("camera.mov"));
    EXPECT_EQ(project->microphoneAudioPath(), QStringLiteral("microphone.m4a"));
    EXPECT_EQ(vm->cameraVideoURL(), inProject("camera.mov"));
    EXPECT_FALSE(QFile::exists(inProject("camera.mp4"))); // the old camera file, gone afterwards
    EXPECT_EQ(test::probeStream(test::ffprobe(inProject("camera.mov")), "video").value("width").toInt(), 48);
    EXPECT_FALSE(test::probeStream(test::ffprobe(inProject("microphone.m4a")), "audio").isEmpty());
    EXPECT_TRUE(QFile::exists(file));

    // The sound clip played the main video's sound: now the new microphone file, no longer.
    const EditorClip& sound = vm->timeline().tracks[1].clips.at(0);
    EXPECT_EQ(sound.clipData.get<AudioClipData>()->url.toLocalFile(), inProject("microphone.m4a"));
    EXPECT_NEAR(sound.sourceDuration, 3.0, 0.05);
    // The new sound is 3 s long, but the clip keeps its 2 s on the timeline; sourceDuration alone
    // follows the file.
    EXPECT_NEAR(sound.duration, 2.0, 1e-9);
    EXPECT_EQ(vm->undoStack().size(), steps); // no undo step

    // Picking the project's own camera file copies nothing and still renews the sound.
    const auto again = replace(inProject("camera.mov"));
    ASSERT_TRUE(again) << again.error().toStdString();
    // Old and new camera are the same file this time, so removing the old one afterwards would
    // delete the camera just chosen.
    EXPECT_TRUE(QFile::exists(inProject("camera.mov")));
    EXPECT_EQ(project->cameraVideoPath(), QStringLiteral("camera.mov"));
}

TEST_F(CameraReplacement, AVideoWithoutSoundFailsAndKeepsEverything) {
    ASSERT_TRUE(test::makeLavfi(inProject("camera.mp4"), "testsrc=size=32x24:rate=10:duration=1",
                                {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    project->setCameraVideoPath(QStringLiteral("camera.mp4"));
    const QString file = picked.filePath("Silent.mov");
    ASSERT_TRUE(test::makeLavfi(file, "testsrc=size=48x32:rate=25:duration=1",
                                {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    const auto before = vm->timeline();
    const auto result = replace(file);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "The video does not contain an audio track");
    // The missing sound must be noticed before the replacement takes effect: the old path and file
    // are still there, and no camera.mov is left over.
    EXPECT_EQ(project->cameraVideoPath(), QStringLiteral("camera.mp4"));
    EXPECT_TRUE(QFile::exists(inProject("camera.mp4")));
    EXPECT_FALSE(QFile::exists(inProject("camera.mov")));
    EXPECT_EQ(vm->timeline().tracks, before.tracks);
}

TEST_F(CameraReplacement, WithoutAProjectOrAReadableFileNothingIsReplaced) {
    EditorViewModel empty(services());
    std::optional<core::Expected<void, QString>> result;
    empty.media().replaceCameraRecording(picked.filePath("any.mp4"),
                                         [&](zavoro::core::Expected<void, QString> r) { result = r; });
    // There is no wait here: without a project the callback has already run when the call returns.
    // The inner check looks at the Expected inside the optional, so this asks for an answer that
    // is an error.
    ASSERT_TRUE(result && !*result);
    EXPECT_EQ(result->error(), "Project is not available.");

    // gone.mp4 was never made. Since the project had no camera either, its path must still be
    // unset afterwards.
    const auto missing = replace(picked.filePath("gone.mp4"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "Unable to access the selected camera video file.");
    EXPECT_FALSE(project->cameraVideoPath());
}

// --- clip pictures ------------------------------------------------------------------------------

TEST_F(EditorMediaRuns, PicturesAndWaveformsAreMadeOncePerClipWithoutUndoStepOrRebuild) {
    // Copies, not references: the timeline changes when the pictures arrive, while these keep the
    // ids and the state without pictures.
    const EditorClip video = vm->timeline().tracks[0].clips.at(0);
    const EditorClip sound = vm->timeline().tracks[1].clips.at(0);
    // A rebuild still waiting from the load would otherwise fire later and be counted as caused by
    // the pictures.
    scheduler.advance(1.0); // what the load left pending
    const std::size_t rebuilds = player.calls.size();
    // The two numbers are the visible span in seconds; 5 to 8 lies past the end of the 2-second
    // clip.
    vm->requestClipThumbnails(video, 5.0, 8.0); // not visible: nothing starts
    EXPECT_TRUE(vm->pendingThumbnailClipIds().empty());
    vm->requestClipThumbnails(video, 0.0, 1.0);
    vm->requestClipThumbnails(sound, 0.0, 2.0);
    vm->requestClipThumbnails(video, 0.0, 2.0); // pending: starts nothing more
    EXPECT_EQ(vm->pendingThumbnailClipIds(), EditorViewModel::Ids{video.id});
    EXPECT_EQ(vm->pendingWaveformClipIds(), EditorViewModel::Ids{sound.id});
    ASSERT_TRUE(test::waitUntil(
        [&] { return vm->pendingThumbnailClipIds().empty() && vm->pendingWaveformClipIds().empty(); },
        20000));

    const auto& tracks = vm->timeline().tracks;
    const auto& thumbnails = tracks[0].clips.at(0).clipData.get<VideoClipData>()->thumbnails;
    ASSERT_TRUE(thumbnails);
    // 2 s at zoom 1 is 200 points: four cells, of which the first second holds two.
    ASSERT_EQ(thumbnails->size(), 2u);
    // Four cells over 2 s are 0.5 s each, and the picture is taken from the middle of the first,
    // at 0.25.
    EXPECT_EQ(thumbnails->front().sourceTime, 0.25);
    EXPECT_FALSE(QImage::fromData(thumbnails->front().picture).isNull());
    const auto& waveform = tracks[1].clips.at(0).clipData.get<AudioClipData>()->waveform;
    ASSERT_TRUE(waveform);
    EXPECT_FALSE(waveform->empty());
    EXPECT_TRUE(vm->undoStack().empty());
    // Gives a delayed rebuild time to fire before the calls are compared; without it the count
    // could match too early.
    scheduler.advance(0.5);
    EXPECT_EQ(player.calls.size(), rebuilds);
    EXPECT_FALSE(toasts.currentToast());

    // A clip with the pictures in view starts nothing; its cells coming into view do.
    vm->requestClipThumbnails(tracks[0].clips.at(0), 0.0, 1.0);
    vm->requestClipThumbnails(tracks[1].clips.at(0), 0.0, 2.0);
    EXPECT_TRUE(vm->pendingThumbnailClipIds().empty());
    EXPECT_TRUE(vm->pendingWaveformClipIds().empty());
    // The span now reaches the third and fourth cells, from 1 s to 2 s, which have no pictures
    // yet, so the clip becomes pending again.
    vm->requestClipThumbnails(tracks[0].clips.at(0), 0.0, 2.0);
    EXPECT_EQ(vm->pendingThumbnailClipIds(), EditorViewModel::Ids{video.id});
}

} // namespace
