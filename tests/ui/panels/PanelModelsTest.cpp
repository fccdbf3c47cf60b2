// The side panels' rules as tables: shown values, which rows show for a look, the colour
// split and the border rule, the stored transition choice, the keypad mapping, the zoom
// sections' syncing and slider ranges, count lines and the waveform's bars.

#include "PanelFixture.h"
#include "editing/SplitClips.h"
#include "editor/EditorZoomSegments.h"
#include "ui/kit/NumpadPosition.h"
#include "ui/panels/AudioWaveform.h"
#include "ui/panels/CameraModels.h"
#include "ui/panels/LayoutModels.h"
#include "ui/panels/PanelFormat.h"
#include "ui/panels/ZoomModels.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zavoro;
using namespace zavoro::ui::panels;
using zavoro::timeline::BackgroundType;

namespace {

// Checks the rules behind the panels without building any widgets: a test fills a settings struct
// or a table row, calls one function and compares the returned state, or the struct when the
// function changes it in place. Several tests reuse one struct through successive steps, so their
// order matters and earlier values still count later. The zoom values are the exception that needs
// the full fixture, because they depend on a loaded project's length and selection. The waveform
// tests go from a clip to the span of source it plays, and from that span and the levels to bar
// rectangles.
TEST(PanelFormat, ShownValuesCutTowardsZero) {
    struct Case {
        QString shown, expected;
    };
    // Pixels and percentages are cut, not rounded: 37.6 shows as 37 and 0.999 as 99%, so 100% is
    // not reached early. A cut to zero carries no minus sign, and NaN shows as 0. Seconds are
    // rounded instead: 0.125 to two places is 0.13.
    const Case cases[] = {
        {pixelsText(12.9), "12px"},       {pixelsText(37.6), "37px"},
        {pixelsText(-0.5), "0px"},        {pixelsText(NAN), "0px"},
        {percentText(0.456), "45%"},      {percentText(0.999), "99%"},
        {percentText(0.255), "25%"},      {percentText(1.0), "100%"},
        {percentText(0.15), "15%"},       {scaleText(1.5), "1.5x"},
        {scaleText(5.0), "5.0x"},         {secondsText(0.125, 2), "0.13s"},
        {secondsText(1.0, 1), "1.0s"},    {countText(0, "clip"), "0 clips"},
        {countText(1, "clip"), "1 clip"}, {countText(3, "position change"), "3 position changes"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, c.expected);
}

TEST(BackgroundModel, TilesChipsAndRowsFollowTheSettings) {
    const std::vector<QString> names{"bg-1.webp", "bg-2.webp", "bg-3.webp"};
    zavoro::timeline::BackgroundSettings b;
    b.type = BackgroundType::image;
    b.presetImageName = "bg-1.webp";
    // The flags come back in the order of the names passed in, one for each tile.
    auto s = backgroundSectionState(b, names);
    EXPECT_EQ(s.presetSelected, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(s.showsCustomTile);
    EXPECT_EQ(s.uploadTitle, "Upload");
    EXPECT_EQ(s.kindChip, 0);
    EXPECT_TRUE(s.colorLabels.empty());

    b.customImageURL = "/tmp/picture.png"; // an imported picture wins over the preset
    s = backgroundSectionState(b, names);
    EXPECT_EQ(s.presetSelected, (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(s.customSelected);
    EXPECT_EQ(s.uploadTitle, "Change");

    // The imported picture is still set from the step above. Under a solid colour its tile stays
    // on show but is not selected: being selected takes both a picture and the image kind.
    b.type = BackgroundType::solid;
    s = backgroundSectionState(b, names);
    EXPECT_TRUE(s.showsCustomTile);
    EXPECT_FALSE(s.customSelected);
    EXPECT_EQ(s.kindChip, 1);
    EXPECT_EQ(s.colorLabels, (std::vector<QString>{"Color"}));

    b.type = BackgroundType::gradient;
    b.gradientColors = {zavoro::timeline::Color::black(), zavoro::timeline::Color::white(),
                        zavoro::timeline::Color::black()};
    EXPECT_EQ(backgroundSectionState(b, names).colorLabels,
              (std::vector<QString>{"Color 1", "Color 2", "Color 3"}));
    // With no gradient colours there are no rows at all, not even an unnumbered one.
    b.gradientColors.clear();
    EXPECT_TRUE(backgroundSectionState(b, names).colorLabels.empty());

    for (BackgroundType other :
         {BackgroundType::blur, BackgroundType::pattern, BackgroundType::transparent}) {
        b.type = other;
        s = backgroundSectionState(b, names);
        EXPECT_FALSE(s.kindChip);
        EXPECT_TRUE(s.colorLabels.empty());
    }
    // The kind is still transparent from the loop's last round, so this also shows that the blur
    // row depends on the switch and not on the kind of background.
    b.blurEnabled = true;
    b.blurRadius = 12.9;
    s = backgroundSectionState(b, names);
    EXPECT_TRUE(s.showsBlurAmount);
    EXPECT_EQ(s.blurAmountText, "12px");
}

TEST(BackgroundModel, PresetAndDeleteForgetTheImportedPicture) {
    zavoro::timeline::BackgroundSettings b;
    b.type = BackgroundType::gradient;
    b.customImageURL = "/tmp/picture.png";
    // Deleting keeps the kind, here a gradient, and puts the first preset back as the picture to
    // fall back on. Choosing a preset, further down, does change the kind to image.
    deleteImportedPicture(b);
    EXPECT_EQ(b.type, BackgroundType::gradient);
    EXPECT_EQ(b.presetImageName, "bg-1.webp");
    EXPECT_FALSE(b.customImageURL);
    // Set again so that choosePreset has an imported picture to forget.
    b.customImageURL = "/tmp/picture.png";
    choosePreset(b, "bg-7.webp");
    EXPECT_EQ(b.type, BackgroundType::image);
    EXPECT_EQ(b.presetImageName, "bg-7.webp");
    EXPECT_FALSE(b.customImageURL);
    takeImportedPicture(b, "/tmp/new.png", std::nullopt);
    EXPECT_EQ(b.customImageURL, "/tmp/new.png");
    EXPECT_EQ(b.type, BackgroundType::image);
}

TEST(CursorModel, DetailsShowWhileTheCursorIsOn) {
    zavoro::timeline::CursorSettings c;
    c.enabled = false;
    EXPECT_FALSE(cursorSectionState(c).showsDetails);
    c.enabled = true;
    c.cursorType = zavoro::timeline::CursorType::hand;
    c.cursorSize = 1.0;
    c.movementStyle = zavoro::timeline::CursorMovementStyle::raw;
    const auto s = cursorSectionState(c);
    EXPECT_TRUE(s.showsDetails);
    // Chips count from 0, so the hand is the second type and raw the fourth movement style.
    EXPECT_EQ(s.typeChip, 1);
    EXPECT_EQ(s.sizeText, "1.0x");
    EXPECT_EQ(s.movementChip, 3);
}

TEST(CameraModel, RowsFollowTheLook) {
    zavoro::timeline::TransformSettings t;
    t.cameraShape = zavoro::timeline::CameraShape::circle;
    t.cameraShadowEnabled = false;
    t.cameraBorderEnabled = false;
    t.cameraPositionX = 0.3;
    t.cameraPositionY = 0.8;
    t.cameraScale = 1.5;
    // The second argument alone decides about the camera block here; the other rows follow the
    // settings: a circle has no corner radius, and a shadow or border that is off hides its rows.
    auto s = cameraTransformState(t, false);
    EXPECT_FALSE(s.showsCameraBlock);
    EXPECT_FALSE(s.showsCornerRadius);
    EXPECT_FALSE(s.showsShadowRows);
    EXPECT_FALSE(s.showsBorderRows);
    // (0.3, 0.8) is nearest to the bottom centre at (0.5, 1): the squared distance is 0.04 + 0.04
    // = 0.08, against 0.09 + 0.04 = 0.13 for the bottom left corner at (0, 1).
    EXPECT_EQ(s.position, 2);
    EXPECT_EQ(s.scaleText, "1.5x");
    t.cameraShape = zavoro::timeline::CameraShape::square;
    t.cameraShadowEnabled = true;
    t.cameraShadowOpacity = 0.456;
    t.cameraPositionX = t.cameraPositionY = 0.25; // as near to 7, 8, 4 and 5: the first wins
    s = cameraTransformState(t, true);
    EXPECT_TRUE(s.showsCameraBlock);
    EXPECT_TRUE(s.showsCornerRadius);
    EXPECT_EQ(s.shadowOpacityText, "45%");
    EXPECT_EQ(s.position, 7);
}

TEST(CameraModel, KeypadPositionsMapBothWays) {
    // The numbers lie as on a numeric keypad while y grows downwards, so 1 is the bottom left at
    // (0, 1) and 7 the top left at (0, 0).
    const std::pair<int, QPointF> anchors[] = {{1, {0, 1}},   {2, {0.5, 1}},   {3, {1, 1}},
                                               {4, {0, 0.5}}, {5, {0.5, 0.5}}, {6, {1, 0.5}},
                                               {7, {0, 0}},   {8, {0.5, 0}},   {9, {1, 0}}};
    for (const auto& [n, point] : anchors) {
        EXPECT_EQ(ui::kit::anchorPoint(n), point) << n;
        EXPECT_EQ(ui::kit::nearestPosition(point), n) << n;
        // The timeline has its own nearest-position function beside the kit's. Both must give the
        // same number, or the panel would mark another place than the one the settings mean.
        EXPECT_EQ(zavoro::timeline::TransformSettings::nearestCameraPosition({point.x(), point.y()}), n) << n;
    }
    // A number off the keypad and a point that is not a number both fall back to the bottom right,
    // which is position 3 at (1, 1).
    EXPECT_EQ(ui::kit::anchorPoint(0), QPointF(1, 1));
    EXPECT_EQ(ui::kit::nearestPosition({NAN, 0.5}), 3);
}

TEST(CameraModel, ColourSplitKeepsTheColourOpaqueAndTheAlphaAsOpacity) {
    QColor translucent = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f);
    ColorSplit split = splitColor(translucent);
    // QColor keeps its components as 16-bit integers, so 0.5 and 0.4 come back slightly off and
    // need a tolerance. The split colour's alpha is compared exactly because it is set to 1, not
    // carried over.
    EXPECT_NEAR(split.opacity, 0.5, 0.01);
    EXPECT_EQ(split.color.alpha, 1.0);
    EXPECT_NEAR(split.color.green, 0.4, 0.01);
    split = splitColor(Qt::red);
    EXPECT_EQ(split.opacity, 1.0);
}

TEST(CameraModel, BorderRuleAndResetTouchOnlyTheirFields) {
    struct Case {
        double opacity, expected;
    };
    // Switching the border on must make it visible: an opacity of 0 or 0.01 is raised to 1, while
    // 0.4 is kept. The colour starts as red so that the change to white can be seen in each row.
    for (const Case c : {Case{0.0, 1.0}, Case{0.01, 1.0}, Case{0.4, 0.4}}) {
        zavoro::timeline::TransformSettings t;
        t.cameraBorderOpacity = c.opacity;
        t.cameraBorderColor = zavoro::timeline::Color{1, 0, 0, 1};
        applyBorderSwitchedOn(t);
        EXPECT_EQ(t.cameraBorderOpacity, c.expected);
        EXPECT_EQ(t.cameraBorderColor, zavoro::timeline::Color::white());
    }
    // The reset writes the shape, padding and shadow opacity. The scale, border opacity and
    // position are given values of their own beforehand, to show that it leaves them as they were.
    zavoro::timeline::TransformSettings t;
    t.cameraShape = zavoro::timeline::CameraShape::mobile;
    t.cameraScale = 2.5;
    t.cameraPadding = 40;
    t.cameraBorderOpacity = 0.3;
    t.cameraPositionX = 0.1;
    resetCameraLook(t);
    EXPECT_EQ(t.cameraShape, zavoro::timeline::CameraShape::circle);
    EXPECT_EQ(t.cameraPadding, 16.0);
    EXPECT_EQ(t.cameraShadowOpacity, 0.9);
    EXPECT_EQ(t.cameraScale, 2.5);
    EXPECT_EQ(t.cameraBorderOpacity, 0.3);
    EXPECT_EQ(t.cameraPositionX, 0.1);
}

TEST(CameraModel, TheStoredTransitionReadsAsScaleOnlyWhenItSaysScale) {
    EXPECT_FALSE(transitionIsScale(std::nullopt));
    EXPECT_FALSE(transitionIsScale(std::string("Slide")));
    EXPECT_FALSE(transitionIsScale(std::string("Zoom")));
    // The comparison minds the case, and a missing or unknown text counts as not being scale.
    EXPECT_FALSE(transitionIsScale(std::string("scale")));
    EXPECT_TRUE(transitionIsScale(std::string("Scale")));
}

TEST(ZoomModel, SectionsSyncToTheOverrideElseTheSelectedKind) {
    using zavoro::editor::MagicZoomPanelSection;
    using S = std::set<FocusedZoom>;
    const auto M = FocusedZoom::magic, C = FocusedZoom::camera, V = FocusedZoom::mainVideo;
    struct Case {
        S expanded;
        std::optional<MagicZoomPanelSection> sectionOverride;
        std::optional<FocusedZoom> clip;
        S expected;
    };
    // Each row gives the open sections, the override, the kind of the selected clip and the
    // result. An override replaces the whole set with its one section; failing that, the selected
    // clip's kind does. With neither, the set stays as it is, except that an empty one becomes
    // magic alone.
    const Case cases[] = {
        {{M}, std::nullopt, std::nullopt, {M}},
        {{}, std::nullopt, std::nullopt, {M}},        // all collapsed, then an unrelated clip: reopens
        {{M, C}, std::nullopt, std::nullopt, {M, C}}, // an unrelated clip collapses nothing
        {{M, C}, std::nullopt, C, {C}},               // a camera-zoom clip alone
        {{M}, MagicZoomPanelSection::mainVideo, std::nullopt, {V}},
        {{C}, MagicZoomPanelSection::magic, C, {M}}, // the override wins over the clip
    };
    for (const Case& c : cases)
        EXPECT_EQ(syncSections(c.expanded, c.sectionOverride, c.clip), c.expected);
}

TEST(ZoomModel, TheEffectMenuOffersFourStylesUnderThePanelsNames) {
    std::vector<QString> names;
    for (auto e : kOfferedZoomEffects)
        names.push_back(QString::fromLatin1(zoomEffectTexts(e).name));
    EXPECT_EQ(names, (std::vector<QString>{"Smooth", "Drift", "Motion", "Warp"}));
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(zoomEffectTexts(zavoro::timeline::MagicZoomEffect::precise).symbol, "scope");
    EXPECT_EQ(focusPointText({0.25, 0.6}), "25%, 60%");
}

// The fixture is needed for the recording's length, which its SetUp supplies by answering the
// first preview build with two seconds.
class ZoomValues : public ui::panels::test::PanelFixture {};

TEST_F(ZoomValues, RangesCountsAndNewItemScalesFollowTheSelection) {
    const double end = vm->mainVideoDuration();
    ASSERT_GT(end, 1.0);
    EXPECT_EQ(zoomSectionValues(*vm, FocusedZoom::camera).itemCount, 0);
    vm->transformSettings.modify([](auto& t) { t.cameraScale = 0.5; });
    // A new camera item takes its scale from the camera's current one: 0.5 gives 1.5, and 2.0
    // below gives 3.0.
    EXPECT_EQ(newItemScale(*vm, FocusedZoom::camera), 1.5);
    vm->transformSettings.modify([](auto& t) { t.cameraScale = 2.0; });
    EXPECT_EQ(newItemScale(*vm, FocusedZoom::camera), 3.0);
    EXPECT_EQ(newItemScale(*vm, FocusedZoom::magic), 1.8);

    ASSERT_TRUE(vm->addCameraZoomClip(end - 0.05, 2.0)); // starts 0.1 s before the end at most
    // Nothing here selects the new clip, yet the editor shows, so adding a clip also selects it.
    // The main video section stays without an editor, as the selection is of another kind.
    auto v = zoomSectionValues(*vm, FocusedZoom::camera);
    EXPECT_EQ(v.itemCount, 1);
    ASSERT_TRUE(v.showsEditor());
    EXPECT_EQ(*v.selectedScale, 2.0);
    EXPECT_FALSE(v.selectedEffect);
    // The clip asked to start 0.05 s before the end and was moved back to 0.1 s before it. No more
    // than that 0.1 s is left to fill, so the shortest and the longest duration are the same.
    EXPECT_NEAR(v.durationRange.first, 0.1, 1e-9);
    EXPECT_NEAR(v.durationRange.second, 0.1, 1e-9);
    EXPECT_FALSE(zoomSectionValues(*vm, FocusedZoom::mainVideo).showsEditor());

    vm->zoomSegments().addMagicZoomSegment(zavoro::timeline::MagicZoomEffect::smooth, 0.0, 1.8, 0.3);
    // The values are worked out at the moment of the call, so they are fetched again after the
    // selection has changed.
    v = zoomSectionValues(*vm, FocusedZoom::magic);
    ASSERT_TRUE(v.rampRange);
    EXPECT_NEAR(v.rampRange->first, 0.08, 1e-9);
    EXPECT_NEAR(v.rampRange->second, 0.14, 1e-9);
    EXPECT_EQ(v.durationRange.first, 0.2);
}

TEST(Waveform, BarsSpanTheClipExactly) {
    // The levels rise steadily, so a bar's height tells which sample it was drawn from.
    std::vector<float> levels(1000);
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = float(i) / 1000.0f;
    struct Case {
        std::size_t samples;
        WaveformSpan span;
        double width;
        std::size_t bars;
        double lastX;
    };
    // A bar is 2 wide and starts 3 after the one before, so a width of 300 holds 100 bars and the
    // last begins at 99 × 3 = 297. A span lists the clip's length in the source, its start within
    // the levels and the length the levels cover; 0 for the last means unknown, and all the levels
    // are drawn. In the first row, 1 s of 10 s takes 100 of the 1000 samples.
    const Case cases[] = {
        {1000, {1, 0, 10}, 300, 100, 297}, // the first tenth: one sample a bar
        {10, {1, 0, 0}, 300, 100, 297},    // fewer samples than bars: still the whole width
        {205, {1, 0, 0}, 300, 100, 297},   // more: every sample in a bar, none left out
        {1000, {1, 10, 10}, 300, 0, 0},    // the clip starts at the source's end
        {1000, {1, 0, 0}, 2, 0, 0},        // narrower than one pitch
    };
    for (const Case& c : cases) {
        const auto bars = waveformBars(std::span(levels).first(c.samples), c.span, c.width, 40);
        ASSERT_EQ(bars.size(), c.bars) << c.samples;
        // back() on an empty vector is undefined, so the rows without bars skip this check and
        // their last figure is not used.
        if (!bars.empty()) {
            EXPECT_EQ(bars.back().x(), c.lastX);
        }
    }
    // 205 samples in 100 bars: the last bar holds the last sample's peak.
    const auto bars = waveformBars(std::span(levels).first(205), {1, 0, 0}, 300, 40);
    // 205 / 100 is 2.05 samples a bar. Taking a flat two would stop at sample 200 with a level of
    // 0.199; the last sample's 0.204 shows that the remainder is spread over the bars. The factor
    // 36 is the height of 40 less 4.
    EXPECT_NEAR(bars.back().height(), waveformBarShare(0.204f) * 36, 1e-3);
    // A silent sample still draws a 2-point bar; full scale fills height − 4 from y = 2.
    const std::vector<float> edges{0.0f, 1.0f};
    // A width of 6 holds two bars. Both are centred on y = 20: the silent one runs from 19 to 21,
    // the full one from 2 to 38.
    const auto two = waveformBars(edges, {1, 0, 0}, 6, 40);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], QRectF(0, 19, 2, 2));
    EXPECT_EQ(two[1], QRectF(3, 2, 2, 36));
    // The clip's place on the timeline plays no part.
    EXPECT_EQ(waveformBars(edges, {1, 0, 0}, 6, 40), two);
}

// What a clip draws of its levels: the source range it plays within the range they were read
// for; levels of unknown range are drawn whole; a clip reaching past them leaves that part bare.
TEST(Waveform, ATrimmedClipDrawsTheSourceRangeItPlays) {
    std::vector<float> levels(100);
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = float(i) / 100.0f; // a ramp over 2 s … 12 s of the file
    struct Case {
        const char* what;
        double sourceStart, duration, speed;
        bool placed;
        WaveformSpan span;
        float firstLevel, lastLevel; // the levels the first and the last bar show
        double lastX;
    };
    // The levels begin at 2 s, so a clip starting at 4 s begins 2 s into them and 5 s of it covers
    // samples 20 to 69. At double speed, 2.5 s on the timeline plays the same 5 s. A clip from 10
    // s wants 4 s where 2 s are left, so half the width is drawn: 50 bars, the last at 49 × 3 =
    // 147.
    const Case cases[] = {
        {"untrimmed", 2, 10, 1, true, {10, 0, 10}, 0.0f, 0.99f, 297},
        {"trimmed", 4, 5, 1, true, {5, 2, 10}, 0.2f, 0.69f, 297},
        {"trimmed, twice as fast", 4, 2.5, 2, true, {5, 2, 10}, 0.2f, 0.69f, 297},
        {"reaching past the levels", 10, 4, 1, true, {4, 8, 10}, 0.8f, 0.99f, 147},
        {"levels of unknown range", 4, 5, 1, false, {5, 0, 0}, 0.0f, 0.99f, 297},
    };
    // Bars of 36 points at full scale, at least 2.
    const auto heightOf = [](float level) { return std::max(2.0, waveformBarShare(level) * 36); };
    for (const Case& c : cases) {
        zavoro::timeline::EditorClip clip;
        clip.sourceStartTime = c.sourceStart;
        clip.duration = c.duration;
        clip.playbackSpeed = c.speed;
        zavoro::timeline::AudioClipData audio;
        audio.waveform = levels;
        // The levels cover 10 s from 2 s on. Left unset, the span's total stays 0 and the trim is
        // ignored.
        if (c.placed) audio.waveformSource = zavoro::timeline::WaveformSource{2, 10};
        clip.clipData = zavoro::timeline::ClipData::audio(audio);
        const WaveformSpan span = clipWaveformSpan(clip);
        EXPECT_DOUBLE_EQ(span.clipDuration, c.span.clipDuration) << c.what;
        EXPECT_DOUBLE_EQ(span.sourceStartTime, c.span.sourceStartTime) << c.what;
        EXPECT_DOUBLE_EQ(span.totalDuration, c.span.totalDuration) << c.what;
        const auto bars = waveformBars(levels, span, 300, 40);
        ASSERT_FALSE(bars.empty()) << c.what;
        EXPECT_NEAR(bars.front().height(), heightOf(c.firstLevel), 0.01) << c.what;
        EXPECT_NEAR(bars.back().height(), heightOf(c.lastLevel), 0.01) << c.what;
        EXPECT_EQ(bars.back().x(), c.lastX) << c.what;
    }
}

// A piece cut from a clip keeps only its own part of the levels, and draws just as it drew
// with the levels of the whole recording.
TEST(Waveform, APieceDrawsItsOwnLevelsAsItDrewTheWholeRecordings) {
    std::vector<float> levels(3600); // 30 s at 120 a second
    // Neighbouring levels differ widely, by 62 or 35 parts of 97, so a piece whose levels were off
    // by a single sample would be likely to draw other heights.
    for (std::size_t i = 0; i < levels.size(); ++i)
        levels[i] = float((i * 7919) % 97) / 97.0f;
    struct Case {
        const char* what;
        double sourceStart, duration, speed, cut;
    };
    // The cut is a time on the timeline, so the speed scales it. At 1.5, a cut at 6.01 s lies
    // 9.015 s further into the source, at 10.015 s of the file or sample 1201.8, which is between
    // two samples.
    const Case cases[] = {
        {"from the start", 0, 30, 1, 11.3},
        {"inside the recording", 4.25, 20, 1, 7.77},
        {"at speed 1.5", 1, 18, 1.5, 6.01},
        {"slowed down", 3, 30, 0.5, 20.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zavoro::timeline::EditorClip clip;
        clip.duration = c.duration;
        clip.sourceStartTime = c.sourceStart;
        clip.sourceDuration = 30;
        clip.playbackSpeed = c.speed;
        zavoro::timeline::AudioClipData audio;
        audio.url = QUrl::fromLocalFile("/tmp/a.m4a");
        audio.waveform = levels;
        audio.waveformSource = zavoro::timeline::WaveformSource{0, 30};
        clip.clipData = zavoro::timeline::ClipData::audio(audio);
        editing::EditDocument document;
        zavoro::timeline::EditorTrack track;
        track.type = zavoro::timeline::TrackType::audio;
        track.clips = {clip};
        document.timeline.tracks = {track};
        const auto edit = editing::splitClip(document, track.id, c.cut);
        // An edit that changed nothing would leave the uncut clip, with no pieces to compare.
        ASSERT_TRUE(edit.changed);
        for (const zavoro::timeline::EditorClip& piece : edit.document.timeline.tracks[0].clips) {
            const auto* own = piece.clipData.get<zavoro::timeline::AudioClipData>();
            ASSERT_TRUE(own && own->waveform);
            // Shows that the levels really were cut. A piece that kept all 3600 would pass the
            // comparison below without proving anything; the limit is 2700.
            EXPECT_LT(own->waveform->size(), levels.size() * 3 / 4);
            // The same piece with the uncut clip's data put back: its times are those of the
            // piece, but its levels cover the full 30 s. The two spans therefore differ, and the
            // bars must still agree.
            zavoro::timeline::EditorClip whole = piece;
            whole.clipData = clip.clipData;
            // The widths give 13, 100 and 333 bars, so the grouping is tried with many samples in
            // a bar and with few.
            for (double width : {40.0, 300.0, 1000.0}) {
                const auto bars = waveformBars(*own->waveform, clipWaveformSpan(piece), width, 40);
                EXPECT_FALSE(bars.empty());
                EXPECT_EQ(bars, waveformBars(levels, clipWaveformSpan(whole), width, 40)) << width;
            }
        }
    }
}

} // namespace
