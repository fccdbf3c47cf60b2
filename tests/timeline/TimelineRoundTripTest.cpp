/*
 * Encodes timelines built in memory and checks that decoding returns equal values, that saving
 * again gives the same bytes, and that keys come out in a fixed order. One fixture holds a track
 * per kind; the failure tests damage a single value in a fresh copy of it and expect encode to
 * refuse the whole document. The remaining tests take smaller parts: older payload forms, colours
 * and names of kinds, the zoom ramp of an effect, and the clip look taken from and applied to
 * TransformSettings. The ordered JSON type is needed because it keeps keys in the order they were
 * written.
 */
#include "support/JsonKeys.h"
#include "support/StoredTexts.h"
#include "timeline/EditorTimeline.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zavoro::timeline;
using ojson = nlohmann::ordered_json;

using zavoro::test::keysOf;

namespace {

// A colour on the 8-bit grid, which hex text keeps exactly.
Color bytes(int r, int g, int b, int a = 255) {
    // For example 128 becomes 128 / 255, which is written as the digits 80 and read back to the
    // same double. A channel of 0.5 would fall between the steps 127 and 128 and could not come
    // back equal.
    return {r / 255.0, g / 255.0, b / 255.0, a / 255.0};
}

EditorClip clipOf(ClipData data, double start) {
    EditorClip c;
    // Has to read the kind before data is moved below: a ClipData that was moved from reports the
    // kind video.
    c.name = std::string(displayName(data.type()));
    c.startTime = start;
    c.duration = 2.0;
    // Must be above 0 for a round trip, since decoding replaces a source duration of 0 or less
    // with the clip's duration.
    c.sourceDuration = 2.0;
    c.clipData = std::move(data);
    return c;
}

// A timeline with one track per kind, each holding one clip of that kind with some values set.
EditorTimeline everyKind() {
    AudioClipData audio;
    // The space in the path makes the encoded form of the URL differ from the plain path.
    audio.url = QUrl::fromLocalFile("/media/voice over.m4a");
    audio.waveform = std::vector<float>{0.0f, 0.5f, 1.0f};
    audio.baseVolume = 1.5;
    audio.volumeAutomation = {VolumeAutomationPoint{QUuid::createUuid(), 0.1, 0.0}};

    TextClipData text = TextClipData::forText("Hello");
    text.shadowColor = bytes(0, 0, 0, 128);
    text.backgroundColor = bytes(10, 20, 30, 200);
    SubtitleClipData subtitle = SubtitleClipData::forText("two words");
    ShapeClipData shape;
    shape.shapeType = ShapeClipData::ShapeType::arrow;
    shape.fillColor = bytes(255, 0, 0);
    MagicZoomClipData zoom;
    zoom.zoomEvents = {EditorZoomEvent{}};
    BlurClipData blur;
    blur.cornerRadius = 6;
    FaceBlurClipData faces;
    faces.sourceClipId = QUuid::createUuid();
    faces.originalVideoSize = Size{1920, 1080};
    faces.faces[QUuid::createUuid()] = {{0.5, Rect{{0.1, 0.2}, {0.3, 0.4}}}};
    CameraZoomClipData cameraZoom;
    cameraZoom.targetScale = 2.0;
    CameraZoomClipData videoZoom;
    videoZoom.targetScale = 3.0;

    // Tests below pick tracks by position: 0 is video, 1 audio, 11 cameraZoom and 12 videoZoom. A
    // kind inserted in between shifts these numbers.
    const ClipData payloads[] = {
        ClipData::video(QUrl::fromLocalFile("/media/screen.mov")),
        ClipData::audio(audio),
        ClipData::text(text),
        ClipData::subtitle(subtitle),
        ClipData::magicZoom(zoom),
        ClipData::shape(shape),
        ClipData::blur(blur),
        ClipData::faceBlur(faces),
        ClipData::cameraPosition(CameraPositionClipData::forCameraPosition(7)),
        ClipData::faceCenter(
            FaceCenterClipData{0.25, -0.5, 0.4, FaceCenterClipData::FaceCenterEasing::smooth, true}),
        ClipData::cameraOnly(CameraOnlyClipData{}),
        ClipData::cameraZoom(cameraZoom),
        ClipData::videoZoom(videoZoom),
    };

    EditorTimeline t;
    t.duration = 30;
    t.currentTime = 4.25;
    t.zoom = 1.75;
    double start = 0;
    for (const auto& data : payloads) {
        EditorTrack track;
        // Uses the value of the clip kind as an index into allTrackTypes, so both must list the
        // kinds in the same order. A mismatch would give the track a wrong type that still reads
        // back equal, so the round trip would not reveal it.
        track.type = allTrackTypes[static_cast<std::size_t>(data.type())];
        // The audio track alone is muted, so both values of the flag pass through the round trip.
        track.isMuted = data.type() == ClipType::audio;
        track.clips.push_back(clipOf(data, start));
        start += 1.5;
        t.tracks.push_back(std::move(track));
    }
    // Taken after the loop, because push_back on the tracks may move them and leave an earlier
    // reference dangling.
    EditorClip& video = t.tracks[0].clips[0];
    video.color = bytes(0, 128, 255, 64); // not opaque: the alpha is kept
    video.playbackSpeed = 2.0;
    video.applySpeedToCamera = true;
    video.inTransition = VideoTransition{TransitionType::slideUp, 0.5};
    video.outTransition = VideoTransition{TransitionType::zoomOutIn, 1.0};
    video.audioFade = AudioFadeEffect{0.25, 0.75};
    video.effects = {ClipEffect{QUuid::createUuid(), ClipEffectType::zoom, 0.5, 1.0, 1.5}};
    VideoClipSettings look;
    look.videoAspectRatio = "9:16";
    look.videoColorAdjustments.exposure = 62.5;
    // The look keeps this colour as text, while the clip colour above is a Color that has to
    // survive conversion to hex and back.
    look.videoBorderColorHex = "#FF000080";
    video.videoSettingsOverride = look;
    return t;
}

// EXPECT is used because a failed ASSERT returns without a value, which a function returning JSON
// cannot do. After a failure the caller gets a null value, and its own checks on the keys then
// fail as well.
ojson encodedJson(const EditorTimeline& t) {
    const auto bytesOut = t.encode();
    EXPECT_TRUE(bytesOut.hasValue()) << (bytesOut ? "" : bytesOut.error().message());
    return bytesOut ? ojson::parse(bytesOut->toStdString()) : ojson();
}

TEST(TimelineRoundTripTest, EveryClipKindReadsBackEqual) {
    const EditorTimeline original = everyKind();
    const auto bytesOut = original.encode();
    ASSERT_TRUE(bytesOut.hasValue()) << bytesOut.error().message();
    const auto back = EditorTimeline::decode(*bytesOut);
    ASSERT_TRUE(back.hasValue()) << back.error().message();
    // Covers the random ids as well, which is why the comparison is made with the timeline in
    // memory and not with a fixed text.
    EXPECT_EQ(*back, original);
    ASSERT_EQ(back->tracks.size(), 13u);
    // The two zoom kinds carry the same payload type, so the stored tag is all that tells them
    // apart.
    EXPECT_EQ(back->tracks[11].clips[0].clipData.type(), ClipType::cameraZoom);
    EXPECT_EQ(back->tracks[12].clips[0].clipData.type(), ClipType::videoZoom);
    EXPECT_EQ(back->tracks[0].clips[0].color.alpha, 64 / 255.0);
}

// The defaults were not built with bytes() here, so a default colour that hex text cannot hold
// would show up as an inequality after the first save.
TEST(TimelineRoundTripTest, DefaultPayloadsSettleAfterOneSave) {
    EditorTimeline t;
    EditorTrack track;
    track.clips = {
        clipOf(ClipData::video(QUrl("file:///a.mov")), 0), clipOf(ClipData::text(TextClipData{}), 1),
        clipOf(ClipData::subtitle(SubtitleClipData{}), 2), clipOf(ClipData::shape(ShapeClipData{}), 3)};
    track.clips.push_back(clipOf(ClipData::text(TextClipData::forText("New Text")), 4));
    t.tracks = {track};
    const auto first = t.encode();
    ASSERT_TRUE(first.hasValue());
    const auto read = EditorTimeline::decode(*first);
    ASSERT_TRUE(read.hasValue()) << read.error().message();
    EXPECT_EQ(*read, t) << "clips made from the defaults read back as they were made";
    const auto second = read->encode();
    ASSERT_TRUE(second.hasValue());
    // Stricter than comparing values: key order and the way numbers are written must match too, so
    // opening and saving an unchanged document leaves its bytes alone.
    EXPECT_EQ(*second, *first);
    // The default text shadow is half-transparent black and stays half-transparent.
    EXPECT_LT(read->tracks[0].clips[1].clipData.get<TextClipData>()->shadowColor.alpha, 0.51);
}

TEST(TimelineRoundTripTest, WritesEveryKeyInOrderAndOptionalObjectsOnlyWhenPresent) {
    EditorTimeline t;
    EditorTrack track;
    EditorClip clip =
        clipOf(ClipData::video(QUrl("file:///a.mov"), std::vector<VideoThumbnail>{{0.5, "png"}}), 0);
    clip.id = QUuid("{6f9619ff-8b86-d011-b42d-00c04fc964ff}");
    track.clips = {clip};
    t.tracks = {track};
    const ojson j = encodedJson(t);
    // The vectors are compared in sequence, so a key that moves fails the test just as a missing
    // one does.
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"tracks", "duration", "currentTime", "zoom"}));
    EXPECT_EQ(keysOf(j["tracks"][0]),
              (std::vector<std::string>{"id", "type", "clips", "isLocked", "isVisible", "isMuted"}));
    const ojson& c = j["tracks"][0]["clips"][0];
    // The clip has no transitions, fade or look of its own, and their keys are absent; they are
    // not written as null. An empty effects list, in contrast, is written as [].
    EXPECT_EQ(keysOf(c), (std::vector<std::string>{"id", "name", "startTime", "duration", "sourceStartTime",
                                                   "sourceDuration", "playbackSpeed", "applySpeedToCamera",
                                                   "color", "effects", "clipData"}));
    // The id was set from small letters in braces and is written in capitals without braces.
    EXPECT_EQ(c["id"], "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(c["effects"], ojson::array());
    // The clip was made with a thumbnail, yet the payload has just type and url: thumbnails are
    // not stored.
    EXPECT_EQ(c["clipData"], (ojson{{"type", "video"}, {"url", "file:///a.mov"}}));
    EXPECT_EQ(j["tracks"][0]["type"], "Video");
}

TEST(TimelineRoundTripTest, OlderPayloadFormsAreWrittenBackInTheCurrentForm) {
    FaceBlurClipData faces;
    faces.blurRadius = 12;
    ojson facePayload = ojson(ClipData::faceBlur(faces));
    // Turns the current form into the older one by moving the payload to its former key. The copy
    // must be made before the new key is erased.
    facePayload["blurData"] = facePayload["faceBlurData"];
    facePayload.erase("faceBlurData");

    // In such a list, pairs that begin with a string become an object, while {0.5, 1} begins with
    // a number and becomes an array.
    const ojson olderAudio = {{"type", "audio"}, {"url", "file:///v.m4a"}, {"waveform", {0.5, 1}}};
    for (const ojson& payload : {olderAudio, facePayload}) {
        SCOPED_TRACE(payload.dump());
        ClipData data;
        // Calls the reader directly, without decode, so a failure would arrive as an exception and
        // not as an error result.
        from_json(payload, data);
        const ojson written = data;
        if (data.type() == ClipType::audio) {
            EXPECT_EQ(keysOf(written), (std::vector<std::string>{"type", "audioData"}));
            // The older form had no volume, so the default 1 is now written out explicitly.
            EXPECT_EQ(written["audioData"]["baseVolume"], 1.0);
            EXPECT_EQ(written["audioData"]["waveform"], (ojson{0.5, 1.0}));
        } else {
            EXPECT_EQ(data.type(), ClipType::faceBlur);
            EXPECT_EQ(data.get<FaceBlurClipData>()->blurRadius, 12.0);
            EXPECT_EQ(keysOf(written), (std::vector<std::string>{"type", "faceBlurData"}));
        }
    }
    // A payload under "faceBlurData" that does not read is not rescued by a bad "blurData".
    ojson broken = facePayload;
    // With "faceBlurData" erased earlier, "blurData" is the one payload key left, and without its
    // blurRadius it cannot be read either.
    broken["blurData"].erase("blurRadius");
    ClipData data;
    EXPECT_THROW(from_json(broken, data), zavoro::core::json::DecodeError);
}

TEST(TimelineRoundTripTest, NumbersThatAreNotFiniteFailTheWholeEncoding) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EditorTimeline t = everyKind();
    // JSON has no notation for infinity or NaN, and the library would write null in their place,
    // which does not read back as a number. encode therefore reports an error before such a file
    // can come about.
    t.duration = inf;
    auto result = t.encode();
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().code, TimelineCodingError::Code::notFinite);

    // Starts from a fresh fixture, so the infinite duration is gone and the reported path belongs
    // to the value damaged here.
    t = everyKind();
    t.tracks[0].clips[0].effects[0].zoomScale = nan;
    result = t.encode();
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().code, TimelineCodingError::Code::notFinite);
    // The detail is a JSON pointer: track 0, clip 0, effect 0, then the key.
    EXPECT_EQ(result.error().detail, "/tracks/0/clips/0/effects/0/zoomScale");

    t = everyKind();
    // The byte FF does not occur in UTF-8, so the name cannot be written as JSON text. This has a
    // code of its own, notWritable, because no number is at fault.
    t.tracks[0].clips[0].name = "bad \xFF text";
    result = t.encode();
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().code, TimelineCodingError::Code::notWritable);

    // A media URL that would not read back fails the encoding rather than the next opening.
    t = everyKind();
    t.tracks[1].clips[0].clipData.get<AudioClipData>()->url = QUrl();
    result = t.encode();
    ASSERT_FALSE(result.hasValue());
    EXPECT_EQ(result.error().code, TimelineCodingError::Code::notWritable);
    // For a bad URL the path ends at the payload object and does not name the key inside it.
    EXPECT_EQ(result.error().detail, "/tracks/1/clips/0/clipData");
    t = everyKind();
    t.tracks[0].clips[0].clipData = ClipData::video(QUrl());
    EXPECT_FALSE(t.encode().hasValue());
}

TEST(TimelineRoundTripTest, TrackColourOfEachKind) {
    // Three kinds, magicZoom, cameraZoom and videoZoom, share one orange, so a colour does not
    // identify a kind.
    const std::pair<TrackType, const char*> cases[] = {
        {TrackType::video, "#AF52DE"},          {TrackType::audio, "#34C759"},
        {TrackType::text, "#007AFF"},           {TrackType::subtitle, "#32ADE6"},
        {TrackType::magicZoom, "#FF9500"},      {TrackType::shape, "#FF2D55"},
        {TrackType::blur, "#8E8E93"},           {TrackType::faceBlur, "#FFCC00"},
        {TrackType::cameraPosition, "#30B0C7"}, {TrackType::faceCenter, "#5856D6"},
        {TrackType::cameraOnly, "#FF3B30"},     {TrackType::cameraZoom, "#FF9500"},
        {TrackType::videoZoom, "#FF9500"},
    };
    // Fails when a kind is added to allTrackTypes without a row here.
    ASSERT_EQ(std::size(cases), allTrackTypes.size());
    for (const auto& [kind, hex] : cases)
        EXPECT_EQ(hexString(trackColor(kind)), hex) << rawValue(kind);
    // Compares the components themselves, whereas the hex texts above are limited to 8 bits per
    // channel.
    EXPECT_EQ(trackColor(TrackType::video), Color::standardPurple());
}

TEST(TimelineRoundTripTest, KindNamesAndLenientTransitionNames) {
    for (auto type : allTrackTypes)
        EXPECT_EQ(trackTypeFromRaw(rawValue(type)), type);
    EXPECT_EQ(trackTypeFromRaw("Vuzev Adaz"), TrackType::magicZoom);
    EXPECT_EQ(trackTypeFromRaw("vuzev adaz"), std::nullopt);
    EXPECT_EQ(displayName(ClipType::videoZoom), "Main Video Zoom");
    EXPECT_EQ(clipOf(ClipData::magicZoom({}), 0).typeDisplayName(), "Vuzev Adaz");
    // "Video" names a track kind. Clip tags are spelled differently, and the lookup does not
    // bridge the two.
    EXPECT_EQ(clipTypeFromRaw("Video"), std::nullopt);

    // The strict lookup knows current names and nothing else. The older word is translated by
    // parseTransitionType, in agreement with what decoding a document gives.
    EXPECT_EQ(transitionTypeFromRaw("zoomIn"), std::nullopt);
    EXPECT_EQ(parseTransitionType("zoomIn"), TransitionType::zoomOutIn);
    for (auto type : allTransitionTypes) {
        // Starts as crossDissolve, which is also the fallback for unknown words, so for the other
        // transitions a name that was not recognised shows up as a mismatch.
        TransitionType back = TransitionType::crossDissolve;
        from_json(ojson(type), back);
        EXPECT_EQ(back, type);
    }
}

// With this easing the factor changes evenly along a ramp, so the expected values can be worked
// out by hand.
double linear(double x) {
    return x;
}

TEST(ClipEffectTest, ZoomRampsHoldAndEnd) {
    // Runs from 2 to 6 with a ramp of 1 at either end. At 2.5 the ramp is half done, giving 1 +
    // 0.5 * 0.5 = 1.25; from 3 to 5 the factor holds at 1.5; at 5.5 it is back at 1.25 and at 6 it
    // is 1.
    const ClipEffect effect{QUuid::createUuid(), ClipEffectType::zoom, 2, 4, 1.5};
    // A duration of 1 has no room for two ramps of 1, so each takes half, 0.5, and nothing is
    // held. The factor peaks at 2 at time 0.5 and is 1.5 halfway along either ramp.
    const ClipEffect shortEffect{QUuid::createUuid(), ClipEffectType::zoom, 0, 1, 2.0};
    struct Row {
        // A reference, so both effects must outlive the rows.
        const ClipEffect& e;
        double t, factor;
    };
    const Row rows[] = {{effect, 1.9, 1.0},      {effect, 2.0, 1.0},      {effect, 2.5, 1.25},
                        {effect, 3.0, 1.5},      {effect, 4.0, 1.5},      {effect, 5.0, 1.5},
                        {effect, 5.5, 1.25},     {effect, 6.0, 1.0},      {shortEffect, 0.25, 1.5},
                        {shortEffect, 0.5, 2.0}, {shortEffect, 0.75, 1.5}};
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(r.e.zoomFactor(r.t, linear), r.factor) << r.t;
    EXPECT_EQ(effect.rampDuration(), 1.0);
    EXPECT_EQ(shortEffect.rampDuration(), 0.5);
    // A copy that differs in nothing but its id is unequal, so the id is part of an effect's
    // value.
    ClipEffect other = effect;
    other.id = QUuid::createUuid();
    EXPECT_NE(other, effect);
}

TEST(VideoClipSettingsTest, CapturesAndAppliesTheMainVideoLook) {
    TransformSettings project;
    project.videoPositionX = 0.25;
    project.videoAspectRatio = VideoAspectRatio::classic4x3;
    project.videoShadowColor = bytes(1, 2, 3, 100);
    // The camera is not part of the clip's look. The target keeps its own 0.5 after the look is
    // applied, so this 3 must not come through.
    project.cameraScale = 3.0;
    const VideoClipSettings captured = VideoClipSettings::fromTransformSettings(project);
    EXPECT_EQ(captured.videoAspectRatio, "4:3");

    TransformSettings target;
    target.cameraScale = 0.5;
    applyVideoClipSettings(target, captured);
    EXPECT_EQ(target.videoPositionX, 0.25);
    EXPECT_EQ(target.videoAspectRatio, VideoAspectRatio::classic4x3);
    // The shadow travels through the look as hex text, and the comparison is exact because the
    // colour was made on the 8-bit grid.
    EXPECT_EQ(target.videoShadowColor, project.videoShadowColor);
    EXPECT_EQ(target.cameraScale, 0.5);

    VideoClipSettings odd = captured;
    odd.videoAspectRatio = "16:9 ";
    odd.videoBorderColorHex = "";
    odd.videoShadowColorHex = "nope";
    TransformSettings portrait;
    portrait.videoAspectRatio = VideoAspectRatio::portrait9x16;
    portrait.videoBorderColor = bytes(255, 0, 0);
    applyVideoClipSettings(portrait, odd);
    // Text that names no known ratio leaves the target's ratio as it was. Colours behave
    // differently: the shadow text "nope" cannot be read, and the target gets black instead of
    // keeping its own.
    EXPECT_EQ(portrait.videoAspectRatio, VideoAspectRatio::portrait9x16);
    EXPECT_EQ(portrait.videoBorderColor, Color::white());
    EXPECT_EQ(portrait.videoShadowColor, Color::black());

    VideoClipSettings lower = VideoClipSettings::defaultSettings();
    lower.videoBorderColorHex = "#ffffff";
    EXPECT_NE(lower, VideoClipSettings::defaultSettings());
}

} // namespace

TEST(TimelineRoundTripTest, StoredNamesOfTransitions) {
    // The names are spelled out here and not taken from rawValue, so a changed name fails the
    // test. Documents already saved would otherwise lose that transition unnoticed, because an
    // unknown word reads as crossDissolve.
    const std::pair<TransitionType, std::string_view> transitions[] = {
        {TransitionType::crossDissolve, "crossDissolve"},
        {TransitionType::zoomOutIn, "zoomOutIn"},
        {TransitionType::slideLeft, "slideLeft"},
        {TransitionType::slideRight, "slideRight"},
        {TransitionType::slideUp, "slideUp"},
        {TransitionType::slideDown, "slideDown"},
    };
    // Takes the strict lookup, since the lenient one would also accept the older words.
    zavoro::test::expectStoredTexts(transitions, transitionTypeFromRaw);
}
