// The per-frame enhancements: registration sign and clamps, stabilisation margins and
// state handling, every filter neutral at 0 and growing with its strength; the processor.

#include "media/EnhancementFilters.h"
#include "media/EnhancementProcessor.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <thread>

using namespace zavoro;

namespace {

// A colourful picture with texture everywhere (a fixed pseudo-random pattern of blocks).
QImage texture(int w, int h, int dx = 0, int dy = 0) {
    // The content moves by (dx, dy): pixel x shows what the unshifted picture has at x - dx, so a
    // positive dx moves it right and a positive dy down.
    QImage img(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Blocks are 6 pixels wide and high. Adding 4096 keeps the value positive for the
            // shifts used here, so blocks stay equal in size across zero. With dx = 6, x = 6 gives
            // 4096 / 6 = 682, the block that x = 0 has unshifted.
            const std::uint32_t bx = std::uint32_t((x - dx + 4096) / 6),
                                by = std::uint32_t((y - dy + 4096) / 6);
            // Unsigned products wrap in a defined way, so a block has the same colour on every run
            // and at every shift.
            std::uint32_t v = bx * 73856093u ^ by * 19349663u;
            v = v * 2654435761u;
            img.setPixelColor(x, y, QColor(int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255)));
        }
    return img;
}

// Mean difference per byte of two 32-bit pictures; b must be at least as large as a. Alpha is one
// of the four bytes, so opaque pictures that differ by 4 in each colour give 3, not 4.
double meanAbsDiff(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width() * 4; ++x)
            sum += std::abs(int(p[x]) - int(q[x]));
    }
    return sum / (double(a.width()) * a.height() * 4);
}

// Mean distance between the strongest and the weakest colour channel: (200, 50, 100) counts 150
// and any grey counts 0.
double meanSaturation(const QImage& img) {
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            sum += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
        }
    return sum / (double(img.width()) * img.height());
}

// One pool shared by the tests, made on first use and kept until the process ends, so pipelines
// and engines can hold a reference to it.
platform::vision::BandPool& pool() {
    static platform::vision::BandPool p(3);
    return p;
}

} // namespace

TEST(EnhancementRegistration, MeasuresTheContentShiftWithItsSign) {
    const QImage before = texture(320, 180);
    struct Case {
        int dx, dy;
        QPointF expected;
    };
    // The newer frame goes first, and the result has the sign of the content's movement. Each axis
    // is clamped to 20 pixels on its own, so (40, -30) is reported as (20, -20).
    for (const Case& c :
         {Case{6, 3, {6, 3}}, Case{-5, 8, {-5, 8}}, Case{0, 0, {0, 0}}, Case{40, -30, {20, -20}}}) {
        const QImage after = texture(320, 180, c.dx, c.dy);
        const auto d = zavoro::media::measureFrameTranslation(platform::vision::greyFrame(after, 480),
                                                              platform::vision::greyFrame(before, 480));
        ASSERT_TRUE(d) << c.dx << "," << c.dy;
        EXPECT_NEAR(d->x(), c.expected.x(), 0.6) << c.dx << "," << c.dy;
        EXPECT_NEAR(d->y(), c.expected.y(), 0.6) << c.dx << "," << c.dy;
    }
    // Measured on a scaled-down copy, the shift is still in picture pixels.
    const auto big =
        zavoro::media::measureFrameTranslation(platform::vision::greyFrame(texture(960, 540, 8, 0), 240),
                                               platform::vision::greyFrame(texture(960, 540), 240));
    ASSERT_TRUE(big);
    // The tolerance is wider than above because an error made on the small copy grows when it is
    // scaled back to picture pixels.
    EXPECT_NEAR(big->x(), 8, 1.0);
    // Frames of different sizes cannot be compared, so there is no measurement.
    EXPECT_FALSE(zavoro::media::measureFrameTranslation(platform::vision::greyFrame(before, 480),
                                                        platform::vision::greyFrame(texture(100, 60), 480)));
}

TEST(EnhancementStabilization, WeightedMeanZoomAndMargins) {
    EXPECT_EQ(zavoro::media::weightedMeanTranslation({}), QPointF(0, 0));
    EXPECT_EQ(zavoro::media::weightedMeanTranslation({{5, -1}}), QPointF(5, -1));
    // Later entries weigh more: with weights 1 and 2, (1 * 0 + 2 * 3) / 3 = 2. A plain mean would
    // give 1.5.
    EXPECT_EQ(zavoro::media::weightedMeanTranslation({{0, 0}, {3, 0}}), QPointF(2, 0));
    // The zoom grows evenly by 0.12 over the strength range, from 1.08 to 1.2.
    EXPECT_DOUBLE_EQ(zavoro::media::stabilizationZoom(0), 1.08);
    EXPECT_DOUBLE_EQ(zavoro::media::stabilizationZoom(0.5), 1.14);
    EXPECT_DOUBLE_EQ(zavoro::media::stabilizationZoom(1), 1.2);

    zavoro::media::VideoProcessingState s;
    EXPECT_EQ(stabilizationCorrection(s, 1, {1920, 1080}), QPointF(0, 0)); // no history yet
    s.translationHistory = {{0, 0}};
    // A huge drift is limited to 9.2 % of each side: 0.092 * 1920 = 176.64 and 0.092 * 1080 =
    // 99.36. The zoom of 1.2 leaves 10 % on each side, 192 pixels of the width, so the shift stays
    // within it. An empty extent gives the limits of 1920x1080.
    for (QPointF drift : {QPointF(5000, -5000), QPointF(-5000, 5000)}) {
        s.cumulativeTranslation = drift;
        for (QSizeF extent : {QSizeF(1920, 1080), QSizeF(0, 0)}) {
            const QPointF u = stabilizationCorrection(s, 1, extent);
            EXPECT_NEAR(std::abs(u.x()), 176.64, 1e-9);
            EXPECT_NEAR(std::abs(u.y()), 99.36, 1e-9);
            EXPECT_EQ(u.x() > 0, drift.x() > 0);
        }
    }
    // Drift minus weighted mean, times strength: ((10, 4) - (2, 0)) * 0.5 = (4, 2).
    s.cumulativeTranslation = {10, 4};
    s.translationHistory = {{0, 0}, {3, 0}};
    EXPECT_EQ(stabilizationCorrection(s, 0.5, {1920, 1080}), QPointF(4, 2));
    EXPECT_EQ(stabilizationCorrection(s, NAN, {1920, 1080}), QPointF(0, 0));
}

TEST(EnhancementStabilization, TheEnlargementCoversTheLargestShift) {
    // A red frame one pixel wide around blue: no output edge may reach the red border.
    QImage img(320, 180, QImage::Format_RGBA8888);
    img.fill(QColor(255, 0, 0));
    // The temporary painter is destroyed at the end of this statement, so painting is finished
    // before the picture is used.
    QPainter(&img).fillRect(1, 1, 318, 178, QColor(0, 0, 255));
    zavoro::media::VideoProcessingState s;
    s.translationHistory = {{0, 0}};
    // Drifts far beyond the limit push the picture towards three different corners, each time by
    // the largest shift allowed at full strength.
    for (QPointF drift : {QPointF(1e6, 1e6), QPointF(-1e6, -1e6), QPointF(1e6, -1e6)}) {
        s.cumulativeTranslation = drift;
        const QImage out = stabilizeFrame(img, s, 1, pool());
        ASSERT_EQ(out.size(), img.size());
        for (QPoint p : {QPoint(0, 0), QPoint(319, 0), QPoint(0, 179), QPoint(319, 179), QPoint(160, 0)})
            EXPECT_GT(out.pixelColor(p).blue(), 200) << p.x() << "," << p.y();
    }
}

TEST(EnhancementPipeline, StateFollowsTimeJumpsAndKeepsTenEntries) {
    zavoro::media::EnhancementPipeline pipe(pool());
    zavoro::media::EnhancementOptions off;
    // A strength without its switch does nothing: the input comes back with the same pixel buffer,
    // and neither the previous frame nor the time is recorded.
    off.denoiseStrength = 1;
    const QImage a = texture(160, 90);
    EXPECT_EQ(pipe.process(a, 0, off).constBits(), a.constBits());
    EXPECT_TRUE(pipe.state().previousBuffer.isNull());
    EXPECT_EQ(pipe.state().lastTimeSeconds, -INFINITY);

    zavoro::media::EnhancementOptions stab;
    stab.stabilizationEnabled = true;
    stab.stabilizationStrength = 7; // counts as 1
    double t = 0;
    // The content moves one pixel right per frame. The first frame has nothing to compare with, so
    // 24 positions from 1 to 24 are recorded, and the ten kept are 15 to 24. Steps of 0.1 s are
    // too short to count as a jump.
    for (int i = 0; i < 25; ++i, t += 0.1)
        pipe.process(texture(160, 90, i, 0), t, stab);
    ASSERT_EQ(pipe.state().translationHistory.size(), 10u);
    EXPECT_NEAR(pipe.state().translationHistory.back().x(), 24, 1.5);
    EXPECT_NEAR(pipe.state().translationHistory.front().x(), 15, 1.5);

    struct Jump {
        double gap;
        bool resets;
    };
    // A gap of 0.5 s still continues the history; a longer one or a step back in time clears it.
    // The times are exact in binary, so no rounding blurs the limit.
    for (Jump j : {Jump{0.5, false}, Jump{0.625, true}, Jump{-0.125, true}}) {
        zavoro::media::EnhancementPipeline p(pool());
        p.process(a, 10, stab);
        p.process(texture(160, 90, 2, 0), 10.25, stab);
        ASSERT_EQ(p.state().translationHistory.size(), 1u);
        p.process(a, 10.25 + j.gap, stab);
        EXPECT_EQ(p.state().translationHistory.empty(), j.resets) << j.gap;
        // The new time is stored after a reset too, so the next frame is compared with this one.
        EXPECT_DOUBLE_EQ(p.state().lastTimeSeconds, 10.25 + j.gap);
    }
}

TEST(EnhancementFilters, NeutralAtZeroAndGrowingWithStrength) {
    const QImage img = texture(200, 120);
    // The lens filter gets these same maps at each strength, so maps that stayed at an earlier
    // strength would show up as a picture that does not change.
    platform::vision::PinchRemap maps;
    // One filter under test: `run` applies it at a strength, `measure` gives the number that has
    // to grow with it, and `neutralTolerance` is the mean difference allowed at strength 0.
    struct Filter {
        const char* name;
        std::function<QImage(double)> run;
        std::function<double(const QImage&)> measure;
        double neutralTolerance;
    };
    const auto change = [&](const QImage& out) { return meanAbsDiff(out, img); };
    const std::vector<Filter> filters{
        {"denoise", [&](double x) { return zavoro::media::denoiseFrame(img, pool(), x); }, change, 0.0},
        {"sharpen", [&](double x) { return zavoro::media::sharpenFrame(img, x, pool()); }, change, 0.0},
        {"lens", [&](double x) { return zavoro::media::correctLensDistortion(img, x, maps, pool()); }, change,
         0.5},
        {"colour", [&](double x) { return zavoro::media::enhanceFrameColors(img, x, pool()); },
         meanSaturation, 0.0},
    };
    for (const Filter& f : filters) {
        const QImage neutral = f.run(0);
        ASSERT_EQ(neutral.size(), img.size()) << f.name;
        EXPECT_LE(meanAbsDiff(neutral, img), f.neutralTolerance) << f.name;
        // The first comparison is with the neutral picture, so even 0.25 must have a measurable
        // effect.
        double last = f.measure(neutral);
        for (double x : {0.25, 0.5, 1.0}) {
            const double now = f.measure(f.run(x));
            EXPECT_GT(now, last) << f.name << " at " << x;
            last = now;
        }
        // A strength that is not finite returns the input itself, seen by its shared pixel buffer,
        // and not just an equal copy.
        for (double bad : {double(NAN), double(INFINITY)})
            EXPECT_EQ(f.run(bad).constBits(), img.constBits()) << f.name;
        // Finite but absurd strengths go through the filter; the picture must keep its size and
        // come out the same twice.
        for (double huge : {1e300, -1e300, 1e6}) {
            const QImage out = f.run(huge);
            EXPECT_EQ(out.size(), img.size()) << f.name << " at " << huge;
            EXPECT_EQ(out, f.run(huge)) << f.name << " at " << huge; // defined, so repeatable
        }
    }
}

TEST(EnhancementFilters, BandsJoinWithoutSeams) {
    // 131 rows do not divide evenly among four bands, so uneven bands are covered as well.
    const QImage img = texture(257, 131);
    platform::vision::BandPool one(1), four(4);
    EXPECT_EQ(platform::vision::gaussianBlur(img, 6, one), platform::vision::gaussianBlur(img, 6, four));
    EXPECT_EQ(zavoro::media::sharpenFrame(img, 0.8, one), zavoro::media::sharpenFrame(img, 0.8, four));
    zavoro::media::VideoProcessingState s;
    s.translationHistory = {{0, 0}};
    s.cumulativeTranslation = {7, -3};
    EXPECT_EQ(stabilizeFrame(img, s, 1, one), stabilizeFrame(img, s, 1, four));
    // Separate maps for the two runs, so the second cannot reuse what the first computed.
    platform::vision::PinchRemap a, b;
    EXPECT_EQ(zavoro::media::correctLensDistortion(img, 1, a, one),
              zavoro::media::correctLensDistortion(img, 1, b, four));
}

TEST(EnhancementProcessor, PublishesChangesAndIsReleasedOnItsOwnThread) {
    auto processor =
        zavoro::media::EnhancementProcessor::create(zavoro::media::ColorCorrectionEngine::create(pool()));
    ASSERT_TRUE(processor->colorEngine());
    // Compares addresses: the engine must use the very pool it was given, not a copy.
    EXPECT_EQ(&processor->colorEngine()->context(), &pool());
    int changes = 0;
    // Sender and lambda are on this thread, so the slot runs during setSettings and the count is
    // ready right after it.
    QObject::connect(processor.get(), &zavoro::media::EnhancementProcessor::settingsChanged,
                     [&] { ++changes; });
    timeline::EnhancementSettings s;
    s.grainSize = 2;
    processor->setSettings(s);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(processor->settings(), s);

    // The last reference dropped on a worker: the object goes on the GUI thread.
    QPointer<zavoro::media::EnhancementProcessor> watch(processor.get());
    // The lambda takes over the only reference held here and must be mutable to reset it. Joining
    // makes sure the release has happened before the checks.
    std::thread([p = std::move(processor)]() mutable { p.reset(); }).join();
    // Still alive, because the deletion is only posted to this thread, which has not handled it
    // yet.
    EXPECT_FALSE(watch.isNull());
    // No event loop runs in the test, so the deferred deletions are sent by hand until the
    // QPointer clears itself.
    EXPECT_TRUE(test::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // as the event loop would
        return watch.isNull();
    }));
}
