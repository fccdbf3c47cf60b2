/*
 * Feeds JSON documents to EditorTimeline::decode and compares the outcome with a table of cases,
 * then checks how copies of ClipData share a payload. A case lays three patches over a valid clip,
 * track and document, so a row states just what differs from the base. The assembled text is
 * decoded from bytes, and the row either expects the code invalidDocument or runs its own check on
 * the timeline that was read. Input that fails as JSON is tested apart, because it gives the code
 * notJson. A case builds its document afresh from constant texts, so the cases do not depend on
 * their order.
 */
#include "timeline/EditorTimeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

namespace {

// Same id as in kBaseClip, in the form uuidText writes: capitals, no braces. The base document
// case compares the two, so change them together.
constexpr const char* kClipId = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// The optional keys hold values that differ from what a clip gets without them: sourceStartTime
// 0.5 against 0, sourceDuration 3 against the clip's duration 4, playbackSpeed 1.5 against 1. With
// equal values the base case could not tell a value that was read from one that was filled in.
const char* kBaseClip = R"({"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "name": "Intro", "startTime": 1,
  "duration": 4, "sourceStartTime": 0.5, "sourceDuration": 3, "playbackSpeed": 1.5, "applySpeedToCamera": true,
  "color": "#00FF00", "effects": [], "clipData": {"type": "video", "url": "file:///media/a.mov"}})";

// The empty "clips" is overwritten by buildDocument. "Video" with a capital is the stored name of
// a track kind; the clip payload uses its own tag, "video", and neither is accepted in place of
// the other.
const char* kBaseTrack = R"({"id": "A1B2C3D4-0000-4000-8000-000000000001", "type": "Video", "clips": [],
  "isLocked": false, "isVisible": true, "isMuted": false})";

// Here "tracks" is a placeholder too. The times mix a fraction, 12.5, with whole numbers, 3 and 2,
// so the base case also covers JSON integers read into double fields.
const char* kBaseDocument = R"({"tracks": [], "duration": 12.5, "currentTime": 3, "zoom": 2})";

// Sets each key of `patch` on `target` (replacing the whole value); a null removes the key.
void patchKeys(ojson& target, const char* patch) {
    // A patch must be the text of a JSON object. Text that does not parse throws here, so a typo
    // in a row shows up as an exception and not as a rejected document.
    const ojson changes = ojson::parse(patch);
    for (const auto& [key, value] : changes.items()) {
        // Since null means removal, a patch cannot put a literal null into the document. Patching
        // also stops at the top level: a row that changes something in "clipData" has to repeat
        // the type and url it wants to keep.
        if (value.is_null())
            target.erase(key);
        else
            target[key] = value;
    }
}

// In runCase reads and defaults are handled alike. The distinction is for the reader of the table:
// defaults marks rows in which a fallback replaces a missing or unusable value.
enum class Expect { reads, defaults, rejected };

// One row of the table. The patches apply from the inside out and the outer one wins: "clips" in
// the track patch discards the clip patch, and "tracks" in the document patch discards both. The
// texts are held as plain pointers, so their storage must outlive the row.
struct DocumentCase {
    const char* name;
    Expect expect;
    const char* clipPatch;  // on the one clip of the one track
    const char* trackPatch; // on that track ("clips" set here replaces the clip)
    const char* documentPatch;
    // May be left out, in which case a row that should read is satisfied when decode succeeds. A
    // rejected row has no timeline to look at, so a check given there would not run.
    std::function<void(const EditorTimeline&)> check = {};
};

// at() throws when the track or clip is absent, so a decode that dropped one ends the case with an
// exception and not with a read out of bounds. The reference is valid as long as the timeline
// passed in.
const EditorClip& firstClip(const EditorTimeline& t) {
    return t.tracks.at(0).clips.at(0);
}
const ClipData& payload(const EditorTimeline& t) {
    return firstClip(t).clipData;
}

// The first row shows that the unpatched document reads. Each rejected row then patches just one
// of the three objects, so its rejection can be put down to that change.
const DocumentCase kCases[] = {
    // The timeline and track objects.
    {"base document", Expect::reads, "{}", "{}", "{}",
     [](const EditorTimeline& t) {
         EXPECT_EQ(t.duration, 12.5);
         EXPECT_EQ(t.currentTime, 3.0);
         EXPECT_EQ(t.zoom, 2.0);
         ASSERT_EQ(t.tracks.size(), 1u);
         EXPECT_EQ(t.tracks[0].type, TrackType::video);
         EXPECT_FALSE(t.tracks[0].isLocked);
         EXPECT_TRUE(t.tracks[0].isVisible);
         const EditorClip& c = firstClip(t);
         EXPECT_EQ(zavoro::core::json::uuidText(c.id), kClipId);
         EXPECT_EQ(c.name, "Intro");
         EXPECT_EQ(c.sourceDuration, 3.0);
         EXPECT_EQ(c.playbackSpeed, 1.5);
         EXPECT_TRUE(c.applySpeedToCamera);
         // Six hex digits carry no alpha, so the colour is opaque and the last component is 1.
         EXPECT_EQ(c.color, (Color{0, 1, 0, 1}));
         EXPECT_EQ(c.clipData.type(), ClipType::video);
         EXPECT_EQ(c.clipData.get<VideoClipData>()->url, QUrl("file:///media/a.mov"));
     }},
    {"no tracks", Expect::reads, "{}", "{}", R"({"tracks": []})",
     [](const EditorTimeline& t) { EXPECT_TRUE(t.tracks.empty()); }},
    {"a track without clips", Expect::reads, "{}", R"({"clips": []})", "{}",
     [](const EditorTimeline& t) { EXPECT_TRUE(t.tracks.at(0).clips.empty()); }},
    {"track kind Vuzev Adaz", Expect::reads, "{}", R"({"type": "Vuzev Adaz"})", "{}",
     [](const EditorTimeline& t) { EXPECT_EQ(t.tracks.at(0).type, TrackType::magicZoom); }},
    {"track kind Main Video Zoom", Expect::reads, "{}", R"({"type": "Main Video Zoom"})", "{}",
     [](const EditorTimeline& t) { EXPECT_EQ(t.tracks.at(0).type, TrackType::videoZoom); }},
    {"lower-case track id", Expect::reads, "{}", R"({"id": "a1b2c3d4-0000-4000-8000-00000000000f"})", "{}",
     [](const EditorTimeline& t) {
         // UUID text is accepted in small letters, but uuidText writes capitals, so the expected
         // text differs in case from the id in the patch.
         EXPECT_EQ(zavoro::core::json::uuidText(t.tracks.at(0).id), "A1B2C3D4-0000-4000-8000-00000000000F");
     }},
    {"overlapping clips out of order, negative times", Expect::reads, "{}",
     R"({"clips": [
        {"id": "00000000-0000-4000-8000-000000000002", "name": "b", "startTime": 5, "duration": -1,
         "color": "#000000", "clipData": {"type": "video", "url": "file:///b.mov"}},
        {"id": "00000000-0000-4000-8000-000000000001", "name": "a", "startTime": 0, "duration": 9,
         "color": "#000000", "clipData": {"type": "video", "url": "file:///a.mov"}}]})",
     "{}",
     [](const EditorTimeline& t) {
         // Decoding leaves the clips as stored: the one starting at 5 stays ahead of the one
         // starting at 0, the duration of -1 is not clamped, and the overlap is not resolved. Code
         // that takes a decoded track therefore cannot count on sorted or disjoint clips. The size
         // is asserted first because the lines below index both clips.
         ASSERT_EQ(t.tracks.at(0).clips.size(), 2u);
         EXPECT_EQ(t.tracks[0].clips[0].name, "b");
         EXPECT_EQ(t.tracks[0].clips[0].duration, -1.0);
         EXPECT_EQ(t.tracks[0].clips[1].name, "a");
     }},
    {"unknown keys are ignored", Expect::reads, R"({"extra": [1, 2]})", R"({"extra": {}})",
     R"({"extra": 1})"},
    {"no zoom", Expect::rejected, "{}", "{}", R"({"zoom": null})"},
    {"no currentTime", Expect::rejected, "{}", "{}", R"({"currentTime": null})"},
    {"duration as text", Expect::rejected, "{}", "{}", R"({"duration": "12"})"},
    {"tracks not an array", Expect::rejected, "{}", "{}", R"({"tracks": {}})"},
    {"track without isMuted", Expect::rejected, "{}", R"({"isMuted": null})", "{}"},
    {"track kind as clip tag", Expect::rejected, "{}", R"({"type": "magicZoom"})", "{}"},
    {"track kind in other letter case", Expect::rejected, "{}", R"({"type": "video"})", "{}"},
    {"track kind with other spacing", Expect::rejected, "{}", R"({"type": "Face  Blur"})", "{}"},
    {"track id not a UUID", Expect::rejected, "{}", R"({"id": "track-1"})", "{}"},
    {"track id in braces", Expect::rejected, "{}", R"({"id": "{A1B2C3D4-0000-4000-8000-000000000001}"})",
     "{}"},

    // Clip keys that may be missing.
    {"clip with only the required keys", Expect::defaults,
     R"({"sourceStartTime": null, "sourceDuration": null, "playbackSpeed": null, "applySpeedToCamera": null,
         "effects": null})",
     "{}", "{}",
     [](const EditorTimeline& t) {
         const EditorClip& c = firstClip(t);
         EXPECT_EQ(c.sourceStartTime, 0.0);
         // The fallback is the clip's own duration, 4 in the base clip, and not 0. The next two
         // rows show that a stored 0 or -2 takes the same fallback, whereas a stored playbackSpeed
         // of 0 is kept.
         EXPECT_EQ(c.sourceDuration, 4.0);
         EXPECT_EQ(c.playbackSpeed, 1.0);
         EXPECT_FALSE(c.applySpeedToCamera);
         EXPECT_TRUE(c.effects.empty());
         // One object present among the four would make this fail. Their absence is a normal state
         // and is not filled in with a default object.
         EXPECT_FALSE(c.inTransition || c.outTransition || c.audioFade || c.videoSettingsOverride);
     }},
    {"source duration 0", Expect::defaults, R"({"sourceDuration": 0})", "{}", "{}",
     [](const EditorTimeline& t) { EXPECT_EQ(firstClip(t).sourceDuration, 4.0); }},
    {"negative source duration", Expect::defaults, R"({"sourceDuration": -2})", "{}", "{}",
     [](const EditorTimeline& t) { EXPECT_EQ(firstClip(t).sourceDuration, 4.0); }},
    {"speed 0 is kept", Expect::reads, R"({"playbackSpeed": 0})", "{}", "{}",
     [](const EditorTimeline& t) { EXPECT_EQ(firstClip(t).playbackSpeed, 0.0); }},
    {"colour without hex digits", Expect::defaults, R"({"color": "purple"})", "{}", "{}",
     [](const EditorTimeline& t) { EXPECT_EQ(firstClip(t).color, Color::standardPurple()); }},
    {"colour of five digits", Expect::defaults, R"({"color": "#FFFFF"})", "{}", "{}",
     [](const EditorTimeline& t) { EXPECT_EQ(firstClip(t).color, Color::standardPurple()); }},
    {"colour with alpha", Expect::reads, R"({"color": "#FF000080"})", "{}", "{}",
     [](const EditorTimeline& t) {
         // The digits 80 are 128 in decimal, so alpha is 128 / 255, about 0.502. Writing 0.5 here
         // would fail the exact comparison.
         EXPECT_EQ(firstClip(t).color, (Color{1, 0, 0, 128 / 255.0}));
     }},
    {"no colour", Expect::rejected, R"({"color": null})", "{}", "{}"},
    {"colour as a number", Expect::rejected, R"({"color": 255})", "{}", "{}"},
    {"no name", Expect::rejected, R"({"name": null})", "{}", "{}"},
    {"no start time", Expect::rejected, R"({"startTime": null})", "{}", "{}"},
    {"speed as text", Expect::rejected, R"({"playbackSpeed": "1"})", "{}", "{}"},
    {"no clip data", Expect::rejected, R"({"clipData": null})", "{}", "{}"},
    {"effects as text", Expect::rejected, R"({"effects": "none"})", "{}", "{}"},

    // Payload objects.
    {"video with thumbnails", Expect::reads,
     R"({"clipData": {"type": "video", "url": "file:///a.mov", "thumbnails": ["AAAA"]}})", "{}", "{}",
     [](const EditorTimeline& t) { EXPECT_FALSE(payload(t).get<VideoClipData>()->thumbnails); }},
    {"payload keys of other kinds are ignored", Expect::reads,
     R"({"clipData": {"type": "video", "url": "file:///a.mov", "audioData": 5, "blurData": "x"}})", "{}",
     "{}", [](const EditorTimeline& t) { EXPECT_EQ(payload(t).type(), ClipType::video); }},
    {"clip tag as track kind", Expect::rejected, R"({"clipData": {"type": "Video", "url": "file:///a.mov"}})",
     "{}", "{}"},
    {"unknown clip tag", Expect::rejected, R"({"clipData": {"type": "sticker", "url": "file:///a.mov"}})",
     "{}", "{}"},
    {"video without url", Expect::rejected, R"({"clipData": {"type": "video"}})", "{}", "{}"},
    {"video with empty url", Expect::rejected, R"({"clipData": {"type": "video", "url": ""}})", "{}", "{}"},
    {"video url not a URL", Expect::rejected, R"({"clipData": {"type": "video", "url": "http://a b/%zz"}})",
     "{}", "{}"},
    {"older audio form", Expect::reads,
     R"({"clipData": {"type": "audio", "url": "file:///voice.m4a", "waveform": [0.25, 1, 0]}})", "{}", "{}",
     [](const EditorTimeline& t) {
         // In this form url and waveform lie beside the type, without an "audioData" object. The
         // values it has no keys for come out as volume 1, no automation points and no cut-silence
         // mark.
         const auto* a = payload(t).get<AudioClipData>();
         ASSERT_NE(a, nullptr);
         EXPECT_EQ(a->url, QUrl("file:///voice.m4a"));
         // The samples 0.25, 1 and 0 are exact in a float, so the vectors can be compared without
         // a tolerance.
         EXPECT_EQ(a->waveform, (std::vector<float>{0.25f, 1.0f, 0.0f}));
         EXPECT_EQ(a->baseVolume, 1.0);
         EXPECT_TRUE(a->volumeAutomation.empty());
         EXPECT_FALSE(a->isCutSilenceSegment);
     }},
    {"older audio form without waveform", Expect::reads,
     R"({"clipData": {"type": "audio", "url": "file:///voice.m4a"}})", "{}", "{}",
     [](const EditorTimeline& t) { EXPECT_FALSE(payload(t).get<AudioClipData>()->waveform); }},
    {"malformed audioData falls back to the older form", Expect::reads,
     R"({"clipData": {"type": "audio", "url": "file:///old.m4a", "audioData": {"url": "file:///new.m4a"}}})",
     "{}", "{}",
     [](const EditorTimeline& t) {
         // The "audioData" object holds a url and nothing else, which is not enough for it to
         // read. The outer url is used, and new.m4a from the failed object is not mixed in.
         EXPECT_EQ(payload(t).get<AudioClipData>()->url, QUrl("file:///old.m4a"));
     }},
    {"audioData read first", Expect::reads,
     R"({"clipData": {"type": "audio", "url": "file:///old.m4a", "audioData": {"url": "file:///new.m4a",
        "baseVolume": 0.5, "volumeAutomation": [], "isCutSilenceSegment": true}}})",
     "{}", "{}",
     [](const EditorTimeline& t) {
         const auto* a = payload(t).get<AudioClipData>();
         // Both forms are present and complete here, and the inner one wins. It has no waveform
         // either, so that key may be missing in this form too.
         EXPECT_EQ(a->url, QUrl("file:///new.m4a"));
         EXPECT_EQ(a->baseVolume, 0.5);
         EXPECT_TRUE(a->isCutSilenceSegment);
     }},
    {"malformed audioData and no url", Expect::rejected,
     R"({"clipData": {"type": "audio", "audioData": {"url": "file:///new.m4a"}}})", "{}", "{}"},
    {"older audio form with a bad waveform", Expect::rejected,
     R"({"clipData": {"type": "audio", "url": "file:///a.m4a", "waveform": ["loud"]}})", "{}", "{}"},
    {"main video zoom reads its own key only", Expect::rejected,
     R"({"clipData": {"type": "videoZoom", "cameraZoomData": {"targetScale": 2, "animationDuration": 0.5,
        "easing": "Linear"}}})",
     "{}", "{}"},

    // Effects, transitions, fades and the clip's own look.
    {"zoom effect", Expect::reads,
     R"({"effects": [{"id": "00000000-0000-4000-8000-0000000000AA", "type": "Zoom", "startTime": 2,
        "duration": 4, "zoomScale": 1.5, "note": "ignored"}]})",
     "{}", "{}",
     [](const EditorTimeline& t) {
         // The unknown key "note" does not get in the way. Unlike a transition, an effect has no
         // fallback kind: the next row changes "Zoom" to "zoom" and the whole document is
         // rejected.
         ASSERT_EQ(firstClip(t).effects.size(), 1u);
         const ClipEffect& e = firstClip(t).effects[0];
         EXPECT_EQ(e.startTime, 2.0);
         EXPECT_EQ(e.duration, 4.0);
         EXPECT_EQ(e.zoomScale, 1.5);
     }},
    {"effect kind in lower case", Expect::rejected,
     R"({"effects": [{"id": "00000000-0000-4000-8000-0000000000AA", "type": "zoom", "startTime": 2,
        "duration": 4, "zoomScale": 1.5}]})",
     "{}", "{}"},
    {"effect without zoomScale", Expect::rejected,
     R"({"effects": [{"id": "00000000-0000-4000-8000-0000000000AA", "type": "Zoom", "startTime": 2,
        "duration": 4}]})",
     "{}", "{}"},
    {"transition zoomIn", Expect::reads, R"({"inTransition": {"type": "zoomIn", "duration": 0.5}})", "{}",
     "{}",
     [](const EditorTimeline& t) {
         // The stored words zoomIn and zoomOut both become zoomOutIn. Comparing the optional with
         // a plain value also fails when the transition is absent.
         EXPECT_EQ(firstClip(t).inTransition, (VideoTransition{TransitionType::zoomOutIn, 0.5}));
     }},
    {"transition zoomOut", Expect::reads, R"({"outTransition": {"type": "zoomOut", "duration": 1}})", "{}",
     "{}",
     [](const EditorTimeline& t) { EXPECT_EQ(firstClip(t).outTransition->type, TransitionType::zoomOutIn); }},
    {"transition in other letter case", Expect::defaults,
     R"({"outTransition": {"type": "SlideLeft", "duration": 1}})", "{}", "{}",
     [](const EditorTimeline& t) {
         // Names are matched by letter case, so "SlideLeft" is as unknown as "wipe" in the next
         // row, and unknown text becomes crossDissolve. The leniency covers text alone: a type of
         // 1, or a missing duration, rejects the document.
         EXPECT_EQ(firstClip(t).outTransition->type, TransitionType::crossDissolve);
     }},
    {"unknown transition word", Expect::defaults, R"({"outTransition": {"type": "wipe", "duration": 1}})",
     "{}", "{}",
     [](const EditorTimeline& t) {
         EXPECT_EQ(firstClip(t).outTransition->type, TransitionType::crossDissolve);
     }},
    {"transition kind as a number", Expect::rejected, R"({"outTransition": {"type": 1, "duration": 1}})",
     "{}", "{}"},
    {"transition without duration", Expect::rejected, R"({"inTransition": {"type": "slideUp"}})", "{}", "{}"},
    {"audio fade", Expect::reads, R"({"audioFade": {"fadeInDuration": 0.5, "fadeOutDuration": 2}})", "{}",
     "{}",
     [](const EditorTimeline& t) {
         // The fade object is optional as a whole, but once present it needs both durations. The
         // next row gives the fade-in alone and is rejected.
         EXPECT_EQ(firstClip(t).audioFade, (AudioFadeEffect{0.5, 2.0}));
     }},
    {"audio fade with only a fade-in", Expect::rejected, R"({"audioFade": {"fadeInDuration": 0.5}})", "{}",
     "{}"},
};

// The clip look object with every key; `patch` changes it.
std::string clipLook(const char* patch) {
    // The defaults convert to an object with all keys present, so a null in the patch leaves
    // exactly one of them missing.
    ojson look = VideoClipSettings::defaultSettings();
    patchKeys(look, patch);
    // Wrapped in its clip key, the result can serve directly as the clipPatch of a case.
    return ojson{{"videoSettingsOverride", look}}.dump();
}

// Works from the inside out, because putting a JSON value into an array copies it: a clip patched
// after this step would no longer reach the document.
ojson buildDocument(const DocumentCase& c) {
    ojson clip = ojson::parse(kBaseClip);
    patchKeys(clip, c.clipPatch);
    ojson track = ojson::parse(kBaseTrack);
    // Must come before the track patch, which may swap the clip for an empty list or for clips of
    // its own. The same holds for "tracks" and the document patch below.
    track["clips"] = ojson::array({clip});
    patchKeys(track, c.trackPatch);
    ojson document = ojson::parse(kBaseDocument);
    document["tracks"] = ojson::array({track});
    patchKeys(document, c.documentPatch);
    return document;
}

// A failed ASSERT returns from this function and no further, so the caller goes on with the
// remaining cases.
void runCase(const DocumentCase& c) {
    // Adds the row's name to a failure, including one inside the check lambda, where the failing
    // line alone may not tell which row ran.
    SCOPED_TRACE(c.name);
    const std::string text = buildDocument(c).dump();
    const auto result = EditorTimeline::decode(QByteArray::fromStdString(text));
    if (c.expect == Expect::rejected) {
        ASSERT_FALSE(result.hasValue()) << text;
        // The text came from dump() and is well-formed JSON, so the refusal must concern its
        // content: invalidDocument, not notJson.
        EXPECT_EQ(result.error().code, TimelineCodingError::Code::invalidDocument);
        return;
    }
    // What is streamed after the assertion is evaluated when it fails, so error() is not called on
    // a result that holds a value.
    ASSERT_TRUE(result.hasValue()) << result.error().message() << "\n" << text;
    // Calling an empty std::function throws, hence the test for rows without a check.
    if (c.check) c.check(*result);
}

TEST(TimelineDocumentTest, CorpusReadsRejectsAndFallsBack) {
    for (const auto& c : kCases)
        runCase(c);

    // The clip's own look: every key required, its texts read unchecked.
    const std::string oddRatio = clipLook(R"({"videoAspectRatio": "16:9 ", "videoBorderColorHex": ""})");
    const std::string noOpacity = clipLook(R"({"videoBorderOpacity": null})");
    // patchKeys reaches the top level of the look and no deeper, so a key inside
    // videoColorAdjustments is removed by hand.
    const std::string noVignette = [] {
        ojson look = VideoClipSettings::defaultSettings();
        look["videoColorAdjustments"].erase("vignette");
        return ojson{{"videoSettingsOverride", look}}.dump();
    }();
    runCase({"look with an odd aspect ratio", Expect::reads, oddRatio.c_str(), "{}", "{}",
             [](const EditorTimeline& t) {
                 // The trailing space survives: decoding keeps the ratio as text and does not
                 // match it against the known ratios. That happens later, when the look is applied
                 // to TransformSettings.
                 EXPECT_EQ(firstClip(t).videoSettingsOverride->videoAspectRatio, "16:9 ");
             }});
    // An incomplete look is not dropped from the clip; it rejects the whole document.
    runCase({"look without border opacity", Expect::rejected, noOpacity.c_str(), "{}", "{}"});
    runCase({"look with adjustments lacking vignette", Expect::rejected, noVignette.c_str(), "{}", "{}"});
}

TEST(TimelineDocumentTest, BytesThatAreNotJsonAreRejected) {
    // Also a document nested so deeply that reading it would overflow the stack.
    const QByteArray deep = "{\"tracks\": [], \"duration\": " + QByteArray(50000, '[') +
                            QByteArray(50000, ']') + ", \"currentTime\": 0, \"zoom\": 1}";
    // "[1e400]" is correct in syntax, but the number lies beyond the largest double, about
    // 1.8e308, so the parser refuses it and decode reports notJson.
    for (const QByteArray& text :
         {QByteArray(""), QByteArray("{"), QByteArray("[1e400]"), QByteArray("not json"), deep}) {
        // Cut to 20 bytes because the nested document is over 100000 bytes long.
        SCOPED_TRACE(text.left(20).toStdString());
        const auto result = EditorTimeline::decode(text);
        ASSERT_FALSE(result.hasValue());
        EXPECT_EQ(result.error().code, TimelineCodingError::Code::notJson);
    }
    // Marks the border between the two codes: "[]" parses, but an array is not a timeline object,
    // so the code is invalidDocument.
    const auto array = EditorTimeline::decode(QByteArray("[]"));
    ASSERT_FALSE(array.hasValue());
    EXPECT_EQ(array.error().code, TimelineCodingError::Code::invalidDocument);
}

// Copies of a clip share its payload until one is changed, and then only that one changes.
TEST(ClipDataTest, CopiesShareThePayloadUntilOneIsChanged) {
    AudioClipData audio;
    audio.url = QUrl("file:///media/voice.m4a");
    audio.waveform = std::vector<float>(1000, 0.5f);
    EditorClip clip;
    clip.clipData = ClipData::audio(audio);
    const EditorClip kept = clip;
    EXPECT_TRUE(kept.clipData.sharesPayloadWith(clip.clipData));

    // Reading, also of another kind through a clip that could be changed, shares on.
    EXPECT_EQ(std::as_const(clip).clipData.get<AudioClipData>()->baseVolume, 1.0);
    // clip is not const, so this call could have given it a payload of its own. Asking for a kind
    // it does not hold returns null and leaves the sharing alone, as the next line confirms.
    EXPECT_EQ(clip.clipData.get<TextClipData>(), nullptr);
    EXPECT_TRUE(kept.clipData.sharesPayloadWith(clip.clipData));

    // Non-const access to the held kind first separates clip from kept and then hands out clip's
    // own payload. The write therefore shows 0.25 in clip while kept still has 1.
    clip.clipData.get<AudioClipData>()->baseVolume = 0.25;
    EXPECT_FALSE(kept.clipData.sharesPayloadWith(clip.clipData));
    EXPECT_EQ(kept.clipData.get<AudioClipData>()->baseVolume, 1.0);
    EXPECT_EQ(clip.clipData.get<AudioClipData>()->baseVolume, 0.25);
    // The separate payload starts as a full copy: the 1000 samples are still there although just
    // the volume was written.
    EXPECT_EQ(clip.clipData.get<AudioClipData>()->waveform, audio.waveform);
    EXPECT_NE(clip, kept);

    // A payload no copy shares is changed in place; a changed copy is no longer shared.
    const auto* own = clip.clipData.get<AudioClipData>();
    // By now clip is the sole holder, so the address noted in own must still be valid for it.
    // Comparing values could not show whether another copy had been made.
    clip.clipData.get<AudioClipData>()->baseVolume = 0.5;
    EXPECT_EQ(clip.clipData.get<AudioClipData>(), own);

    // Payloads made apart compare by value.
    EditorClip twin = kept;
    // Built again from the same audio, so the content is equal but the storage is separate.
    // Equality must then compare the payloads and not stop at the shared pointer.
    twin.clipData = ClipData::audio(audio);
    EXPECT_FALSE(twin.clipData.sharesPayloadWith(kept.clipData));
    EXPECT_EQ(twin.clipData, kept.clipData);

    // The two zoom kinds share a payload type, never a kind: a change through a copy keeps it.
    const ClipData cameraZoom = ClipData::cameraZoom({});
    ClipData videoZoom = ClipData::videoZoom({});
    // Both hold a default CameraZoomClipData and differ in nothing but the kind, so the kind has
    // to take part in the comparison.
    EXPECT_NE(cameraZoom, videoZoom);
    ClipData changed = videoZoom;
    // get goes by payload type and so works for either zoom kind. The copy made for this write
    // must carry the kind along; deriving it from the payload type could turn a videoZoom into a
    // cameraZoom.
    changed.get<CameraZoomClipData>()->targetScale = 3;
    EXPECT_EQ(changed.type(), ClipType::videoZoom);
    EXPECT_EQ(videoZoom.get<CameraZoomClipData>()->targetScale, CameraZoomClipData{}.targetScale);
    // as asks for the kind, so it returns null here even though the payload type matches.
    EXPECT_EQ(changed.as<ClipType::cameraZoom>(), nullptr);

    // What a clip is left as when moved from is a clip without media, never an empty hold.
    ClipData moved = ClipData::audio(audio);
    const ClipData taken = std::move(moved);
    EXPECT_EQ(taken.get<AudioClipData>()->url, audio.url);
    // Reading moved after the move is intended: ClipData defines that state as equal to a default
    // one, of kind video, so type() has an answer even then.
    EXPECT_EQ(moved.type(), ClipType::video);
    EXPECT_EQ(moved, ClipData());
}

} // namespace
