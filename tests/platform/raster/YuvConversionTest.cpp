// The RGB → 4:2:0 conversion in front of the encoders, against the matrix formula computed
// in floating point and against its per-pixel loop.

#include "platform/raster/YuvConversion.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace zavoro;
using namespace zavoro::platform::raster;

namespace {

// Owns three sample planes and the view that convertToYuv420 writes through. The view holds
// pointers into `bytes`, so a copied Planes would still point at the first object's buffers; the
// tests build one for each conversion and keep it in place.
struct Planes {
    std::vector<std::uint8_t> bytes[3];
    YuvPlanes view;
    Planes(int w, int h, int depth) {
        // Chroma sizes round up so that an odd last column or row still has a sample: a width of
        // 37 gives 19 chroma columns. Sample size is one byte at 8 bits and two above that.
        const int cw = (w + 1) / 2, ch = (h + 1) / 2, size = depth > 8 ? 2 : 1;
        view.width = w;
        view.height = h;
        view.bitDepth = depth;
        for (int i = 0; i < 3; ++i) {
            // Line sizes are in bytes: a 37-pixel luma row at 10 bits takes 37 * 2 + 16 = 90. The
            // fill value written next lets a test see whether the extra bytes were touched.
            view.lineSize[i] = (i == 0 ? w : cw) * size + 16; // rows with room behind them
            bytes[i].assign(std::size_t(view.lineSize[i]) * std::size_t(i == 0 ? h : ch), 0xee);
            view.data[i] = bytes[i].data();
        }
    }
    int at(int plane, int x, int y) const {
        // The row offset is added to the byte pointer, before the cast to 16-bit samples; adding
        // it after the cast would step twice as far at 10 bits.
        const std::uint8_t* row = view.data[plane] + std::ptrdiff_t(view.lineSize[plane]) * y;
        return view.bitDepth > 8 ? reinterpret_cast<const std::uint16_t*>(row)[x] : row[x];
    }
};

// A picture of random pixels with a few flat extremes (black, white, pure primaries).
QImage randomPicture(int w, int h, bool deep, unsigned seed) {
    QImage image(w, h, deep ? QImage::Format_RGBX64 : QImage::Format_RGB32);
    // The tests compare against the finished picture and never against fixed random values. The
    // three rng() calls below are arguments of one call, so which channel gets which number is up
    // to the compiler.
    std::mt19937 rng(seed);
    // These fill the first five columns of the top two rows, so the first chroma sample averages
    // black with white and the second averages red with green.
    const QColor extremes[] = {Qt::black, Qt::white, Qt::red, Qt::green, Qt::blue};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QColor c;
            if (x < 5 && y < 2)
                c = extremes[x];
            else
                c = QColor::fromRgba64(
                    QRgba64::fromRgba64(rng() & 0xffff, rng() & 0xffff, rng() & 0xffff, 0xffff));
            // Rounds the colour to 8 bits before it is stored, so the value kept in a 32-bit
            // picture is exact.
            if (!deep) c = QColor(c.red(), c.green(), c.blue());
            image.setPixelColor(x, y, c);
        }
    return image;
}

// The reference formula, left unrounded so that a test can measure how far a converted sample is
// from it. White gives 16 + 219 = 235 at 8 bits and, through the shift, 235 * 4 = 940 at 10 bits.
struct Exact {
    double kr, kb;
    int depth;
    // Signals 0…1 to limited-range codes.
    double y(double r, double g, double b) const {
        return (16 + 219 * (kr * r + (1 - kr - kb) * g + kb * b)) * (1 << (depth - 8));
    }
    // Dividing by 2 * (1 - kb) scales the blue difference to -0.5…0.5. Pure blue has luma kb, so
    // the quotient is 0.5 and the code is 128 + 112 = 240; any grey gives 128.
    double u(double r, double g, double b) const {
        const double luma = kr * r + (1 - kr - kb) * g + kb * b;
        return (128 + 224 * (b - luma) / (2 * (1 - kb))) * (1 << (depth - 8));
    }
    // The same scaling for the red difference, with kr: pure red reaches 240.
    double v(double r, double g, double b) const {
        const double luma = kr * r + (1 - kr - kb) * g + kb * b;
        return (128 + 224 * (r - luma) / (2 * (1 - kr))) * (1 << (depth - 8));
    }
};

// Gives one channel as 0…1 at the precision the reference assumes for the source. An 8-bit value
// of 128 comes back from Qt as 0x8080, and the shift by 8 recovers 128; a full 16-bit channel
// becomes 4095 / 4095 = 1.
double signal(const QImage& image, int x, int y, int channel, bool deep) {
    const QRgba64 p = image.pixelColor(x, y).rgba64();
    const int v = channel == 0 ? p.red() : channel == 1 ? p.green() : p.blue();
    // 16-bit sources are read at 12 bits.
    return deep ? double(v >> 4) / 4095.0 : double(v >> 8) / 255.0;
}

} // namespace

TEST(YuvConversion, MatchesTheMatrixWithinOneLevel) {
    struct Case {
        platform::av::ColorMatrix matrix;
        double kr, kb;
        int depth;
        bool deep;
    };
    // kr and kb repeat the coefficients of the named matrix because Exact takes numbers, so the
    // two must be changed together. The rows cover 8-bit sources into both depths and 16-bit
    // sources into 10 bits.
    const Case cases[] = {
        {platform::av::ColorMatrix::bt709, 0.2126, 0.0722, 8, false},
        {platform::av::ColorMatrix::bt709, 0.2126, 0.0722, 10, false},
        {platform::av::ColorMatrix::bt2020, 0.2627, 0.0593, 10, true},
        {platform::av::ColorMatrix::bt2020, 0.2627, 0.0593, 8, false},
        {platform::av::ColorMatrix::bt709, 0.2126, 0.0722, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "depth " << c.depth << (c.deep ? " from 16 bits" : " from 8 bits") << " kr " << c.kr);
        const int w = 37, h = 23; // odd: the last chroma column and row cover one pixel
        const QImage image = randomPicture(w, h, c.deep, 7);
        Planes out(w, h, c.depth);
        ASSERT_TRUE(convertToYuv420(image, out.view, c.matrix));
        const Exact e{c.kr, c.kb, c.depth};
        // One maximum over all three planes, in codes of the target depth: the limit of 1.0 below
        // is four times finer at 10 bits than at 8.
        double worst = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const double r = signal(image, x, y, 0, c.deep), g = signal(image, x, y, 1, c.deep),
                             b = signal(image, x, y, 2, c.deep);
                worst = std::max(worst, std::abs(out.at(0, x, y) - e.y(r, g, b)));
            }
        for (int cy = 0; cy < (h + 1) / 2; ++cy)
            for (int cx = 0; cx < (w + 1) / 2; ++cx) {
                // The reference chroma averages the four RGB signals first and then applies the
                // matrix. Clamping repeats the edge: for cx = 18 the columns are 36 and 37, and 37
                // becomes 36, so the last column counts twice and the corner pixel four times.
                double rgb[3] = {};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                        for (int ch = 0; ch < 3; ++ch)
                            rgb[ch] += signal(image, std::min(2 * cx + dx, w - 1),
                                              std::min(2 * cy + dy, h - 1), ch, c.deep) /
                                       4;
                worst = std::max(worst, std::abs(out.at(1, cx, cy) - e.u(rgb[0], rgb[1], rgb[2])));
                worst = std::max(worst, std::abs(out.at(2, cx, cy) - e.v(rgb[0], rgb[1], rgb[2])));
            }
        EXPECT_LE(worst, 1.0);
        // Rows stop at the picture's width.
        EXPECT_EQ(out.bytes[0][std::size_t(w * (c.depth > 8 ? 2 : 1))], 0xee);
    }
}

TEST(YuvConversion, AnyBandSplitGivesTheSameBytesAndOtherFormatsAreRefused) {
    const QImage image = randomPicture(130, 71, false, 3);
    BandPool pool(4);
    Planes one(130, 71, 10), many(130, 71, 10);
    ASSERT_TRUE(convertToYuv420(image, one.view, platform::av::ColorMatrix::bt709, pool, 1));
    ASSERT_TRUE(convertToYuv420(image, many.view, platform::av::ColorMatrix::bt709, pool, 7));
    // Whole buffers are compared, padding included, so a stray write behind a row in just one of
    // the two runs would also show.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(one.bytes[i], many.bytes[i]) << "plane " << i;

    // Each refused call differs from an accepted kind in one respect: the source format, the
    // matrix, or a source one column narrower than the view.
    Planes out(130, 71, 8);
    EXPECT_FALSE(convertToYuv420(image.convertToFormat(QImage::Format_RGB888), out.view,
                                 platform::av::ColorMatrix::bt709));
    EXPECT_FALSE(convertToYuv420(image, out.view, platform::av::ColorMatrix::bt601));
    EXPECT_FALSE(convertToYuv420(image.copy(0, 0, 129, 71), out.view, platform::av::ColorMatrix::bt709));
}

TEST(YuvConversion, FillsAPictureOfAFramePool) {
    platform::av::VideoFramePool frames(64, 48, QStringLiteral("yuv420p10le"),
                                        platform::av::ColorTags::sdr());
    QImage grey(65, 49, QImage::Format_RGB32); // a pixel larger: the top-left part is taken
    grey.fill(QColor(128, 128, 128));
    const platform::av::VideoFrame f = convertToYuv420(grey, frames, platform::av::ColorMatrix::bt709);
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f.pixelFormat(), "yuv420p10le");
    EXPECT_EQ(f.width(), 64);
    EXPECT_EQ(f.height(), 48);
    EXPECT_EQ(f.colors(), platform::av::ColorTags::sdr());
    // The last row and last column of each plane are read, which shows that the conversion filled
    // the picture to its far corner: luma (63, 47) and chroma (31, 23).
    const auto* y = reinterpret_cast<const std::uint16_t*>(f.planeData(0) + f.lineSize(0) * 47);
    const auto* u = reinterpret_cast<const std::uint16_t*>(f.planeData(1) + f.lineSize(1) * 23);
    // For grey the luma equals the signal whatever the matrix. The 8-bit codes 16 and 219 become
    // 64 and 876 at 10 bits, so the expected value is about 503.7 and either neighbour passes.
    // Chroma has no difference to encode and must be exactly 128 * 4 = 512.
    EXPECT_NEAR(y[63], 64 + 876 * 128 / 255.0, 1);
    EXPECT_EQ(u[31], 512);
    // A pool with another pixel layout is answered with a null frame.
    platform::av::VideoFramePool unknown(64, 48, QStringLiteral("nv12"), platform::av::ColorTags::sdr());
    EXPECT_TRUE(convertToYuv420(grey, unknown, platform::av::ColorMatrix::bt709).isNull());
}

// A pixel converts to the same bytes wherever it stands in a row: a narrow picture (whose
// pixels all take the per-pixel loop) gives what the same columns of a wide one give (most of
// whose pixels take the whole blocks), for both matrices, into 8 and 10 bits.
TEST(YuvConversion, EveryColumnConvertsAlikeWhateverTheRowWidth) {
    const QImage wide = randomPicture(134, 9, false, 5);
    for (const platform::av::ColorMatrix matrix :
         {platform::av::ColorMatrix::bt709, platform::av::ColorMatrix::bt2020})
        for (const int depth : {8, 10}) {
            Planes all(134, 9, depth);
            ASSERT_TRUE(convertToYuv420(wide, all.view, matrix));
            for (int n = 1; n <= 40; ++n) {
                // The n % 7 term varies where the cut falls in the wide row, and from + n never
                // passes 134. For n = 40 this is 134 - 40 - 5 = 89, cleared to the even column 88.
                const int from = (134 - n - n % 7) & ~1; // chroma pairs start on even columns
                Planes part(n, 9, depth);
                ASSERT_TRUE(convertToYuv420(wide.copy(from, 0, n, 9), part.view, matrix));
                for (int y = 0; y < 9; ++y)
                    for (int x = 0; x < n; ++x)
                        ASSERT_EQ(part.at(0, x, y), all.at(0, from + x, y))
                            << "width " << n << " column " << from + x << " depth " << depth;
                // n / 2 leaves out the last chroma column of an odd width: there the narrow
                // picture has one pixel column to average, while the wide one has two. The five
                // chroma rows can all be compared, since both pictures end at the same ninth row.
                for (int cy = 0; cy < 5; ++cy)
                    for (int cx = 0; cx < n / 2; ++cx)
                        for (int plane = 1; plane < 3; ++plane)
                            ASSERT_EQ(part.at(plane, cx, cy), all.at(plane, from / 2 + cx, cy))
                                << "width " << n << " chroma column " << from / 2 + cx << " depth " << depth;
            }
        }
}

// A whole 1080p screen-like frame (made by ffmpeg: a test pattern with moving shapes, text
// and noise) gives, through the 16-pixel blocks, the very samples the per-pixel loop gives it
// in strips too narrow for any block, for both matrices and depths.
TEST(YuvConversion, ARealFrameConvertsAsThePerPixelLoopDoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.png"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i",
                                            "testsrc2=size=1920x1080:rate=30,noise=alls=24:allf=t",
                                            "-frames:v", "1", "-pix_fmt", "rgb24", path});
    // Needs an ffmpeg program on the path; if it cannot be started, the wait returns false and the
    // test fails here.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    const QImage frame = QImage(path).convertToFormat(QImage::Format_RGB32);
    // Also catches a picture that could not be loaded, whose size would be empty.
    ASSERT_EQ(frame.size(), QSize(1920, 1080));
    // The width must stay even, so that no chroma pair is split between strips, and must divide
    // 1920: 320 strips of three chroma columns make up the 960 of the whole frame.
    constexpr int strip = 6; // below any block: every sample from the per-pixel loop
    for (const platform::av::ColorMatrix matrix :
         {platform::av::ColorMatrix::bt709, platform::av::ColorMatrix::bt2020})
        for (const int depth : {8, 10}) {
            SCOPED_TRACE(testing::Message() << "depth " << depth << " matrix " << int(matrix));
            Planes whole(1920, 1080, depth);
            ASSERT_TRUE(convertToYuv420(frame, whole.view, matrix));
            // Differences are counted instead of asserted one by one, so a failure tells how many
            // of the frame's samples are off.
            int differing = 0;
            for (int from = 0; from < 1920; from += strip) {
                Planes part(strip, 1080, depth);
                ASSERT_TRUE(convertToYuv420(frame.copy(from, 0, strip, 1080), part.view, matrix));
                for (int y = 0; y < 1080; ++y)
                    for (int x = 0; x < strip; ++x)
                        differing += part.at(0, x, y) != whole.at(0, from + x, y);
                for (int cy = 0; cy < 540; ++cy)
                    for (int cx = 0; cx < strip / 2; ++cx)
                        for (int plane = 1; plane < 3; ++plane)
                            differing += part.at(plane, cx, cy) != whole.at(plane, from / 2 + cx, cy);
            }
            EXPECT_EQ(differing, 0);
        }
}
