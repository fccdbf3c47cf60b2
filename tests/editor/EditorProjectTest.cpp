/*
 * Checks the way of a project from its folder into the editor and back: what loading makes of the
 * stored timeline, when a change leads to a write, and what is kept when a write fails. Most tests
 * open a view model, answer its preview build by hand, make a change and then either advance the
 * scheduler and flush the saver or close with cleanup(). The flush matters because writes run on
 * the saver's own thread; cleanup() has saved by the time it returns. View models opened in one
 * test share the fixture's player, scheduler and saver, so calls pile up until they are cleared.
 * The last two tests drive the saver alone, on temporary files.
 */
#include "EditorFixtures.h"

#include "core/Files.h"
#include "editor/EditorTimelineEditing.h"
#include "platform/av/MediaSource.h"
#include "project/ProjectBackup.h"
#include "services/ToastManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <future>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::TrackType;

namespace {

class EditorProject : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override { ASSERT_TRUE(ok) << "lavfi fixture"; }
};

TEST_F(EditorProject, AFreshRecordingGetsVideoAndAudioClipsStretchedOnceToTheRecording) {
    auto vm = open();
    ASSERT_EQ(vm->timeline().tracks.size(), 2u);
    const auto& video = vm->timeline().tracks[0];
    const auto& audio = vm->timeline().tracks[1];
    EXPECT_EQ(video.type, TrackType::video);
    ASSERT_EQ(video.clips.size(), 1u);
    EXPECT_EQ(video.clips[0].name, "Demo");
    // One second is the length a fresh clip has until the player reports how long the recording
    // is.
    EXPECT_EQ(video.clips[0].duration, 1.0);
    ASSERT_EQ(audio.clips.size(), 1u);
    EXPECT_EQ(audio.clips[0].name, "Audio");

    ASSERT_EQ(player.calls.size(), 1u); // the first build starts at once
    // The answer gives the recording's length of 2 s: it stretches both clips from 1.0 to 2.0 and
    // ends the loading state.
    player.answer(0, 2.0);
    EXPECT_EQ(vm->timeline().tracks[0].clips[0].duration, 2.0);
    EXPECT_EQ(vm->timeline().tracks[0].clips[0].sourceDuration, 2.0);
    EXPECT_EQ(vm->timeline().tracks[1].clips[0].duration, 2.0);
    EXPECT_EQ(vm->duration(), 2.0);
    EXPECT_FALSE(vm->isLoadingProject());
}

// A length of 1.0 is also what a fresh clip has before its stretch, so the length alone must not
// decide whether a clip is stretched.
TEST_F(EditorProject, AClipSavedAtOneSecondIsNeverStretched) {
    {
        auto vm = open();
        player.answer(0, 2.0);
        // Set after the first answer has already stretched the clip to 2.0, so this 1.0 stands for
        // a length the user chose.
        vm->timeline.modify([](auto& doc) { doc.tracks[0].clips[0].duration = 1.0; });
        vm->cleanup();
    }
    player.calls.clear();
    auto vm = open();
    ASSERT_FALSE(player.calls.empty());
    // The answer again says 2.0, the same that stretched the clip in the first session.
    player.answer(player.calls.size() - 1, 2.0);
    EXPECT_EQ(vm->timeline().tracks[0].clips[0].duration, 1.0);
}

TEST_F(EditorProject, EditSaveReopenGivesTheSameDocument) {
    auto vm = open();
    player.answer(0, 2.0);
    const QUuid audioClip = vm->timeline().tracks[1].clips[0].id;
    vm->setAudioFadeIn(audioClip, 0.5);
    vm->setOutputAspectRatio(AspectRatio::square1x1);
    vm->setPreviewResolution(zavoro::core::PreviewResolution::p1080);
    // Both strengths lie outside 0 to 1 and are stored clamped: 1.4 becomes 1.0 and -0.2 becomes
    // 0.0.
    vm->updateAudioCleanup(true, zavoro::media::AudioChannelMode::mono, 1.4, -0.2);
    // Copied before closing, because cleanup() lets go of the project.
    const auto edited = vm->timeline();
    vm->cleanup();
    EXPECT_FALSE(vm->project());

    // Read from disk again, so the checks see what was written and not the project object the
    // editor worked on.
    const zavoro::project::ProjectPtr stored = reread();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->outputAspectRatio(), "1:1");
    EXPECT_EQ(stored->previewResolutionRaw(), "1080p (Full)");
    EXPECT_EQ(stored->audioChannelMode(), "mono");
    EXPECT_EQ(stored->audioEchoReduction(), 1.0);
    EXPECT_EQ(stored->audioNoiseReduction(), 0.0);
    EXPECT_TRUE(QFile::exists(folder + "/zooms.json"));

    player.calls.clear();
    EditorViewModel again(services());
    again.loadProject(stored, store.get());
    // Compares whole documents, so clip ids, lengths and the fade must all come back equal.
    EXPECT_EQ(again.timeline(), edited);
    EXPECT_EQ(again.outputAspectRatio(), AspectRatio::square1x1);
    EXPECT_EQ(again.previewResolution(), zavoro::core::PreviewResolution::p1080);
    EXPECT_EQ(again.audioChannelMode(), zavoro::media::AudioChannelMode::mono);
}

TEST_F(EditorProject, ClipsNoEditCouldMakeAreLeftOutWithOnePlainMessageAndTheRestOpens) {
    timeline::EditorTimeline stored;
    {
        auto vm = open();
        player.answer(0, 2.0);
        stored = vm->timeline();
        vm->cleanup();
    }
    // A good clip serves as the pattern, so each case differs from it in the one value it spoils,
    // apart from the new id and the start.
    const timeline::EditorClip audio = stored.tracks[1].clips[0];
    const struct {
        const char* what;
        std::function<void(timeline::EditorClip&)> make;
    } impossible[] = {
        {"a negative length", [](timeline::EditorClip& c) { c.duration = -3.0; }},
        {"no length", [](timeline::EditorClip& c) { c.duration = 0.0; }},
        {"a start before 0", [](timeline::EditorClip& c) { c.startTime = -5.0; }},
        {"a start of 1e12 s", [](timeline::EditorClip& c) { c.startTime = 1e12; }},
    };
    services::ToastManager toasts(scheduler);
    for (const auto& c : impossible) {
        timeline::EditorTimeline doc = stored;
        timeline::EditorClip bad = audio;
        bad.id = QUuid::createUuid();
        bad.startTime = 3.0;
        c.make(bad);
        doc.tracks[1].clips.push_back(bad);
        // The stored length follows the bad clip, which is 2 s long unless the case changes that:
        // 3 - 3 = 0 for the negative length, -5 + 2 = -3 for the early start. The 2.0 expected
        // after loading therefore has to come from the clips that are left.
        doc.duration = bad.startTime + bad.duration;
        // Put into the project in memory; the view model below loads that same object.
        project->setTimelineData(*doc.encode());
        player.calls.clear();
        EditorServices withToasts = services();
        withToasts.toasts = &toasts;
        EditorViewModel vm(withToasts);
        vm.loadProject(project, store.get());
        ASSERT_EQ(vm.timeline().tracks.size(), 2u) << c.what;
        EXPECT_EQ(vm.timeline().tracks[0].clips, stored.tracks[0].clips) << c.what;
        EXPECT_EQ(vm.timeline().tracks[1].clips, stored.tracks[1].clips) << c.what;
        EXPECT_EQ(vm.duration(), 2.0) << c.what;
        ASSERT_TRUE(toasts.currentToast()) << c.what;
        EXPECT_EQ(toasts.currentToast()->message,
                  "1 clip with an impossible start or length was left out of the timeline")
            << c.what;
        ASSERT_EQ(player.calls.size(), 1u) << c.what; // the preview is built from what is left
        EXPECT_EQ(player.calls[0].request.timeline.tracks[1].clips.size(), 1u) << c.what;
        // Taken away so that the next case cannot pass on this case's message.
        toasts.dismiss();
    }
}

// A copy of the project's folder, in the same projects folder; the original gone or not.
TEST_F(EditorProject, AMovedOrCopiedFolderFindsItsOwnFilesWhereItIsNow) {
    {
        auto vm = open();
        player.answer(0, 2.0);
        vm->setAudioFadeIn(vm->timeline().tracks[1].clips[0].id, 0.5); // stores the timeline
        vm->cleanup();
    }
    // The round that removes the original has to come second, since both copies are made from it.
    for (const bool originalGone : {false, true}) {
        const QString copy = QFileInfo(folder).absolutePath() + "/Copy of Demo";
        // The -a option keeps the file times and modes of the original.
        ASSERT_EQ(QProcess::execute("cp", {"-a", folder, copy}), 0);
        if (originalGone) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        }
        // Kept to show at the end of the round that opening left the file alone, byte for byte.
        const QByteArray storedBytes = *core::files::readAll(copy + "/project.json");
        const auto storedRecord = project::ProjectBackup::decode(storedBytes);
        ASSERT_TRUE(storedRecord && storedRecord->timelineData);
        // The copied document must still name the file in the old folder, or finding the new one
        // would prove nothing.
        ASSERT_TRUE(storedRecord->timelineData->contains(QFile::encodeName(folder + "/main.mp4")));

        // A new repository, made after the copying, so that the copy is among its projects.
        project::ProjectRepository again;
        project::ProjectPtr copied;
        for (const auto& p : again.projects())
            if (p->folder() == copy) copied = p;
        ASSERT_TRUE(copied) << originalGone;
        player.calls.clear();
        {
            EditorViewModel vm(services());
            vm.loadProject(copied, &again);
            EXPECT_EQ(vm.mainVideoURL(), copy + "/main.mp4");
            int clips = 0;
            for (const auto& track : vm.timeline().tracks)
                for (const auto& clip : track.clips) {
                    // Stays empty if the clip holds neither kind of data, and then fails the
                    // comparison.
                    QUrl url;
                    if (const auto* v = clip.clipData.get<timeline::VideoClipData>()) url = v->url;
                    if (const auto* a = clip.clipData.get<timeline::AudioClipData>()) url = a->url;
                    EXPECT_EQ(url.toLocalFile(), copy + "/main.mp4") << originalGone;
                    ++clips;
                }
            // One video and one audio clip; without the count, an empty timeline would pass the
            // loop.
            EXPECT_EQ(clips, 2) << originalGone;
            ASSERT_EQ(player.calls.size(), 1u);
            EXPECT_EQ(player.calls[0].request.mainVideo, copy + "/main.mp4");

            // While the editor is open a file unchanged since it was looked at is not opened again:
            // the same bytes and times answer as before, even made unreadable.
            const QString video = copy + "/main.mp4";
            const auto before = platform::av::probeMedia(video);
            ASSERT_TRUE(before);
            // The times are taken before the file is changed, to be put back afterwards.
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(video).constData(), &st), 0);
            {
                QFile f(video);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                // Written over the first 64 bytes without truncating, so the size and the inode
                // stay the same while the start of the file becomes unreadable. The block closes
                // the file before the times are restored, as a write flushed later would move them
                // again.
                f.write(QByteArray(64, 'x'));
            }
            const timespec times[2] = {st.st_atim, st.st_mtim};
            // This restores the access and modification times. The status-change time cannot be
            // set and moves on, so the kept answer must not depend on it.
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(video).constData(), times, 0), 0);
            const auto kept = platform::av::probeMedia(video);
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->duration, before->duration);
            vm.cleanup();
        }
        // Opening wrote nothing: the stored paths stay as they were.
        EXPECT_EQ(*core::files::readAll(copy + "/project.json"), storedBytes) << originalGone;
        // The next round copies to the same name, and cp would put its copy inside a folder that
        // already exists.
        ASSERT_TRUE(QDir(copy).removeRecursively());
    }
}

TEST_F(EditorProject, UndoRedoAcrossASave) {
    auto vm = open();
    player.answer(0, 2.0);
    const QUuid audioClip = vm->timeline().tracks[1].clips[0].id;
    const auto before = vm->timeline();
    vm->setAudioFadeOut(audioClip, 0.4);
    const auto after = vm->timeline();
    vm->undo();
    EXPECT_EQ(vm->timeline(), before);
    // An undo asks for a save like an edit does, so the file follows the timeline back.
    EXPECT_TRUE(vm->isProjectSavePending());
    scheduler.advance(1.0);
    saver.flush();
    EXPECT_EQ(reread()->timelineData(), before.encode().value());
    // The redo comes after the write, which shows that saving does not clear the history.
    vm->redo();
    EXPECT_EQ(vm->timeline(), after);
}

TEST_F(EditorProject, ABurstOfRequestsGivesOneSaveAfterTheLast) {
    auto vm = open();
    // Atomic because the hook counts on the saver's thread while the test reads here.
    std::atomic<int> writes{0};
    saver.setBeforeWrite([&](std::uint64_t) { ++writes; });
    // Every request starts the one-second wait again. They come at 0, 0.4 and 0.8, and the loop
    // ends at 1.2: a wait counted from the first would have run out at 1.0, but the last one runs
    // until 1.8.
    for (int i = 0; i < 3; ++i) {
        vm->scheduleProjectSave();
        scheduler.advance(0.4);
    }
    saver.flush();
    EXPECT_EQ(writes, 0);
    // Brings the clock from 1.2 to 1.8, one second after the last request.
    scheduler.advance(0.6);
    saver.flush();
    EXPECT_EQ(writes, 1);
}

TEST_F(EditorProject, ClosingWithAPendingSaveSavesOnceSynchronously) {
    auto vm = open();
    std::atomic<int> writes{0};
    saver.setBeforeWrite([&](std::uint64_t) { ++writes; });
    vm->scheduleProjectSave();
    vm->cleanup();
    // Checked without a flush or a step of the scheduler: the write is finished when cleanup()
    // returns.
    EXPECT_EQ(writes, 1);
    // Far past the delay, so a timer left over from the request would show up as a second write.
    scheduler.advance(5.0);
    saver.flush();
    EXPECT_EQ(writes, 1);
}

// Tests run as root, which file modes do not stop: a save is made to fail by a folder in
// project.json's place, which the atomic write refuses to replace.
TEST_F(EditorProject, AFailedSaveIsShownLoggedWithoutPathsAndWrittenByTheNextSave) {
    auto vm = open();
    player.answer(0, 2.0);
    const QString document = folder + "/project.json";
    ASSERT_TRUE(QFile::remove(document));
    ASSERT_TRUE(QDir().mkdir(document));
    // Remembered so that the checks can tell a save that failed from one that was written.
    const std::uint64_t written = saver.lastWritten();
    // The log is read from before the edit: its save may start on the saver's thread at once.
    testing::internal::CaptureStdout();
    vm->setAudioFadeOut(vm->timeline().tracks[1].clips[0].id, 0.4);
    const auto edited = vm->timeline();

    scheduler.advance(1.0);
    const auto flushed = saver.flush();
    // The capture ends before the first assertion that can leave the test; otherwise it would stay
    // on for the tests that follow.
    const QString log = QString::fromStdString(testing::internal::GetCapturedStdout());
    ASSERT_FALSE(flushed);
    EXPECT_EQ(saver.lastWritten(), written); // not counted as written
    EXPECT_TRUE(log.contains("Failed to save the project: project.json")) << log.toStdString();
    EXPECT_FALSE(log.contains(folder)) << log.toStdString();
    // The failure is known to the saver at once but may reach the view model later, so it is
    // waited for.
    ASSERT_TRUE(test::waitUntil([&] { return vm->projectSaveError().has_value(); }));
    EXPECT_EQ(*vm->projectSaveError(), "The project could not be saved: " + flushed.error());

    // Once the place is free, the next save writes the edit and the error goes.
    ASSERT_TRUE(QDir().rmdir(document));
    // No new edit is made: this save has to bring the one that failed before.
    vm->scheduleProjectSave();
    scheduler.advance(1.0);
    EXPECT_TRUE(saver.flush());
    EXPECT_GT(saver.lastWritten(), written);
    EXPECT_TRUE(test::waitUntil([&] { return !vm->projectSaveError().has_value(); }));
    EXPECT_EQ(reread()->timelineData(), edited.encode().value());
}

TEST_F(EditorProject, ClosingWhileTheProjectCannotBeSavedSaysSo) {
    auto vm = open();
    player.answer(0, 2.0);
    const QString document = folder + "/project.json";
    ASSERT_TRUE(QFile::remove(document));
    ASSERT_TRUE(QFile::link(folder + "/gone.json", document)); // a dangling link
    vm->setAudioFadeOut(vm->timeline().tracks[1].clips[0].id, 0.4);
    scheduler.advance(1.0); // the background save fails first
    // Closing tries to save again and returns the failure, so the caller can tell the user before
    // the edit is lost.
    const auto closed = vm->cleanup();
    ASSERT_FALSE(closed);
    EXPECT_TRUE(closed.error().startsWith("The project could not be saved: project.json"))
        << closed.error().toStdString();
    EXPECT_EQ(vm->projectSaveError(), closed.error());
    // A write that followed the link would have created this file.
    EXPECT_FALSE(QFileInfo::exists(folder + "/gone.json")); // never written through the link
}

TEST_F(EditorProject, SavesDuringLoadingAreDropped) {
    EditorViewModel vm(services());
    // Set by hand instead of through loadProject, so the view model stays in the loading state for
    // the whole test.
    vm.project.set(project);
    vm.isLoadingProject.set(true);
    std::atomic<int> writes{0};
    saver.setBeforeWrite([&](std::uint64_t) { ++writes; });
    // Called directly, without the delay, so the flush below is enough to show whether a write was
    // handed over.
    vm.saveProjectInBackground();
    saver.flush();
    EXPECT_EQ(writes, 0);
}

TEST_F(EditorProject, TheStoredCursorEventsStayAsRecorded) {
    zavoro::project::MagicZoomEvent recorded;
    recorded.timestamp = 0.5;
    recorded.type = zavoro::project::MagicZoomEvent::EventType::leftClick;
    recorded.positionX = 812;
    recorded.positionY = 300;
    recorded.boundsWidth = 1920;
    recorded.boundsHeight = 1080;
    ASSERT_TRUE(project->saveZoomEvents({recorded}));
    auto vm = open();
    vm->cleanup();
    // Read from the file after closing, since the editor has written its own zoom data there by
    // then.
    const auto data = zavoro::project::decodeZoomData(core::files::readAll(folder + "/zooms.json").value());
    ASSERT_TRUE(data);
    ASSERT_EQ(data->cursorEvents.size(), 1u);
    EXPECT_EQ(data->cursorEvents[0], recorded);
    // The flag shows that the editor has dealt with the events, while the event itself is
    // unchanged.
    EXPECT_TRUE(data->didResolveCursorToSegments);
}

// Where a file's bytes are: its inode (a write replaces the file whole, so a new one) and
// the time it was last written, to the nanosecond.
struct FileStamp {
    ino_t inode = 0;
    std::int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};
// A file that cannot be looked at gives the zero stamp. Two missing files would thus compare
// equal, which is why the test below first asserts that the inodes are not 0.
FileStamp stampOf(const QString& path) {
    struct stat s {};
    if (::stat(QFile::encodeName(path).constData(), &s) != 0) return {};
    // Widened to 64 bits before multiplying: 1 s and 500000000 ns become 1500000000, and
    // present-day times still fit.
    return {s.st_ino, std::int64_t(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec};
}

TEST_F(EditorProject, OpeningAndClosingWithoutAChangeWritesNothing) {
    {
        // A project the editor has stored once, with an edit.
        auto vm = open();
        player.answer(0, 2.0);
        vm->setAudioFadeIn(vm->timeline().tracks[1].clips[0].id, 0.5);
        ASSERT_TRUE(vm->cleanup());
    }
    struct Case {
        const char* what;
        std::function<void(EditorViewModel&)> meanwhile;
    };
    // Each case does something that must not count as a change of the stored project by the time
    // the editor closes.
    const Case cases[] = {
        {"nothing", [](EditorViewModel&) {}},
        {"a save asked for", [](EditorViewModel& vm) { vm.scheduleProjectSave(); }},
        {"thumbnails arriving",
         [](EditorViewModel& vm) {
             vm.applyClipThumbnails(vm.timeline().tracks[0].clips[0].id, {{0.5, QByteArray("jpeg")}});
         }},
        {"an edit undone before its save",
         [](EditorViewModel& vm) {
             // The trim works on the selection, so the clip has to be selected first.
             vm.setSelectedClipId(vm.timeline().tracks[0].clips[0].id);
             // An assertion that fails here leaves the lambda, not the test, which goes on with
             // its checks.
             ASSERT_TRUE(vm.timelineEditing().trimSelectedClipsEnd(-0.5));
             vm.undo();
         }},
    };
    const QString record = folder + "/project.json", zooms = folder + "/zooms.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileStamp recordBefore = stampOf(record), zoomsBefore = stampOf(zooms);
        ASSERT_NE(recordBefore.inode, 0u);
        ASSERT_NE(zoomsBefore.inode, 0u);
        const QDateTime edited = project->updatedAt();
        player.calls.clear();
        auto vm = open();
        ASSERT_FALSE(player.calls.empty());
        // The same length as when the project was stored, so the answer gives no reason to stretch
        // a clip.
        player.answer(player.calls.size() - 1, 2.0);
        c.meanwhile(*vm);
        // Well past the one-second save delay, so a save that was asked for has had its turn
        // before the stamps are compared.
        scheduler.advance(5.0);
        ASSERT_TRUE(saver.flush());
        ASSERT_TRUE(vm->cleanup());
        EXPECT_EQ(stampOf(record), recordBefore);
        EXPECT_EQ(stampOf(zooms), zoomsBefore);
        EXPECT_EQ(project->updatedAt(), edited);
    }
    // A change is written, and moves the edit time.
    const FileStamp recordBefore = stampOf(record);
    auto vm = open();
    vm->setAudioFadeOut(vm->timeline().tracks[1].clips[0].id, 0.5);
    ASSERT_TRUE(vm->cleanup());
    // The counterpart to the cases above: it shows that the stamp does move when something is
    // written.
    EXPECT_NE(stampOf(record), recordBefore);
    EXPECT_EQ(reread()->timelineData(), project->timelineData());
}

// Older versions left every piece cut from a clip with the levels of the whole recording: each
// piece opens with the levels of its own range, and the document is stored once without the
// rest, then no more.
TEST_F(EditorProject, AnOlderDocumentOpensWithEachPiecesOwnLevelsAndIsStoredOnceWithoutTheRest) {
    // Builds the older form by hand: a video and an audio track, each holding a 2 s recording cut
    // into two pieces of 1 s.
    timeline::EditorTimeline older;
    for (TrackType type : {TrackType::video, TrackType::audio}) {
        timeline::EditorTrack track;
        track.type = type;
        for (int i = 0; i < 2; ++i) {
            timeline::EditorClip clip;
            // Piece i starts at second i both on the timeline and in the recording, as if cut in
            // place.
            clip.startTime = clip.sourceStartTime = i;
            clip.duration = 1;
            clip.sourceDuration = 2;
            if (type == TrackType::video) {
                clip.clipData = timeline::ClipData::video(QUrl::fromLocalFile(folder + "/main.mp4"));
            } else {
                timeline::AudioClipData audio;
                audio.url = QUrl::fromLocalFile(folder + "/main.mp4");
                // 240 levels for the 2 s from 0, thus 120 for each second. Both pieces carry all
                // of them, though each plays half.
                audio.waveform = std::vector<float>(240, 0.25f);
                audio.waveformSource = timeline::WaveformSource{0, 2};
                clip.clipData = timeline::ClipData::audio(audio);
            }
            track.clips.push_back(clip);
        }
        older.tracks.push_back(track);
    }
    project->setTimelineData(older.encode().value());
    store->saveProject(project);
    const QString record = folder + "/project.json";
    const auto piecesHoldTheirOwnLevels = [](const timeline::EditorTimeline& doc) {
        for (int i = 0; i < 2; ++i) {
            const auto* audio = doc.tracks[1].clips[std::size_t(i)].clipData.get<timeline::AudioClipData>();
            // A failure leaves the lambda before the pointers below are used.
            ASSERT_TRUE(audio && audio->waveform && audio->waveformSource);
            EXPECT_EQ(audio->waveform->size(), 120u);
            // The range is a start and a length: {0, 1} for the first piece and {1, 1} for the
            // second.
            EXPECT_EQ(*audio->waveformSource, (timeline::WaveformSource{double(i), 1}));
        }
    };

    // Taken after the older document is on disk, so a later difference comes from the editor's own
    // write.
    const FileStamp stored = stampOf(record);
    auto vm = open();
    piecesHoldTheirOwnLevels(vm->timeline());
    ASSERT_TRUE(vm->cleanup());
    // No edit was made; cutting the levels down on opening is enough reason to store the document.
    EXPECT_NE(stampOf(record), stored);
    const auto written = timeline::EditorTimeline::decode(reread()->timelineData().value());
    ASSERT_TRUE(written);
    piecesHoldTheirOwnLevels(*written);

    const FileStamp slim = stampOf(record);
    // The new view model is opened before the old one is destroyed, so the old one must be closed
    // by now, as it is.
    vm = open();
    ASSERT_TRUE(vm->cleanup());
    EXPECT_EQ(stampOf(record), slim);
}

// --- the serial worker

TEST(ProjectSaverTest, AnOlderSnapshotNeverOverwritesANewerOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("project.json");
    ProjectSaver saver;
    // Holds back the first write until all three snapshots have been handed in.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::uint64_t> written;
    // The hook adds to the list on the saver's thread, and the test reads it at the end.
    std::mutex lock;
    saver.setBeforeWrite([&](std::uint64_t n) {
        // While save 1 waits here, 2 and 3 queue up behind it.
        if (n == 1) released.wait(); // the first save is slow
        std::lock_guard guard(lock);
        written.push_back(n);
    });
    // Submitted saves are numbered from 1, which is why the hook can pick out the first.
    saver.submit({{path, "first"}});
    saver.submit({{path, "second"}});
    saver.submit({{path, "third"}});
    release.set_value();
    saver.flush();
    EXPECT_EQ(core::files::readAll(path).value(), QByteArray("third"));
    EXPECT_EQ(saver.lastWritten(), 3u);
    std::lock_guard guard(lock);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), 3u);
    // Whether save 2 was written or passed over is left open; what counts is that the numbers rise
    // and end with 3.
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()));
}

TEST(ProjectSaverTest, AFileThatCouldNotBeWrittenGoesAgainWithTheNextSave) {
    QTemporaryDir dir;
    const QString blocked = dir.filePath("project.json");
    const QString other = dir.filePath("zooms.json");
    ProjectSaver saver;
    std::vector<std::pair<std::uint64_t, std::optional<QString>>> reports;
    std::mutex lock;
    // Called on completion with the save's number, and with a text if it failed or nothing if it
    // was written.
    const auto report = [&](std::uint64_t n, const std::optional<QString>& failure) {
        std::lock_guard guard(lock);
        reports.emplace_back(n, failure);
    };
    // A folder at the file's path makes this one write fail, as in the editor test above.
    ASSERT_TRUE(QDir().mkdir(blocked));
    const std::uint64_t first = saver.submit({{blocked, "edited"}, {other, "zooms 1"}}, report);
    EXPECT_FALSE(saver.flush());
    EXPECT_TRUE(saver.failure().has_value());
    // A save counts as written when all its files are. One of two is not enough, so the number
    // stays 0.
    EXPECT_EQ(saver.lastWritten(), 0u);
    EXPECT_EQ(core::files::readAll(other).value(),
              QByteArray("zooms 1")); // the others are written all the same

    // The next save brings only the other file; the pending one goes with it.
    ASSERT_TRUE(QDir().rmdir(blocked));
    const std::uint64_t second = saver.submit({{other, "zooms 2"}}, report);
    EXPECT_TRUE(saver.flush());
    EXPECT_FALSE(saver.failure().has_value());
    EXPECT_EQ(saver.lastWritten(), second);
    // Content from the first save, which the second did not mention: the saver kept it until the
    // path was free.
    EXPECT_EQ(core::files::readAll(blocked).value(), QByteArray("edited"));
    EXPECT_EQ(core::files::readAll(other).value(), QByteArray("zooms 2"));
    std::lock_guard guard(lock);
    // One report for each save. They are counted right after the flush, so a save must have
    // reported before flush() returns.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].first, first);
    EXPECT_TRUE(reports[0].second.has_value());
    EXPECT_EQ(reports[1].first, second);
    EXPECT_FALSE(reports[1].second.has_value());
}

} // namespace
