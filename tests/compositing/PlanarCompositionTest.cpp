// The export's frames composed straight into 4:2:0 against the same frames composed in RGB
// and converted for the encoder, and which layouts take which path.

#include "CompositorFixtures.h"

#include "compositing/ExportVideoCompositor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace zavoro;
using namespace zavoro::compositing;

namespace {

// Both sides are even, so each 4:2:0 chroma plane is exactly half as wide and half as high, 160 by
// 90, with no odd row or column left over.
constexpr QSize output{320, 180};

// A picture of `source` in a file of its own: 8-bit BT.709 limited range unless the
// arguments say otherwise.
platform::av::VideoFrame sourceFrame(const QTemporaryDir& dir, const QString& name, const QString& source,
                                     const QStringList& args = {}) {
    // The fixture's own encode serves the default picture; the longer route below is for callers
    // that need another pixel format or other colour tags.
    if (args.isEmpty()) return test::lavfiFrame(dir, name, source);
    const QString path = dir.filePath(name);
    // The caller's arguments come last, after quantiser 0 for a single frame, so their pixel
    // format and tags describe the file. A failure here or in the reader gives a null frame, which
    // the tests check for before rendering.
    if (!test::makeLavfi(path, source, QStringList{"-frames:v", "1", "-c:v", "libx264", "-qp", "0"} + args))
        return {};
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) return {};
    auto f = reader->next();
    // The reader's answer has two levels: the first test covers a failed read, the second a read
    // that brought no frame.
    return f && *f ? **f : platform::av::VideoFrame();
}

struct Sources {
    platform::av::VideoFrame main, camera;
};

// Composes one frame at `t`. With `planar` the compositor is offered 4:2:0 pictures to draw into
// but still chooses the path itself; without it the result is RGB. The compositor belongs to the
// caller, so whatever it keeps between frames carries over from one call to the next.
CompositionOutcome render(const CompositionInstructionInputs& in, const Sources& s, double t, bool planar,
                          ExportVideoCompositor& compositor) {
    auto ins = test::makeInstruction<ExportVideoCompositionInstruction>(in);
    ins->cursorEvents = {{0, {0.3, 0.4}}, {10, {0.7, 0.6}}};
    CompositionRequest r;
    r.instruction = ins;
    r.compositionTime = t;
    r.renderSize = output;
    r.sourceFrames[1] = s.main;
    // A null camera leaves track 2 out instead of failing, so a test that relies on the camera has
    // to assert that it was decoded.
    if (!s.camera.isNull()) r.sourceFrames[2] = s.camera;
    // Created on the first call and kept for the whole run, so it outlives the outcomes returned
    // from here. Its size, format and colour tags are the ones the planar cases expect of the
    // finished picture.
    static platform::av::VideoFramePool pictures(output.width(), output.height(), QStringLiteral("yuv420p"),
                                                 platform::av::ColorTags::sdr());
    if (planar) r.planarPictures = &pictures;
    return compositor.renderFrame(r);
}

// Peak signal to noise ratio of one plane of two pictures, in dB (99 when equal).
double psnr(const platform::av::VideoFrame& a, const platform::av::VideoFrame& b, int plane) {
    // Planes 1 and 2 are chroma, half size each way. Samples are read as single bytes and the size
    // comes from `a` alone, so both pictures must be 8-bit 4:2:0 and `b` no smaller than `a`.
    const int w = plane ? a.width() / 2 : a.width(), h = plane ? a.height() / 2 : a.height();
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = double(a.planeData(plane)[y * a.lineSize(plane) + x]) -
                             double(b.planeData(plane)[y * b.lineSize(plane) + x]);
            sum += d * d;
        }
    // Equal planes would divide by a zero error, hence the fixed 99. A mean squared error of 2.59,
    // about 1.6 levels a sample, gives 10 * log10(65025 / 2.59) = 44 dB, the limit used below.
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (sum / (double(w) * h)));
}

// A 16:9 picture with detail everywhere, at half the output's size: every path scales it.
// Its colours are held within what a camera or a screen gives (half of the test pattern's
// saturation): at the edges of fully saturated bars the RGB path clips the filter's ringing
// channel by channel, which moves luma there by up to 30 levels, where the planes keep it.
CompositionInstructionInputs edit() {
    auto in = test::plainEdit(QSizeF(output), {160, 90});
    in.backgroundSettings.solidColor = timeline::Color{0.9, 0.1, 0.6, 1};
    return in;
}

// The scale is 2.3 at both keyframes, so the picture is magnified at every time the tests use, to
// 736 by 414 on the 320 by 180 output. Only the centre moves, which makes frames at different
// times differ.
timeline::MagicZoomSegment zoom() {
    timeline::MagicZoomSegment z;
    z.startTime = 0;
    z.endTime = 10;
    z.keyframes = {{0, {0.4, 0.6}, 2.3}, {10, {0.6, 0.4}, 2.3}};
    return z;
}

// Runs from 0 to 10, so a clip built on it is active at each time the tests draw (3, 4, 5 and
// 9.5).
timeline::EditorClip wholeClip() {
    timeline::EditorClip c;
    c.startTime = 0;
    c.duration = 10;
    return c;
}

// Adds layers that lie on top of the picture and leave its own pixels alone. The round camera
// brings curved edges, and the half-strength shadow and the 0.7 shape bring partial alpha, so
// blending into luma and chroma is covered as well as plain copying.
void withOverlays(CompositionInstructionInputs& in) {
    in.showCameraOverlay = true;
    // Must be the track number under which render files the camera's frame.
    in.cameraTrackID = 2;
    in.transformSettings.cameraShape = timeline::CameraShape::circle;
    in.transformSettings.cameraShadowEnabled = true;
    in.transformSettings.cameraShadowOpacity = 0.5;
    in.transformSettings.cameraShadowRadius = 12;
    in.transformSettings.cameraBorderEnabled = true;
    in.transformSettings.cameraBorderWidth = 3;
    in.transformSettings.cameraBorderOpacity = 1;
    in.clips.of<timeline::ClipType::text>() = {
        {wholeClip(), timeline::TextClipData::forText("Planar 4:2:0")}};
    timeline::ShapeClipData shape;
    shape.shapeType = timeline::ShapeClipData::ShapeType::circle;
    shape.position = {0.25, 0.7};
    shape.size = {60, 40};
    shape.opacity = 0.7;
    in.clips.of<timeline::ClipType::shape>() = {{wholeClip(), shape}};
    in.transformSettings.cursorSettings.enabled = true;
    in.transformSettings.cursorSettings.cursorSize = 2;
}

} // namespace

// Each case starts from a fresh edit, changes it and states whether the frame should come back
// planar. The cases draw the line so: the planes are used when an 8-bit BT.709 picture covers the
// whole frame and nothing but overlays is laid on it; anything that alters the picture's pixels or
// lets the background show goes through RGB.
TEST(PlanarComposition, LayoutsChooseThePathThatGivesTheSamePicture) {
    QTemporaryDir dir;
    const Sources plain{sourceFrame(dir, "main.mp4", "testsrc2=s=160x90,hue=s=0.5"),
                        sourceFrame(dir, "camera.mp4", "testsrc=s=96x96")};
    ASSERT_FALSE(plain.main.isNull());
    ASSERT_FALSE(plain.camera.isNull());
    const Sources squarish{sourceFrame(dir, "4x3.mp4", "testsrc2=s=120x90"), plain.camera};
    const Sources bt601{sourceFrame(dir, "601.mp4", "testsrc2=s=160x90,format=yuv420p",
                                    {"-pix_fmt", "yuv420p", "-colorspace", "smpte170m"}),
                        plain.camera};
    const Sources tenBit{sourceFrame(dir, "10.mp4", "testsrc2=s=160x90,format=yuv420p10le",
                                     {"-pix_fmt", "yuv420p10le", "-colorspace", "bt709"}),
                         plain.camera};
    const Sources fullRange{
        sourceFrame(dir, "full.mp4", "testsrc2=s=160x90,hue=s=0.5,format=yuvj420p",
                    {"-pix_fmt", "yuvj420p", "-colorspace", "bt709", "-color_range", "pc"}),
        plain.camera};
    for (const auto* s : {&squarish, &bt601, &tenBit, &fullRange})
        ASSERT_FALSE(s->main.isNull());
    // Were the matrix tag or the bit depth lost in encoding, these two sources would be ordinary
    // pictures and their cases would no longer test what they name.
    ASSERT_EQ(bt601.main.colors().matrix, platform::av::ColorMatrix::bt601);
    ASSERT_EQ(tenBit.main.bitDepth(), 10);

    struct Case {
        std::string name;
        std::function<void(CompositionInstructionInputs&)> change;
        bool planar;
        // Null stands for the plain 16:9 sources.
        const Sources* sources = nullptr;
        double t = 5;
    };
    using In = CompositionInstructionInputs;
    const std::vector<Case> cases{
        {"a picture fitted to the whole frame", [](In&) {}, true},
        {"zoomed in", [](In& in) { in.magicZoomSegments = {zoom()}; }, true},
        {"zoomed in, under a camera, text, a shape and the pointer",
         [](In& in) {
             in.magicZoomSegments = {zoom()};
             withOverlays(in);
         },
         true},
        {"scaled down over the background", [](In& in) { in.transformSettings.videoScale = 0.8; }, false},
        {"rounded corners that show", [](In& in) { in.transformSettings.videoCornerRadius = 30; }, false},
        {"rounded corners zoomed past the frame's edges",
         [](In& in) {
             // The radius is the same as in the case before; the zoom alone carries the corners
             // out of view and so brings the planar path back.
             in.transformSettings.videoCornerRadius = 30;
             in.magicZoomSegments = {zoom()};
         },
         true},
        {"a shadow under a picture covering the frame",
         [](In& in) {
             // The picture hides the whole shadow, so an enabled shadow does not by itself rule
             // the planes out.
             in.transformSettings.videoShadowEnabled = true;
             in.transformSettings.videoShadowOpacity = 0.8;
             in.transformSettings.videoShadowRadius = 20;
         },
         true},
        {"a border on the frame's edges",
         [](In& in) {
             // Unlike the shadow, the border lies on the visible picture, along the edges of the
             // frame.
             in.transformSettings.videoBorderEnabled = true;
             in.transformSettings.videoBorderWidth = 4;
             in.transformSettings.videoBorderOpacity = 1;
         },
         false},
        {"a colour adjustment", [](In& in) { in.transformSettings.videoColorAdjustments.brightness = 70; },
         false},
        {"an enhancement filter",
         [](In& in) {
             in.sharpenEnabled = true;
             in.sharpenStrength = 0.5;
         },
         false},
        {"a blur region over the picture",
         [](In& in) {
             // A blur has to read the finished pixels beneath it, where text or a shape is merely
             // laid over them.
             timeline::BlurClipData blur;
             blur.position = {0.5, 0.5};
             blur.size = {0.2, 0.2};
             blur.blurRadius = 20;
             in.clips.of<timeline::ClipType::blur>() = {{wholeClip(), blur}};
         },
         false},
        {"a face blur over the picture",
         [](In& in) {
             // The clip's data stays at its defaults: an active face blur is enough to choose RGB.
             in.clips.of<timeline::ClipType::faceBlur>() = {{wholeClip(), {}}};
         },
         false},
        {"a cross-dissolve out of the clip",
         [](In& in) {
             // Drawn at 9.5 rather than the usual 5, so that the frame falls inside the transition
             // at the clip's end.
             in.videoClips[0].outTransition = timeline::VideoTransition{{}, 2};
         },
         false, nullptr, 9.5},
        {"HDR output", [](In& in) { in.colorMode = zavoro::core::VideoColorMode::hdr; }, false},
        {"a 4:3 picture fitted between bars", [](In&) {}, false, &squarish},
        {"a 4:3 picture filling the frame", [](In& in) { in.fillToScreen = true; }, true, &squarish},
        {"a BT.601 picture", [](In&) {}, false, &bt601},
        {"a 10-bit picture", [](In&) {}, false, &tenBit},
        {"a full-range picture", [](In&) {}, true, &fullRange},
    };
    // One compositor draws all the layouts in turn, so a choice or a layer left over from the case
    // before would show up as a failure.
    ExportVideoCompositor compositor;
    for (const Case& c : cases) {
        CompositionInstructionInputs in = edit();
        c.change(in);
        const Sources& s = c.sources ? *c.sources : plain;
        // The edit has to know the picture's real shape. 120x90 fitted into 320x180 becomes
        // 240x180 with 40-pixel bars at each side; filling the frame makes it 320x240, with 30
        // rows cut off above and below. With the edit's 160x90 neither would happen.
        if (c.sources == &squarish) in.videoSize = {120, 90};
        const CompositionOutcome out = render(in, s, c.t, true, compositor);
        ASSERT_EQ(out.status, CompositionOutcome::Status::composed) << c.name;
        // Compared both ways: taking the planes for a layout that needs RGB fails just as the
        // reverse does.
        EXPECT_EQ(out.frame.isPassthrough(), c.planar) << c.name;
        if (c.planar) {
            EXPECT_EQ(out.frame.passthrough.width(), output.width()) << c.name;
            EXPECT_EQ(out.frame.passthrough.pixelFormat(), QStringLiteral("yuv420p")) << c.name;
            EXPECT_EQ(out.frame.passthrough.colors(), platform::av::ColorTags::sdr()) << c.name;
        }
    }
}

// Draws the same edit at the same time by both paths, brings the RGB result into the encoder's
// format and compares the two plane by plane.
TEST(PlanarComposition, GivesTheRgbPathsPictureWithinASmallDifference) {
    QTemporaryDir dir;
    const Sources plain{sourceFrame(dir, "main.mp4", "testsrc2=s=160x90,hue=s=0.5"),
                        sourceFrame(dir, "camera.mp4", "testsrc=s=96x96")};
    const Sources fullRange{
        sourceFrame(dir, "full.mp4", "testsrc2=s=160x90,hue=s=0.5,format=yuvj420p",
                    {"-pix_fmt", "yuvj420p", "-colorspace", "bt709", "-color_range", "pc"}),
        plain.camera};
    ASSERT_FALSE(plain.main.isNull());
    ASSERT_FALSE(plain.camera.isNull());
    ASSERT_FALSE(fullRange.main.isNull());
    struct Case {
        std::string name;
        std::function<void(CompositionInstructionInputs&)> change;
        const Sources* sources;
    };
    using In = CompositionInstructionInputs;
    const std::vector<Case> cases{
        {"fitted", [](In&) {}, &plain},
        {"zoomed, under a camera, text, a shape and the pointer",
         [](In& in) {
             in.magicZoomSegments = {zoom()};
             withOverlays(in);
         },
         &plain},
        {"full range, under a camera, text, a shape and the pointer", [](In& in) { withOverlays(in); },
         &fullRange},
    };
    ExportVideoCompositor compositor;
    platform::av::VideoFramePool pictures(output.width(), output.height(), QStringLiteral("yuv420p"),
                                          platform::av::ColorTags::sdr());
    for (const Case& c : cases) {
        CompositionInstructionInputs in = edit();
        c.change(in);
        // twice each, so that the second planar frame is drawn on the layer the first left
        for (int round = 0; round < 2; ++round) {
            // At 3 and then at 4 the zoom's centre differs, so pixels kept from the first round
            // would not match the second.
            const double t = 3 + round;
            const CompositionOutcome planar = render(in, *c.sources, t, true, compositor);
            const CompositionOutcome rgb = render(in, *c.sources, t, false, compositor);
            // Both checks are needed: if the two calls took the same path, the comparison would
            // pass without testing anything.
            ASSERT_TRUE(planar.frame.isPassthrough()) << c.name;
            ASSERT_FALSE(rgb.frame.sdr.isNull()) << c.name;
            // Gives the RGB frame the size, format and tags of the planar one, as psnr needs
            // planes that match sample for sample.
            const platform::av::VideoFrame reference = encoderPicture(rgb.frame, pictures);
            ASSERT_FALSE(reference.isNull());
            // the same Lanczos on both paths; the RGB path's chroma goes up to full size and
            // down again, and the layers' edges are rounded once more (48–55 dB here)
            EXPECT_GT(psnr(planar.frame.passthrough, reference, 0), 44) << c.name;
            // Each chroma plane is held to the limit by itself, so a colour shift cannot hide
            // behind a good luma score.
            EXPECT_GT(psnr(planar.frame.passthrough, reference, 1), 44) << c.name;
            EXPECT_GT(psnr(planar.frame.passthrough, reference, 2), 44) << c.name;
        }
    }
}
