// The editor's face analyses end to end: face-blur clips from a detection, kept on the face by
// re-detection after the edits that move the video under them, a failed re-detection that keeps
// the old faces and warns, face centring written to the track found again by kind, and one run
// of the real face detection service.

#include "EditorFixtures.h"

#include "editing/ClipSettings.h"
#include "editor/EditorFaces.h"
#include "media/MediaFixtures.h"
#include "services/ToastManager.h"

#include <QPromise>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::ClipData;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::FaceBlurClipData;
using timeline::TrackType;

namespace {

// Stands in for the face detection service with known boxes: one face whose box sits at
// x = file time / 100, so every keyframe tells which moment of the file it was found at.
// Answers come from a worker thread, or are held until `release()` while `hold` is set.
class ScriptedFaceDetector final : public FaceDetector {
public:
    struct Call {
        QString path;
        std::optional<platform::av::MediaTimeRange> range;
        std::optional<int> fps;
    };

    QFuture<zavoro::media::FaceResult> detectFaces(const QString& path,
                                                   std::optional<platform::av::MediaTimeRange> range,
                                                   std::optional<int> analysisFPS) override {
        calls.push_back({path, range, analysisFPS});
        const zavoro::media::FaceResult answer =
            failing
                ? media::FaceResult(core::unexpected(media::AnalysisError{"FaceDetection", -3, "unreadable"}))
                : zavoro::media::FaceResult(faces(range));
        if (hold) {
            auto promise = std::make_shared<QPromise<media::FaceResult>>();
            promise->start();
            held.push_back({promise, answer});
            return promise->future();
        }
        return QtConcurrent::run([answer] { return answer; });
    }
    // Answers may start new detections at once; those stay held.
    void release() {
        auto answering = std::move(held);
        held.clear();
        for (auto& [promise, answer] : answering) {
            promise->addResult(answer);
            promise->finish();
        }
    }

    // Keyframes every half second of the range (the first 2 s without one).
    static std::vector<zavoro::media::DetectedFaceSequence>
    faces(std::optional<platform::av::MediaTimeRange> range) {
        const double from = range ? range->start.seconds() : 0.0;
        const double to = range ? range->end().seconds() : 2.0;
        zavoro::media::DetectedFaceSequence face;
        face.id = QUuid::createUuid();
        face.startTime = from;
        face.duration = to - from;
        for (double t = from; t <= to + 1e-9; t += 0.5)
            face.keyframes.push_back({t, QRectF(t / 100.0, 0.25, 0.5, 0.5)});
        return {face};
    }

    bool failing = false;
    bool hold = false;
    std::vector<Call> calls;
    std::vector<std::pair<std::shared_ptr<QPromise<media::FaceResult>>, media::FaceResult>> held;
};

// Every face keyframe must show the file time that the video under it plays at that moment.
void expectFacesOnVideo(const timeline::EditorTimeline& doc, const QUuid& faceBlurId) {
    const auto place = editing::findClip(doc, faceBlurId);
    ASSERT_TRUE(place);
    const EditorClip& faceBlur = doc.tracks[place->track].clips[place->clip];
    const auto* data = faceBlur.clipData.get<FaceBlurClipData>();
    ASSERT_TRUE(data);
    ASSERT_FALSE(data->faces.empty());
    for (const auto& [id, keyframes] : data->faces) {
        ASSERT_FALSE(keyframes.empty());
        for (const auto& keyframe : keyframes) {
            const double at = faceBlur.startTime + keyframe.time;
            const EditorClip* under = nullptr;
            for (const auto& clip : doc.tracks[0].clips)
                if (at >= clip.startTime - 1e-6 && at <= clip.startTime + clip.duration + 1e-6) under = &clip;
            ASSERT_TRUE(under) << "no video under the face at " << at;
            const double fileTime = under->sourceStartTime + (at - under->startTime) * under->playbackSpeed;
            EXPECT_NEAR(keyframe.bounds.origin.x, fileTime / 100.0, 1e-6) << "at " << at;
        }
    }
}

const EditorClip* faceBlurClip(const timeline::EditorTimeline& doc) {
    for (const auto& track : doc.tracks)
        if (track.type == TrackType::faceBlur && !track.clips.empty()) return &track.clips.front();
    return nullptr;
}

class EditorFaces : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::makeLavfi(dir.filePath("take.mp4"), "testsrc=size=64x48:rate=10:duration=1",
                                    {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
        vm = std::make_unique<EditorViewModel>(
            EditorServices{&scheduler, nullptr, nullptr, nullptr, nullptr, &toasts});
        vm->faces().setFaceDetector(&detector);
        EditorClip take;
        take.name = "Take";
        take.duration = 10.0;
        take.sourceDuration = 20.0;
        take.clipData = ClipData::video(QUrl::fromLocalFile(dir.filePath("take.mp4")));
        EditorTrack video;
        video.type = TrackType::video;
        video.clips = {take};
        timeline::EditorTimeline doc;
        doc.tracks = {video};
        vm->timeline.set(doc);
        videoId = take.id;
    }

    bool settle() {
        return test::waitUntil([&] { return !vm->isAnalyzing(); }, 10000);
    }
    // Gives the held answers, and those of the runs they lead to, until nothing runs.
    bool releaseUntilSettled() {
        return test::waitUntil(
            [&] {
                detector.release();
                return !vm->isAnalyzing();
            },
            10000);
    }

    // Detects the faces of the take and gives the new face-blur clip's id.
    QUuid detect() {
        vm->setSelectedClipId(videoId);
        const std::size_t asked = detector.calls.size();
        vm->faces().detectFacesForFaceBlur();
        // The answer comes from a worker and may be in before the call returns: count the ask.
        EXPECT_EQ(detector.calls.size(), asked + 1);
        EXPECT_TRUE(settle());
        const EditorClip* clip = faceBlurClip(vm->timeline());
        return clip ? clip->id : QUuid();
    }

    QTemporaryDir dir;
    test::ManualScheduler scheduler;
    zavoro::services::ToastManager toasts;
    ScriptedFaceDetector detector;
    std::unique_ptr<EditorViewModel> vm;
    QUuid videoId;
};

TEST_F(EditorFaces, DetectionAddsAFaceBlurClipOverTheSelectedClip) {
    const QUuid id = detect();
    ASSERT_FALSE(id.isNull());
    const auto& doc = vm->timeline();
    ASSERT_EQ(doc.tracks.size(), 2u);
    EXPECT_EQ(doc.tracks[1].type, TrackType::faceBlur);
    const EditorClip& clip = doc.tracks[1].clips.front();
    EXPECT_EQ(clip.name, "Face Blur (1 faces)");
    EXPECT_EQ(clip.startTime, 0.0);
    EXPECT_EQ(clip.duration, 10.0);
    const auto* data = clip.clipData.get<FaceBlurClipData>();
    EXPECT_EQ(data->sourceClipId, videoId);
    EXPECT_EQ(data->originalVideoSize, (timeline::Size{64, 48}));
    expectFacesOnVideo(doc, id);
    ASSERT_EQ(detector.calls.size(), 1u);
    EXPECT_EQ(detector.calls[0].range, (platform::av::MediaTimeRange{platform::av::MediaTime(0, 600),
                                                                     platform::av::MediaTime(6000, 600)}));
    EXPECT_EQ(detector.calls[0].fps, std::nullopt);
    EXPECT_EQ(vm->undoStack().size(), 1u);
    EXPECT_EQ(vm->selectedClipId(), videoId); // the selection stays
}

TEST_F(EditorFaces, FaceBlurStillLandsOnTheFaceAfterAMoveASplitAndASpeedChange) {
    const QUuid id = detect();
    ASSERT_FALSE(id.isNull());
    const std::size_t stepsBefore = vm->undoStack().size();

    ASSERT_TRUE(vm->moveClip(videoId, 2.0));
    EXPECT_EQ(detector.calls.size(), 2u); // the move asked again
    ASSERT_TRUE(settle());
    expectFacesOnVideo(vm->timeline(), id);
    EXPECT_EQ(detector.calls.back().range->start.seconds(), 0.0); // video at 2..12 under the blur's 0..10
    EXPECT_NEAR(detector.calls.back().range->duration.seconds(), 8.0, 1e-9);

    vm->currentTime.set(6.0);
    vm->setSelectedClipId(videoId);
    ASSERT_TRUE(vm->splitAtPlayhead());
    ASSERT_TRUE(settle());
    ASSERT_EQ(vm->timeline().tracks[0].clips.size(), 2u);
    expectFacesOnVideo(vm->timeline(), id);
    EXPECT_EQ(faceBlurClip(vm->timeline())->clipData.get<FaceBlurClipData>()->faces.size(), 2u);

    const QUuid second = vm->timeline().tracks[0].clips[1].id;
    vm->setSelectedClipId(second);
    ASSERT_TRUE(vm->commitEdit(editing::setSelectedClipSpeed(vm->editDocument(), {second}, 2.0)));
    ASSERT_TRUE(settle());
    expectFacesOnVideo(vm->timeline(), id);

    // Each edit is one undo step; the re-detections add none.
    EXPECT_EQ(vm->undoStack().size(), stepsBefore + 3);
    EXPECT_FALSE(toasts.currentToast());
}

TEST_F(EditorFaces, AFailedRedetectionKeepsTheFacesAndWarns) {
    const QUuid id = detect();
    ASSERT_FALSE(id.isNull());
    const auto facesBefore = faceBlurClip(vm->timeline())->clipData.get<FaceBlurClipData>()->faces;
    detector.failing = true;
    ASSERT_TRUE(vm->moveClip(videoId, 3.0));
    ASSERT_TRUE(settle());
    EXPECT_EQ(faceBlurClip(vm->timeline())->clipData.get<FaceBlurClipData>()->faces, facesBefore);
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::warning);
    EXPECT_EQ(toasts.currentToast()->message,
              "Faces could not be detected again; the face blur keeps its previous faces");
}

TEST_F(EditorFaces, AFailedDetectionIsToldAndAddsNothing) {
    detector.failing = true;
    EXPECT_TRUE(detect().isNull());
    EXPECT_EQ(vm->timeline().tracks.size(), 1u);
    EXPECT_TRUE(vm->undoStack().empty());
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::error);
    EXPECT_EQ(toasts.currentToast()->message, "Face detection failed: unreadable");
}

TEST_F(EditorFaces, EditsDuringARedetectionAreCoveredByOneMoreRun) {
    const QUuid id = detect();
    ASSERT_FALSE(id.isNull());
    detector.hold = true;
    ASSERT_TRUE(vm->moveClip(videoId, 1.0)); // its answer is held
    ASSERT_TRUE(vm->moveClip(videoId, 2.0)); // like the steps of a drag:
    ASSERT_TRUE(vm->moveClip(videoId, 4.0)); // they wait for it to end
    EXPECT_EQ(detector.calls.size(), 2u);
    ASSERT_TRUE(releaseUntilSettled());
    EXPECT_EQ(detector.calls.size(), 3u); // the held one, dropped, and one for where the video is now
    EXPECT_EQ(detector.calls.back().range->duration.seconds(), 6.0);
    expectFacesOnVideo(vm->timeline(), id);
}

TEST_F(EditorFaces, UndoAndRedoWhileARedetectionRunsStillLandOnTheFace) {
    const QUuid id = detect();
    ASSERT_FALSE(id.isNull());
    detector.hold = true;
    ASSERT_TRUE(vm->moveClip(videoId, 2.5));
    vm->undo(); // the redo step now holds the old faces with the moved video
    ASSERT_TRUE(releaseUntilSettled());
    expectFacesOnVideo(vm->timeline(), id);
    vm->redo();
    ASSERT_TRUE(releaseUntilSettled());
    EXPECT_EQ(vm->timeline().tracks[0].clips.at(0).startTime, 2.5);
    expectFacesOnVideo(vm->timeline(), id);
}

TEST_F(EditorFaces, ThumbnailsArrivingOnTheSourceClipStartNoRedetection) {
    ASSERT_FALSE(detect().isNull());
    const EditorClip take = vm->timeline().tracks[0].clips.at(0);
    vm->requestClipThumbnails(take, 0.0, 1.0);
    ASSERT_TRUE(test::waitUntil([&] { return vm->pendingThumbnailClipIds().empty(); }, 10000));
    ASSERT_TRUE(vm->timeline().tracks[0].clips.at(0).clipData.get<timeline::VideoClipData>()->thumbnails);
    EXPECT_FALSE(vm->isAnalyzing());
    EXPECT_EQ(detector.calls.size(), 1u);
}

TEST_F(EditorFaces, NothingToDetectWithoutAVideoClipSelected) {
    vm->faces().detectFacesForFaceBlur();
    vm->setSelectedClipId(QUuid::createUuid());
    vm->faces().detectFacesForFaceBlur();
    EXPECT_FALSE(vm->isAnalyzing());
    EXPECT_TRUE(detector.calls.empty());
}

// A recorded project opened with the scripted detector.
class FacesOnARecording : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void start(double mainLength) {
        ASSERT_TRUE(ok);
        vm = open();
        player.answer(0, mainLength);
        vm->faces().setFaceDetector(&detector);
    }
    ScriptedFaceDetector detector;
    std::unique_ptr<EditorViewModel> vm;
};

// Its microphone is quiet from 1 s to 2 s, and a face blur covers its main clip.
class FaceBlurOnARecording : public FacesOnARecording {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::makeLavfi(folder + "/mic.wav",
                                    "aevalsrc='if(between(t,1,2),0,0.5*sin(2*PI*440*t))':s=48000:d=3",
                                    {"-c:a", "pcm_s16le"}));
        project->setMicrophoneAudioPath(QStringLiteral("mic.wav"));
        start(3.0);
    }
};

TEST_F(FaceBlurOnARecording, CuttingTheSilenceOutDetectsTheFacesAgain) {
    vm->setSelectedClipId(vm->timeline().tracks[0].clips.at(0).id);
    vm->faces().detectFacesForFaceBlur();
    ASSERT_TRUE(test::waitUntil([&] { return !vm->isAnalyzing(); }, 10000));
    const EditorClip* faceBlur = faceBlurClip(vm->timeline());
    ASSERT_TRUE(faceBlur);
    const QUuid id = faceBlur->id;
    const std::size_t calls = detector.calls.size();
    vm->cutSilence();
    ASSERT_TRUE(test::waitUntil([&] { return !vm->isAnalyzing(); }, 30000));
    ASSERT_EQ(vm->timeline().tracks[0].clips.size(), 3u);
    EXPECT_EQ(detector.calls.size(), calls + 3); // one pass over each piece under the blur
    expectFacesOnVideo(vm->timeline(), id);
}

// Face centring on a recorded camera-only project.
class FaceCentring : public FacesOnARecording {
protected:
    void SetUp() override {
        project->setRecordingType(QStringLiteral("me"));
        start(2.0);
    }
};

TEST_F(FaceCentring, TheAnalysisFillsTheFaceCentreTrackFoundAgainByKind) {
    detector.hold = true;
    vm->faces().enableFaceCenter();
    ASSERT_TRUE(vm->faces().hasFaceCenterTrack());
    EXPECT_TRUE(vm->isAnalyzing());
    ASSERT_EQ(detector.calls.size(), 1u);
    EXPECT_EQ(detector.calls[0].fps, 12);
    EXPECT_FALSE(detector.calls[0].range);
    vm->faces().enableFaceCenter(); // a second track is never made
    EXPECT_EQ(detector.calls.size(), 1u);

    // Tracks before it change while the analysis runs.
    ASSERT_TRUE(vm->addTextClipAtPlayhead(QStringLiteral("Hello"), 1.0));
    const std::size_t steps = vm->undoStack().size();
    detector.release();
    ASSERT_TRUE(test::waitUntil([&] { return !vm->isAnalyzing(); }, 10000));

    const auto& tracks = vm->timeline().tracks;
    const auto index = editing::firstTrackOfType(vm->timeline(), TrackType::faceCenter);
    ASSERT_TRUE(index);
    const auto& clips = tracks[*index].clips;
    ASSERT_FALSE(clips.empty());
    // The face box is centred at x = 0.25 + file time / 100 and y = 0.5.
    const auto* first = clips.front().clipData.get<timeline::FaceCenterClipData>();
    EXPECT_NEAR(first->offsetX, 2 * (0.25 - 0.5), 0.05);
    EXPECT_NEAR(first->offsetY, 0.0, 1e-9);
    EXPECT_EQ(clips.front().startTime, 0.0);
    for (const auto& track : tracks)
        if (track.type == TrackType::text) {
            EXPECT_EQ(track.clips.front().name, "Hello");
        }
    EXPECT_EQ(vm->undoStack().size(), steps); // an analysis result is no undo step

    vm->faces().disableFaceCenter();
    EXPECT_FALSE(vm->faces().hasFaceCenterTrack());
    EXPECT_EQ(vm->undoStack().size(), steps + 1);
    vm->faces().disableFaceCenter(); // nothing left to remove: no undo step
    EXPECT_EQ(vm->undoStack().size(), steps + 1);
}

TEST_F(FaceCentring, OnlyCameraOnlyRecordingsCanSwitchItOn) {
    project->setRecordingType(QStringLiteral("screen"));
    vm->faces().enableFaceCenter();
    EXPECT_FALSE(vm->faces().hasFaceCenterTrack());
    EXPECT_TRUE(detector.calls.empty());
    EXPECT_TRUE(vm->undoStack().empty());
}

// The real face detection service: a lavfi picture has no face, so nothing is added and
// nothing is told; the packaged photo's people become one face-blur clip.
TEST(EditorFaceDetection, TheFaceDetectionServiceRunsForTheSelectedClip) {
    QTemporaryDir dir;
    test::ManualScheduler scheduler;
    zavoro::services::ToastManager toasts;
    EditorViewModel vm(EditorServices{&scheduler, nullptr, nullptr, nullptr, nullptr, &toasts});
    auto load = [&](const QString& file, double length) {
        EditorClip take;
        take.duration = length;
        take.clipData = ClipData::video(QUrl::fromLocalFile(file));
        EditorTrack video;
        video.type = TrackType::video;
        video.clips = {take};
        timeline::EditorTimeline doc;
        doc.tracks = {video};
        vm.timeline.set(doc);
        vm.setSelectedClipId(take.id);
        vm.faces().detectFacesForFaceBlur();
        return test::waitUntil([&] { return !vm.isAnalyzing(); }, 30000);
    };
    const QString plain = dir.filePath("plain.mp4");
    ASSERT_TRUE(test::makeLavfi(plain, "testsrc=size=160x120:rate=10:duration=1",
                                {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    ASSERT_TRUE(load(plain, 1.0));
    EXPECT_FALSE(faceBlurClip(vm.timeline()));
    EXPECT_FALSE(toasts.currentToast());

    const QImage photo(QStringLiteral("/usr/share/doc/libdlib19.1/examples/faces/2008_002506.jpg"));
    if (photo.isNull()) GTEST_SKIP() << "the example photo is not installed";
    const QImage even = photo.copy(0, 0, 500, 374).convertToFormat(QImage::Format_RGBA8888);
    const QString people =
        test::writeVideo(dir.filePath("people.mov"), 500, 374, 6, 10, [&](int) { return even; });
    ASSERT_FALSE(people.isEmpty());
    ASSERT_TRUE(load(people, 0.6));
    const EditorClip* clip = faceBlurClip(vm.timeline());
    ASSERT_TRUE(clip);
    EXPECT_GE(clip->clipData.get<FaceBlurClipData>()->faces.size(), 3u);
    EXPECT_EQ(clip->clipData.get<FaceBlurClipData>()->originalVideoSize, (timeline::Size{500, 374}));
}

} // namespace
