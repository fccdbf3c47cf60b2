#include "CompositorFixtures.h"

#include "compositing/ExportVideoCompositor.h"
#include "compositing/PreviewVideoCompositor.h"

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::compositing;
using test::pixel;

namespace {

struct Outputs {
    raster::Frame8 preview, exported;
};

Outputs renderBoth(const CompositionInstructionInputs& in, QSize size, const av::VideoFrame& main,
                   const av::VideoFrame& camera = {}, double t = 1) {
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
QRect greenBox(const raster::Frame8& f) {
    QRect box;
    for (int y = 0; y < f.height(); ++y)
        for (int x = 0; x < f.width(); ++x)
            if (f.row(y)[4 * x + 1] > 200) box |= QRect(x, y, 1, 1);
    return box;
}

// The mean channel difference (sampling filters differ at sharp edges, so no maximum).
double meanDiff(const raster::Frame8& a, const raster::Frame8& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x) sum += std::abs(int(a.row(y)[x]) - int(b.row(y)[x]));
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
    for (const auto* f : {&o.preview, &o.exported}) EXPECT_EQ(greenBox(*f), QRect(162, 162, 50, 50));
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
    in.cameraOnlyClips = {{c, timeline::CameraOnlyClipData{0.5, 0.5, 0}}};
    const Outputs o = renderBoth(in, {72, 128}, main, camera, 5);
    for (const auto* f : {&o.preview, &o.exported}) EXPECT_EQ(greenBox(*f), QRect(0, 0, 72, 128));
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
    in.blurClips = {{c, blur}};
    timeline::FaceBlurClipData face;
    face.shape = timeline::FaceBlurClipData::FaceBlurShape::box;
    face.faces[QUuid::createUuid()] = {{0, timeline::Rect{{0.625, 0.25}, {0.25, 0.5}}}};
    in.faceBlurClips = {{c, face}};
    const Outputs blurred = renderBoth(in, {128, 72}, main);
    in.blurClips.clear();
    in.faceBlurClips.clear();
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
