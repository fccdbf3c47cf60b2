/*
 * Takes the preview and export compositors from a request to the finished pixels, and tests the
 * worker that runs queued jobs. Rendering tests build an edit, turn it into an instruction and
 * compare the outcome with worked-out colours, with the other compositor, or with the bytes a
 * newly made compositor draws. The worker tests hold one job at a gate, so that a cancel or a
 * destruction meets a known queue. Further tests cover the export's render paths and the step from
 * a composed frame to the encoder's format. The last one runs a separate program, since a crash at
 * exit shows only in a process that ends.
 */
#include "CompositorFixtures.h"

#include "compositing/CompositorWorker.h"
#include "compositing/ExportVideoCompositor.h"
#include "compositing/PreviewVideoCompositor.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace zavoro;
using namespace zavoro::compositing;
using test::pixel;

namespace {

// Bundles what a compositor needs for one frame. The render size is given apart from the
// instruction, so a test can ask for a size other than the edit's output size.
CompositionRequest request(std::shared_ptr<const CompositionInstruction> ins, double t, QSize size,
                           const platform::av::VideoFrame& main) {
    CompositionRequest r;
    r.instruction = std::move(ins);
    r.compositionTime = t;
    r.renderSize = size;
    // Track 1 is the ID test::makeInstruction lists in videoTrackIDs, which is how the compositor
    // finds this frame as the main video.
    r.sourceFrames[1] = main;
    return r;
}

TEST(Compositors, MainVideoFitsOverTheBackgroundInBothProfiles) {
    QTemporaryDir dir;
    const platform::av::VideoFrame blue = test::lavfiFrame(dir, "blue.mp4", "color=c=0x2040C0:s=64x36");
    ASSERT_FALSE(blue.isNull());
    auto in = test::plainEdit({128, 128}, {64, 36});
    in.transformSettings.videoScale = 0.5;
    PreviewVideoCompositor preview;
    ExportVideoCompositor exporter;
    const auto p = preview.renderFrame(
        request(test::makeInstruction<PreviewVideoCompositionInstruction>(in), 1, {128, 128}, blue));
    const auto e = exporter.renderFrame(
        request(test::makeInstruction<ExportVideoCompositionInstruction>(in), 1, {128, 128}, blue));
    for (const auto* o : {&p, &e}) {
        const int blueTolerance = 3; // the preview's 1:1 quick path converts as the export does
        ASSERT_EQ(o->status, CompositionOutcome::Status::composed);
        const platform::raster::Frame8& f = o->frame.sdr;
        ASSERT_EQ(f.width(), 128);
        EXPECT_EQ(o->frame.colors, platform::av::ColorTags::sdr());
        // fitted to 128 wide, then halved: 64 × 36 in the middle
        const auto c = pixel(f, 64, 64);
        // The source colour 0x2040C0 is written R, G, B while the pixel is B, G, R, A, so its last
        // byte is compared first. The tolerance leaves room for the rounding on the way through
        // YUV.
        EXPECT_NEAR(c[0], 0xC0, blueTolerance);
        EXPECT_NEAR(c[1], 0x40, 3);
        EXPECT_NEAR(c[2], 0x20, 3);
        // The halved picture covers x 32 to 96 and y 46 to 82. So (64, 40) and (20, 64) show
        // plainEdit's red background untouched, and (33, 64) below lies just inside the left edge.
        EXPECT_EQ(pixel(f, 64, 40), (std::array<int, 4>{0, 0, 255, 255})); // background above the video
        EXPECT_EQ(pixel(f, 20, 64), (std::array<int, 4>{0, 0, 255, 255}));
        EXPECT_NEAR(pixel(f, 33, 64)[0], 0xC0, blueTolerance);
    }
}

TEST(Compositors, EveryRequestFinishesOnceAndACancelDoesNotStopLaterOnes) {
    QTemporaryDir dir;
    const platform::av::VideoFrame blue = test::lavfiFrame(dir, "blue.mp4", "color=c=0x2040C0:s=64x36");
    ASSERT_FALSE(blue.isNull());
    auto ins = test::makeInstruction<PreviewVideoCompositionInstruction>(test::plainEdit({64, 36}, {64, 36}));
    PreviewVideoCompositor preview;
    // Atomic because the callbacks may run on the compositor's own thread while this one goes on
    // queueing.
    std::atomic<int> finished{0};
    for (int i = 0; i < 5; ++i)
        preview.startVideoCompositionRequest(request(ins, 0, {64, 36}, blue),
                                             [&](CompositionOutcome) { ++finished; });
    preview.cancelAllPendingVideoCompositionRequests();
    // Read without waiting: by the time the cancel returns, the callbacks of the five requests
    // must have run, whether their frames were composed or cancelled.
    EXPECT_EQ(finished.load(), 5);
    std::promise<CompositionOutcome> last;
    // The callback refers to a local promise, which is still alive when it runs because get()
    // below blocks until the outcome is there. A second call would throw, as a promise can be set
    // once.
    preview.startVideoCompositionRequest(request(ins, 0, {64, 36}, blue),
                                         [&](CompositionOutcome o) { last.set_value(o); });
    EXPECT_EQ(last.get_future().get().status, CompositionOutcome::Status::composed);
}

TEST(CompositorWorker, JobsQueuedBeforeACancelFinishAsCancelled) {
    CompositorWorker w(QStringLiteral("test"));
    // `started` tells this thread that the first job is running, and `gate` keeps that job running
    // until this thread lets it go. Together they fix which jobs are still queued when the cancel
    // comes.
    std::promise<void> started, gate;
    auto open = gate.get_future().share();
    std::atomic<int> ran{0}, cancelled{0};
    w.enqueue([&](bool c) {
        started.set_value();
        open.wait();
        (c ? cancelled : ran)++;
    });
    for (int i = 0; i < 3; ++i)
        w.enqueue([&](bool c) { (c ? cancelled : ran)++; });
    // Without this wait the first job might still be in the queue at the cancel and be counted as
    // cancelled too, giving 0 and 4 in place of 1 and 3.
    started.get_future().wait();
    const auto before = w.generation();
    // The cancel gets a thread of its own: it may wait for the running job, which waits for the
    // gate, which this thread opens further down. Called here directly, it could block for good.
    auto cancel = std::async(std::launch::async, [&] { w.cancelAll(); });
    // A changed generation shows that the cancel has taken hold. If the gate opened before that,
    // the worker could go on to the queued jobs and run them as usual.
    while (w.generation() == before)
        std::this_thread::yield();
    gate.set_value();
    cancel.wait();
    EXPECT_EQ(ran.load(), 1); // the job being rendered completes
    EXPECT_EQ(cancelled.load(), 3);
    // A cancel reaches back, not forward: a job queued after it is told false and runs normally.
    std::promise<bool> after;
    w.enqueue([&](bool c) { after.set_value(c); });
    EXPECT_FALSE(after.get_future().get());
}

TEST(Compositors, ErrorsForAMissingInstructionOrOutput) {
    PreviewVideoCompositor preview;
    ExportVideoCompositor exporter;
    // Starts with neither an instruction nor a source frame; both compositors must answer with a
    // failed outcome rather than a picture.
    CompositionRequest r;
    r.renderSize = {32, 32};
    const auto p = preview.renderFrame(r);
    ASSERT_EQ(p.status, CompositionOutcome::Status::failed);
    EXPECT_EQ(p.error->code, -1);
    EXPECT_EQ(p.error->message, "Missing instruction or main video frame");
    EXPECT_EQ(exporter.renderFrame(r).status, CompositionOutcome::Status::failed);
    r.instruction =
        test::makeInstruction<PreviewVideoCompositionInstruction>(test::plainEdit({32, 32}, {32, 32}));
    // A default QSize is −1 × −1, which leaves nothing to draw into. The request still has no
    // source frame, yet it is the output that is reported, with a code of its own.
    r.renderSize = {};
    EXPECT_EQ(preview.renderFrame(r).error->code, -2);
}

TEST(CompositorWorker, DestructionFinishesQueuedJobsAsCancelled) {
    std::atomic<int> cancelled{0};
    auto w = std::make_unique<CompositorWorker>(QStringLiteral("test"));
    // The other thread empties `w` while this one still asks for the generation, so the worker is
    // reached through a plain pointer taken beforehand and not through the unique_ptr being
    // changed.
    CompositorWorker* worker = w.get();
    std::promise<void> started, gate;
    auto open = gate.get_future().share();
    w->enqueue([&](bool) {
        started.set_value();
        open.wait();
    });
    for (int i = 0; i < 4; ++i)
        w->enqueue([&](bool c) { cancelled += c ? 1 : 0; });
    // The first job must have left the queue before the destruction begins; otherwise it could be
    // cancelled as well and the count of four would no longer mean the queued ones.
    started.get_future().wait();
    const auto before = worker->generation();
    // The destructor waits for the job being rendered, so it runs beside this thread; the
    // worker lives until that job is let go.
    auto destroy = std::async(std::launch::async, [&] { w.reset(); });
    // The destructor raises the generation as it cancels. Waiting for that proves that the four
    // jobs were still queued at that moment and did not simply run before it.
    while (worker->generation() == before)
        std::this_thread::yield();
    // From here on the worker can be gone at any moment, so `worker` is not used again.
    gate.set_value();
    destroy.wait();
    EXPECT_EQ(cancelled.load(), 4);
}

} // namespace

namespace {

TEST(Compositors, HdrExportConvertsSdrColoursToHlgAndThePreviewStaysSdr) {
    QTemporaryDir dir;
    const platform::av::VideoFrame white = test::lavfiFrame(dir, "white.mp4", "color=c=white:s=32x18");
    ASSERT_FALSE(white.isNull());
    // The 32 × 18 picture is fitted to 64 × 36 and covers rows 14 to 50, so of the pixels checked
    // below the one in row 2 is background and the one in row 32 is video.
    auto in = test::plainEdit({64, 64}, {32, 18});
    in.colorMode = zavoro::core::VideoColorMode::hdr;
    in.backgroundSettings.solidColor = timeline::Color{1, 1, 1, 1};
    ExportVideoCompositor exporter;
    const auto e = exporter.renderFrame(
        request(test::makeInstruction<ExportVideoCompositionInstruction>(in), 1, {64, 64}, white));
    ASSERT_EQ(e.status, CompositionOutcome::Status::composed);
    ASSERT_FALSE(e.frame.hdr.isNull());
    EXPECT_EQ(e.frame.colors, platform::av::ColorTags::hdrHlg());
    // sRGB white, on the background and in the video, at the HLG reference white 0.75
    EXPECT_NEAR(e.frame.hdr.row(2)[2 * 4 + 1] / 65535.0, 0.75, 0.01);
    // Index 1 of the four 16-bit channels is green, and dividing by 65535 brings it to 0 to 1. The
    // video's white has also been through limited-range YUV, and its tolerance is twice the
    // background's.
    EXPECT_NEAR(e.frame.hdr.row(32)[32 * 4 + 1] / 65535.0, 0.75, 0.02);
    PreviewVideoCompositor preview;
    // The edit still asks for HDR; the preview answers with an 8-bit frame tagged as SDR all the
    // same.
    const auto p = preview.renderFrame(
        request(test::makeInstruction<PreviewVideoCompositionInstruction>(in), 1, {64, 64}, white));
    EXPECT_FALSE(p.frame.sdr.isNull());
    EXPECT_EQ(p.frame.colors, platform::av::ColorTags::sdr());
}

// A high-range source (HLG as phones record it, or PQ) in a standard-range picture: the
// preview and the export convert its transfer and primaries alike (within 2 levels), and
// within 3 of the reference conversion (test::referenceStandardRange).
TEST(Compositors, HighRangeSourcesLookAlikeInThePreviewAndAStandardRangeExport) {
    QTemporaryDir dir;
    for (const char* transfer : {"arib-std-b67", "smpte2084"}) {
        const QString path =
            test::highRangePatches(dir.filePath(QString(transfer) + ".mov"), transfer, 0xC4793B, 0x30C040);
        ASSERT_FALSE(path.isEmpty()) << transfer;
        auto reader = platform::av::VideoReader::open(path);
        ASSERT_TRUE(reader);
        auto frame = reader->next();
        // Both levels have to hold before **frame may be used: that the read gave a result, and
        // that the result holds a frame.
        ASSERT_TRUE(frame && *frame);
        const auto in = test::plainEdit({320, 180}, {320, 180});
        PreviewVideoCompositor preview;
        ExportVideoCompositor exporter;
        const auto p = preview.renderFrame(
            request(test::makeInstruction<PreviewVideoCompositionInstruction>(in), 1, {320, 180}, **frame));
        const auto e = exporter.renderFrame(
            request(test::makeInstruction<ExportVideoCompositionInstruction>(in), 1, {320, 180}, **frame));
        ASSERT_FALSE(p.frame.sdr.isNull());
        ASSERT_FALSE(e.frame.sdr.isNull());
        // The middles of the left and the right half of the 320 px wide picture, well away from
        // its borders.
        for (int x : {80, 240}) {
            const QColor want = test::referenceStandardRange(path, transfer, x, 90);
            ASSERT_TRUE(want.isValid());
            const auto shown = pixel(p.frame.sdr, x, 90), exported = pixel(e.frame.sdr, x, 90); // B, G, R, A
            // Put in the frame's order, so that one index means the same channel in all three sets
            // of values.
            const int reference[3] = {want.blue(), want.green(), want.red()};
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(shown[std::size_t(i)], exported[std::size_t(i)], 2) << transfer << " at " << x;
                EXPECT_NEAR(exported[std::size_t(i)], reference[i], 3) << transfer << " at " << x;
            }
        }
    }
}

} // namespace

namespace {

TEST(Compositors, UntouchedStretchesPassTheSourceFrameThrough) {
    QTemporaryDir dir;
    const platform::av::VideoFrame blue = test::lavfiFrame(dir, "blue.mp4", "color=c=0x2040C0:s=64x36");
    ASSERT_FALSE(blue.isNull());
    auto in = test::plainEdit({64, 36}, {64, 36});
    // plainEdit's background is red, and a coloured background alone keeps a stretch from being a
    // passthrough candidate; the next test shows that case.
    in.backgroundSettings.solidColor = timeline::Color::black();
    ExportVideoCompositor exporter;
    auto ins = test::makeInstruction<ExportVideoCompositionInstruction>(in);
    // The instruction can only name a candidate, as it judges the edit. Whether the frame really
    // passes through is settled per request, by the source frame and the render size, which is why
    // the 128 × 72 request below is composed although its instruction is the same.
    ASSERT_EQ(ins->renderPathMode(1), RenderPathMode::passthroughCandidate);
    const auto same = exporter.renderFrame(request(ins, 1, {64, 36}, blue));
    ASSERT_TRUE(same.frame.isPassthrough());
    EXPECT_EQ(same.frame.passthrough.planeData(0), blue.planeData(0)); // the very pixels, no conversion
    // another size, or HDR output from an SDR source, is composed instead
    EXPECT_FALSE(exporter.renderFrame(request(ins, 1, {128, 72}, blue)).frame.isPassthrough());
    in.colorMode = zavoro::core::VideoColorMode::hdr;
    auto hdr = test::makeInstruction<ExportVideoCompositionInstruction>(in);
    EXPECT_FALSE(exporter.renderFrame(request(hdr, 1, {64, 36}, blue)).frame.isPassthrough());
}

TEST(ExportRenderPaths, StretchesAreClassifiedByWhatCanShow) {
    auto in = test::plainEdit({64, 36}, {64, 36});
    in.backgroundSettings.solidColor = timeline::Color::black();
    // Shortened to [0, 4) and copied to [6, 10), the clip leaves a gap from 4 s to 6 s in which
    // the background shows; the text covers [7, 8) within the second clip.
    in.videoClips[0].duration = 4;
    timeline::EditorClip second = in.videoClips[0];
    second.startTime = 6;
    in.videoClips.push_back(second);
    timeline::EditorClip textClip;
    textClip.startTime = 7;
    textClip.duration = 1;
    in.clips.of<ClipType::text>() = {{textClip, timeline::TextClipData::forText("Hi")}};
    struct Case {
        double t;
        RenderPathMode mode;
    };
    // The times fall, in turn, in the first clip, in the gap, in the second clip before the text,
    // under the text, and beyond the edit's 10 s, where the answer is again a passthrough
    // candidate.
    auto ins = test::makeInstruction<ExportVideoCompositionInstruction>(in);
    for (const Case& c :
         {Case{1, RenderPathMode::passthroughCandidate}, Case{5, RenderPathMode::mainOnly},
          Case{6.5, RenderPathMode::passthroughCandidate}, Case{7.5, RenderPathMode::fullComposite},
          Case{20, RenderPathMode::passthroughCandidate}})
        EXPECT_EQ(ins->renderPathMode(c.t), c.mode) << c.t;
    // The cursor is a setting of the whole edit, not a clip, so switching it on turns even the
    // bare stretch at 1 s into a full composite.
    in.transformSettings.cursorSettings.enabled = true;
    EXPECT_EQ(test::makeInstruction<ExportVideoCompositionInstruction>(in)->renderPathMode(1),
              RenderPathMode::fullComposite);
    in.transformSettings.cursorSettings.enabled = false;
    // With the cursor off again, the red background is the one thing left that differs from the
    // candidate at 1 s, and it costs a step: the main video is composed over the background.
    in.backgroundSettings.solidColor = timeline::Color{1, 0, 0, 1};
    EXPECT_EQ(test::makeInstruction<ExportVideoCompositionInstruction>(in)->renderPathMode(1),
              RenderPathMode::mainOnly);
}

} // namespace

namespace {

TEST(Compositors, TheExportReadsUndeliveredFramesKeyedOnTheFullPath) {
    QTemporaryDir a, b;
    QDir().mkpath(a.filePath("x"));
    QDir().mkpath(b.filePath("x"));
    // two files of the same name in different folders
    ASSERT_TRUE(test::makeLavfi(a.filePath("x/main.mp4"), "color=c=red:s=32x18:d=2",
                                {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    ASSERT_TRUE(test::makeLavfi(b.filePath("x/main.mp4"), "color=c=blue:s=32x18:d=2",
                                {"-c:v", "libx264", "-pix_fmt", "yuv420p"}));
    auto in = test::plainEdit({32, 18}, {32, 18});
    // Green passes neither of the colour checks at the end, so a frame composed without its video
    // cannot be taken for a red or a blue one.
    in.backgroundSettings.solidColor = timeline::Color{0, 1, 0, 1};
    ExportVideoCompositor exporter;
    // The request carries no source frame, just a path in the instruction, so the exporter has to
    // read the picture at 1 s from the file itself.
    auto frameOf = [&](const QString& path) {
        auto ins = test::makeInstruction<ExportVideoCompositionInstruction>(in);
        ins->mainVideoURL = QUrl::fromLocalFile(path);
        CompositionRequest r;
        r.instruction = ins;
        r.compositionTime = 1;
        r.renderSize = {32, 18};
        return exporter.renderFrame(r).frame.sdr;
    };
    const auto red = frameOf(a.filePath("x/main.mp4"));
    // The same exporter has already opened the other main.mp4. If it told files apart by their
    // name, or by "x/main.mp4", this frame would come back red.
    const auto blue = frameOf(b.filePath("x/main.mp4"));
    ASSERT_FALSE(red.isNull());
    EXPECT_GT(pixel(red, 16, 9)[2], 200);
    EXPECT_GT(pixel(blue, 16, 9)[0], 200);
}

} // namespace

// A composed picture goes to the encoder as limited-range 4:2:0 in its matrix (BT.709 for
// 8-bit, BT.2020 for 10-bit), filled into the encoder's pooled pictures; a passthrough frame
// is handed on as it is and a picture of another size is left to the writer.
TEST(EncoderPictures, ComposedFramesBecomeTheEncodersFormat) {
    struct Case {
        const char* pixelFormat;
        platform::av::ColorTags colors;
        double kr, kb;
        int bits;
    };
    // One colour for the whole picture, as fractions of full scale. Its three channels differ, so
    // swapped channels or a wrong matrix would move the expected values.
    const double r = 64 / 255.0, g = 128 / 255.0, b = 192 / 255.0;
    for (const Case& c : {Case{"yuv420p", platform::av::ColorTags::sdr(), 0.2126, 0.0722, 8},
                          Case{"yuv420p10le", platform::av::ColorTags::hdrHlg(), 0.2627, 0.0593, 10}}) {
        ComposedFrame f;
        if (c.bits == 8) {
            f.sdr = platform::raster::FramePool::shared().frame8(64, 48, false);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    std::uint8_t* p = f.sdr.row(y) + 4 * x;
                    p[0] = 192, p[1] = 128, p[2] = 64, p[3] = 255;
                }
        } else {
            f.hdr = platform::raster::FramePool::shared().frame16(64, 48, false);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x) {
                    std::uint16_t* p = f.hdr.row(y) + 4 * x;
                    // The 16-bit frame holds R, G, B, A where the 8-bit one holds B, G, R, A. As
                    // 257 is 65535 / 255, the value 64 × 257 is the same fraction of full scale as
                    // 64 is in 8 bits.
                    p[0] = 64 * 257, p[1] = 128 * 257, p[2] = 192 * 257, p[3] = 65535;
                }
        }
        platform::av::VideoFramePool pictures(64, 48, QString::fromLatin1(c.pixelFormat), c.colors);
        const platform::av::VideoFrame yuv = encoderPicture(f, pictures);
        ASSERT_FALSE(yuv.isNull()) << c.pixelFormat;
        EXPECT_EQ(yuv.pixelFormat(), QString::fromLatin1(c.pixelFormat));
        EXPECT_EQ(yuv.colors(), c.colors);
        const double luma = c.kr * r + (1 - c.kr - c.kb) * g + c.kb * b;
        // Limited-range codes for 10 bits are four times those for 8 bits: black is 64 instead of
        // 16. The same factor serves as the tolerance below, one 8-bit step in either depth.
        const double scale = c.bits == 8 ? 1 : 4;
        // Y, Cb and Cr in the order of the planes. In the 8-bit case luma is about 0.467, which
        // gives Y ≈ 118.2, Cb ≈ 162.6 and Cr ≈ 97.3.
        const double expected[3] = {(16 + 219 * luma) * scale,
                                    (128 + 224 * (b - luma) / (2 * (1 - c.kb))) * scale,
                                    (128 + 224 * (r - luma) / (2 * (1 - c.kr))) * scale};
        for (int plane = 0; plane < 3; ++plane) {
            // Row 10, sample 5 exists in each plane, as the 4:2:0 chroma planes are still 32 × 24.
            // The line size counts bytes, so the row is found before the cast; after it, the index
            // counts 16-bit samples.
            const std::uint8_t* row = yuv.planeData(plane) + 10 * yuv.lineSize(plane);
            const int value = c.bits == 8 ? row[5] : reinterpret_cast<const std::uint16_t*>(row)[5];
            EXPECT_NEAR(value, expected[plane], scale) << c.pixelFormat << " plane " << plane;
        }
        // A pool of half the size cannot take the picture, and a null frame says so; nothing is
        // scaled to fit.
        platform::av::VideoFramePool other(32, 24, QString::fromLatin1(c.pixelFormat), c.colors);
        EXPECT_TRUE(encoderPicture(f, other).isNull()) << c.pixelFormat;
        ComposedFrame handedOn;
        // This pool has the wrong size too, but a passthrough frame is handed on before that
        // matters: the equal plane address shows that the pixels were not copied.
        handedOn.passthrough = yuv;
        EXPECT_EQ(encoderPicture(handedOn, other).planeData(0), yuv.planeData(0));
    }
}

// A compositor keeps what holds still between frames (the background, the main picture's
// shadow on it) and copies only what the picture leaves showing: frame after frame, while a
// zoom moves the picture, while it holds still and after it moved, every frame has the bytes
// a compositor composing it first draws, in both profiles and both depths.
TEST(Compositors, FramesComposedAfterOthersMatchAFirstFrame) {
    QTemporaryDir dir;
    const platform::av::VideoFrame main = test::lavfiFrame(dir, "main.mp4", "testsrc2=s=320x180");
    ASSERT_FALSE(main.isNull());
    auto in = test::plainEdit({320, 180}, {320, 180});
    in.backgroundSettings.type = timeline::BackgroundType::gradient;
    auto& s = in.transformSettings;
    s.videoScale = 0.8;
    s.videoCornerRadius = 60;
    s.videoShadowEnabled = true;
    s.videoShadowRadius = 20;
    s.videoBorderEnabled = true;
    timeline::MagicZoomSegment zoom;
    zoom.endTime = 2;
    // The centre travels from (0.3, 0.3) to (0.6, 0.6) while the factor stays at 1.5, so it is the
    // position of the picture that changes from frame to frame.
    zoom.keyframes = {{0, {0.3, 0.3}, 1.5}, {2, {0.6, 0.6}, 1.5}};
    in.magicZoomSegments = {zoom};
    // from 4 s on a second clip places the picture smaller, where it holds still again
    timeline::EditorClip a, b;
    a.duration = 4;
    b.startTime = 4;
    b.duration = 6;
    // The second clip goes on in the source where the first one stops.
    b.sourceStartTime = 4;
    timeline::VideoClipSettings moved;
    moved.videoScale = 0.6;
    b.videoSettingsOverride = moved;
    in.videoClips = {a, b};
    for (bool hdr : {false, true}) {
        // Set before the instructions are made, since they are built from `in` as it stands at
        // that point.
        in.colorMode = hdr ? zavoro::core::VideoColorMode::hdr : zavoro::core::VideoColorMode::sdr;
        const auto exportIns = test::makeInstruction<ExportVideoCompositionInstruction>(in);
        const auto previewIns = test::makeInstruction<PreviewVideoCompositionInstruction>(in);
        ExportVideoCompositor exporter;
        PreviewVideoCompositor preview;
        // 1.0 and 1.5 fall in the moving zoom, 2.5 to 3.5 in the rest of the first clip, and 4.5
        // to 6.0 in the second clip's smaller layout. Each still stretch has several frames, so
        // kept pictures are really used again and not just made.
        for (double t : {1.0, 1.5, 2.5, 3.0, 3.5, 4.5, 5.0, 5.5, 6.0}) {
            // Made anew for each time, these have nothing kept from an earlier frame and so give
            // the reference bytes, while the two outside the loop carry their state from time to
            // time.
            ExportVideoCompositor freshExporter;
            PreviewVideoCompositor freshPreview;
            const auto e = exporter.renderFrame(request(exportIns, t, {320, 180}, main)).frame;
            const auto fe = freshExporter.renderFrame(request(exportIns, t, {320, 180}, main)).frame;
            // The HDR pass compares the export alone, over 8 bytes per pixel (four 16-bit
            // channels), and skips the preview.
            if (hdr) {
                ASSERT_FALSE(e.hdr.isNull());
                for (int y = 0; y < 180; ++y)
                    ASSERT_EQ(std::memcmp(e.hdr.row(y), fe.hdr.row(y), 320 * 8), 0) << t << " row " << y;
                continue;
            }
            const auto p = preview.renderFrame(request(previewIns, t, {320, 180}, main)).frame;
            const auto fp = freshPreview.renderFrame(request(previewIns, t, {320, 180}, main)).frame;
            ASSERT_FALSE(e.sdr.isNull());
            ASSERT_FALSE(p.sdr.isNull());
            for (int y = 0; y < 180; ++y) {
                ASSERT_EQ(std::memcmp(e.sdr.row(y), fe.sdr.row(y), 320 * 4), 0) << t << " row " << y;
                ASSERT_EQ(std::memcmp(p.sdr.row(y), fp.sdr.row(y), 320 * 4), 0) << t << " row " << y;
            }
        }
    }
}

namespace {

// A subtitle line is laid out, and its box and shadow drawn, once; from frame to frame only
// its words' colours change. Frame after frame of a highlight moving through a line, then a
// line of another style, then "Drop In" words, each composed alternately at two sizes, has the
// bytes a compositor composing that frame first draws, in both profiles.
TEST(Compositors, SubtitleFramesComposedInTurnMatchAFirstFrame) {
    QTemporaryDir dir;
    const platform::av::VideoFrame main = test::lavfiFrame(dir, "main.mp4", "testsrc2=s=320x180");
    ASSERT_FALSE(main.isNull());
    auto in = test::plainEdit({320, 180}, {320, 180});
    using Subtitle = timeline::SubtitleClipData;
    const auto clip = [](double start) {
        timeline::EditorClip c;
        c.startTime = start;
        // Three clips of 2 s laid end to end from 0, 2 and 4 s, so that one subtitle is on screen
        // at a time and the style changes at 2 s and at 4 s.
        c.duration = 2;
        return c;
    };
    auto boxed = Subtitle::forText("and this is where the numbers start to move");
    boxed.fontSize = 60;
    boxed.backgroundOpacity = 0.6;
    // Equal words mean that a line kept under its text alone would be shown again here with the
    // old colours, shadow and weight.
    auto styled = boxed; // the same words in another style
    styled.highlightColor = timeline::Color{0, 1, 1, 1};
    styled.shadowRadius = 3;
    styled.shadowOffsetX = 5;
    styled.fontWeight = "bold";
    auto dropping = boxed;
    dropping.animationType = Subtitle::SubtitleAnimationType::dropIn;
    in.clips.of<ClipType::subtitle>() = {{clip(0), boxed}, {clip(2), styled}, {clip(4), dropping}};
    const auto exportIns = test::makeInstruction<ExportVideoCompositionInstruction>(in);
    const auto previewIns = test::makeInstruction<PreviewVideoCompositionInstruction>(in);
    ExportVideoCompositor exporter;
    PreviewVideoCompositor preview;
    for (int i = 0; i < 60; ++i) {
        // Runs from 0.02 s to 5.92 s, 20 frames for each clip. The extra 0.02 s keeps the times
        // off the clip boundaries at 2 s and 4 s.
        const double t = i * 0.1 + 0.02;
        // The size changes with every frame, so a line laid out for one size must not be drawn at
        // the other, and coming back to a size must still give the right bytes.
        const QSize size = i % 2 ? QSize(320, 180) : QSize(256, 144);
        ExportVideoCompositor freshExporter;
        PreviewVideoCompositor freshPreview;
        const auto e = exporter.renderFrame(request(exportIns, t, size, main)).frame;
        const auto fe = freshExporter.renderFrame(request(exportIns, t, size, main)).frame;
        const auto p = preview.renderFrame(request(previewIns, t, size, main)).frame;
        const auto fp = freshPreview.renderFrame(request(previewIns, t, size, main)).frame;
        ASSERT_FALSE(e.sdr.isNull());
        ASSERT_FALSE(p.sdr.isNull());
        for (int y = 0; y < size.height(); ++y) {
            // The number of bytes follows the current size, 1280 or 1024 per row. Rows are
            // compared one at a time, which leaves out whatever may lie between the end of one row
            // and the start of the next.
            ASSERT_EQ(std::memcmp(e.sdr.row(y), fe.sdr.row(y), std::size_t(size.width()) * 4), 0)
                << t << " row " << y;
            ASSERT_EQ(std::memcmp(p.sdr.row(y), fp.sdr.row(y), std::size_t(size.width()) * 4), 0)
                << t << " row " << y;
        }
    }
}

// The compositors of one export share their background picture, backgrounds, still
// backgrounds and text boxes. Four of them composing at once, each on a thread of its own,
// edits that differ in their backgrounds and titles (one of them a picture covering the whole
// frame), every one in turn for a few frames of a layout that holds still, each draw the bytes
// a compositor of its own draws for that edit, in both depths.
TEST(Compositors, CompositorsSharingTheirPicturesDrawOnlyTheirOwn) {
    QTemporaryDir dir;
    const platform::av::VideoFrame main = test::lavfiFrame(dir, "main.mp4", "testsrc2=s=320x180");
    ASSERT_FALSE(main.isNull());
    auto edit = [](timeline::BackgroundType type, timeline::Color colour, const char* title) {
        auto in = test::plainEdit({320, 180}, {320, 180});
        in.backgroundSettings.type = type;
        in.backgroundSettings.solidColor = colour;
        // Set on each edit, though it matters just for the one whose type is image.
        in.backgroundSettings.presetImageName = QStringLiteral("bg-2.webp");
        auto& s = in.transformSettings;
        s.videoScale = 0.7;
        s.videoCornerRadius = 40;
        s.videoShadowEnabled = true;
        s.videoShadowRadius = 15;
        timeline::EditorClip whole;
        whole.duration = 10;
        auto text = timeline::TextClipData::forText(title);
        // With no animation the title looks alike at the three times, so its box can be kept from
        // one frame to the next.
        text.animation.animation = timeline::TextAnimationType::none;
        in.clips.of<ClipType::text>() = {{whole, text}};
        return in;
    };
    // The first and third edit share the title "one" over different backgrounds, and the first two
    // share a type but not a colour. A shared picture looked up by too little would therefore turn
    // up in the wrong edit.
    std::vector<CompositionInstructionInputs> edits{
        edit(timeline::BackgroundType::solid, {0, 0, 1, 1}, "one"),
        edit(timeline::BackgroundType::solid, {0, 1, 0, 1}, "two"),
        edit(timeline::BackgroundType::gradient, {}, "one"),
        edit(timeline::BackgroundType::image, {}, "three")};
    auto covering = edits[0];
    // Based on the first edit, with the same blue background and title. Both keyframes are alike,
    // so the 1.5 zoom stands still for the full 10 s and the layout holds as it does in the
    // others.
    covering.transformSettings.videoScale = 1;
    timeline::MagicZoomSegment zoom;
    zoom.endTime = 10;
    zoom.keyframes = {{0, {0.4, 0.4}, 1.5}, {10, {0.4, 0.4}, 1.5}};
    covering.magicZoomSegments = {zoom};
    edits.push_back(covering);
    const int n = int(edits.size());
    const std::vector<double> times{1.0, 1.1, 1.2};
    // Works for both depths, as the size of a row's element is 1 byte or 2. A null frame equals
    // nothing, not even another null one, so two failed compositions do not pass as a match.
    auto sameRows = [](const auto& a, const auto& b) {
        if (a.isNull() || b.isNull() || a.width() != b.width() || a.height() != b.height()) return false;
        for (int y = 0; y < a.height(); ++y)
            if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width()) * 4 * sizeof(*a.row(y))) != 0)
                return false;
        return true;
    };
    for (bool hdr : {false, true}) {
        std::vector<std::shared_ptr<ExportVideoCompositionInstruction>> instructions;
        // One list of frames for each edit. The lists are filled before the threads start and only
        // read after that, so they need no lock.
        std::vector<std::vector<ComposedFrame>> expected{std::size_t(n)};
        for (int e = 0; e < n; ++e) {
            edits[std::size_t(e)].colorMode =
                hdr ? zavoro::core::VideoColorMode::hdr : zavoro::core::VideoColorMode::sdr;
            instructions.push_back(
                test::makeInstruction<ExportVideoCompositionInstruction>(edits[std::size_t(e)]));
            for (double t : times) {
                // A compositor for this single frame, with no shared pictures handed to it, gives
                // the reference.
                ExportVideoCompositor own;
                expected[std::size_t(e)].push_back(
                    own.renderFrame(request(instructions.back(), t, {320, 180}, main)).frame);
            }
        }
        // Handed to the four compositors below; what one of them stores in it the others can find.
        const auto shared = ExportVideoCompositor::sharedPictures();
        std::vector<std::future<std::string>> threads;
        for (int k = 0; k < 4; ++k)
            threads.push_back(std::async(std::launch::async, [&, k]() -> std::string {
                ExportVideoCompositor compositor(shared);
                for (int round = 0; round < 2 * n; ++round) {
                    // Thread k begins with edit k, so the four start on different edits, and 2 × 5
                    // rounds take each of them through all five edits twice. Thread 3, for
                    // instance, goes 3, 4, 0, 1, 2 and round again, meeting pictures that others
                    // have stored in the meantime.
                    const int e = (k + round) % n;
                    for (std::size_t i = 0; i < times.size(); ++i) {
                        const ComposedFrame f = compositor
                                                    .renderFrame(request(instructions[std::size_t(e)],
                                                                         times[i], {320, 180}, main))
                                                    .frame;
                        const ComposedFrame& x = expected[std::size_t(e)][i];
                        // The first difference ends the thread with a text that names the place;
                        // an empty text means that the frames matched. The expectation itself is
                        // checked on the test's own thread.
                        if (!(hdr ? sameRows(f.hdr, x.hdr) : sameRows(f.sdr, x.sdr)))
                            return "compositor " + std::to_string(k) + ", edit " + std::to_string(e) +
                                   ", frame " + std::to_string(i);
                    }
                }
                return {};
            }));
        // get() waits for its thread, and would rethrow an exception from it, so the four are done
        // before the edits change to the next depth.
        for (auto& t : threads)
            EXPECT_EQ(t.get(), "") << (hdr ? "HDR" : "SDR");
    }
}

} // namespace

// A program that composed frames with both compositors exits cleanly when it returns from
// main: the band threads that drew its title are stopped before the statics they used go.
TEST(Compositors, AProgramThatComposedReturnsFromMainAndExitsCleanly) {
    // Run three times, because the timing of threads at exit varies and one clean exit would say
    // little.
    for (int run = 0; run < 3; ++run) {
        QProcess p;
        p.start(QString::fromUtf8(ZAVORO_COMPOSE_AND_RETURN), {});
        // The limit is 120 s, in milliseconds. A program that hangs, for example while waiting for
        // a thread at exit, fails here instead of stalling the tests.
        ASSERT_TRUE(p.waitForFinished(120000));
        // A crash is told apart from an ordinary return: only after a normal exit does the code
        // below mean anything. The program returns 2 without a source frame, 3 when the export did
        // not compose and 4 when the preview did not.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
}
