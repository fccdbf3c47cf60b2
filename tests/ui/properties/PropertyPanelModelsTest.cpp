/*
 * Checks the functions that turn an editor clip, or a set of transform settings, into the plain
 * values a property panel shows, without building a widget. clipOfKind supplies a fresh clip of a
 * chosen kind; a test then changes stored fields through the pointer from clipData.get and asks a
 * model function for its result. A model is a snapshot, so after a further change to the clip the
 * function has to be called again. The expected strings pin units, cut-off fractions and limits,
 * so they must change together with a panel's formatting.
 */
#include "PropertyPanelFixture.h"

#include "ui/properties/EditorBlurPropertiesPanel.h"
#include "ui/properties/EditorCameraPositionPropertiesPanel.h"
#include "ui/properties/EditorFaceBlurPropertiesPanel.h"
#include "ui/properties/EditorPropertiesPanel.h"
#include "ui/properties/EditorSubtitlePropertiesPanel.h"
#include "ui/properties/EditorTextPropertiesPanel.h"
#include "ui/properties/VideoEffectsSection.h"
#include "ui/properties/VideoSpeedSection.h"
#include "ui/properties/VideoTransformSection.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::ui::properties;
using namespace zavoro::ui::properties::test;
using zavoro::timeline::ClipType;

namespace {

// One clip of every kind, as the timeline holds them.
EditorClip clipOfKind(ClipType type) {
    // The two numbers after the clip data are start and duration in seconds, and the string
    // becomes the clip's name. The switch has no default, so a compiler can warn when a new
    // enumerator lacks a case; the empty clip below it is returned only for a value that matches
    // none of the cases.
    switch (type) {
    case ClipType::video:
        return clipOf(ClipData::video(QUrl()), 0, 10, "Main");
    case ClipType::audio:
        return clipOf(ClipData::audio({}), 0, 10, "Mic");
    case ClipType::text:
        return clipOf(ClipData::text(zavoro::timeline::TextClipData::forText("Hello")), 0, 3, "Hello");
    // This clip runs from 75.5 to 77.75 seconds. The label test further down expects exactly these
    // times as 01:15:15 and 01:17:22, so the numbers and those strings belong together.
    case ClipType::subtitle: {
        zavoro::timeline::SubtitleClipData s;
        s.text = "one two";
        return clipOf(ClipData::subtitle(s), 75.5, 2.25, "one two");
    }
    case ClipType::magicZoom:
        return clipOf(ClipData::magicZoom({}), 0, 2, "Zoom");
    case ClipType::shape:
        return clipOf(ClipData::shape({}), 0, 2, "Shape");
    case ClipType::blur:
        return clipOf(ClipData::blur({}), 0, 3, "Blur");
    case ClipType::faceBlur:
        return clipOf(ClipData::faceBlur({}), 0, 2.5, "Faces");
    case ClipType::cameraPosition:
        return clipOf(ClipData::cameraPosition({}), 0, 0.5, "Cam");
    case ClipType::faceCenter:
        return clipOf(ClipData::faceCenter({}), 0, 10, "Face Center");
    case ClipType::cameraOnly:
        return clipOf(ClipData::cameraOnly({}), 0, 2, "Camera");
    case ClipType::cameraZoom:
        return clipOf(ClipData::cameraZoom({}), 0, 1, "Zoom 1.5x");
    case ClipType::videoZoom:
        return clipOf(ClipData::videoZoom({}), 0, 1, "Main Zoom 1.5x");
    }
    return {};
}

} // namespace

TEST(PropertyPanelModels, EachPanelShowsItsEditorForItsOwnKindOnlyAndTheSummaryNamesEveryKind) {
    // The array is read in step with allClipTypes, so entry i must be the label of kind i. The
    // loop is bounded by allClipTypes and not by this array, so a new kind needs its name here at
    // the same position.
    const char* names[] = {"Video",       "Audio",       "Text",           "Subtitle",        "Vuzev Adaz",
                           "Shape",       "Blur",        "Face Blur",      "Camera Position", "Face Center",
                           "Camera Only", "Camera Zoom", "Main Video Zoom"};
    for (std::size_t i = 0; i < zavoro::timeline::allClipTypes.size(); ++i) {
        const ClipType type = zavoro::timeline::allClipTypes[i];
        const std::optional<EditorClip> clip = clipOfKind(type);
        const PropertiesPanelModel summary = propertiesPanelModel(clip);
        EXPECT_TRUE(summary.hasSelection);
        EXPECT_EQ(summary.kind, QString::fromUtf8(names[i]));
        EXPECT_EQ(summary.name, QString::fromStdString(clip->name));
        // Comparing the flag with a condition on the kind, rather than with true, proves two
        // things at once: the panel opens for its own kind and stays empty for the others.
        EXPECT_EQ(textPanelModel(clip).hasClip, type == ClipType::text) << names[i];
        EXPECT_EQ(subtitlePanelModel(clip).hasClip, type == ClipType::subtitle) << names[i];
        EXPECT_EQ(blurPanelModel(clip, std::nullopt).hasClip, type == ClipType::blur) << names[i];
        EXPECT_EQ(faceBlurPanelModel(clip, std::nullopt).hasClip, type == ClipType::faceBlur) << names[i];
        EXPECT_EQ(cameraPositionPanelModel(clip).hasClip, type == ClipType::cameraPosition) << names[i];
        EXPECT_EQ(speedSectionModel(clip).visible, type == ClipType::video) << names[i];
        // Here the comparison is inverted: noVideoClip must be reported exactly for the kinds that
        // are not video, even though the call claims that a next clip exists.
        EXPECT_EQ(effectsSectionModel(clip, true, 1, {}).state == EffectsSectionModel::State::noVideoClip,
                  type != ClipType::video)
            << names[i];
    }
    // With nothing selected the models must answer without reading a clip. Passing 5.0 to the two
    // blur models shows that a known duration limit alone does not make them report one.
    const std::optional<EditorClip> none;
    EXPECT_FALSE(propertiesPanelModel(none).hasSelection);
    EXPECT_FALSE(textPanelModel(none).hasClip);
    EXPECT_FALSE(subtitlePanelModel(none).hasClip);
    EXPECT_FALSE(blurPanelModel(none, 5.0).hasClip);
    EXPECT_FALSE(faceBlurPanelModel(none, 5.0).hasClip);
    EXPECT_FALSE(cameraPositionPanelModel(none).hasClip);
    EXPECT_FALSE(speedSectionModel(none).visible);
}

TEST(PropertyPanelModels, LabelsShowTheStoredValuesAsTheirRowsFormatThem) {
    EditorClip blur = clipOfKind(ClipType::blur);
    // The pointer leads into the clip's own data, so the writes below are what the model sees when
    // the clip is passed to it.
    auto* region = blur.clipData.get<zavoro::timeline::BlurClipData>();
    region->position = {0.25, 0.5};
    region->size = {0.333, 0.2};
    // Fractions are cut, not rounded: 12.9 reads 12px, where rounding would give 13px.
    region->blurRadius = 12.9;
    region->cornerRadius = 80; // beyond the slider, shown as stored
    const BlurPanelModel b = blurPanelModel(blur, 20.0);
    EXPECT_EQ(b.position, "25%, 50%");
    EXPECT_EQ(b.size, QString::fromUtf8("33% \u00d7 20%"));
    EXPECT_EQ(b.intensityText, "12px");
    EXPECT_EQ(b.cornerText, "80px");
    EXPECT_EQ(b.durationText, "3.0s");
    // The limit passed in becomes the slider's upper end unchanged. In the next check that end is
    // 0.3 although the clip lasts 3 seconds, so it can lie below the stored duration.
    EXPECT_EQ(b.durationHi, 20.0);
    EXPECT_EQ(blurPanelModel(blur, 0.3).durationHi, 0.3) << "the slider stops at the clip's limit";

    EditorClip faces = clipOfKind(ClipType::faceBlur);
    auto* f = faces.clipData.get<zavoro::timeline::FaceBlurClipData>();
    f->blurRadius = 30;
    f->mosaicSize = 90;
    // The label counts map entries. A fresh UUID for each pass keeps the keys distinct; a repeated
    // key would overwrite its entry and leave the count short of three.
    for (int i = 0; i < 3; ++i)
        f->faces[QUuid::createUuid()] = {{}, {}};
    FaceBlurPanelModel fb = faceBlurPanelModel(faces, std::nullopt);
    EXPECT_EQ(fb.faces, "Faces: 3");
    EXPECT_EQ(fb.strengthTitle, "Blur Intensity");
    EXPECT_EQ(fb.strengthText, "30px");
    EXPECT_EQ(std::pair(fb.strengthLo, fb.strengthHi), std::pair(5.0, 100.0));
    // One slider serves both modes, and the mode picks its field, title and range. Blur reads
    // blurRadius 30 within 5 to 100; mosaic reads mosaicSize 90 within 4 to 80. The text still
    // says 90px, because the range bounds the slider and not the label.
    f->mode = zavoro::timeline::FaceBlurClipData::FaceBlurMode::mosaic;
    fb = faceBlurPanelModel(faces, std::nullopt);
    EXPECT_EQ(fb.strengthTitle, "Mosaic Size");
    EXPECT_EQ(fb.strengthText, "90px");
    EXPECT_EQ(std::pair(fb.strengthLo, fb.strengthHi), std::pair(4.0, 80.0));
    EXPECT_EQ(fb.durationText, "2.5s");

    EditorClip text = clipOfKind(ClipType::text);
    auto* t = text.clipData.get<zavoro::timeline::TextClipData>();
    t->fontSize = 47.9;
    t->position.y = 0.104;
    t->effectIntensity = 1.0;
    t->animation.duration = 0.4;
    // The effect kind alone hides the effect controls: the intensity of 1.0 set above is still
    // formatted as 100%.
    t->effect = zavoro::timeline::TextEffect::none;
    const TextPanelModel tm = textPanelModel(text);
    EXPECT_EQ(tm.fontSizeText, "47px");
    EXPECT_EQ(tm.verticalPositionText, "10%");
    EXPECT_EQ(tm.intensityText, "100%");
    EXPECT_EQ(tm.animationDurationText, "0.4s");
    EXPECT_FALSE(tm.showsBackgroundControls) << "a new text clip has no background";
    EXPECT_FALSE(tm.showsEffectControls);
    EXPECT_TRUE(tm.showsAnimationDuration);

    // The last field counts thirtieths of a second. 75.5 s is 1 min 15 s plus 0.5 × 30 = 15; the
    // end at 77.75 s leaves 0.75 × 30 = 22.5, cut to 22.
    const SubtitlePanelModel sm = subtitlePanelModel(clipOfKind(ClipType::subtitle));
    EXPECT_EQ(sm.start, "01:15:15");
    EXPECT_EQ(sm.end, "01:17:22");

    EditorClip video = clipOfKind(ClipType::video);
    // The shown duration is the clip's 10 seconds divided by the speed: 10 / 0.8 = 12.5, and 10 /
    // 2 = 5 below.
    video.playbackSpeed = 0.8;
    SpeedSectionModel speed = speedSectionModel(video);
    EXPECT_FALSE(speed.presetIndex) << "0.8 is no preset";
    EXPECT_EQ(speed.current, "Current: 0.8x");
    EXPECT_EQ(speed.duration, "Duration: 12.5s (original: 10.0s)");
    video.playbackSpeed = 2.0;
    speed = speedSectionModel(video);
    EXPECT_EQ(speed.presetIndex, 2);
    EXPECT_EQ(speed.duration, "Duration: 5.0s (original: 10.0s)");
    // Dividing by a speed of zero gives no usable length, so a dash takes its place while the
    // unscaled length is still shown.
    video.playbackSpeed = 0.0;
    EXPECT_EQ(speedSectionModel(video).duration, QString::fromUtf8("Duration: \u2013 (original: 10.0s)"));

    zavoro::timeline::TransformSettings look;
    // 0.29 has no exact binary form, and 0.29 × 100 comes out just under 29, so cutting the
    // fraction yields 28%. Rounding in the model would show 29% and fail here.
    look.videoScale = 0.29;
    look.videoPositionX = 0.5;
    look.videoShadowRadius = 5;
    look.videoCornerRadius = 40;
    const TransformSectionModel tr = transformSectionModel(look, zavoro::core::RecordingType::screen);
    EXPECT_EQ(tr.scale, "28%");
    EXPECT_EQ(tr.positionX, "50%");
    EXPECT_EQ(tr.shadowRadius, "5px");
    EXPECT_EQ(tr.cornerRadius, "40px");
    EXPECT_FALSE(tr.showsAspectRatio);
    // The aspect ratio row depends on the recording type alone, as the look is the same in the
    // three calls. A missing type hides it, just as a screen recording does.
    EXPECT_TRUE(transformSectionModel(look, zavoro::core::RecordingType::cameraOnly).showsAspectRatio);
    EXPECT_FALSE(transformSectionModel(look, std::nullopt).showsAspectRatio);
}

TEST(PropertyPanelModels, APresetChipIsMarkedWhileTheSubtitleLooksLikeIt) {
    using Style = zavoro::timeline::SubtitleClipData::SubtitleStyle;
    // matchingPreset is the index into allSubtitleStyles, so the order of that list is also the
    // order the chips are marked in. Two presets with an identical look could not be told apart by
    // it.
    for (std::size_t i = 0; i < zavoro::timeline::allSubtitleStyles.size(); ++i) {
        EditorClip clip = clipOfKind(ClipType::subtitle);
        clip.clipData.get<zavoro::timeline::SubtitleClipData>()->applyStyle(
            zavoro::timeline::allSubtitleStyles[i]);
        EXPECT_EQ(subtitlePanelModel(clip).matchingPreset, int(i));
    }
    EditorClip clip = clipOfKind(ClipType::subtitle);
    auto* data = clip.clipData.get<zavoro::timeline::SubtitleClipData>();
    data->applyStyle(Style::background);
    // A nudge of 0.05 to one value is enough to lose the mark, although the style was applied just
    // before.
    data->backgroundOpacity += 0.05;
    EXPECT_FALSE(subtitlePanelModel(clip).matchingPreset);
    EXPECT_FALSE(subtitlePanelModel(clipOfKind(ClipType::subtitle)).matchingPreset)
        << "the stock look is none";
}

TEST(PropertyPanelModels, TheTransitionSectionsStateFollowsTheClipItsNeighbourAndTheComposer) {
    using State = EffectsSectionModel::State;
    EditorClip video = clipOfKind(ClipType::video);
    // The copy is taken before the transition is added, so the plain clip keeps none. The cases
    // below hold pointers to these two locals, which must outlive the table.
    EditorClip withTransition = video;
    withTransition.outTransition =
        zavoro::timeline::VideoTransition{zavoro::timeline::TransitionType::slideUp, 0.5};
    struct Case {
        const char* what;
        const EditorClip* clip;
        bool hasNext;
        double limit;
        TransitionComposer composer;
        State state;
        bool composing;
        QString shown;
    };
    // In the composer's braces the second value is the chosen duration and the third says whether
    // it is open. The shown duration is that value held between 0.1 and the limit: 1.0 stays 1.00s
    // under a limit of 3, drops to 0.50s under 0.5, and 0.02 rises to 0.10s. In the first case the
    // missing neighbour wins over both the stored transition and the open composer.
    const Case cases[] = {
        {"the last clip of its track",
         &withTransition,
         false,
         0,
         {{}, 1.0, true},
         State::noNextClip,
         false,
         ""},
        {"no transition yet", &video, true, 3, {}, State::noEffect, false, "1.00s"},
        {"composing, both clips over a second",
         &video,
         true,
         3,
         {{}, 1.0, true},
         State::noEffect,
         true,
         "1.00s"},
        {"the short clip bounds the shown value",
         &video,
         true,
         0.5,
         {{}, 1.0, true},
         State::noEffect,
         true,
         "0.50s"},
        {"clips under 0.1 s give 0.1", &video, true, 0.1, {{}, 1.0, true}, State::noEffect, true, "0.10s"},
        {"a value under 0.1 reads 0.1", &video, true, 2, {{}, 0.02, true}, State::noEffect, true, "0.10s"},
        {"a stored transition", &withTransition, true, 2, {}, State::effectApplied, false, "1.00s"},
    };
    for (const auto& c : cases) {
        const EffectsSectionModel m = effectsSectionModel(*c.clip, c.hasNext, c.limit, c.composer);
        EXPECT_EQ(m.state, c.state) << c.what;
        EXPECT_EQ(m.composing, c.composing) << c.what;
        // Without a next clip the shown duration is left unchecked, which is why the first case
        // can carry an empty string.
        if (c.hasNext) {
            EXPECT_EQ(m.shownDurationText, c.shown) << c.what;
        }
    }
    // The stored 0.5 appears in currentDuration, while shownDurationText for the same input reads
    // 1.00s in the table: the latter follows the composer, not the clip.
    const EffectsSectionModel applied = effectsSectionModel(withTransition, true, 2, {});
    EXPECT_EQ(applied.currentEffect, "Current Effect: Slide Up");
    EXPECT_EQ(applied.currentDuration, "Duration: 0.50s");
}

TEST(PropertyPanelModels, AColourPickedWithOpacityBecomesTheOpacityAndAnOpaqueColour) {
    struct Case {
        QColor picked;
        double opacity;
    };
    // The alpha moves into the opacity and the colour always comes back with alpha 1, even for the
    // fully transparent pick.
    const Case cases[] = {
        {QColor::fromRgbF(1, 0, 0, 0.4f), 0.4},
        {QColor::fromRgbF(0, 0.5f, 1, 1), 1.0},
        {QColor::fromRgbF(0, 0, 0, 0), 0.0},
    };
    for (const auto& c : cases) {
        const OpacityPick pick = splitOpacity(c.picked);
        EXPECT_NEAR(pick.opacity, c.opacity, 1e-6);
        EXPECT_EQ(pick.color.alpha, 1.0);
        // The channels are compared with what QColor returns, not with the literals, because it
        // stores them in limited precision and 0.5 may come back slightly changed.
        EXPECT_NEAR(pick.color.red, c.picked.redF(), 1e-6);
        EXPECT_NEAR(pick.color.blue, c.picked.blueF(), 1e-6);
    }
}

TEST(PropertyPanelModels, TheKeypadShowsTheAnchorNearestTheStoredPoint) {
    struct Case {
        double x, y;
        int expected;
    };
    // The digits lie as on a numeric keypad, with y 0 at the top row 7 8 9 and y 1 at the bottom
    // row 1 2 3. For (0.3, 0.9), x is nearer 0.5 than 0 and y is nearest 1, giving 2. An x of 0.25
    // is midway between 0 and 0.5 and goes to the left column, giving 7.
    const Case cases[] = {{0.3, 0.9, 2}, {0.25, 0, 7}, {1, 0, 9},    {0.5, 0.5, 5},
                          {0, 1, 1},     {1, 1, 3},    {0.9, 0.4, 6}};
    for (const auto& c : cases) {
        EditorClip clip = clipOfKind(ClipType::cameraPosition);
        auto* data = clip.clipData.get<zavoro::timeline::CameraPositionClipData>();
        data->positionX = c.x;
        data->positionY = c.y;
        data->animationDuration = 3.0;
        data->easing = zavoro::timeline::CameraPositionClipData::CameraPositionEasing::spring;
        const CameraPositionPanelModel m = cameraPositionPanelModel(clip);
        EXPECT_EQ(m.keypadPosition, c.expected) << c.x << "," << c.y;
        EXPECT_EQ(m.durationText, "3.00s");
        EXPECT_EQ(m.easingTitle, "Spring");
    }
}
