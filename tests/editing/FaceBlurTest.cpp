/*
 * Checks that face blur boxes stay on the face when the video under them is moved, split or sped
 * up. No real detector runs: scriptedDetection writes the file time into each box's x, so
 * expectFacesOnVideo can work out from the timeline alone which x belongs at a moment. After an
 * edit, redetect finds the face blur clips that no longer fit, builds detection passes for them
 * and applies the scripted results, in that order.
 */
#include "editing/FaceBlur.h"
#include "EditingFixture.h"
#include "editing/ClipSettings.h"
#include "editing/MoveClips.h"
#include "editing/SplitClips.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::media::DetectedFaceSequence;
using zavoro::timeline::FaceBlurClipData;

namespace {

// A scripted detector: one face whose box sits at x = file time / 100, so a keyframe's box
// tells which moment of the file it was found at.
std::vector<DetectedFaceSequence> scriptedDetection(const FaceDetectionPass& pass) {
    DetectedFaceSequence face;
    face.id = QUuid::createUuid();
    // One keyframe a second, both ends included: a 10 s pass gives 11. The 1e-9 keeps the last one
    // when the sum rounds a little high.
    for (double t = pass.fileStart; t <= pass.fileStart + pass.fileDuration + 1e-9; t += 1.0)
        face.keyframes.push_back({t, QRectF(t / 100.0, 0.2, 0.1, 0.1)});
    return {face};
}

// Where the face box is at timeline time `time`, and the file time it belongs to.
struct Sample {
    double boxX;
    double fileTime;
};

// For every face keyframe, the file time it shows against the file time the video clip
// under it plays at that moment; they must agree for the blur to lie on the face.
void expectFacesOnVideo(const EditorTimeline& timeline, const QUuid& faceBlurId) {
    const auto place = findClip(timeline, faceBlurId);
    ASSERT_TRUE(place);
    const auto& faceBlur = timeline.tracks[place->track].clips[place->clip];
    const auto* data = faceBlur.clipData.get<FaceBlurClipData>();
    ASSERT_TRUE(data && !data->faces.empty());
    for (const auto& [id, keyframes] : data->faces)
        for (const auto& keyframe : keyframes) {
            // Keyframe times count from the start of the face blur clip, so its start is added to
            // get timeline time.
            const double at = faceBlur.startTime + keyframe.time;
            bool found = false;
            for (const auto& clip : timeline.tracks[0].clips) {
                if (at < clip.startTime - 1e-9 || at > clip.startTime + clip.duration + 1e-9) continue;
                // For a clip at 2 that begins at 5 in the file, timeline 4 is file time 5 + 2 * 1
                // = 7, so x must be 0.07; at speed 2 it is 9 and 0.09.
                const double fileTime = clip.sourceStartTime + (at - clip.startTime) * clip.playbackSpeed;
                EXPECT_NEAR(keyframe.bounds.origin.x, fileTime / 100.0, 1e-9) << "at " << at;
                found = true;
                break;
            }
            EXPECT_TRUE(found) << "no video under the face at " << at;
        }
}

Edit redetect(const EditDocument& document, const Edit& edit) {
    const auto stale = faceBlurClipsToRedetect(document.timeline, edit.document.timeline);
    EXPECT_EQ(stale.size(), 1u);
    Edit result = edit;
    for (const auto& id : stale) {
        std::vector<FaceDetectionResult> results;
        // Passes are taken from result, so each round works on the document the one before it
        // left.
        for (const auto& pass : faceRedetectionPasses(result.document.timeline, id))
            results.push_back({pass, scriptedDetection(pass)});
        result = applyRedetectedFaces(result.document, id, results, std::nullopt);
    }
    return result;
}

} // namespace

TEST(FaceBlur, StaysOnTheFaceAfterMoveSplitAndSpeedChange) {
    auto document = documentOf({trackOf(TrackType::video, {{2, 10}})});
    auto& video = document.timeline.tracks[0].clips[0];
    video.sourceStartTime = 5;
    video.sourceDuration = 60;
    const auto pass = faceDetectionForSelection(document.timeline, {video.id});
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->fileStart, 5);
    EXPECT_EQ(pass->fileDuration, 10);
    const auto added =
        addFaceBlurClip(document, *pass, scriptedDetection(*pass), zavoro::timeline::Size{1920, 1080});
    ASSERT_TRUE(added.changed);
    ASSERT_EQ(added.document.timeline.tracks[1].type, TrackType::faceBlur);
    const auto& faceBlur = added.document.timeline.tracks[1].clips[0];
    EXPECT_EQ(faceBlur.name, "Face Blur (1 faces)");
    expectFacesOnVideo(added.document.timeline, faceBlur.id);
    const QUuid faceBlurId = faceBlur.id;
    const QUuid videoId = added.document.timeline.tracks[0].clips[0].id;

    // This and the next two edits all start from added.document, so none builds on another's
    // result.
    const auto moved = redetect(added.document, moveClip(added.document, videoId, 4.0, false));
    expectFacesOnVideo(moved.document.timeline, faceBlurId);

    // The cut at 6.0 falls at file time 5 + (6 - 2) = 9, inside the blurred stretch, so the faces
    // have to match two video clips.
    const auto split =
        redetect(added.document, splitClip(added.document, added.document.timeline.tracks[0].id, 6.0));
    expectFacesOnVideo(split.document.timeline, faceBlurId);

    const auto faster = redetect(added.document, setSelectedClipSpeed(added.document, {videoId}, 2.0));
    expectFacesOnVideo(faster.document.timeline, faceBlurId);
}

TEST(FaceBlur, AFailedRedetectionKeepsTheOldFaces) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
    const QUuid videoId = document.timeline.tracks[0].clips[0].id;
    const auto pass = faceDetectionForSelection(document.timeline, {videoId});
    const auto added = addFaceBlurClip(document, *pass, scriptedDetection(*pass), std::nullopt);
    const QUuid faceBlurId = added.document.timeline.tracks[1].clips[0].id;
    // A pass paired with nullopt stands for a detection that gave no answer; the edit is refused
    // and its document equals the one passed in.
    const auto failed =
        applyRedetectedFaces(added.document, faceBlurId, {{*pass, std::nullopt}}, std::nullopt);
    EXPECT_TRUE(failed.refused());
    EXPECT_EQ(failed.document, added.document);
    EXPECT_TRUE(faceBlurClipsToRedetect(added.document.timeline, added.document.timeline).empty());
    // An empty list, a detection that found no face, leaves nothing to blur, so the edit is
    // refused as well.
    EXPECT_TRUE(addFaceBlurClip(document, *pass, {}, std::nullopt).refused());
}
