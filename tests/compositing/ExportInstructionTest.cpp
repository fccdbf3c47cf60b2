#include "compositing/ExportInstruction.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::compositing;
using timeline::EditorClip;

namespace {

EditorClip clip(double start, double duration, double source = 0, double speed = 1,
                bool cameraSpeed = false) {
    EditorClip c;
    c.startTime = start;
    c.duration = duration;
    c.sourceStartTime = source;
    c.playbackSpeed = speed;
    c.applySpeedToCamera = cameraSpeed;
    return c;
}

template <class D> ClipPair<D> pair(double start, double duration, D data = {}) {
    return {clip(start, duration), std::move(data)};
}

TEST(ExportInstruction, SourceTimesAndTheWindowedSearch) {
    ExportInstructionInputs in;
    EXPECT_EQ(ExportVideoCompositionInstruction(in).mainSourceTime(3.0), 3.0); // no clips: t itself
    EXPECT_FALSE(ExportVideoCompositionInstruction(in).cameraSourceTime(3.0));
    EXPECT_FALSE(ExportVideoCompositionInstruction(in).activeMainClip(3.0));
    // a long clip, a later overlapping one at speed 2, zero-length clips
    in.videoClips = {clip(5, 2, 10, 2.0, false), clip(0, 30, 100), clip(40, 0), clip(40, 0)};
    ExportVideoCompositionInstruction ins(in);
    EXPECT_DOUBLE_EQ(*ins.mainSourceTime(1.0), 101.0);  // the long clip is found: D bounds the walk
    EXPECT_DOUBLE_EQ(*ins.mainSourceTime(6.0), 12.0);   // the later start wins while both run
    EXPECT_DOUBLE_EQ(*ins.cameraSourceTime(6.0), 11.0); // the camera ignores the speed unless asked
    EXPECT_DOUBLE_EQ(*ins.mainSourceTime(7.0), 107.0);  // the end is exclusive
    EXPECT_DOUBLE_EQ(*ins.mainSourceTime(5.0), 10.0);   // the start inclusive
    EXPECT_FALSE(ins.mainSourceTime(40.0));             // zero-length clips never answer
    EXPECT_FALSE(ins.mainSourceTime(35.0));
}

TEST(ExportInstruction, TrackClipsAndOverlays) {
    ExportInstructionInputs in;
    in.clips.of<ClipType::text>() = {pair<timeline::TextClipData>(4, 1), pair<timeline::TextClipData>(1, 5),
                                     pair<timeline::TextClipData>(4, 3)};
    in.requiredSourceTrackIDs = {1, 2};
    ExportVideoCompositionInstruction ins(in);
    ins.allVideoTrackClips = {{clip(0, 2)}, {clip(0, 10)}, {clip(0, 10)}};
    ins.videoTrackIDs = {1, 10}; // the third track has no ID and is skipped
    ins.prepareAllVideoTrackLookups();
    EXPECT_EQ(ins.activeTrackClip(1.0)->trackID, 1); // the first track wins
    EXPECT_EQ(ins.activeTrackClip(5.0)->trackIndex, 1);
    EXPECT_FALSE(ins.activeTrackClip(11.0));
    const auto texts = ins.activeClips<ClipType::text>(4.5);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->clip.startTime, 1.0); // ascending start, equal starts in stored order
    EXPECT_EQ(texts[1]->clip.duration, 1.0);
    EXPECT_EQ(texts[2]->clip.duration, 3.0);
    ins.addTransitionTrackToRequiredSources();
    EXPECT_EQ(ins.requiredSourceTrackIDs(), (std::vector<std::int32_t>{1, 2}));
    ins.transitionTrackID = 5;
    ins.addTransitionTrackToRequiredSources();
    EXPECT_EQ(ins.requiredSourceTrackIDs(), (std::vector<std::int32_t>{1, 2, 5}));
}

TEST(ExportInstruction, CameraOnlyAndCameraPositionStates) {
    ExportInstructionInputs in;
    timeline::CameraOnlyClipData longEnter;
    longEnter.enterDuration = 5;
    longEnter.exitDuration = 0.5;
    longEnter.blurRadius = 20;
    timeline::CameraOnlyClipData noEnter = longEnter;
    noEnter.enterDuration = 0;
    in.clips.of<ClipType::cameraOnly>() = {pair(0.0, 2.0, longEnter), pair(10.0, 2.0, noEnter)};
    timeline::CameraPositionClipData move;
    move.positionX = 0.2;
    move.positionY = 0.3;
    move.animationDuration = 1;
    move.easing = timeline::CameraPositionClipData::CameraPositionEasing::linear;
    move.transitionType = timeline::CameraPositionClipData::CameraPositionTransitionType::slide;
    auto grow = move;
    grow.positionX = 0.8;
    grow.transitionType = timeline::CameraPositionClipData::CameraPositionTransitionType::scale;
    in.clips.of<ClipType::cameraPosition>() = {pair(2.0, 0.5, move), pair(10.0, 1.0, grow)};
    in.transformSettings.cameraPositionX = 1.0;
    in.transformSettings.cameraPositionY = 1.0;
    ExportVideoCompositionInstruction ins(in);

    auto first = ins.activeCameraOnlyClip(0.0);
    EXPECT_DOUBLE_EQ(first->progress, 0.0);
    EXPECT_DOUBLE_EQ(first->underlayBlurRadius, 20.0);
    EXPECT_DOUBLE_EQ(ins.activeCameraOnlyClip(1.0)->progress, 1.0); // enter capped at half the clip
    EXPECT_LT(ins.activeCameraOnlyClip(1.9)->progress, 1.0);        // exit ramp
    EXPECT_DOUBLE_EQ(ins.activeCameraOnlyClip(10.0)->progress, 1.0);
    EXPECT_DOUBLE_EQ(ins.activeCameraOnlyClip(10.0)->underlayBlurRadius, 0.0);

    EXPECT_FALSE(ins.cameraPositionClip(1.0)); // before the first clip
    const auto half = ins.cameraPositionClip(2.5);
    EXPECT_DOUBLE_EQ(half->positionX, 0.6);        // halfway from the project's position
    const auto held = ins.cameraPositionClip(8.0); // long after its own end
    EXPECT_DOUBLE_EQ(held->positionX, 0.2);
    const auto shrink = ins.cameraPositionClip(10.25), reappear = ins.cameraPositionClip(10.75);
    EXPECT_DOUBLE_EQ(shrink->positionX, 0.2);
    EXPECT_DOUBLE_EQ(shrink->scale, 0.5);
    EXPECT_DOUBLE_EQ(reappear->positionX, 0.8);
    EXPECT_DOUBLE_EQ(reappear->scale, 0.5);
}

TEST(ExportInstruction, ZoomClipsFaceCentreAndVuzevAdaz) {
    ExportInstructionInputs in;
    timeline::CameraZoomClipData z;
    z.targetScale = 2;
    z.easing = timeline::CameraZoomClipData::CameraZoomEasing::linear;
    auto small = z;
    small.targetScale = 0.5;
    in.clips.of<ClipType::cameraZoom>() = {pair(0.0, 4.0, z), pair(10.0, 1.0, z), pair(20.0, 4.0, small)};
    timeline::FaceCenterClipData f;
    f.offsetX = 1;
    f.animationDuration = 0.05;
    f.easing = timeline::FaceCenterClipData::FaceCenterEasing::linear;
    in.clips.of<ClipType::faceCenter>() = {pair(0.0, 10.0, f), pair(5.0, 1.0, f)};
    in.isSelfieRecording = true;
    timeline::MagicZoomSegment a, b;
    a.startTime = 0, a.endTime = 4,
    a.keyframes = {{0, {0.2, 0.2}, 1}, {1, {0.2, 0.2}, 2}, {3.7, {0.2, 0.2}, 2}, {4, {0.2, 0.2}, 1}};
    b.startTime = 5, b.endTime = 8,
    b.keyframes = {{5, {0.7, 0.7}, 1}, {5.5, {0.7, 0.7}, 2}, {8, {0.7, 0.7}, 1}};
    in.magicZoomSegments = {a, b};
    ExportVideoCompositionInstruction ins(in);
    const auto& list = ins.sorted<ClipType::cameraZoom>();
    EXPECT_DOUBLE_EQ(ExportVideoCompositionInstruction::zoomClipScale(list, 0.5), 1.5); // 1 s ramps on 4 s
    EXPECT_DOUBLE_EQ(ExportVideoCompositionInstruction::zoomClipScale(list, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(ExportVideoCompositionInstruction::zoomClipScale(list, 10.5),
                     2.0); // 0.5 s ramps, no hold
    EXPECT_DOUBLE_EQ(ExportVideoCompositionInstruction::zoomClipScale(list, 10.75), 1.5);
    EXPECT_DOUBLE_EQ(ExportVideoCompositionInstruction::zoomClipScale(list, 21.0), 1.0); // below 1 is ignored
    // face centring eases over at least 0.18 s; only the last clip starting by t counts
    EXPECT_NEAR(ins.faceCenterOffset(0.09)->x(), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(ins.faceCenterOffset(0.2)->x(), 1.0);
    EXPECT_FALSE(ins.faceCenterOffset(7.0)); // the later clip has ended, the earlier one is not asked
    // segments include their end; inside the bridged gap no segment holds t, but a state exists
    EXPECT_EQ(ins.activeMagicZoomSegment(4.0), &ins.edit().magicZoomSegments[0]);
    EXPECT_EQ(ins.activeMagicZoomSegment(4.5), nullptr);
    ExportInstructionInputs screen = in;
    screen.isSelfieRecording = false;
    ExportVideoCompositionInstruction recording(screen);
    EXPECT_TRUE(recording.magicZoomState(4.5));
    EXPECT_FALSE(ins.magicZoomState(4.5)); // a selfie recording is never zoomed
    ASSERT_EQ(ins.cachedCursorEvents().size(), 7u);
    EXPECT_TRUE(std::is_sorted(ins.cachedCursorEvents().begin(), ins.cachedCursorEvents().end(),
                               [](const auto& x, const auto& y) { return x.timestamp < y.timestamp; }));
}

} // namespace
