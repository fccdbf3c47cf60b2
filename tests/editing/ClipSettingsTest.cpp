/*
 * Checks the setters that change the selected clip: zoom scale and length, camera position, blur,
 * speed, duration, text and subtitles. Each test builds a document, usually by adding one clip to
 * a 10 s main video, and passes it with a selection to a setter. A setter returns an `Edit` with a
 * new document and leaves its input alone, so one starting document can serve several calls. The
 * checks cover the clamped values, the names that follow them, and the refusals for a wrong kind
 * of clip or a locked track.
 */
#include "editing/ClipSettings.h"
#include "EditingFixture.h"
#include "editing/AddClips.h"
#include "editing/OverlayText.h"
#include "support/TimelineInvariants.h"

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::timeline::CameraPositionClipData;
using zavoro::timeline::CameraZoomClipData;
using zavoro::timeline::SubtitleWord;

namespace {

// A timeline with a 10 s main video and the clip the edit added, selected.
struct Added {
    Edit edit;
    const EditorClip& clip() const {
        const auto place = findClip(edit.document.timeline, edit.selectedClipIds->front());
        return edit.document.timeline.tracks[place->track].clips[place->clip];
    }
    // The ids outlive the edit that made them: setters keep a clip's id, so this selection also
    // works on documents from later edits.
    Selection selection() const { return *edit.selectedClipIds; }
};

// Takes a plain function pointer, so the lambdas passed here must not capture anything. `value`
// goes on as the add function's third argument, which is a scale for zooms and a length in seconds
// for blur, text and subtitle clips. The main video is track 0, so the added clip is found at
// track 1, clip 0.
Added added(Edit (*add)(const EditDocument&, double, double), double start, double value) {
    return {add(documentOf({trackOf(TrackType::video, {{0, 10}})}), start, value)};
}

} // namespace

TEST(ClipSettings, ZoomScaleRenamesAndIsClampedPositive) {
    const auto camera = added(addCameraZoomClip, 2.0, 1.2);
    auto edit = setSelectedZoomClipScale(camera.edit.document, camera.selection(), 1.5);
    auto clip = edit.document.timeline.tracks[1].clips[0];
    EXPECT_EQ(clip.name, "Zoom 1.5x");
    EXPECT_EQ(clip.clipData.get<CameraZoomClipData>()->targetScale, 1.5);
    ASSERT_TRUE(edit.undoGroup);
    // A second change of scale on the same selection carries the same undo group, even though it
    // starts from the changed document. The group must therefore not depend on the scale's value.
    EXPECT_EQ(*edit.undoGroup, *setSelectedZoomClipScale(edit.document, camera.selection(), 1.7).undoGroup);

    // A negative scale is not refused; it is raised to the smallest one allowed.
    edit = setSelectedZoomClipScale(camera.edit.document, camera.selection(), -3.0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].clipData.get<CameraZoomClipData>()->targetScale,
              minimumZoomScale);
    // Both kinds of zoom go through the same setter, and the label has to keep the prefix of its
    // own kind.
    const auto main = added(addMainVideoZoomClip, 2.0, 1.2);
    EXPECT_EQ(setSelectedZoomClipScale(main.edit.document, main.selection(), 2.0)
                  .document.timeline.tracks[1]
                  .clips[0]
                  .name,
              "Main Zoom 2.0x");
}

TEST(ClipSettings, ZoomLengthStaysInsideTheMainVideo) {
    struct Case {
        double start, requested, expected;
    };
    // The length is cut to what is left of the 10 s video: from 8 s, 5 becomes 2. It never falls
    // below 0.1 s, and this floor wins over the end of the video, so at 9.95, with 0.05 s left,
    // the clip still gets 0.1.
    for (const auto& c : {Case{8, 5, 2}, Case{8, 0.05, 0.1}, Case{8, 1, 1}, Case{9.95, 3, 0.1}}) {
        const auto zoom = added(addCameraZoomClip, 1.0, 1.5);
        auto document = zoom.edit.document;
        // Moved directly to the start under test, so the setter alone decides the length.
        document.timeline.tracks[1].clips[0].startTime = c.start;
        const auto edit = setSelectedZoomClipDuration(document, zoom.selection(), c.requested);
        const auto& clip = edit.document.timeline.tracks[1].clips[0];
        EXPECT_NEAR(clip.duration, c.expected, 1e-9) << c.start << " " << c.requested;
        // The animation runs for the whole clip, so its duration has to change together with the
        // clip's.
        EXPECT_NEAR(clip.clipData.get<CameraZoomClipData>()->animationDuration, c.expected, 1e-9);
    }
}

TEST(ClipSettings, CameraPositionKeepsLengthAndNameInStep) {
    // Adding a position clip also takes a position number and a transition, so a lambda fits it to
    // the shape `added` expects and ignores the last value.
    const auto position = added(
        [](const EditDocument& d, double start, double) {
            return addCameraPositionClip(d, 1, CameraPositionClipData::CameraPositionTransitionType::slide,
                                         start);
        },
        1.0, 0);
    auto edit = setSelectedCameraPosition(position.edit.document, position.selection(), 9);
    auto clip = edit.document.timeline.tracks[1].clips[0];
    EXPECT_EQ(clip.name, "Cam \u2192 9");
    EXPECT_EQ(clip.clipData.get<CameraPositionClipData>()->positionX, 1.0);
    // Position 0 is not refused: the clip ends up labelled as position 3.
    edit = setSelectedCameraPosition(position.edit.document, position.selection(), 0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].name, "Cam \u2192 3");
    edit = setSelectedCameraPositionDuration(position.edit.document, position.selection(), 2.5);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].duration, 2.5);
    edit = setSelectedCameraPositionDuration(position.edit.document, position.selection(), 0.0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].duration, 0.1);
    // A blur clip selected: the camera setters refuse.
    const auto blur = added(addBlurClip, 1.0, 3.0);
    // The check is on the kind of the selected clip, not on whether the document has a camera clip
    // somewhere.
    EXPECT_EQ(setSelectedCameraPosition(blur.edit.document, blur.selection(), 5).refusal, Refusal::wrongKind);
    edit = setSelectedBlurRadius(blur.edit.document, blur.selection(), 25);
    EXPECT_EQ(
        edit.document.timeline.tracks[1].clips[0].clipData.get<zavoro::timeline::BlurClipData>()->blurRadius,
        25);
}

TEST(ClipSettings, SpeedKeepsTheSourceSpanAndLinkedAudio) {
    struct Case {
        double duration, speed, requested, expectedSpeed, expectedDuration;
    };
    // The source span, duration * speed, stays fixed while the speed is held between 0.5 and 4. 5
    // s at speed 2 spans 10 s, so at 0.5 it lasts 20. A request of 8 is taken as 4 and gives 10 /
    // 4 = 2.5. In the last case 0.3 / 4 = 0.075 is below the shortest length, so the clip gets 0.1
    // and the span is not kept.
    for (const auto& c : {Case{10, 1, 2, 2, 5}, Case{5, 2, 0.5, 0.5, 20}, Case{10, 1, 8, 4, 2.5},
                          Case{10, 1, 0.1, 0.5, 20}, Case{0.3, 1, 4, 4, 0.1}}) {
        auto document = documentOf({trackOf(TrackType::video, {{0, c.duration}})});
        document.timeline.tracks[0].clips[0].playbackSpeed = c.speed;
        const auto edit =
            setSelectedClipSpeed(document, {document.timeline.tracks[0].clips[0].id}, c.requested);
        const auto& clip = edit.document.timeline.tracks[0].clips[0];
        EXPECT_EQ(clip.playbackSpeed, c.expectedSpeed);
        EXPECT_NEAR(clip.duration, c.expectedDuration, 1e-9);
    }

    // The speed setter lines the audio up only after its commit, where the check looks, and with
    // the speed kept off the camera the audio keeps its length beside the shorter video.
    const zavoro::test::LeaveOutTimelineRule audioAfterCommit(zavoro::test::TimelineRule::linkedInLine);
    // The first audio clip misses the video's start by 0.01 s and its length by 0.005 s, and still
    // counts as linked to it. The one at 20 s does not and must keep its speed.
    auto document = documentOf(
        {trackOf(TrackType::video, {{0, 10}}), trackOf(TrackType::audio, {{0.01, 10.005}, {20, 1}})});
    auto& video = document.timeline.tracks[0].clips[0];
    video.applySpeedToCamera = true;
    auto edit = setSelectedClipSpeed(document, {video.id}, 2.0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].playbackSpeed, 2.0);
    // The audio takes the video's new length, 10 / 2 = 5, and not its own halved, which would be
    // 5.0025.
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].duration, 5.0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[1].playbackSpeed, 1.0);
    // `video` refers into `document`, which the first call left unchanged, so the second starts
    // again from a 10 s video at normal speed. The audio's speed is set to 3 to show that it is
    // put back to 1 and not merely left alone.
    video.applySpeedToCamera = false;
    document.timeline.tracks[1].clips[0].playbackSpeed = 3.0;
    edit = setSelectedClipSpeed(document, {video.id}, 2.0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].playbackSpeed, 1.0);
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].duration, 10.005);
}

TEST(ClipSettings, DurationStopsAtTheSourceAndLockedIsRefused) {
    auto document = documentOf({trackOf(TrackType::video, {{0, 4}})});
    auto& clip = document.timeline.tracks[0].clips[0];
    // From 4 s into a 20 s source 16 s remain, which at speed 2 last 8 s on the timeline. A
    // request for 30 s stops there.
    clip.sourceDuration = 20, clip.sourceStartTime = 4, clip.playbackSpeed = 2;
    const Selection selection{clip.id};
    EXPECT_EQ(setSelectedClipDuration(document, selection, 30).document.timeline.tracks[0].clips[0].duration,
              8.0);
    EXPECT_EQ(setSelectedClipDuration(document, selection, 0.0).document.timeline.tracks[0].clips[0].duration,
              0.1);
    document.timeline.tracks[0].isLocked = true;
    EXPECT_EQ(setSelectedClipDuration(document, selection, 3).refusal, Refusal::lockedTrack);
    EXPECT_EQ(setSelectedClipSpeed(document, selection, 3).refusal, Refusal::lockedTrack);
}

TEST(OverlayText, TextSettersChangeOnlyTextClips) {
    const auto text =
        added([](const EditDocument& d, double s, double l) { return addTextClip(d, "Hi", s, l); }, 1, 3);
    // The words are stored exactly as typed, with their spaces and line break; trimming is for
    // labels only.
    auto edit = setSelectedTextContent(text.edit.document, text.selection(), "  Hello \n");
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].clipData.get<TextClipData>()->text, "  Hello \n");
    edit = setSelectedTextVerticalPosition(edit.document, text.selection(), 0.8);
    const auto* data = edit.document.timeline.tracks[1].clips[0].clipData.get<TextClipData>();
    EXPECT_EQ(data->position.y, 0.8);
    EXPECT_EQ(data->position.x, 0.5);
    // An empty selection gives no change.
    EXPECT_FALSE(setSelectedTextContent(text.edit.document, {}, "x").changed);

    const auto subtitle =
        added([](const EditDocument& d, double s, double l) { return addSubtitleClip(d, "Hi", s, l); }, 1, 3);
    EXPECT_EQ(setSelectedTextContent(subtitle.edit.document, subtitle.selection(), "x").refusal,
              Refusal::wrongKind);
}

// A text clip's label follows its words while it shows them (a new clip's "New Text" does):
// their first line that holds anything; a label of the user's own, or words with nothing in
// them, leave it as it is.
TEST(OverlayText, TheLabelFollowsTheWordsWhileItIsTheirs) {
    struct Case {
        const char* name;
        const char* before;
        const char* typed;
        const char* label;
    };
    // A label counts as the clip's own when it matches the words before the edit or is the
    // default. "Intro" does not match "Welcome", so it stays. In the second case the blank first
    // line is skipped and the next one is trimmed to "Chapter two". In the last the words were
    // already empty, which leaves the label free to follow "Bye".
    const Case cases[] = {
        {"New Text", "New Text", "Welcome", "Welcome"},
        {"Welcome", "Welcome", "  \n Chapter two \nmore", "Chapter two"},
        {"Intro", "Welcome", "Hello", "Intro"},
        {"Welcome", "Welcome", "   ", "Welcome"},
        {"Welcome", "", "Bye", "Bye"},
    };
    for (const Case& c : cases) {
        Added text{addTextClip(documentOf({trackOf(TrackType::video, {{0, 10}})}), c.before, 1, 3)};
        // Set directly, because the name and the words have to differ in some cases.
        text.edit.document.timeline.tracks[1].clips[0].name = c.name;
        const auto edit = setSelectedTextContent(text.edit.document, text.selection(), c.typed);
        EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].name, c.label) << c.name << " / " << c.typed;
    }
}

TEST(OverlayText, SubtitleWordTimingsSurvive) {
    SubtitleClipData data = SubtitleClipData::forText("one two three four");
    const double times[][2] = {{0.1, 0.4}, {0.5, 0.9}, {1.0, 1.3}, {1.4, 1.8}};
    for (std::size_t i = 0; i < 4; ++i) {
        data.words[i].startTime = times[i][0];
        data.words[i].endTime = times[i][1];
    }
    EXPECT_EQ(wordsKeepingTimings(data, data.text), data.words);
    // Unchanged words on both sides of the edit keep their times. Comparing whole words checks
    // text, start and end together, so "three" must still run from 1.0 to 1.3.
    const auto words = wordsKeepingTimings(data, "one 2 three four");
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], data.words[0]);
    EXPECT_EQ(words[1].startTime, 0.0); // the changed word is untimed
    EXPECT_EQ(words[2], data.words[2]);
    EXPECT_EQ(words[3], data.words[3]);

    // A clip name is a single line: the break becomes a space and the ends are trimmed. Text with
    // nothing in it falls back to a fixed name.
    EXPECT_EQ(subtitleClipName(" a\nb "), "a b");
    EXPECT_EQ(subtitleClipName(" \n "), "Subtitle");
}

TEST(OverlayText, SubtitleSettersRenameAndApplyToAll) {
    const auto subtitle =
        added([](const EditDocument& d, double s, double l) { return addSubtitleClip(d, "Hi", s, l); }, 1, 3);
    auto edit = setSelectedSubtitleText(subtitle.edit.document, subtitle.selection(), "Hello\nthere");
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].name, "Hello there");
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].clipData.get<SubtitleClipData>()->words.size(), 2u);

    auto document = edit.document;
    // The copied track gets an id of its own and is locked. Updating all subtitles needs no
    // selection, but passes over locked tracks, so the copy keeps the font size it was made with.
    document.timeline.tracks.push_back(document.timeline.tracks[1]);
    document.timeline.tracks.back().id = QUuid::createUuid();
    document.timeline.tracks.back().isLocked = true;
    edit = updateAllSubtitleClips(document, "fontSize", subtitleFontSize(40));
    EXPECT_EQ(edit.document.timeline.tracks[1].clips[0].clipData.get<SubtitleClipData>()->fontSize, 40);
    EXPECT_EQ(edit.document.timeline.tracks[2].clips[0].clipData.get<SubtitleClipData>()->fontSize,
              24); // locked
}
