#include "platform/raster/Blend.h"
#include "platform/raster/Effects.h"
#include "platform/raster/Gaussian.h"
#include "platform/raster/Masks.h"
#include "platform/raster/PainterBridge.h"
#include "platform/raster/Resample.h"
#include "support/GoldenImages.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

using namespace zavoro;
using namespace zavoro::platform::raster;

namespace {

FramePool pool;

// A busy test picture: a smooth gradient, a few hard-edged blocks and a half-transparent band.
Frame8 testPicture(int w = 96, int h = 64) {
    Frame8 f = pool.frame8(w, h);
    verticalGradient(f, f.rect(), {0.9, 0.2, 0.1, 1}, {0.1, 0.3, 0.9, 1});
    fill(f, QRect(10, 10, 20, 12), {1, 1, 1, 1});
    fill(f, QRect(50, 30, 17, 25), {0, 0, 0, 1});
    fillOver(f, QRect(0, 40, w, 8), {0.2, 1, 0.2, 0.5});
    return f;
}

Frame8 makeFlat() {
    Frame8 f = pool.frame8(8, 8);
    fill(f, f.rect(), {0.1, 77 / 255.0, 0.9, 1});
    return f;
}

bool sameBytes(const Frame8& a, const Frame8& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), std::size_t(a.width()) * 4) != 0) return false;
    return true;
}

Frame8 copyOf(const Frame8& f) {
    Frame8 c = pool.frame8(f.width(), f.height(), false);
    for (int y = 0; y < f.height(); ++y)
        std::memcpy(c.row(y), f.row(y), std::size_t(f.width()) * 4);
    return c;
}

TEST(RasterBlend, ExactPremultipliedArithmetic) {
    Frame8 dst = pool.frame8(4, 1);
    fill(dst, dst.rect(), {1, 0, 0, 1}); // opaque red
    Frame8 src = pool.frame8(4, 1);
    fill(src, src.rect(), {0, 0, 1, 0.5}); // half-transparent blue
    over(dst, src, {0, 0}, 1.0, QRect(0, 0, 2, 1));
    over(dst, src, {0, 0}, 0.5, QRect(2, 0, 1, 1));
    const std::uint8_t* p = dst.row(0);
    // B, G, R, A: 128 of blue over 255 red × (1 - 128/255)
    EXPECT_EQ((std::array<int, 4>{p[0], p[1], p[2], p[3]}), (std::array<int, 4>{128, 0, 127, 255}));
    EXPECT_EQ((std::array<int, 4>{p[8], p[9], p[10], p[11]}), (std::array<int, 4>{64, 0, 191, 255}));
    EXPECT_EQ((std::array<int, 4>{p[12], p[13], p[14], p[15]}),
              (std::array<int, 4>{0, 0, 255, 255})); // clipped out
    // lerp through a mask: 0 keeps dst, 255 takes src
    Mask m{4, 1, {0, 255, 128, 64}};
    Frame8 d2 = pool.frame8(4, 1);
    fill(d2, d2.rect(), {1, 1, 1, 1});
    Frame8 s2 = pool.frame8(4, 1);
    lerpMasked(d2, s2, {0, 0}, m);
    EXPECT_EQ(d2.row(0)[0], 255);
    EXPECT_EQ(d2.row(0)[4], 0);
    EXPECT_EQ(d2.row(0)[8], 127);
    EXPECT_EQ(d2.row(0)[15], 191);
}

// Every kernel gives the same bytes with one band and with many, on one thread or four.
TEST(RasterBlend, ResultsDoNotDependOnTheBandSplit) {
    BandPool one(1), four(4);
    const Frame8 base = testPicture();
    const auto mask = roundedRectMask({96, 64}, QRectF(5.5, 4.25, 80, 50), 14, 3);
    const Frame8 overlay = testPicture();
    struct Kernel {
        const char* name;
        std::function<void(Frame8&, BandPool&)> run;
    };
    const Kernel kernels[] = {
        {"over",
         [&](Frame8& f, BandPool& p) {
             over(f, overlay, {7, -3}, 0.6, QRect(), p);
         }},
        {"overMasked",
         [&](Frame8& f, BandPool& p) {
             overMasked(f, overlay, {0, 0}, *mask, 0.8, QRect(), p);
         }},
        {"fillMasked",
         [&](Frame8& f, BandPool& p) {
             fillMasked(f, *mask, {3, 2}, {0, 0, 0, 0.7}, 1.0, QRect(), p);
         }},
        {"gaussian",
         [&](Frame8& f, BandPool& p) { gaussianBlur(f, QRect(8, 6, 70, 40), 4.5, BlurQuality::exact, p); }},
        {"gaussianPreview",
         [&](Frame8& f, BandPool& p) { gaussianBlur(f, QRect(8, 6, 70, 40), 20, BlurQuality::preview, p); }},
        {"pixellate",
         [&](Frame8& f, BandPool& p) {
             pixellate(f, QRect(5, 5, 60, 50), 7, {3, 1}, p);
         }},
        {"resample",
         [&](Frame8& f, BandPool& p) {
             resampleBilinear(overlay, QRectF(3.5, 2.25, 50, 31), f, QRect(4, 4, 80, 50), true, p);
         }},
        {"lanczosEnlarging",
         [&](Frame8& f, BandPool& p) {
             resampleLanczos(overlay, QRectF(3.5, 2.25, 50, 31), f, QRect(4, 4, 81, 50), p);
         }},
        {"lanczosShrinking",
         [&](Frame8& f, BandPool& p) {
             resampleLanczos(overlay, QRectF(1.5, 0.25, 90, 60), f, QRect(2, 3, 41, 27), p);
         }},
        {"colorMatrix",
         [&](Frame8& f, BandPool& p) {
             applyColorMatrix(
                 f, f.rect(),
                 ColorMatrix::scale(1.2, 0.9, 0.7).then({{0.5, 0.5, 0, 0.1, 0, 1, 0, 0, 0, 0, 1, -0.05}}), p);
         }},
    };
    for (const Kernel& k : kernels) {
        Frame8 reference = copyOf(base);
        k.run(reference, one);
        for (BandPool* p : {&one, &four}) {
            Frame8 f = copyOf(base);
            k.run(f, *p);
            EXPECT_TRUE(sameBytes(reference, f)) << k.name << " on " << p->threads() << " threads";
        }
    }
}

TEST(RasterBlend, SixteenBitFramesForHdr) {
    BandPool one(1), four(4);
    Frame16 a = pool.frame16(33, 17), b = pool.frame16(33, 17);
    for (Frame16* f : {&a, &b})
        verticalGradient(*f, f->rect(), hlgFromSrgb({1, 1, 1, 1}), {0.1, 0.2, 0.3, 1});
    Frame16 src = pool.frame16(20, 10);
    fill(src, src.rect(), {0.5, 0.25, 1.0, 0.5});
    const auto mask = ellipseMask({20, 10}, QRectF(0, 0, 20, 10));
    overMasked(a, src, {5, 3}, *mask, 0.75, QRect(), one);
    overMasked(b, src, {5, 3}, *mask, 0.75, QRect(), four);
    gaussianBlur(a, QRect(2, 2, 25, 12), 3.0, one);
    gaussianBlur(b, QRect(2, 2, 25, 12), 3.0, four);
    pixellate(a, QRect(0, 8, 33, 9), 4, {}, one);
    pixellate(b, QRect(0, 8, 33, 9), 4, {}, four);
    for (int y = 0; y < a.height(); ++y)
        ASSERT_EQ(std::memcmp(a.row(y), b.row(y), std::size_t(a.width()) * 8), 0);
    // R, G, B, A order; the HLG reference white at the top row; half-covered blue over it
    EXPECT_NEAR(a.row(0)[0] / 65535.0, 0.75, 1e-3);
    EXPECT_EQ(a.row(0)[3], 65535);
    Frame16 c = pool.frame16(1, 1);
    fill(c, c.rect(), {0, 0, 0, 1});
    Frame16 blue = pool.frame16(1, 1);
    fill(blue, blue.rect(), {0, 0, 1, 0.5});
    over(c, blue, {0, 0});
    EXPECT_EQ(c.row(0)[2], 32768); // 0.5 of blue over black
    EXPECT_EQ(c.row(0)[3], 65535);
    // colour matrices act on R, G, B in their 16-bit order
    applyColorMatrix(c, c.rect(), ColorMatrix::scale(1, 1, 0.5));
    EXPECT_EQ(c.row(0)[2], 16384);
    EXPECT_EQ(c.row(0)[0], 0);
    // the painter bridge views 16-bit frames too
    EXPECT_EQ(painterImage(c).format(), QImage::Format_RGBA64_Premultiplied);
}

// A masked fill is, per channel, colour × coverage × opacity + destination × (1 − that alpha),
// every product rounded as (a × b + 127) / 255, for every coverage and any run length; around
// a hole it is the same outside the hole.
TEST(RasterBlend, MaskedFillRoundsEveryPixelAlike) {
    auto mul = [](int a, int b) {
        const int t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    };
    const int w = 301, h = 7; // rows of every length class: runs of 8 and their tails
    Mask mask{w, h, std::vector<std::uint8_t>(std::size_t(w) * h)};
    Frame8 base = pool.frame8(w, h, false);
    std::uint32_t seed = 12345;
    auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 24; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // runs of zero coverage between covered ones, every value in them
            mask.data[std::size_t(y) * w + std::size_t(x)] = (x / 13) % 3 == 0 ? 0 : std::uint8_t(next());
            std::uint8_t* p = base.row(y) + 4 * x;
            p[3] = std::uint8_t(next());
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(next() % (p[3] + 1)); // premultiplied
        }
    // and around a hole, which keeps its pixels
    const QRect hole(37, 2, 200, 3);
    for (const Rgba& colour : {Rgba{0, 0, 0, 1}, Rgba{1, 1, 1, 1}, Rgba{0.2, 0.7, 0.4, 0.6}}) {
        for (double opacity : {1.0, 0.6, 0.13}) {
            Frame8 f = copyOf(base), around = copyOf(base);
            fillMasked(f, mask, {0, 0}, colour, opacity);
            fillMaskedAround(around, mask, {0, 0}, colour, opacity, hole);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w * 4; ++x)
                    ASSERT_EQ(around.row(y)[x], (hole.contains(x / 4, y) ? base : f).row(y)[x])
                        << x / 4 << ", " << y;
            const int k = int(std::lround(opacity * 255)), a = int(std::lround(colour.a * 255));
            const int px[4] = {mul(int(std::lround(colour.b * 255)), a),
                               mul(int(std::lround(colour.g * 255)), a),
                               mul(int(std::lround(colour.r * 255)), a), a};
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int cover = mul(k, mask.data[std::size_t(y) * w + std::size_t(x)]);
                    const int inv = 255 - mul(px[3], cover);
                    for (int c = 0; c < 4; ++c)
                        wrong += f.row(y)[4 * x + c] != mul(px[c], cover) + mul(base.row(y)[4 * x + c], inv);
                }
            EXPECT_EQ(wrong, 0) << "opacity " << opacity << ", alpha " << colour.a;
        }
    }
}

// The exact blur is three box passes along each row, then three down each column, every
// window clamped at the picture's edges and every mean rounded half up: a direct reference.
// A region blurs what lies within the boxes' reach of it (the picture's edges clamp), and
// only the region changes.
TEST(RasterGaussian, ExactBlurIsBoxPassesAlongRowsThenColumns) {
    BandPool four(4);
    const int w = 97, h = 61;
    struct Case {
        double sigma;
        QRect roi;
    };
    for (const Case& k : {Case{0.9, {0, 0, w, h}}, Case{4.5, {0, 0, w, h}},
                          Case{60.0, {0, 0, w, h}},  // boxes wider than the picture
                          Case{150.0, {0, 0, w, h}}, // boxes too long for 16-bit sums
                          Case{4.5, {30, 20, 40, 25}}, Case{2.0, {0, 40, 30, 21}}}) {
        const Frame8 base = testPicture(w, h);
        std::vector<int> px(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 4; ++x)
                px[std::size_t(y) * w * 4 + std::size_t(x)] = base.row(y)[x];
        int reach = 0;
        for (int s : boxSizesForSigma(k.sigma))
            reach += s / 2;
        const QRect work = k.roi.adjusted(-reach, -reach, reach, reach) & QRect(0, 0, w, h);
        auto pass = [&](bool alongRows, int r) {
            std::vector<int> out = px;
            const int n = alongRows ? work.width() : work.height(),
                      lines = alongRows ? work.height() : work.width();
            for (int line = 0; line < lines; ++line)
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < 4; ++c) {
                        auto at = [&](int k) {
                            const int j = std::clamp(k, 0, n - 1);
                            const int x = work.left() + (alongRows ? j : line),
                                      y = work.top() + (alongRows ? line : j);
                            return std::size_t(y) * w * 4 + std::size_t(x) * 4 + std::size_t(c);
                        };
                        int sum = 0;
                        for (int j = i - r; j <= i + r; ++j)
                            sum += px[at(j)];
                        out[at(i)] = (sum + (2 * r + 1) / 2) / (2 * r + 1);
                    }
            px = out;
        };
        for (bool rows : {true, false})
            for (int s : boxSizesForSigma(k.sigma))
                if (s > 1) pass(rows, s / 2);
        Frame8 f = copyOf(base);
        gaussianBlur(f, k.roi, k.sigma, BlurQuality::exact, four);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * 4; ++x) {
                const int expected =
                    k.roi.contains(x / 4, y) ? px[std::size_t(y) * w * 4 + std::size_t(x)] : base.row(y)[x];
                wrong += f.row(y)[x] != expected;
            }
        EXPECT_EQ(wrong, 0) << "sigma " << k.sigma << " region " << k.roi.x() << "," << k.roi.y();
    }
}

TEST(RasterBlend, KernelsCalledInsideABandRunInline) {
    BandPool four(4);
    std::vector<Frame8> frames;
    for (int i = 0; i < 8; ++i)
        frames.push_back(testPicture());
    four.run(
        8,
        [&](int b, int e) {
            for (int i = b; i < e; ++i)
                gaussianBlur(frames[std::size_t(i)], QRect(0, 0, 96, 64), 2.0, BlurQuality::exact, four);
        },
        8, 1);
    Frame8 reference = testPicture();
    gaussianBlur(reference, reference.rect(), 2.0, BlurQuality::exact, four);
    for (const Frame8& f : frames)
        EXPECT_TRUE(sameBytes(reference, f));
}

TEST(RasterBandPool, CallersOnSeveralThreadsEachCoverTheirWholeSpan) {
    // Four callers at once on a pool of three: one has the pool, the others work their own
    // spans meanwhile, or wait for the pool's threads when told to.
    BandPool pool(3);
    for (BandPool::WhenBusy whenBusy : {BandPool::WhenBusy::workAlone, BandPool::WhenBusy::wait}) {
        std::vector<std::vector<int>> hits(4, std::vector<int>(5000, 0));
        std::vector<std::thread> callers;
        for (std::size_t c = 0; c < hits.size(); ++c)
            callers.emplace_back([&, c] {
                for (int round = 0; round < 50; ++round)
                    pool.run(
                        5000,
                        [&](int b, int e) {
                            for (int i = b; i < e; ++i)
                                ++hits[c][std::size_t(i)];
                        },
                        0, 16, whenBusy);
            });
        for (std::thread& t : callers)
            t.join();
        for (const auto& h : hits)
            EXPECT_EQ(std::count(h.begin(), h.end(), 50), 5000);
    }
}

TEST(RasterBandPool, ItsThreadsSleepOnceTheJobsStop) {
    // between a frame's jobs the threads look for the next one for a moment; with none coming
    // they must sleep, not keep three cores busy
    BandPool pool(4, 0, "Sleepy bands");
    std::atomic<int> rows{0};
    for (int job = 0; job < 20; ++job)
        pool.run(400, [&](int b, int e) { rows += e - b; });
    EXPECT_EQ(rows.load(), 20 * 400);
    // the state of each of the pool's threads, as /proc shows it ('S': asleep, 'R': running)
    auto states = [] {
        QByteArray out;
        QDir tasks(QStringLiteral("/proc/self/task"));
        for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(tid) + QStringLiteral("/comm")),
                stat(tasks.filePath(tid) + QStringLiteral("/stat"));
            if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Sleepy bands" ||
                !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray fields = stat.readAll();
            out += fields.mid(fields.lastIndexOf(')') + 2, 1);
        }
        return out;
    };
    EXPECT_TRUE(zavoro::test::waitUntil([&] { return states() == "SSS"; }, 10000)) << states().constData();
}

TEST(RasterGaussian, BoxSizesMatchSigmaAndOnlyTheRegionChanges) {
    // three boxes of widths w have variance Σ (w² - 1) / 12 ≈ σ²
    for (double sigma : {1.0, 2.5, 7.0, 30.0}) {
        const auto s = boxSizesForSigma(sigma);
        double variance = 0;
        for (int w : s)
            variance += (w * w - 1) / 12.0;
        EXPECT_NEAR(std::sqrt(variance), sigma, 0.25 * sigma) << sigma;
    }
    // an impulse spreads with the expected standard deviation
    Frame8 f = pool.frame8(81, 81);
    fill(f, QRect(40, 40, 1, 1), {1, 1, 1, 1});
    // scale up the impulse so that rounding stays small
    Mask impulse{81, 81, std::vector<std::uint8_t>(81 * 81, 0)};
    impulse.row(40)[40] = 255;
    Mask wide = impulse;
    for (int y = 35; y <= 45; ++y)
        for (int x = 35; x <= 45; ++x)
            wide.row(y)[x] = 255;
    gaussianBlur(wide, QRect(0, 0, 81, 81), 5.0);
    double sum = 0, m2 = 0;
    for (int x = 0; x < 81; ++x) {
        sum += wide.at(x, 40);
        m2 += wide.at(x, 40) * double(x - 40) * (x - 40);
    }
    const double boxVariance = (11.0 * 11.0 - 1) / 12.0; // the square's own spread
    EXPECT_NEAR(std::sqrt(m2 / sum - boxVariance), 5.0, 0.6);
    // region-limited: outside the region nothing changes, inside it equals the full blur
    const Frame8 base = testPicture();
    Frame8 full = copyOf(base), part = copyOf(base);
    gaussianBlur(full, full.rect(), 3.0);
    const QRect roi(20, 15, 30, 20);
    gaussianBlur(part, roi, 3.0);
    for (int y = 0; y < base.height(); ++y)
        for (int x = 0; x < base.width(); ++x) {
            const Frame8& expected = roi.contains(x, y) ? full : base;
            ASSERT_EQ(std::memcmp(part.row(y) + x * 4, expected.row(y) + x * 4, 4), 0) << x << "," << y;
        }
    EXPECT_EQ(test::matchesGolden(test::toImage(full), "gaussian_sigma3"), "");
}

// Lanczos enlarging and shrinking a picture with transparent and half-covered parts (the
// ringing at its edges goes below zero and above alpha), rows whose width is no multiple of
// eight, laid over an opaque ground: the very bytes of the golden picture.
// The preview's large blurs (worked on a smaller copy) keep their bytes: regions inside the
// picture and against its edges, at two sizes of copy.
TEST(RasterGaussian, PreviewBlurKeepsItsBytes) {
    Frame8 picture = testPicture(151, 97);
    fill(picture, QRect(70, 12, 9, 60), {1, 0.9, 0.1, 1});
    gaussianBlur(picture, QRect(20, 15, 83, 51), 20, BlurQuality::preview);
    gaussianBlur(picture, QRect(0, 50, 151, 47), 45, BlurQuality::preview);
    EXPECT_EQ(test::matchesGolden(test::toImage(picture), "gaussian_preview_downscaled", 0), "");
}

TEST(RasterResample, LanczosKeepsItsBytes) {
    Frame8 picture = pool.frame8(64, 40);
    fill(picture, QRect(8, 6, 40, 24), {0.9, 0.3, 0.1, 1});
    fill(picture, QRect(20, 12, 9, 7), {1, 1, 1, 1});
    fillOver(picture, QRect(0, 26, 64, 9), {0.1, 0.4, 1, 0.45});
    Frame8 canvas = pool.frame8(181, 67);
    fill(canvas, canvas.rect(), {0.2, 0.2, 0.2, 1});
    Frame8 layer = pool.frame8(181, 67);
    resampleLanczos(picture, QRectF(2.5, 1.25, 50.5, 31), layer, QRect(1, 2, 117, 61));
    resampleLanczos(picture, QRectF(0.5, 0.75, 63, 39), layer, QRect(121, 5, 23, 15));
    over(canvas, layer, {0, 0});
    EXPECT_EQ(test::matchesGolden(test::toImage(canvas), "lanczos_enlarging_shrinking", 0), "");
}

TEST(RasterMasks, AnalyticShapesShadowsAndTheCache) {
    // a circle of radius 20 covers about π r² pixels
    const auto circle = ellipseMask({64, 64}, QRectF(12, 12, 40, 40));
    double area = 0;
    for (auto v : circle->data)
        area += v / 255.0;
    EXPECT_NEAR(area, 3.14159265 * 400, 6);
    EXPECT_EQ(circle->at(32, 32), 255);
    EXPECT_EQ(circle->at(12, 12), 0);
    // a rounded rectangle: full inside, corners cut, radius clamped to half the shorter side
    const auto rr = roundedRectMask({40, 20}, QRectF(0, 0, 40, 20), 100);
    EXPECT_EQ(rr->at(20, 10), 255);
    EXPECT_EQ(rr->at(0, 0), 0);
    EXPECT_EQ(rr->at(10, 0), 255); // on the curve's flat top beyond the 10 px radius
    // the nine-slice shadow equals blurring the whole rounded rectangle
    const QSize size(120, 70);
    const auto nine = shadowMask(size, 12, 4);
    const int pad = shadowPadding(4);
    auto whole = std::make_shared<Mask>(
        *roundedRectMask(size + QSize(2 * pad, 2 * pad), QRectF(pad, pad, 120, 70), 12));
    gaussianBlur(*whole, QRect(0, 0, whole->width, whole->height), 4);
    ASSERT_EQ(nine->width, whole->width);
    int worst = 0;
    for (std::size_t i = 0; i < nine->data.size(); ++i)
        worst = std::max(worst, std::abs(nine->data[i] - whole->data[i]));
    EXPECT_LE(worst, 1);
    // cached by key, emptied whole when full
    MaskCache cache(2);
    int made = 0;
    auto make = [&] {
        ++made;
        return circle;
    };
    EXPECT_EQ(cache.get("a", make), circle);
    cache.get("a", make);
    cache.get("b", make);
    EXPECT_EQ(made, 2);
    cache.get("c", make);
    EXPECT_EQ(cache.size(), 1);
    Frame8 canvas = pool.frame8(64, 64);
    fill(canvas, canvas.rect(), {1, 1, 1, 1});
    fillMasked(canvas, *nine, {-10, -10}, {0, 0, 0, 1}, 0.6);
    fillMasked(canvas, *circle, {0, 0}, {0.2, 0.4, 1, 1});
    EXPECT_EQ(test::matchesGolden(test::toImage(canvas), "masks_shadow_circle"), "");
}

TEST(RasterEffects, PixellateGradientColourMatrixAndHlg) {
    // pixellation cells stay on the anchor's grid whatever region is hidden
    const Frame8 base = testPicture();
    Frame8 a = copyOf(base), b = copyOf(base);
    pixellate(a, QRect(0, 0, 96, 64), 8, {4, 4});
    pixellate(b, QRect(20, 20, 30, 30), 8, {4, 4});
    for (int y = 20; y < 50; ++y)
        ASSERT_EQ(std::memcmp(a.row(y) + 20 * 4, b.row(y) + 20 * 4, 30 * 4), 0);
    EXPECT_EQ(std::memcmp(a.row(4) + 4 * 4, a.row(11) + 11 * 4, 4), 0); // one cell: (4..11)
    EXPECT_EQ(test::matchesGolden(test::toImage(a), "pixellate_8"), "");
    // gradient ends
    Frame8 g = pool.frame8(2, 11);
    verticalGradient(g, g.rect(), {1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_EQ(g.row(0)[2], 255);
    EXPECT_EQ(g.row(10)[0], 255);
    EXPECT_EQ(g.row(5)[2], 128);
    // a desaturating matrix makes grey; offsets scale with alpha
    const double l[3] = {0.2126, 0.7152, 0.0722};
    ColorMatrix grey{{l[0], l[1], l[2], 0, l[0], l[1], l[2], 0, l[0], l[1], l[2], 0}};
    Frame8 c = pool.frame8(1, 1);
    fill(c, c.rect(), {1, 0, 0, 0.5});
    applyColorMatrix(c, c.rect(), grey.then({{1, 0, 0, 0.2, 0, 1, 0, 0.2, 0, 0, 1, 0.2}}));
    const int expected = int(std::lround((0.2126 + 0.2) * 128));
    EXPECT_NEAR(c.row(0)[0], expected, 1);
    EXPECT_NEAR(c.row(0)[2], expected, 1);
    EXPECT_EQ(c.row(0)[3], 128);
    // sRGB white is the HLG reference white (signal 0.75); black stays black
    const Rgba white = hlgFromSrgb({1, 1, 1, 1});
    EXPECT_NEAR(white.r, 0.75, 1e-3);
    EXPECT_NEAR(white.b, 0.75, 1e-3);
    EXPECT_NEAR(hlgFromSrgb({0, 0, 0, 1}).g, 0.0, 1e-9);
}

TEST(RasterResample, ScalesMirrorsAndKeepsFlatColours) {
    // a 2 × 1 source: left red, right blue; doubled and mirrored
    Frame8 src = pool.frame8(2, 1);
    fill(src, QRect(0, 0, 1, 1), {1, 0, 0, 1});
    fill(src, QRect(1, 0, 1, 1), {0, 0, 1, 1});
    Frame8 dst = pool.frame8(8, 2);
    resampleBilinear(src, QRectF(0, 0, 2, 1), dst, QRect(0, 0, 8, 2));
    EXPECT_EQ(dst.row(0)[2], 255);              // red at the left edge
    EXPECT_EQ(dst.row(1)[7 * 4], 255);          // blue at the right
    EXPECT_NEAR(dst.row(0)[3 * 4 + 2], 160, 2); // a blend in between
    resampleBilinear(src, QRectF(0, 0, 2, 1), dst, QRect(0, 0, 8, 2), true);
    EXPECT_EQ(dst.row(0)[0], 255); // mirrored: blue on the left
    // a flat region stays exactly flat whatever the scale
    const Frame8 flat = makeFlat();
    Frame8 big = pool.frame8(77, 33);
    resampleBilinear(flat, QRectF(1.3, 0.7, 5.1, 4.4), big, big.rect());
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            ASSERT_EQ(big.row(y)[x * 4 + 1], 77);
}

TEST(RasterPainterBridge, PaintsIntoTheFrameWithoutCopying) {
    Frame8 f = pool.frame8(40, 30);
    QImage view = painterImage(f, QRect(10, 5, 20, 10));
    ASSERT_EQ(view.size(), QSize(20, 10));
    {
        QPainter p(&view);
        p.fillRect(QRect(0, 0, 20, 10), QColor(0, 255, 0));
    }
    EXPECT_EQ(f.row(5)[10 * 4 + 1], 255);
    EXPECT_EQ(f.row(4)[10 * 4 + 1], 0); // above the region
    EXPECT_EQ(f.row(5)[30 * 4 + 1], 0); // right of it
    EXPECT_EQ(view.constBits(), f.row(5) + 10 * 4);
}

} // namespace
