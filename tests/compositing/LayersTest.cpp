#include "CompositorFixtures.h"

#include "compositing/ExportVideoCompositor.h"
#include "compositing/PreviewVideoCompositor.h"
#include "platform/raster/PainterBridge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace zavoro;
using namespace zavoro::compositing;
using test::pixel;

namespace {

struct Outputs {
    platform::raster::Frame8 preview, exported;
};

Outputs renderBoth(const CompositionInstructionInputs& in, QSize size, const platform::av::VideoFrame& main,
                   const platform::av::VideoFrame& camera = {}, double t = 1) {
    CompositionRequest r;
    r.compositionTime = t;
    r.renderSize = size;
    r.sourceFrames[1] = main;
    if (!camera.isNull()) r.sourceFrames[2] = camera;
    PreviewVideoCompositor preview;
    ExportVideoCompositor exporter;
    r.instruction = test::makeInstruction<PreviewVideoCompositionInstruction>(in);
    Outputs o;
    o.preview = preview.renderFrame(r).frame.sdr;
    r.instruction = test::makeInstruction<ExportVideoCompositionInstruction>(in);
    o.exported = exporter.renderFrame(r).frame.sdr;
    return o;
}

// The bounding box of the pixels whose green channel is above 200.
QRect greenBox(const platform::raster::Frame8& f) {
    QRect box;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.row(y)[4 * x + 1] > 200) box |= QRect(x, y, 1, 1);
    return box;
}

// The mean channel difference (sampling filters differ at sharp edges, so no maximum).
double meanDiff(const platform::raster::Frame8& a, const platform::raster::Frame8& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x)
            sum += std::abs(int(a.row(y)[x]) - int(b.row(y)[x]));
    return sum / (a.width() * a.height() * 4.0);
}

TEST(Layers, CameraOverlaySitsInItsCornerInBothProfiles) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x202020:s=64x36");
    const auto camera = test::lavfiFrame(dir, "camera.mp4", "color=c=0x00FF00:s=64x36");
    ASSERT_FALSE(main.isNull());
    ASSERT_FALSE(camera.isNull());
    auto in = test::plainEdit({216, 216}, {64, 36});
    in.showCameraOverlay = true;
    in.cameraTrackID = 2;
    in.transformSettings.cameraShape = timeline::CameraShape::square;
    in.transformSettings.cameraCornerRadius = 0;
    in.transformSettings.cameraPadding = 20;
    const Outputs o = renderBoth(in, {216, 216}, main, camera);
    // side 250 × 216 / 1080 = 50, padding 4, at the bottom-right corner
    for (const auto* f : {&o.preview, &o.exported})
        EXPECT_EQ(greenBox(*f), QRect(162, 162, 50, 50));
}

TEST(Layers, ShadowsScaleWithTheExportsHeightAndNeverShrinkInThePreview) {
    // At 108 lines a shadow radius given for 1080 lines is a tenth as wide in the export; the
    // preview draws it whole. Probed on the red background left of the shadowed picture.
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x202020:s=64x36");
    const auto camera = test::lavfiFrame(dir, "camera.mp4", "color=c=0x00FF00:s=64x36");
    ASSERT_FALSE(main.isNull());
    ASSERT_FALSE(camera.isNull());
    struct Case {
        const char* name;
        bool camera;
        int edgeX, y; // the picture's left edge, a row through it
    };
    for (const Case& k : {Case{"video", false, 48, 54}, Case{"camera", true, 167, 95}}) {
        auto in = test::plainEdit({192, 108}, {64, 36});
        auto& s = in.transformSettings;
        if (k.camera) {
            s.videoScale = 0.3; // out of the camera's way
            in.showCameraOverlay = true;
            in.cameraTrackID = 2;
            s.cameraShape = timeline::CameraShape::square;
            s.cameraCornerRadius = 0;
            s.cameraPadding = 0; // 25 × 25 in the bottom-right corner
            s.cameraShadowEnabled = true;
            s.cameraShadowRadius = 50;
            s.cameraShadowOpacity = 1;
        } else {
            s.videoScale = 0.5; // 96 × 54 in the middle
            s.videoShadowEnabled = true;
            s.videoShadowRadius = 50;
            s.videoShadowOpacity = 1;
        }
        const Outputs o = renderBoth(in, {192, 108}, main, k.camera ? camera : platform::av::VideoFrame());
        SCOPED_TRACE(k.name);
        const int near = k.edgeX - 2, far = k.edgeX - 18;
        EXPECT_LT(pixel(o.exported, near, k.y)[2], 235); // the export's shadow is there...
        EXPECT_GE(pixel(o.exported, far, k.y)[2], 250);  // ...and has faded out 18 pixels away
        EXPECT_LT(pixel(o.preview, far, k.y)[2], 252);   // the preview's reaches that far
    }
}

TEST(Layers, AZoomedPictureCoveringTheCanvasLeavesNoBackgroundShowing) {
    // A rounded, shadowed picture on a red background, then zoomed until it covers the whole
    // canvas: the background is not copied under it, and no red from the frame before shows.
    QTemporaryDir dir;
    const auto green = test::lavfiFrame(dir, "green.mp4", "color=c=0x00FF00:s=64x36");
    ASSERT_FALSE(green.isNull());
    auto in = test::plainEdit({192, 108}, {64, 36});
    in.transformSettings.videoScale = 0.8;
    in.transformSettings.videoCornerRadius = 40;
    in.transformSettings.videoShadowEnabled = true;
    timeline::MagicZoomSegment zoom;
    zoom.startTime = 2;
    zoom.endTime = 8;
    zoom.keyframes = {{2, {0.45, 0.55}, 2.0}, {8, {0.55, 0.45}, 2.0}};
    in.magicZoomSegments = {zoom};
    PreviewVideoCompositor preview;
    ExportVideoCompositor exporter;
    auto red = [](const platform::raster::Frame8& f) {
        int n = 0;
        for (int y = 0; y < f.height(); ++y)
            for (int x = 0; x < f.width(); ++x)
                n += f.row(y)[4 * x + 2] > 100;
        return n;
    };
    for (double t : {1.0, 5.0, 9.5, 6.0}) {
        CompositionRequest r;
        r.compositionTime = t;
        r.renderSize = {192, 108};
        r.sourceFrames[1] = green;
        r.instruction = test::makeInstruction<PreviewVideoCompositionInstruction>(in);
        const platform::raster::Frame8 p = preview.renderFrame(r).frame.sdr;
        r.instruction = test::makeInstruction<ExportVideoCompositionInstruction>(in);
        const platform::raster::Frame8 e = exporter.renderFrame(r).frame.sdr;
        const bool zoomed = t > 2 && t < 8;
        for (const auto* f : {&p, &e}) {
            ASSERT_FALSE(f->isNull());
            if (zoomed)
                EXPECT_EQ(red(*f), 0) << "at " << t;
            else
                EXPECT_GT(red(*f), 1000) << "at " << t; // the background around the picture
        }
    }
}

// The rounded corners and the border of a picture are kept from frame to frame: a picture
// that moves by less than a hundredth of a pixel, back and forth, gets each frame the bytes a
// fresh compositor draws.
TEST(Layers, RoundedCornersFollowAPictureMovingByFractionsOfAPixel) {
    QTemporaryDir dir;
    const auto green = test::lavfiFrame(dir, "green.mp4", "color=c=0x00FF00:s=64x36");
    ASSERT_FALSE(green.isNull());
    const QSize size(192, 108);
    PreviewVideoCompositor preview;
    ExportVideoCompositor exporter;
    for (double shift : {0.0, 0.004, 0.0, 0.008, 0.3, 0.008}) { // canvas pixels
        auto in = test::plainEdit(size, {64, 36});
        auto& s = in.transformSettings;
        s.videoScale = 0.6;
        s.videoCornerRadius = 90;
        s.videoBorderEnabled = true;
        s.videoPositionX = 0.5 + shift / size.width();
        s.videoPositionY = 0.5 + shift / size.height();
        CompositionRequest r;
        r.compositionTime = 1;
        r.renderSize = size;
        r.sourceFrames[1] = green;
        const auto sameBytes = [](const platform::raster::Frame8& a, const platform::raster::Frame8& b) {
            if (a.isNull() || a.width() != b.width() || a.height() != b.height()) return false;
            for (int y = 0; y < a.height(); ++y)
                if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width()) * 4) != 0) return false;
            return true;
        };
        r.instruction = test::makeInstruction<PreviewVideoCompositionInstruction>(in);
        EXPECT_TRUE(
            sameBytes(preview.renderFrame(r).frame.sdr, PreviewVideoCompositor().renderFrame(r).frame.sdr))
            << "preview, moved " << shift;
        r.instruction = test::makeInstruction<ExportVideoCompositionInstruction>(in);
        EXPECT_TRUE(
            sameBytes(exporter.renderFrame(r).frame.sdr, ExportVideoCompositor().renderFrame(r).frame.sdr))
            << "export, moved " << shift;
    }
}

TEST(Layers, CameraOnlySixteenByNineCameraFillsAPortraitProject) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x202020:s=36x64");
    const auto camera = test::lavfiFrame(dir, "camera.mp4", "color=c=0x00FF00:s=64x36");
    auto in = test::plainEdit({72, 128}, {36, 64});
    in.cameraTrackID = 2;
    timeline::EditorClip c;
    c.startTime = 0;
    c.duration = 10;
    in.clips.of<ClipType::cameraOnly>() = {{c, timeline::CameraOnlyClipData{0.5, 0.5, 0}}};
    const Outputs o = renderBoth(in, {72, 128}, main, camera, 5);
    for (const auto* f : {&o.preview, &o.exported})
        EXPECT_EQ(greenBox(*f), QRect(0, 0, 72, 128));
}

TEST(Layers, BlurRegionsAndFaceBlurAgreeBetweenPreviewAndExport) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "bars.mp4", "testsrc2=s=128x72");
    ASSERT_FALSE(main.isNull());
    auto in = test::plainEdit({128, 72}, {128, 72});
    timeline::EditorClip c;
    c.startTime = 0;
    c.duration = 10;
    timeline::BlurClipData blur;
    blur.position = {0.25, 0.5};
    blur.size = {0.25, 0.5};
    blur.blurRadius = 40;
    in.clips.of<ClipType::blur>() = {{c, blur}};
    timeline::FaceBlurClipData face;
    face.shape = timeline::FaceBlurClipData::FaceBlurShape::box;
    face.faces[QUuid::createUuid()] = {{0, timeline::Rect{{0.625, 0.25}, {0.25, 0.5}}}};
    in.clips.of<ClipType::faceBlur>() = {{c, face}};
    const Outputs blurred = renderBoth(in, {128, 72}, main);
    in.clips.of<ClipType::blur>().clear();
    in.clips.of<ClipType::faceBlur>().clear();
    const Outputs sharp = renderBoth(in, {128, 72}, main);
    // the two samplers differ at sharp edges by a few levels on average; the blurs must add little
    EXPECT_LE(meanDiff(blurred.preview, blurred.exported), meanDiff(sharp.preview, sharp.exported) + 2.0);
    // outside the regions nothing changes; inside, the picture is smoothed
    for (const auto* pair : {&blurred}) {
        EXPECT_EQ(pixel(pair->exported, 60, 5), pixel(sharp.exported, 60, 5));
        EXPECT_NE(pixel(pair->exported, 32, 36), pixel(sharp.exported, 32, 36));
        EXPECT_NE(pixel(pair->exported, 96, 36), pixel(sharp.exported, 96, 36));
    }
}

} // namespace

namespace {

TEST(Layers, TextSitsAtItsPlaceAndEveryLookFieldReachesTheCache) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x000000:s=64x36");
    ASSERT_FALSE(main.isNull());
    auto in = test::plainEdit({192, 108}, {64, 36});
    timeline::EditorClip c;
    c.startTime = 0;
    c.duration = 10;
    timeline::TextClipData text;
    text.text = "III";
    text.fontSize = 300;
    text.shadowRadius = 0;
    text.position = {0.25, 0.5};
    text.textColor = timeline::Color{0, 1, 0, 1};
    text.animation.animation = timeline::TextAnimationType::none;
    in.clips.of<ClipType::text>() = {{c, text}};
    PreviewVideoCompositor preview;
    ExportVideoCompositor exporter;
    auto frame = [&](auto& compositor, auto instruction) {
        CompositionRequest r;
        r.compositionTime = 2;
        r.renderSize = {192, 108};
        r.sourceFrames[1] = main;
        r.instruction = instruction;
        return compositor.renderFrame(r).frame.sdr;
    };
    const auto p = frame(preview, test::makeInstruction<PreviewVideoCompositionInstruction>(in));
    const auto e = frame(exporter, test::makeInstruction<ExportVideoCompositionInstruction>(in));
    const QRect pb = greenBox(p), eb = greenBox(e);
    ASSERT_FALSE(pb.isEmpty());
    EXPECT_NEAR(pb.center().x(), 48, 3);
    EXPECT_NEAR(pb.center().y(), 54, 4);
    EXPECT_LE(std::abs(pb.left() - eb.left()) + std::abs(pb.right() - eb.right()),
              2); // preview and export agree
    // only the colour changes: the same compositor must not reuse the green picture
    in.clips.of<ClipType::text>()[0].data.textColor = timeline::Color{0, 0, 1, 1};
    const auto blue = frame(preview, test::makeInstruction<PreviewVideoCompositionInstruction>(in));
    EXPECT_TRUE(greenBox(blue).isEmpty());
}

// A title drawn frame after frame by one compositor (which keeps the box scaled to its place)
// gives the bytes a compositor drawing it for the first time gives: a title that holds still,
// one that moves by whole and by fractions of a pixel and comes back, and one that fades.
TEST(Layers, TitlesDrawnFrameAfterFrameGiveTheBytesOfAFirstDrawing) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x204060:s=64x36");
    ASSERT_FALSE(main.isNull());
    auto title = [](const char* words, double x, double y) {
        auto text = timeline::TextClipData::forText(words);
        text.fontSize = 60;
        text.position = {x, y};
        text.textColor = timeline::Color{1, 0.9, 0.2, 1};
        text.backgroundColor = timeline::Color{0, 0, 0, 1};
        text.animation.animation = timeline::TextAnimationType::none;
        return text;
    };
    timeline::EditorClip still, moving, fading;
    still.duration = moving.duration = 10;
    fading.startTime = 0.5;
    fading.duration = 1.5;
    auto faded = title("Fading", 0.5, 0.8);
    faded.animation.animation = timeline::TextAnimationType::fade;
    const double moves[] = {0.5, 0.5, 0.5031, 0.5062, 0.5, 0.51, 0.5031, 0.5031, 0.5};
    ExportVideoCompositor kept;
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        auto in = test::plainEdit({1280, 720}, {64, 36});
        in.clips.of<ClipType::text>() = {{still, title("Export benchmark", 0.3, 0.2)},
                                         {moving, title("Moving", moves[i], 0.5 + 0.7 * (moves[i] - 0.5))},
                                         {fading, faded}};
        CompositionRequest r;
        r.compositionTime = 0.5 + 0.1 * double(i);
        r.renderSize = {1280, 720};
        r.sourceFrames[1] = main;
        r.instruction = test::makeInstruction<ExportVideoCompositionInstruction>(in);
        const auto again = kept.renderFrame(r).frame.sdr;
        ExportVideoCompositor first;
        const auto once = first.renderFrame(r).frame.sdr;
        ASSERT_FALSE(again.isNull());
        ASSERT_FALSE(once.isNull());
        bool same = true;
        for (int y = 0; y < once.height() && same; ++y)
            same = std::memcmp(again.row(y), once.row(y), std::size_t(once.width()) * 4) == 0;
        EXPECT_TRUE(same) << "frame " << i;
    }
}

// A text box takes the same share of the frame's width whatever the output size, in the
// preview and in the export: the picture rendered at its contents scale is drawn back at the
// box's size.
TEST(Layers, TextBoxCoversTheSameShareOfTheWidthAtEveryOutputSize) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x000000:s=64x36");
    ASSERT_FALSE(main.isNull());
    timeline::EditorClip c;
    c.duration = 10;
    auto text = timeline::TextClipData::forText("Zavoro");
    text.fontSize = 100;
    text.shadowRadius = 0;
    text.position = {0.5, 0.5};
    text.textColor = timeline::Color{0, 1, 0, 1};
    text.backgroundColor = timeline::Color{0, 1, 0, 1};
    text.animation.animation = timeline::TextAnimationType::none;
    // the width of the pixels in the box's row whose green is above 100, over the width
    auto share = [](const platform::raster::Frame8& f) {
        int first = -1, last = -1;
        const int y = f.height() / 2;
        for (int x = 0; x < f.width(); ++x)
            if (f.row(y)[4 * x + 1] > 100) last = x, first = first < 0 ? x : first;
        return first < 0 ? 0.0 : (last - first + 1) / double(f.width());
    };
    struct Size {
        const char* name;
        QSize size;
    };
    std::vector<std::pair<std::string, double>> shares;
    for (const Size& s : {Size{"480p", {854, 480}}, Size{"720p", {1280, 720}}, Size{"1080p", {1920, 1080}},
                          Size{"2160p", {3840, 2160}}}) {
        auto in = test::plainEdit(QSizeF(s.size), {64, 36});
        in.clips.of<ClipType::text>() = {{c, text}};
        const Outputs o = renderBoth(in, s.size, main, {}, 2);
        ASSERT_FALSE(o.preview.isNull()) << s.name;
        ASSERT_FALSE(o.exported.isNull()) << s.name;
        shares.emplace_back(std::string(s.name) + " preview", share(o.preview));
        shares.emplace_back(std::string(s.name) + " export", share(o.exported));
    }
    const double reference = shares.front().second; // 480p: one picture pixel per output pixel
    EXPECT_GT(reference, 0.15);
    EXPECT_LT(reference, 0.4);
    for (const auto& [name, value] : shares)
        EXPECT_NEAR(value / reference, 1.0, 0.025) << name << ": " << value;
}

// A shape's size is given for a 1080-line output: every export size and the preview (whatever
// its size and ratio) show it covering the same share of the width.
TEST(Layers, AShapeCoversInThePreviewTheShareOfTheWidthItHasInEveryExport) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x000000:s=64x36");
    ASSERT_FALSE(main.isNull());
    timeline::EditorClip c;
    c.duration = 10;
    timeline::ShapeClipData shape;
    shape.size = {400, 200};
    shape.fillColor = shape.strokeColor = timeline::Color{0, 1, 0, 1};
    // the green run across the middle row, over the width
    auto share = [](const platform::raster::Frame8& f) {
        const QRect box = greenBox(f);
        return box.isEmpty() ? 0.0 : box.width() / double(f.width());
    };
    auto render = [&](QSize size) {
        auto in = test::plainEdit(QSizeF(size), {64, 36});
        in.clips.of<ClipType::shape>() = {{c, shape}};
        return renderBoth(in, size, main, {}, 2);
    };
    struct Case {
        const char* name;
        QSize size;
        bool preview;
        double share; // of the width
    };
    const Case cases[] = {
        {"1080p export", {1920, 1080}, false, 400.0 / 1920},
        {"720p export", {1280, 720}, false, 400.0 / 1920},
        {"2160p export", {3840, 2160}, false, 400.0 / 1920},
        {"480p preview", {854, 480}, true, 400.0 / 1920},
        {"360p preview", {640, 360}, true, 400.0 / 1920},
        {"9:16 preview", {270, 480}, true, 400.0 / 1080},
    };
    const QString shots = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    for (const Case& k : cases) {
        Outputs o = render(k.size);
        platform::raster::Frame8& frame = k.preview ? o.preview : o.exported;
        const double got = share(frame);
        EXPECT_NEAR(got, k.share, 3.0 / k.size.width() + 0.004) << k.name;
        if (!shots.isEmpty())
            platform::raster::painterImage(frame).save(shots + QStringLiteral("/shape-%1x%2-%3.png")
                                                                   .arg(k.size.width())
                                                                   .arg(k.size.height())
                                                                   .arg(k.preview ? "preview" : "export"));
    }
}

// The glow and the neon lay halos of the glyphs in the effect colour, one per radius, each
// at the same alpha: a few pixels outside a straight stroke the colour is the effect colour,
// at the level of those halos over black (each halo a Gaussian of σ = r k across the
// stroke's edge), in the preview and in the export.
TEST(Layers, GlowAndNeonFallOffLikeTheirHalosOutsideTheText) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x000000:s=64x36");
    ASSERT_FALSE(main.isNull());
    struct Case {
        timeline::TextEffect effect;
        std::vector<double> radii; // σ at k = 1
        double alpha;
    };
    const std::vector<Case> cases{{timeline::TextEffect::glow, {10, 8, 6, 4, 2, 2}, 0.3},
                                  {timeline::TextEffect::neon, {15, 12, 9, 6, 3}, 0.5}};
    const auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
    for (const Case& c : cases) {
        timeline::EditorClip clip;
        clip.duration = 10;
        auto text = timeline::TextClipData::forText("I");
        text.fontSize = 400;
        text.shadowRadius = 0;
        text.position = {0.5, 0.5};
        text.textColor = timeline::Color{0, 1, 0, 1};
        text.backgroundColor = timeline::Color{0, 0, 0, 1}; // under the halos, so it hides none of them
        text.effect = c.effect;
        text.effectColor = timeline::Color{0, 0, 1, 1};
        text.effectIntensity = 1;
        text.animation.animation = timeline::TextAnimationType::none;
        auto in = test::plainEdit({1920, 1080}, {64, 36});
        in.clips.of<ClipType::text>() = {{clip, text}};
        const Outputs o = renderBoth(in, {1920, 1080}, main, {}, 2);
        // the stroke's left edge on the middle row, to a fraction of a pixel, from the same
        // text drawn once without an effect (an effect draws the text over itself)
        in.clips.of<ClipType::text>()[0].data.effect = timeline::TextEffect::none;
        const Outputs plain = renderBoth(in, {1920, 1080}, main, {}, 2);
        const int y = 540;
        for (const auto* f : {&o.preview, &o.exported}) {
            const std::string where =
                std::string(rawValue(c.effect)) + (f == &o.preview ? " preview" : " export");
            ASSERT_FALSE(f->isNull()) << where;
            const platform::raster::Frame8& bare = f == &o.preview ? plain.preview : plain.exported;
            int x = 0;
            while (x < 1900 && pixel(bare, x + 1, y)[1] < 128)
                ++x;
            ASSERT_LT(x, 1900) << where;
            const double g0 = pixel(bare, x, y)[1], g1 = pixel(bare, x + 1, y)[1];
            const double edge = x + 0.5 + (127.5 - g0) / std::max(g1 - g0, 1.0);
            for (int d : {2, 3, 5, 8, 12}) {
                const int px = int(std::floor(edge - d));
                const double distance = edge - (px + 0.5);
                double clear = 1;
                for (double sigma : c.radii)
                    clear *= 1 - c.alpha * phi(-distance / sigma);
                const auto p = pixel(*f, px, y);
                EXPECT_NEAR(p[0], 255 * (1 - clear), 5) << where << " " << d << " px outside";
                EXPECT_LE(p[1], 2) << where;
                EXPECT_LE(p[2], 2) << where;
            }
        }
    }
}

} // namespace

namespace {

QRect blueBox(const platform::raster::Frame8& f) {
    QRect box;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.row(y)[4 * x] > 200 && f.row(y)[4 * x + 1] < 80) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(Layers, SubtitlesSitAtTheTopInBothAndOnlyTheHighlightColoursWords) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x000000:s=64x36");
    ASSERT_FALSE(main.isNull());
    auto in = test::plainEdit({320, 180}, {64, 36});
    timeline::EditorClip c;
    c.startTime = 0;
    c.duration = 3;
    auto sub = timeline::SubtitleClipData::forText("II II II");
    sub.fontSize = 200;
    sub.textColor = timeline::Color{0, 1, 0, 1};
    sub.highlightColor = timeline::Color{0, 0, 1, 1};
    sub.shadowRadius = 0;
    sub.position = timeline::SubtitleClipData::SubtitlePosition::top;
    sub.animationType = timeline::SubtitleClipData::SubtitleAnimationType::none;
    in.clips.of<ClipType::subtitle>() = {{c, sub}};
    const Outputs none = renderBoth(in, {320, 180}, main, {}, 0.2);
    for (const auto* f : {&none.preview, &none.exported}) {
        const QRect g = greenBox(*f);
        ASSERT_FALSE(g.isEmpty());
        EXPECT_LT(g.top(), 90 - 20); // the upper part of the frame
        EXPECT_TRUE(blueBox(*f).isEmpty());
    }
    EXPECT_LE(std::abs(greenBox(none.preview).top() - greenBox(none.exported).top()), 1);
    in.clips.of<ClipType::subtitle>()[0].data.animationType =
        timeline::SubtitleClipData::SubtitleAnimationType::highlight;
    const Outputs lit = renderBoth(in, {320, 180}, main, {}, 0.95); // word 0 nearly all highlight
    for (const auto* f : {&lit.preview, &lit.exported})
        EXPECT_FALSE(blueBox(*f).isEmpty());
}

} // namespace

namespace {

// Pixels brighter than 60 in any channel inside `area`.
QRect brightBox(const platform::raster::Frame8& f, QRect area) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const auto* p = f.row(y) + 4 * x;
            if (p[0] > 60 || p[1] > 60 || p[2] > 60) box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST(Layers, CursorTipSitsOnTheRecordedPositionInBothProfiles) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "main.mp4", "color=c=0x000000:s=64x64");
    ASSERT_FALSE(main.isNull());
    auto in = test::plainEdit({216, 216}, {64, 64});
    in.transformSettings.cursorSettings.enabled = true;
    in.transformSettings.cursorSettings.cursorSize = 3;
    std::vector<timeline::CursorEvent> events{{0, {0.25, 0.5}}, {5, {0.25, 0.5}}};
    auto rb = [&](auto instruction, auto& compositor) {
        instruction->cursorEvents = events;
        CompositionRequest r;
        r.compositionTime = 1;
        r.renderSize = {216, 216};
        r.sourceFrames[1] = main;
        r.instruction = instruction;
        return compositor.renderFrame(r).frame.sdr;
    };
    PreviewVideoCompositor preview;
    ExportVideoCompositor exporter;
    const auto p = rb(test::makeInstruction<PreviewVideoCompositionInstruction>(in), preview);
    const auto e = rb(test::makeInstruction<ExportVideoCompositionInstruction>(in), exporter);
    // size 216 × 0.03 × 3 × 0.85 = 16.5; the tip at (54, 108) lies near the box's top-left corner
    for (const auto* f : {&p, &e}) {
        const QRect box = brightBox(*f, QRect(0, 0, 216, 216));
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(box.left(), 54, 4);
        EXPECT_NEAR(box.top(), 108, 7);
        EXPECT_LE(box.height(), 18);
    }
    EXPECT_EQ(brightBox(p, QRect(0, 0, 216, 216)), brightBox(e, QRect(0, 0, 216, 216)));
}

} // namespace

namespace {

// The pixels that differ between two frames.
QRect changedBox(const platform::raster::Frame8& a, const platform::raster::Frame8& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (std::memcmp(a.row(y) + 4 * x, b.row(y) + 4 * x, 4) != 0) box |= QRect(x, y, 1, 1);
    return box;
}

TEST(Layers, FaceMasksFollowTheSelfieCropOfALandscapeCameraInAPortraitProject) {
    QTemporaryDir dir;
    const auto main = test::lavfiFrame(dir, "selfie.mp4", "testsrc2=s=128x72,noise=alls=80");
    ASSERT_FALSE(main.isNull());
    auto in = test::plainEdit({72, 128}, {128, 72});
    in.isSelfieRecording = true;
    in.transformSettings.videoAspectRatio = timeline::VideoAspectRatio::portrait9x16;
    in.transformSettings.cameraFlipHorizontal =
        true; // the main picture is not mirrored, so neither are its masks
    const Outputs sharp = renderBoth(in, {72, 128}, main);
    timeline::FaceBlurClipData face;
    face.shape = timeline::FaceBlurClipData::FaceBlurShape::box;
    face.mode = timeline::FaceBlurClipData::FaceBlurMode::mosaic;
    face.mosaicSize = 80;
    face.faces[QUuid::createUuid()] = {{0, timeline::Rect{{0.4, 0.4}, {0.05, 0.2}}}}; // bottom-left origin
    timeline::EditorClip c;
    c.duration = 10;
    in.clips.of<ClipType::faceBlur>() = {{c, face}};
    const Outputs hidden = renderBoth(in, {72, 128}, main);
    // the source is cropped to x 43.75 … 84.25 and scaled by 128 / 72: the face lands at
    // x 13.2 … 24.9, y 51.2 … 76.8 of the canvas
    for (const auto& [s, h] :
         {std::pair{&sharp.preview, &hidden.preview}, std::pair{&sharp.exported, &hidden.exported}}) {
        const QRect box = changedBox(*s, *h);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_NEAR(box.left(), 13, 2);
        EXPECT_NEAR(box.right(), 24, 2);
        EXPECT_NEAR(box.top(), 51, 2);
        EXPECT_NEAR(box.bottom(), 76, 2);
    }
}

} // namespace

namespace {

TEST(Layers, TransitionsFadeAndSlideTheVideoLayerInBothProfiles) {
    QTemporaryDir dir;
    const auto white = test::lavfiFrame(dir, "white.mp4", "color=c=white:s=64x36");
    ASSERT_FALSE(white.isNull());
    auto in = test::plainEdit({64, 36}, {64, 36});
    in.backgroundSettings.solidColor = timeline::Color::black();
    in.videoClips[0].inTransition = timeline::VideoTransition{timeline::TransitionType::crossDissolve, 2};
    // half way through the fade: e = 0.5² × (3 − 1) = 0.5
    const Outputs half = renderBoth(in, {64, 36}, white, {}, 1);
    for (const auto* f : {&half.preview, &half.exported})
        EXPECT_NEAR(pixel(*f, 32, 18)[1], 128, 4);
    in.videoClips[0].inTransition = timeline::VideoTransition{timeline::TransitionType::slideLeft, 2};
    // entering from the right: at e = 0.5 the layer sits 0.1 × W = 6.4 pixels right
    const Outputs slide = renderBoth(in, {64, 36}, white, {}, 1);
    for (const auto* f : {&slide.preview, &slide.exported}) {
        EXPECT_LT(pixel(*f, 3, 18)[1], 8);
        EXPECT_GT(pixel(*f, 10, 18)[1], 100);
    }
}

} // namespace

namespace {

// Clip A (reddish) runs to 4 s and goes out over 2 s into clip B (bluish) at 4 s; at 3 s the
// transition track delivers B's head, half way through the transition (e = 0.5).
template <class I>
std::shared_ptr<I> transitionInstruction(const CompositionInstructionInputs& in,
                                         const TransitionClipInfo& tr) {
    auto ins = test::makeInstruction<I>(in);
    ins->transitionClips = {tr};
    ins->transitionTrackID = 4;
    ins->prepareTransitionLookups();
    ins->addTransitionTrackToRequiredSources();
    return ins;
}

TEST(Layers, TransitionsBlendTheIncomingClipInBothProfiles) {
    QTemporaryDir dir;
    const auto red = test::lavfiFrame(dir, "red.mp4", "color=c=0xC02020:s=32x18");
    const auto blue = test::lavfiFrame(dir, "blue.mp4", "color=c=0x2020C0:s=32x18");
    ASSERT_FALSE(red.isNull());
    ASSERT_FALSE(blue.isNull());
    using timeline::TransitionType;
    struct Probe {
        int x;
        double outgoing, incoming; // the weights of A and B in the pixel, over black
    };
    struct Case {
        TransitionType type;
        std::vector<Probe> probes;
    };
    // the slides move A 6.4 pixels out and bring B in from 6.4 pixels away; the zoom shrinks
    // both to 0.94 about the centre
    const std::vector<Case> cases{
        {TransitionType::crossDissolve, {{2, 0.5, 0.5}, {32, 0.5, 0.5}, {61, 0.5, 0.5}}},
        {TransitionType::slideLeft, {{2, 0.5, 0}, {32, 0.5, 0.5}, {61, 0, 0.5}}},
        {TransitionType::slideRight, {{2, 0, 0.5}, {32, 0.5, 0.5}, {61, 0.5, 0}}},
        {TransitionType::zoomOutIn, {{0, 0, 0}, {32, 0.5, 0.5}, {63, 0, 0}}},
    };
    for (const Case& c : cases) {
        auto in = test::plainEdit({64, 36}, {32, 18}); // scaled 2×, in both profiles
        in.backgroundSettings.solidColor = timeline::Color::black();
        timeline::EditorClip a = in.videoClips[0], b = a;
        a.duration = 4;
        a.outTransition = timeline::VideoTransition{c.type, 2};
        b.startTime = 4;
        b.duration = 6;
        b.inTransition = timeline::VideoTransition{c.type, 1};
        in.videoClips = {a, b};
        const TransitionClipInfo tr{2, 2, c.type, 0, 4, 4, 0};
        CompositionRequest r;
        r.compositionTime = 3;
        r.renderSize = {64, 36};
        r.sourceFrames[1] = red;
        r.sourceFrames[4] = blue;
        PreviewVideoCompositor preview;
        ExportVideoCompositor exporter;
        r.instruction = transitionInstruction<PreviewVideoCompositionInstruction>(in, tr);
        const platform::raster::Frame8 p = preview.renderFrame(r).frame.sdr;
        auto exportIns = transitionInstruction<ExportVideoCompositionInstruction>(in, tr);
        EXPECT_EQ(exportIns->renderPathMode(3), RenderPathMode::fullComposite);
        EXPECT_EQ(exportIns->requiredSourceTrackIDs().back(), 4);
        r.instruction = exportIns;
        const platform::raster::Frame8 e = exporter.renderFrame(r).frame.sdr;
        for (const auto* f : {&p, &e}) {
            ASSERT_FALSE(f->isNull());
            const int tolerance = 4;
            for (const Probe& probe : c.probes) {
                const auto px = pixel(*f, probe.x, 18);
                const auto where = [&] {
                    return std::string(rawValue(c.type)) + " x " + std::to_string(probe.x) +
                           (f == &p ? " preview" : " export");
                };
                EXPECT_NEAR(px[2], 0xC0 * probe.outgoing + 0x20 * probe.incoming, tolerance) << where();
                EXPECT_NEAR(px[0], 0x20 * probe.outgoing + 0xC0 * probe.incoming, tolerance) << where();
            }
        }
        // without the incoming frame the outgoing clip fades over the background alone
        r.sourceFrames.erase(4);
        const auto alone = pixel(exporter.renderFrame(r).frame.sdr, 32, 18);
        EXPECT_NEAR(alone[2], 0xC0 / 2, 4);
        EXPECT_NEAR(alone[0], 0x20 / 2, 4);
        // after the cut B plays on its own track, already brought in: no second fade-in
        r.compositionTime = 4.5;
        r.sourceFrames[1] = blue;
        EXPECT_NEAR(pixel(exporter.renderFrame(r).frame.sdr, 32, 18)[0], 0xC0, 4) << rawValue(c.type);
        r.instruction = transitionInstruction<PreviewVideoCompositionInstruction>(in, tr);
        EXPECT_NEAR(pixel(preview.renderFrame(r).frame.sdr, 32, 18)[0], 0xC0, 12) << rawValue(c.type);
    }
}

} // namespace
