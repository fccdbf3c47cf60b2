// Golden frames: one small edit per kind of layer, composed by the export compositor and
// compared with its golden picture, and by the preview compositor, which must agree with the
// export of the same edit (sampling filters differ by a few levels at sharp edges).

#include "CompositorFixtures.h"
#include "support/GoldenImages.h"

#include "compositing/ExportVideoCompositor.h"
#include "compositing/PreviewVideoCompositor.h"
#include "platform/raster/Effects.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zavoro;
using namespace zavoro::compositing;

namespace {

// Sums the absolute byte differences over the four channels of each pixel and divides by the byte
// count, so the result is in levels of 0 to 255. Both images must use 4 bytes per pixel, and b
// must be at least as large as a, because a's size drives the loops. An empty image would give
// 0/0.
double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            sum += std::abs(int(a.constScanLine(y)[x]) - int(b.constScanLine(y)[x]));
    // The 4.0 makes this a floating-point division. A 192 × 108 frame divides by 82944 bytes; one
    // channel off by 24 in every pixel gives 6.0.
    return sum / (a.width() * a.height() * 4.0);
}

// The name doubles as the golden picture's name and as the label in failure messages, so renaming
// an edit also changes which picture it is compared with.
struct Edit {
    const char* name;
    std::function<void(CompositionInstructionInputs&)> apply;
    // Below 1080 lines the export scales the video's corners, shadow and border by H / 1080
    // and the preview never below their 1080-line size, so the two differ there.
    bool previewAgrees = true;
};

timeline::EditorClip wholeClip() {
    timeline::EditorClip c;
    c.duration = 10;
    return c;
}

// Each edit is rendered three times from one request: the SDR export against its golden picture,
// the preview against that export, and an HDR export for its colour tags and corner value.
TEST(GoldenFrames, EveryLayerKindInBothProfiles) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "testsrc2=s=96x54");
    const auto camera = test::lavfiFrame(dir, "camera.mp4", "testsrc=s=64x48");
    ASSERT_FALSE(main.isNull());
    ASSERT_FALSE(camera.isNull());
    const std::vector<Edit> edits{
        {"frame_plain", [](auto&) {}},
        {"frame_gradient_corners_shadow_border",
         [](auto& in) {
             in.backgroundSettings.type = timeline::BackgroundType::gradient;
             auto& s = in.transformSettings;
             s.videoScale = 0.7;
             s.videoCornerRadius = 60;
             s.videoShadowEnabled = true;
             s.videoShadowRadius = 20;
             s.videoBorderEnabled = true;
             s.videoBorderWidth = 12;
         },
         false},
        {"frame_zoom",
         [](auto& in) {
             timeline::MagicZoomSegment z;
             z.endTime = 10;
             // A single keyframe leaves nothing to interpolate towards, so the picture does not
             // hang on a point along a ramp.
             z.keyframes = {{0, {0.3, 0.3}, 2.0}};
             in.magicZoomSegments = {z};
         }},
        {"frame_colour_adjustments",
         [](auto& in) { in.transformSettings.videoColorAdjustments.saturation = 0; }},
        {"frame_camera_overlay",
         [](auto& in) {
             in.showCameraOverlay = true;
             // Matches the key under which the loop supplies the camera frame.
             in.cameraTrackID = 2;
             in.transformSettings.cameraBorderEnabled = true;
             in.transformSettings.cameraBorderWidth = 8;
         }},
        {"frame_blur_region",
         [](auto& in) {
             timeline::BlurClipData b;
             b.cornerRadius = 40;
             b.blurRadius = 60;
             // The lambda's parameter type is deduced, so `template` is needed for the compiler to
             // parse the explicit argument of `of`.
             in.clips.template of<ClipType::blur>() = {{wholeClip(), b}};
         }},
        {"frame_shape",
         [](auto& in) {
             timeline::ShapeClipData s;
             s.shapeType = timeline::ShapeClipData::ShapeType::circle;
             // given for 1080 lines: 60 × 30 with a line of 2 on these 108
             s.size = {600, 300};
             s.strokeWidth = 20;
             s.position = {0.3, 0.6};
             in.clips.template of<ClipType::shape>() = {{wholeClip(), s}};
         }},
        {"frame_text_glow",
         [](auto& in) {
             auto t = timeline::TextClipData::forText("Hi");
             t.fontSize = 300;
             t.effect = timeline::TextEffect::glow;
             // Without an animation the golden picture does not depend on how far one has run at 1
             // s.
             t.animation.animation = timeline::TextAnimationType::none;
             in.clips.template of<ClipType::text>() = {{wholeClip(), t}};
         }},
        {"frame_subtitle",
         [](auto& in) {
             auto s = timeline::SubtitleClipData::forText("one two");
             s.fontSize = 160;
             s.backgroundOpacity = 0.7;
             in.clips.template of<ClipType::subtitle>() = {{wholeClip(), s}};
         }},
        {"frame_cursor",
         [](auto& in) {
             in.transformSettings.cursorSettings.enabled = true;
             in.transformSettings.cursorSettings.cursorSize = 3;
         }},
        {"frame_enhanced",
         [](auto& in) {
             in.denoiseEnabled = true;
             in.denoiseStrength = 0.5;
         }},
    };
    for (const Edit& edit : edits) {
        // Built anew for each edit, so no setting, including the HDR mode set below, carries over
        // to the next one.
        auto in = test::plainEdit({192, 108}, {96, 54});
        // Set before apply so that an edit can override it, as the gradient edit does with 0.7.
        in.transformSettings.videoScale = 0.9;
        edit.apply(in);
        CompositionRequest r;
        r.compositionTime = 1;
        r.renderSize = {192, 108};
        r.sourceFrames[1] = main;
        r.sourceFrames[2] = camera;
        auto ex = test::makeInstruction<ExportVideoCompositionInstruction>(in);
        // Cursor events are set on the instruction, not in the inputs, so the preview and HDR
        // instructions must copy them to show the same edit.
        ex->cursorEvents = {{0, {0.5, 0.5}}};
        r.instruction = ex;
        ExportVideoCompositor exporter;
        auto exported = exporter.renderFrame(r).frame.sdr;
        // A failed assertion ends the whole test, so the remaining edits are not run.
        ASSERT_FALSE(exported.isNull()) << edit.name;
        const QImage e = test::toImage(exported);
        // An empty string means a match; any other result is printed with the failure.
        EXPECT_EQ(test::matchesGolden(e, QString::fromLatin1(edit.name), 3), "") << edit.name;
        auto pv = test::makeInstruction<PreviewVideoCompositionInstruction>(in);
        pv->cursorEvents = ex->cursorEvents;
        r.instruction = pv;
        PreviewVideoCompositor preview;
        auto previewed = preview.renderFrame(r).frame.sdr;
        ASSERT_FALSE(previewed.isNull()) << edit.name;
        if (edit.previewAgrees) {
            // The limit is on the average, so a few strong edge differences pass: 2 % of the bytes
            // off by 100 add only 2.0.
            EXPECT_LE(meanDifference(test::toImage(previewed), e), 6.0) << edit.name;
        }
        // the same edit in HDR: every layer converts into the 16-bit working space
        in.colorMode = zavoro::core::VideoColorMode::hdr;
        // A new instruction is needed because the earlier one was made from the inputs before the
        // colour mode changed.
        auto hdrIns = test::makeInstruction<ExportVideoCompositionInstruction>(in);
        hdrIns->cursorEvents = ex->cursorEvents;
        r.instruction = hdrIns;
        const auto deep = exporter.renderFrame(r).frame;
        ASSERT_FALSE(deep.hdr.isNull()) << edit.name;
        EXPECT_EQ(deep.colors, platform::av::ColorTags::hdrHlg());
        // sRGB red of the background's corner at its HLG value
        const platform::raster::Rgba red = platform::raster::hlgFromSrgb({1, 0, 0, 1});
        // The 8-bit frame stores blue, green, red, so pure red reads 0, 0, 255. Edits with another
        // corner colour skip the HLG check.
        const bool cornerIsRed =
            exported.row(0)[0] == 0 && exported.row(0)[1] == 0 && exported.row(0)[2] == 255;
        if (cornerIsRed) {
            // Here red is at index 0, unlike in the 8-bit frame, and 65535 maps the 16-bit value
            // to 0 to 1.
            EXPECT_NEAR(deep.hdr.row(0)[0] / 65535.0, red.r, 0.01) << edit.name;
        }
    }
}

} // namespace
