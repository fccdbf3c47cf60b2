// The editor's property setters, subtitle files, the video clip's own look and the track
// operations, on a timeline built in the test inside a real project (so saves reach the disk).

#include "EditorFixtures.h"

#include "editor/EditorClipSettings.h"
#include "editor/EditorSubtitleEditing.h"
#include "editor/EditorTimelineEditing.h"
#include "project/ProjectLook.h"
#include "services/ToastManager.h"
#include "support/ScriptedFileChooser.h"
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::BlurClipData;
using timeline::CameraPositionClipData;
using timeline::CameraZoomClipData;
using timeline::ClipData;
using timeline::Color;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::FaceBlurClipData;
using timeline::SubtitleClipData;
using timeline::TextClipData;
using timeline::TrackType;

namespace {

using test::trackOf;

using ScriptedChooser = test::ScriptedFileChooser;

// The clips of the test timeline.
struct Clips {
    // SetUp fills this with one brace list, so the order of the names here has to match the order
    // of the ids there. All of them are QUuid, so a swapped pair would still compile and the tests
    // would then look at the wrong clip.
    QUuid video, audio, text, subtitle, otherSubtitle, zoom, camera, blur, faceBlur;
};

// Times are in seconds on the timeline. Fields not named here keep the defaults of EditorClip, and
// the caller sets any further ones on the returned clip, as SetUp does with sourceDuration.
EditorClip clipOf(ClipData data, double start, double length, std::string name = "clip") {
    EditorClip clip;
    clip.name = std::move(name);
    clip.startTime = start;
    clip.duration = length;
    clip.clipData = std::move(data);
    return clip;
}

// The words come from the same splitter the data type offers, and the loop then gives them times,
// so a test can tell a word that kept its timing from one that was made anew.
SubtitleClipData subtitleOf(const std::string& text) {
    SubtitleClipData data;
    data.text = text;
    data.words = SubtitleClipData::wordsFromText(text);
    for (std::size_t i = 0; i < data.words.size(); ++i) {
        // For "hello big world" this gives 0.1 to 0.4, 0.6 to 0.9 and 1.1 to 1.4, so no two words
        // overlap or share a time.
        data.words[i].startTime = 0.5 * static_cast<double>(i) + 0.1; // as transcription times them
        data.words[i].endTime = 0.5 * static_cast<double>(i) + 0.4;
    }
    return data;
}

// Holds a view model over a real project plus a timeline with one clip per track. Tests reach
// clips by the ids in Clips and tracks by index, and compare the result with the untouched copy in
// base.
class EditorSetters : public ::testing::Test {
protected:
    // Loads the project first and puts the test timeline in afterwards, so whatever the load
    // placed there is replaced. The closing settle() leaves no save waiting and no history, which
    // the undo and save counts in the tests rely on.
    void SetUp() override {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // project that could not be set up.
        ASSERT_TRUE(fx.ok);
        EditorServices services = fx.services();
        // The fixture's own toast manager goes in here, which lets a test read the message that an
        // edit raised, or see that there was none.
        services.toasts = &toasts;
        vm = std::make_unique<EditorViewModel>(services);
        vm->loadProject(fx.project, fx.store.get());

        auto video = clipOf(ClipData::video(QUrl::fromLocalFile(fx.folder + "/main.mp4")), 0, 10);
        video.sourceDuration = 10;
        auto audio = clipOf(ClipData::audio({}), 0, 10);
        // Starts at 1 s with nothing before it on its track; the gap test depends on that free
        // second.
        auto text = clipOf(ClipData::text(TextClipData::forText("Title")), 1, 2);
        // The name equals the text on purpose. The subtitle text setter keeps the two equal, so
        // with another name, setting the same text again would count as a change. The length of
        // 2.3 gives the subtitle file an end time of 3.3 s, which is not a whole second.
        auto subtitle = clipOf(ClipData::subtitle(subtitleOf("hello big world")), 1, 2.3, "hello big world");
        auto otherSubtitle = clipOf(ClipData::subtitle(subtitleOf("second")), 4, 1, "second");
        auto zoom = clipOf(ClipData::cameraZoom({}), 1, 1, "Zoom 1.5x");
        auto camera = clipOf(ClipData::cameraPosition({}), 2, 0.5, "camera");
        auto blur = clipOf(ClipData::blur({}), 3, 1);
        auto faceBlur = clipOf(ClipData::faceBlur({}), 3, 1);
        // Same order as the members of Clips, and taken before the clips are copied into their
        // tracks.
        ids = {video.id, audio.id,  text.id, subtitle.id, otherSubtitle.id,
               zoom.id,  camera.id, blur.id, faceBlur.id};
        timeline::EditorTimeline doc;
        // Tests address these by position: 0 is video, 1 audio, 2 text, 3 and 4 the two subtitle
        // tracks and 7 blur. A track inserted in the middle would shift those indexes.
        doc.tracks = {trackOf(TrackType::video, {video}),
                      trackOf(TrackType::audio, {audio}),
                      trackOf(TrackType::text, {text}),
                      trackOf(TrackType::subtitle, {subtitle}),
                      trackOf(TrackType::subtitle, {otherSubtitle}),
                      trackOf(TrackType::cameraZoom, {zoom}),
                      trackOf(TrackType::cameraPosition, {camera}),
                      trackOf(TrackType::blur, {blur}),
                      trackOf(TrackType::faceBlur, {faceBlur})};
        // This writes the timeline directly and not through an edit, so the duration is brought up
        // to date by a call of its own.
        vm->timeline.set(doc);
        vm->updateTimelineDuration();
        // Copied from the view model and not from doc, so later comparisons are made against
        // exactly what the view model held.
        base = vm->timeline();
        settle();
    }

    // Lets pending saves and rebuilds run and starts the history afresh.
    void settle() {
        // The clock moves first so that debounced saves fall due and reach the saver; flush then
        // finishes them. The other way round, a save could still be on its way and be counted as
        // the work of the next setter. The history is emptied last.
        fx.scheduler.advance(5.0);
        fx.saver.flush();
        vm->undoStack.set({});
        vm->redoStack.set({});
    }
    // The result refers into the view model's current timeline, so fetch it again after an edit
    // instead of keeping it. An unknown id throws, which fails the running test with a message.
    const EditorClip& clip(const QUuid& id) const {
        for (const auto& track : vm->timeline().tracks)
            for (const auto& c : track.clips)
                if (c.id == id) return c;
        throw std::runtime_error("no such clip");
    }
    // The pointer from get is dereferenced unchecked, so Payload has to be the kind of data the
    // clip really carries.
    template <class Payload> const Payload& payload(const QUuid& id) const {
        return *clip(id).clipData.get<Payload>();
    }
    // Replaces the whole selection by this one id. The id need not belong to a clip; one test
    // selects a random one.
    void select(const QUuid& id) { vm->selectedClipIds.set({id}); }

    // The view model is given pointers into fx and toasts. Members are destroyed in reverse order,
    // so both have to stay declared above vm to outlive it.
    test::EditorProjectFixture fx;
    zavoro::services::ToastManager toasts;
    std::unique_ptr<EditorViewModel> vm;
    Clips ids;
    // The timeline as SetUp left it. It is the starting point of each setter row and the state
    // that an undo has to bring back.
    timeline::EditorTimeline base;
};

using Save = editing::SaveTiming;

// One setter of a panel: it is called with two values in a row (one slider drag), then with the
// second again (a step that changes nothing).
struct SetterCase {
    const char* name;
    // Member pointers stand in for ids because the table is built by a free function that has no
    // fixture; the test resolves them with ids.*row.selected.
    QUuid Clips::*selected; // null: nothing selected
    // Differs from selected in the rows that style all subtitles: there nothing, or the text clip,
    // is selected while a subtitle clip must change.
    QUuid Clips::*observed; // the clip that must hold the value
    // Each value travels as a double, and the row's lambda turns it into the enum, flag, colour or
    // text its setter takes.
    std::function<void(EditorViewModel&, double)> set;
    std::function<bool(const EditorClip&, double)> holds;
    // The first value has to differ from what the clip starts with and the second from the first,
    // because the test expects the timeline to change both times. The second may well return to
    // the starting value.
    std::array<double, 2> values;
    // With now the project must be written once the saver is flushed; with debounced the save must
    // still be pending after the call.
    Save save;
};

// Builds a check for a numeric payload member. The match is exact, so a setter that rounded or
// limited a table value would fail its row: the text size row passes 0 and -3 and expects both
// back unchanged.
template <class Payload, class Field> auto field(Field Payload::*member) {
    return [member](const EditorClip& c, double v) {
        return static_cast<double>(c.clipData.get<Payload>()->*member) == v;
    };
}
// The table holds enumerators by number, so 2.0 becomes Enum(2) here just as it does in the row's
// setter lambda.
template <class Payload, class Enum> auto enumField(Enum Payload::*member) {
    return [member](const EditorClip& c, double v) {
        return c.clipData.get<Payload>()->*member == Enum(int(v));
    };
}
// Compares the red part alone, which is the part the table varies. The inner parentheses are
// needed because the dot binds tighter than ->*.
template <class Payload> auto redOf(Color Payload::*member) {
    return [member](const EditorClip& c, double v) { return (c.clipData.get<Payload>()->*member).red == v; };
}
// Two values of a row give colours that differ in red and nothing else.
Color redColor(double red) {
    return {red, 0, 0, 1};
}

// Rows are filled in the member order of SetterCase: name, selected, observed, set, holds, values,
// save. To cover a new setter, add a row; the test loops over whatever is returned.
std::vector<SetterCase> setterCases() {
    using C = CameraPositionClipData;
    using F = FaceBlurClipData;
    using S = SubtitleClipData;
    using T = TextClipData;
    using V = EditorViewModel;
    // Zoom, camera, blur, face blur, clip length and speed rows expect a debounced save, while the
    // text and subtitle rows expect one at once.
    const auto now = Save::now;
    const auto later = Save::debounced;
    return {
        {"zoom scale",
         &Clips::zoom,
         &Clips::zoom,
         [](V& vm, double v) { vm.clipSettings().setSelectedZoomClipScale(v); },
         field(&CameraZoomClipData::targetScale),
         {2.0, 2.5},
         later},
        {"zoom length",
         &Clips::zoom,
         &Clips::zoom,
         [](V& vm, double v) { vm.clipSettings().setSelectedZoomClipDuration(v); },
         [](const EditorClip& c, double v) { return c.duration == v; },
         {2.0, 3.0},
         later},
        {"camera position",
         &Clips::camera,
         &Clips::camera,
         [](V& vm, double v) { vm.clipSettings().setSelectedCameraPosition(int(v)); },
         [](const EditorClip& c, double v) {
             const auto& d = *c.clipData.get<C>();
             // The clip stores coordinates and not the number the setter took, so the number is
             // worked out again from the point: passing 7 must leave a point whose nearest camera
             // position is 7.
             return timeline::TransformSettings::nearestCameraPosition({d.positionX, d.positionY}) == int(v);
         },
         {7, 9},
         later},
        {"camera easing",
         &Clips::camera,
         &Clips::camera,
         [](V& vm, double v) {
             vm.clipSettings().setSelectedCameraPositionEasing(C::CameraPositionEasing(int(v)));
         },
         enumField(&C::easing),
         {0, 5},
         later},
        {"camera move length",
         &Clips::camera,
         &Clips::camera,
         [](V& vm, double v) { vm.clipSettings().setSelectedCameraPositionDuration(v); },
         [](const EditorClip& c, double v) {
             // The length lives in two places, on the clip and in its payload, and the setter has
             // to move both together. Checking one would miss a setter that let them drift apart.
             return c.duration == v && c.clipData.get<C>()->animationDuration == v;
         },
         {2.5, 3.0},
         later},
        {"camera transition",
         &Clips::camera,
         &Clips::camera,
         [](V& vm, double v) {
             // The row runs 1 before 0 because the first value must already be a change for the
             // new clip.
             vm.clipSettings().setSelectedCameraPositionTransition(C::CameraPositionTransitionType(int(v)));
         },
         enumField(&C::transitionType),
         {1, 0},
         later},
        {"blur radius",
         &Clips::blur,
         &Clips::blur,
         [](V& vm, double v) { vm.clipSettings().setSelectedBlurRadius(v); },
         field(&BlurClipData::blurRadius),
         {25, 30},
         later},
        {"blur corners",
         &Clips::blur,
         &Clips::blur,
         [](V& vm, double v) { vm.clipSettings().setSelectedBlurCornerRadius(v); },
         field(&BlurClipData::cornerRadius),
         {4, 8},
         later},
        {"blur move",
         &Clips::blur,
         &Clips::blur,
         [](V& vm, double v) { vm.clipSettings().moveSelectedBlurRegion(v, 0.25); },
         [](const EditorClip& c, double v) {
             // The whole point is compared, so the 0.25 has to arrive as well, and an x of 1.2
             // must be kept without being cut to 1.
             return c.clipData.get<BlurClipData>()->position == timeline::Point{v, 0.25};
         },
         {1.2, 0.7},
         later},
        {"blur resize",
         &Clips::blur,
         &Clips::blur,
         [](V& vm, double v) {
             // This setter takes a function that edits the payload, so it is not handed the value
             // itself. The repeated call must still be recognised as no change, which takes a look
             // at the result.
             vm.clipSettings().resizeSelectedBlurRegion([v](BlurClipData& d) { d.size.width = v; });
         },
         [](const EditorClip& c, double v) { return c.clipData.get<BlurClipData>()->size.width == v; },
         {0.5, 0.6},
         later},
        {"face blur mode",
         &Clips::faceBlur,
         &Clips::faceBlur,
         [](V& vm, double v) { vm.clipSettings().setSelectedFaceBlurMode(F::FaceBlurMode(int(v))); },
         enumField(&F::mode),
         {1, 0},
         later},
        {"face blur radius",
         &Clips::faceBlur,
         &Clips::faceBlur,
         [](V& vm, double v) { vm.clipSettings().setSelectedFaceBlurRadius(v); },
         field(&F::blurRadius),
         {12, 14},
         later},
        {"face blur mosaic",
         &Clips::faceBlur,
         &Clips::faceBlur,
         [](V& vm, double v) { vm.clipSettings().setSelectedFaceBlurMosaicSize(v); },
         field(&F::mosaicSize),
         {20, 24},
         later},
        {"face blur shape",
         &Clips::faceBlur,
         &Clips::faceBlur,
         [](V& vm, double v) { vm.clipSettings().setSelectedFaceBlurShape(F::FaceBlurShape(int(v))); },
         enumField(&F::shape),
         {1, 0},
         later},
        {"clip length",
         &Clips::blur,
         &Clips::blur,
         [](V& vm, double v) { vm.clipSettings().setSelectedClipDuration(v); },
         [](const EditorClip& c, double v) { return c.duration == v; },
         {2.0, 0.5},
         later},
        {"clip speed",
         &Clips::video,
         &Clips::video,
         [](V& vm, double v) { vm.clipSettings().setSelectedClipSpeed(v); },
         [](const EditorClip& c, double v) { return c.playbackSpeed == v; },
         {2.0, 0.5},
         later},
        {"speed to camera",
         &Clips::video,
         &Clips::video,
         [](V& vm, double v) { vm.clipSettings().setSelectedClipSpeedAppliesToCamera(v != 0); },
         [](const EditorClip& c, double v) { return c.applySpeedToCamera == (v != 0); },
         {1, 0},
         later},
        {"text content",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextContent(QString::number(v)); },
         [](const EditorClip& c, double v) {
             // Both sides format the number the same way, so 1 becomes "1" and then 12 becomes
             // "12", much like typing a second character, and the two edits must share one undo
             // step.
             return c.clipData.get<T>()->text == QString::number(v).toStdString();
         },
         {1, 12},
         now},
        {"text size",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextFontSize(v); },
         field(&T::fontSize),
         {0, -3},
         now},
        {"text colour",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextColor(redColor(v)); },
         redOf(&T::textColor),
         {0.25, 0.5},
         now},
        {"text background",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextBackgroundColor(redColor(v)); },
         [](const EditorClip& c, double v) { return c.clipData.get<T>()->backgroundColor == redColor(v); },
         {0.25, 0.5},
         now},
        {"text alignment",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextAlignment(timeline::TextAlignment(int(v))); },
         enumField(&T::alignment),
         {0, 2},
         now},
        {"text height",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextVerticalPosition(v); },
         [](const EditorClip& c, double v) { return c.clipData.get<T>()->position.y == v; },
         {0.8, 0.6},
         now},
        {"text shadow colour",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextShadowColor(redColor(v)); },
         redOf(&T::shadowColor),
         {0.25, 0.5},
         now},
        {"text shadow radius",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextShadowRadius(v); },
         field(&T::shadowRadius),
         {6, 9},
         now},
        {"text effect",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextEffect(timeline::TextEffect(int(v))); },
         enumField(&T::effect),
         {1, 3},
         now},
        {"text effect colour",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextEffectColor(redColor(v)); },
         redOf(&T::effectColor),
         {0.25, 0.5},
         now},
        {"text effect intensity",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextEffectIntensity(v); },
         field(&T::effectIntensity),
         {0.2, 0.9},
         now},
        {"text animation",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) {
             vm.clipSettings().setSelectedTextAnimation(timeline::TextAnimationType(int(v)));
         },
         [](const EditorClip& c, double v) {
             // The animation type sits in a struct inside the payload, one level deeper than
             // enumField can reach, so the row has its own check.
             return c.clipData.get<T>()->animation.animation == timeline::TextAnimationType(int(v));
         },
         {2, 3},
         now},
        {"text animation length",
         &Clips::text,
         &Clips::text,
         [](V& vm, double v) { vm.clipSettings().setSelectedTextAnimationDuration(v); },
         [](const EditorClip& c, double v) { return c.clipData.get<T>()->animation.duration == v; },
         {1.2, 0.8},
         now},
        {"subtitle text",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleText(QString::number(v)); },
         [](const EditorClip& c, double v) {
             // A subtitle clip's name has to follow its text, so after the value 12 both must read
             // "12".
             return c.clipData.get<S>()->text == QString::number(v).toStdString() &&
                    c.name == c.clipData.get<S>()->text;
         },
         {1, 12},
         now},
        {"subtitle animation",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) {
             vm.subtitleEditing().setSelectedSubtitleAnimationType(S::SubtitleAnimationType(int(v)));
         },
         enumField(&S::animationType),
         {0, 2},
         now},
        {"all subtitles animation",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) {
             // Nothing is selected and the clip observed is on the second subtitle track, so a
             // setter that stopped after the first subtitle track or went by the selection would
             // fail here.
             vm.subtitleEditing().setAllSubtitlesAnimationType(S::SubtitleAnimationType(int(v)));
         },
         enumField(&S::animationType),
         {0, 2},
         now},
        {"subtitle size",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleFontSize(v); },
         field(&S::fontSize),
         {30, 0},
         now},
        {"all subtitles size",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesFontSize(v); },
         field(&S::fontSize),
         {30, 0},
         now},
        {"subtitle background opacity",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleBackgroundOpacity(v); },
         field(&S::backgroundOpacity),
         {0.5, 0.75},
         now},
        {"all subtitles background opacity",
         &Clips::text,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesBackgroundOpacity(v); },
         field(&S::backgroundOpacity),
         {0.5, 0.75},
         now},
        {"subtitle shadow radius",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleShadowRadius(v); },
         field(&S::shadowRadius),
         {3, 12},
         now},
        {"all subtitles shadow radius",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesShadowRadius(v); },
         field(&S::shadowRadius),
         {3, 12},
         now},
        {"subtitle shadow offset",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleShadowOffsetY(v); },
         field(&S::shadowOffsetY),
         {2, 6},
         now},
        {"all subtitles shadow offset",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesShadowOffsetY(v); },
         field(&S::shadowOffsetY),
         {2, 6},
         now},
        {"subtitle position",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) {
             vm.subtitleEditing().setSelectedSubtitlePosition(S::SubtitlePosition(int(v)));
         },
         enumField(&S::position),
         {0, 1},
         now},
        {"all subtitles position",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesPosition(S::SubtitlePosition(int(v))); },
         enumField(&S::position),
         {0, 1},
         now},
        {"subtitle text colour",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleTextColor(redColor(v)); },
         redOf(&S::textColor),
         {0.25, 0.5},
         now},
        {"all subtitles text colour",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesTextColor(redColor(v)); },
         redOf(&S::textColor),
         {0.25, 0.5},
         now},
        {"subtitle highlight",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleHighlightColor(redColor(v)); },
         redOf(&S::highlightColor),
         {0.25, 0.5},
         now},
        {"all subtitles highlight",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesHighlightColor(redColor(v)); },
         redOf(&S::highlightColor),
         {0.25, 0.5},
         now},
        {"subtitle background",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleBackgroundColor(redColor(v)); },
         redOf(&S::backgroundColor),
         {0.25, 0.5},
         now},
        {"all subtitles background",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesBackgroundColor(redColor(v)); },
         redOf(&S::backgroundColor),
         {0.25, 0.5},
         now},
        {"subtitle shadow colour",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().setSelectedSubtitleShadowColor(redColor(v)); },
         redOf(&S::shadowColor),
         {0.25, 0.5},
         now},
        {"all subtitles shadow colour",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().setAllSubtitlesShadowColor(redColor(v)); },
         redOf(&S::shadowColor),
         {0.25, 0.5},
         now},
        {"subtitle style",
         &Clips::subtitle,
         &Clips::subtitle,
         [](V& vm, double v) { vm.subtitleEditing().applySubtitleStyleToSelected(S::SubtitleStyle(int(v))); },
         [](const EditorClip& c, double v) {
             // A style is spread over the payload's fields and not stored as one value to read
             // back, so the payload is asked whether it matches.
             return c.clipData.get<S>()->matchesStyle(S::SubtitleStyle(int(v)));
         },
         {1, 2},
         now},
        {"all subtitles style",
         nullptr,
         &Clips::otherSubtitle,
         [](V& vm, double v) { vm.subtitleEditing().applySubtitleStyleToAll(S::SubtitleStyle(int(v))); },
         [](const EditorClip& c, double v) {
             return c.clipData.get<S>()->matchesStyle(S::SubtitleStyle(int(v)));
         },
         {1, 2},
         now},
    };
}

// Runs each row through a drag of two values, a repeat of the second and an undo. The scheduler's
// clock stands still between the calls of a row, so a debounced save stays pending for as long as
// the row is looking at it.
TEST_F(EditorSetters, EverySetterIsOneUndoStepPerDragRebuildsAndSavesAsItSays) {
    for (const SetterCase& row : setterCases()) {
        SCOPED_TRACE(row.name);
        // Goes back to the untouched timeline before settling, so a row neither sees the values of
        // the row before it nor inherits its history or its waiting save.
        vm->timeline.set(base);
        settle();
        if (row.selected)
            select(ids.*row.selected);
        else
            vm->selectedClipIds.set({});
        // Both counters are read after settle(), so work left over from the previous row is not
        // credited to this setter.
        const std::uint64_t rebuilds = vm->compositionRebuildRequestID();
        const std::uint64_t written = fx.saver.lastWritten();

        row.set(*vm, row.values[0]);
        // Guards the table itself: a first value equal to the clip's starting value would make the
        // checks below meaningless.
        EXPECT_NE(vm->timeline(), base);
        EXPECT_TRUE(row.holds(clip(ids.*row.observed), row.values[0]));
        EXPECT_EQ(vm->undoStack().size(), 1u);
        // Asks for a higher number and not for exactly one more, so a setter may request more than
        // one rebuild.
        EXPECT_GT(vm->compositionRebuildRequestID(), rebuilds);
        // Has to be read before the flush. A save made at once has already been handed over and is
        // no longer pending, while a debounced one is still waiting for the clock.
        EXPECT_EQ(vm->isProjectSavePending(), row.save == Save::debounced);
        fx.saver.flush();
        // Flushing writes what the saver already holds. A debounced save has not got that far, as
        // the clock was not advanced, so its row must show no new write.
        EXPECT_EQ(fx.saver.lastWritten() > written, row.save == Save::now);

        const auto first = vm->timeline();
        row.set(*vm, row.values[1]);
        EXPECT_NE(vm->timeline(), first);
        EXPECT_TRUE(row.holds(clip(ids.*row.observed), row.values[1]));
        EXPECT_EQ(vm->undoStack().size(), 1u) << "a run of one setter is one undo step";

        // The same value again changes nothing: no snapshot, no rebuild.
        const auto second = vm->timeline();
        // Read after the second value, so that the repeated call alone can be what moves it.
        const std::uint64_t afterRun = vm->compositionRebuildRequestID();
        row.set(*vm, row.values[1]);
        EXPECT_EQ(vm->timeline(), second);
        EXPECT_EQ(vm->compositionRebuildRequestID(), afterRun);
        EXPECT_EQ(vm->undoStack().size(), 1u);

        vm->undo();
        // One undo takes back both values, because the snapshot dates from before the first of
        // them.
        EXPECT_EQ(vm->timeline(), base);
        // A setter that succeeds shows no message, and neither does the undo.
        EXPECT_FALSE(toasts.currentToast());
    }
}

// Covers three ways to have no fitting clip: nothing selected, a clip of another kind and an id
// that is not on the timeline. All are passed over without a word, whereas a fitting clip on a
// locked track raises a toast.
TEST_F(EditorSetters, SettersWithoutAClipOfTheirKindEndSilentlyAndALockedTrackIsTold) {
    vm->selectedClipIds.set({});
    vm->clipSettings().setSelectedBlurRadius(40);
    select(ids.subtitle);
    vm->clipSettings().setSelectedTextContent(QStringLiteral("not a text clip"));
    vm->clipSettings().setSelectedZoomClipScale(3);
    select(QUuid::createUuid());
    vm->subtitleEditing().setSelectedSubtitleFontSize(40);
    EXPECT_EQ(vm->timeline(), base);
    EXPECT_TRUE(vm->undoStack().empty());
    EXPECT_FALSE(vm->isProjectSavePending());
    EXPECT_FALSE(toasts.currentToast());

    vm->timelineEditing().toggleTrackLock(vm->timeline().tracks[7]); // the blur track
    // Locking itself alters the timeline, so the refused setter is compared with this copy and not
    // with base.
    const auto locked = vm->timeline();
    select(ids.blur);
    vm->clipSettings().setSelectedBlurRadius(40);
    EXPECT_EQ(vm->timeline(), locked);
    EXPECT_TRUE(vm->undoStack().empty()) << "locking is no undo step, the refused setter none either";
    // Fatal on purpose, as the next line reads through the toast.
    ASSERT_TRUE(toasts.currentToast());
    // Compared with the text the editor supplies for this refusal, so rewording the message does
    // not break the test.
    EXPECT_EQ(toasts.currentToast()->message.toStdString(), editing::message(editing::Refusal::lockedTrack));
}

// Word times are costly to lose, so a text edit has to keep them for the words that stay the same
// and drop them for the ones that change.
TEST_F(EditorSetters, SubtitleWordTimingsSurviveTextThatKeepsThem) {
    select(ids.subtitle);
    // A copy and not a reference, because the edits below replace the words it is compared with.
    const auto timed = payload<SubtitleClipData>(ids.subtitle).words;
    const std::uint64_t rebuilds = vm->compositionRebuildRequestID();
    // The same text must end as no edit at all, which also leaves the times alone.
    vm->subtitleEditing().setSelectedSubtitleText(QStringLiteral("hello big world"));
    EXPECT_EQ(payload<SubtitleClipData>(ids.subtitle).words, timed);
    EXPECT_TRUE(vm->undoStack().empty());
    EXPECT_EQ(vm->compositionRebuildRequestID(), rebuilds);

    // The double space and the line break separate words but do not form any, so three words come
    // out. The first two match the old ones and keep 0.1 to 0.4 and 0.6 to 0.9; "planet" replaces
    // "world" and gets no time.
    vm->subtitleEditing().setSelectedSubtitleText(QStringLiteral("hello big  planet\n"));
    const auto& words = payload<SubtitleClipData>(ids.subtitle).words;
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], timed[0]);
    EXPECT_EQ(words[1], timed[1]);
    EXPECT_EQ(words[2].text, "planet");
    EXPECT_FALSE(words[2].isTimed());
    // The name loses the line break at the end but keeps the double space, while the text below is
    // stored exactly as typed.
    EXPECT_EQ(clip(ids.subtitle).name, "hello big  planet");
    EXPECT_EQ(payload<SubtitleClipData>(ids.subtitle).text, "hello big  planet\n");
}

// Sends one subtitle track to disk and reads it into the other, then tries a file with wrong
// encoding, a partly readable one and a cancelled dialog. The steps build on each other, as the
// exported file is the one imported.
TEST_F(EditorSetters, SubtitlesExportedAndImportedBackThroughTheEditorKeepTheirTimes) {
    QTemporaryDir dir;
    const auto source = vm->timeline().tracks[3];
    // The chosen name has no suffix. The import below opens talk.srt, so the export has to add it.
    ScriptedChooser saveTo(dir.filePath(QStringLiteral("talk")));
    vm->subtitleEditing().exportSubtitles(source, saveTo);
    EXPECT_EQ(saveTo.proposed, fx.project->name() + QStringLiteral(".srt"));
    ASSERT_TRUE(toasts.currentToast());
    EXPECT_EQ(toasts.currentToast()->message, QStringLiteral("Subtitles exported"));
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::success);
    // Exporting reads the timeline and must not count as an edit.
    EXPECT_TRUE(vm->undoStack().empty());
    EXPECT_EQ(vm->timeline(), base);

    // Into the other subtitle track: its clips become the file's cues, styled like its first clip.
    vm->subtitleEditing().setAllSubtitlesFontSize(31);
    // Clears the step made by the font size, so the single undo step counted below belongs to the
    // import.
    settle();
    // Taken after the size change, so the track handed over carries the 31 that the imported cue
    // should pick up.
    const auto target = vm->timeline().tracks[4];
    ScriptedChooser openFrom(dir.filePath(QStringLiteral("talk.srt")));
    const auto before = vm->timeline();
    vm->subtitleEditing().importSubtitles(target, openFrom);
    EXPECT_EQ(toasts.currentToast()->message, QStringLiteral("Subtitles imported"));
    const auto& imported = vm->timeline().tracks[4].clips;
    ASSERT_EQ(imported.size(), 1u);
    EXPECT_EQ(imported[0].startTime, 1.0);
    // The file stores a start of 1.000 and an end of 3.300, so the length is a difference of the
    // two. It is therefore compared with a small tolerance, unlike the start.
    EXPECT_DOUBLE_EQ(imported[0].duration, 2.3) << "the millisecond rounding gives back the same length";
    EXPECT_EQ(imported[0].clipData.get<SubtitleClipData>()->text, "hello big world");
    // The file carries no size; the 31 comes from the clip that was replaced.
    EXPECT_EQ(imported[0].clipData.get<SubtitleClipData>()->fontSize, 31);
    EXPECT_EQ(vm->selectedClipIds(), EditorViewModel::Ids{imported[0].id});
    // The clips are exchanged but the track keeps its id, and the import leaves both the new clip
    // and its track selected.
    EXPECT_EQ(vm->selectedTrackId(), target.id);
    EXPECT_EQ(vm->undoStack().size(), 1u);
    vm->undo();
    EXPECT_EQ(vm->timeline(), before);

    // A file that is not UTF-8 is refused and changes nothing; a cancelled dialog says nothing.
    const QString latin = dir.filePath(QStringLiteral("latin.srt"));
    QFile file(latin);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The byte e9 opens a sequence of several bytes in UTF-8, but a plain "l" follows, so the text
    // is invalid. The cue is otherwise well formed, which leaves the encoding as the reason for
    // the failure.
    file.write("1\n00:00:01,000 --> 00:00:02,000\nH\xe9llo\n");
    // Closing writes out the buffered bytes before the import opens the file.
    file.close();
    // The failed import is held against the depth found here, not against a fixed number.
    const std::size_t undoSteps = vm->undoStack().size();
    ScriptedChooser openLatin(latin);
    vm->subtitleEditing().importSubtitles(target, openLatin);
    EXPECT_EQ(toasts.currentToast()->message, QStringLiteral("Subtitle import failed"));
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::error);
    EXPECT_EQ(vm->timeline(), before);
    EXPECT_EQ(vm->undoStack().size(), undoSteps);
    // A WebVTT file without hours imports; the cue it cannot read is named in the toast.
    const QString vtt = dir.filePath(QStringLiteral("talk.vtt"));
    QFile vttFile(vtt);
    ASSERT_TRUE(vttFile.open(QIODevice::WriteOnly));
    // The first cue runs from 1 to 2.5 s. The second has a letter in its end time, so one cue must
    // be imported and one reported.
    vttFile.write("WEBVTT\n\n00:01.000 --> 00:02.500\nHello\n\n00:03.000 --> 00:0x.000\nBroken\n");
    vttFile.close();
    ScriptedChooser openVtt(vtt);
    vm->subtitleEditing().importSubtitles(target, openVtt);
    EXPECT_EQ(toasts.currentToast()->message, QStringLiteral("Subtitles imported; 1 cue could not be read"));
    EXPECT_EQ(toasts.currentToast()->style, zavoro::services::ToastManager::ToastStyle::warning);
    ASSERT_EQ(vm->timeline().tracks[4].clips.size(), 1u);
    EXPECT_EQ(vm->timeline().tracks[4].clips[0].startTime, 1.0);
    // Without this the warning from the last import would still be showing and the final check
    // could not tell whether the cancelled calls stayed silent.
    toasts.dismiss();
    ScriptedChooser cancelled(std::nullopt);
    vm->subtitleEditing().importSubtitles(target, cancelled);
    vm->subtitleEditing().exportSubtitles(source, cancelled);
    EXPECT_FALSE(toasts.currentToast());
}

// Follows a look from the project to the panel, onto the clip and back again as the selection
// changes. The panel's shared transform settings are what each step reads or writes.
TEST_F(EditorSetters, TheVideoClipsOwnLookIsShownInTransformSettingsAndStoredOnTheClip) {
    // Read from the project before anything is edited, as the measure for what a clip without its
    // own look must show.
    const timeline::TransformSettings projectLook =
        transformSettingsFromProject(*fx.project, project::CameraFallbacks{});
    select(ids.video);
    EXPECT_EQ(vm->selectedVideoClipLocation()->track, 0u);
    vm->loadVideoSettingsForSelection();
    // Both sides are reduced to the part a video clip can own, so the camera settings do not take
    // part in the comparison.
    EXPECT_EQ(timeline::VideoClipSettings::fromTransformSettings(vm->transformSettings()),
              timeline::VideoClipSettings::fromTransformSettings(projectLook));

    // The panel edits the look and commits it: it lands on the clip, not in the project.
    vm->setActivePanel(ActivePanel::videoSettings);
    // Changes just the shown settings; the clip has no look of its own until the commit below. The
    // camera scale is changed as well because it is not part of a clip's look, and the test
    // follows it separately.
    vm->transformSettings.modify([](timeline::TransformSettings& t) {
        t.videoScale = 0.5;
        t.videoCornerRadius = 12;
        t.cameraScale = 1.7;
    });
    vm->commitTransformSettings();
    ASSERT_TRUE(clip(ids.video).videoSettingsOverride);
    EXPECT_EQ(clip(ids.video).videoSettingsOverride->videoScale, 0.5);
    // Converts the project again instead of asking the panel, which would show the new 0.5 and
    // prove nothing about the project.
    EXPECT_EQ(transformSettingsFromProject(*fx.project, project::CameraFallbacks{}).videoScale,
              projectLook.videoScale);
    EXPECT_EQ(vm->undoStack().size(), 1u);

    // Another clip shows the project's look; the video clip its own again; the camera stays.
    select(ids.text);
    EXPECT_FALSE(vm->selectedVideoClipLocation());
    // The return value tells the caller that no video clip was there to take the look.
    EXPECT_FALSE(vm->saveVideoSettingsToSelectedClip());
    vm->loadVideoSettingsForSelection();
    EXPECT_EQ(vm->transformSettings().videoScale, projectLook.videoScale);
    select(ids.video);
    vm->loadVideoSettingsForSelection();
    EXPECT_EQ(vm->transformSettings().videoScale, 0.5);
    EXPECT_EQ(vm->transformSettings().videoCornerRadius, 12);
    // Still 1.7 after two loads, one from the project and one from the clip, so loading replaces
    // the video part and leaves the camera part in place.
    EXPECT_EQ(vm->transformSettings().cameraScale, 1.7);

    // A ratio text that names no ratio keeps the shown one; the other fields are taken.
    timeline::VideoClipSettings odd;
    // A text without a matching ratio. The square set just before the call gives the test a known
    // value that has to remain, while the scale of 0.8 shows that the rest is still applied.
    odd.videoAspectRatio = "5:4";
    odd.videoScale = 0.8;
    vm->transformSettings.modify(
        [](timeline::TransformSettings& t) { t.videoAspectRatio = timeline::VideoAspectRatio::square1x1; });
    vm->applyVideoClipSettings(odd);
    EXPECT_EQ(vm->transformSettings().videoAspectRatio, timeline::VideoAspectRatio::square1x1);
    EXPECT_EQ(vm->transformSettings().videoScale, 0.8);

    // Without a project the default look is shown.
    EditorViewModel alone(EditorServices{&fx.scheduler, nullptr, nullptr, nullptr, &fx.saver});
    // Moves the scale first, so a load that did nothing would leave 0.3 and be noticed.
    alone.transformSettings.modify([](timeline::TransformSettings& t) { t.videoScale = 0.3; });
    alone.loadVideoSettingsForSelection();
    EXPECT_EQ(timeline::VideoClipSettings::fromTransformSettings(alone.transformSettings()),
              timeline::VideoClipSettings::defaultSettings());
}

// The steps share one history, so the later counts add up: moving the track is the first step and
// deleting it the second. The gap's step has been undone by then, and the refused or display
// operations add none.
TEST_F(EditorSetters, TrackOperationsAndGapsAreCommittedEdits) {
    // Gaps of the text track: a start gap before the clip at 1 s.
    const auto gaps = vm->timelineEditing().findTrackGaps(vm->timeline().tracks[2]);
    // The text clip runs from 1 to 3 s on its own, so the one gap is the second before it; the
    // free time after the last clip is not reported.
    ASSERT_EQ(gaps.size(), 1u);
    // No clip before the gap means that it begins at the start of the timeline.
    EXPECT_FALSE(gaps[0].clipBeforeId);
    EXPECT_EQ(gaps[0].gapDuration, 1.0);
    std::uint64_t rebuilds = vm->compositionRebuildRequestID();
    // The gap is named by its neighbours, with nothing on the left side. Closing it moves the clip
    // from 1 s to 0.
    vm->timelineEditing().closeGap(gaps[0].clipBeforeId, gaps[0].clipAfterId);
    EXPECT_EQ(clip(ids.text).startTime, 0.0);
    EXPECT_EQ(vm->undoStack().size(), 1u);
    EXPECT_GT(vm->compositionRebuildRequestID(), rebuilds);
    vm->undo();
    EXPECT_EQ(vm->timeline(), base);

    // A track moved onto itself is no step; moved onto another it is one.
    const QUuid textTrack = base.tracks[2].id;
    vm->timelineEditing().moveTrack(textTrack, textTrack);
    EXPECT_TRUE(vm->undoStack().empty());
    vm->timelineEditing().moveTrack(textTrack, base.tracks[4].id);
    // The track moves from index 2 to the place of its target, index 4, and the two subtitle
    // tracks move up to 2 and 3.
    EXPECT_EQ(vm->timeline().tracks[4].id, textTrack);
    EXPECT_EQ(vm->undoStack().size(), 1u);

    // Deleting a track clears its selection; the video track stays.
    vm->selectedTrackId.set(textTrack);
    // Index 4 now holds the text track, the one just selected, which is why the selection has to
    // go with it.
    vm->timelineEditing().deleteTrack(vm->timeline().tracks[4]);
    EXPECT_EQ(vm->timeline().tracks.size(), base.tracks.size() - 1);
    EXPECT_FALSE(vm->selectedTrackId());
    vm->timelineEditing().deleteTrack(vm->timeline().tracks[0]);
    EXPECT_EQ(vm->timeline().tracks[0].id, base.tracks[0].id);
    // Two steps, the move and the deletion; the attempt on the video track added nothing.
    EXPECT_EQ(vm->undoStack().size(), 2u);

    // Hiding an audio track rebuilds the preview without it and leaves the player's volume
    // alone, without an undo step; showing it again does the same.
    rebuilds = vm->compositionRebuildRequestID();
    // Drops the volumes recorded so far, so the check for an empty list at the end speaks for the
    // two toggles alone.
    fx.player.volumes.clear();
    vm->timelineEditing().toggleTrackVisibility(vm->timeline().tracks[1]);
    EXPECT_FALSE(vm->timeline().tracks[1].isVisible);
    EXPECT_GT(vm->compositionRebuildRequestID(), rebuilds);
    // Read again between the toggles, so that showing the track has to request a rebuild of its
    // own.
    rebuilds = vm->compositionRebuildRequestID();
    vm->timelineEditing().toggleTrackVisibility(vm->timeline().tracks[1]);
    EXPECT_TRUE(vm->timeline().tracks[1].isVisible);
    EXPECT_GT(vm->compositionRebuildRequestID(), rebuilds);
    EXPECT_TRUE(fx.player.volumes.empty());
    EXPECT_EQ(vm->undoStack().size(), 2u);
}

} // namespace
