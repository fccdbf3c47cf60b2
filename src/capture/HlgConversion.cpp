/*
 * Converts an sRGB picture to 16-bit HLG through two lookup tables, so a pixel costs a few table
 * reads and one matrix product instead of power and logarithm calls. convertToHlg fetches the
 * shared tables first, then runs bands of rows in parallel; each band writes only its own rows of
 * the output, so the workers need no lock.
 */
#include "capture/HlgConversion.h"

#include <QtConcurrent>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace zavoro::capture {

namespace {

constexpr int lutSize = 4096;
// Scene light whose HLG signal is 0.75: the screen's white.
const double referenceWhite = [] {
    constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
    // Inverse of the logarithmic branch of hlgOetf, so a, b and c must match the ones there:
    // exp(1.0629) is about 2.895, and (2.895 + 0.285) / 12 gives about 0.265.
    return (std::exp((0.75 - c) / a) + b) / 12.0;
}();

struct Tables {
    std::array<float, 256> linear{};              // sRGB code -> linear light
    std::array<std::uint16_t, lutSize + 1> hlg{}; // linear (0..1, lutSize steps) -> 16-bit HLG signal
    Tables() {
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            linear[i] = float(v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        // The end is included, hence the extra element: index 4096 is linear 1.0 and encodes to
        // 0.75 * 65535, about 49151.
        for (int i = 0; i <= lutSize; ++i)
            hlg[i] = std::uint16_t(std::lround(hlgOetf(double(i) / lutSize * referenceWhite) * 65535.0));
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// BT.709 to BT.2020 primaries, linear light (ITU-R BT.2087).
constexpr float m[3][3] = {
    {0.6274f, 0.3293f, 0.0433f}, {0.0691f, 0.9195f, 0.0114f}, {0.0164f, 0.0880f, 0.8956f}};

} // namespace

double hlgOetf(double e) {
    constexpr double a = 0.17883277, b = 0.28466892, c = 0.55991073;
    e = std::clamp(e, 0.0, 1.0);
    // The two branches meet at 1/12, where both give 0.5.
    return e <= 1.0 / 12.0 ? std::sqrt(3.0 * e) : a * std::log(12.0 * e - b) + c;
}

QImage convertToHlg(const QImage& input) {
    // Both accepted formats hold 32-bit 0xAARRGGBB pixels, as the shifts below expect; the alpha
    // byte is ignored and the output is written opaque.
    const QImage screen = input.format() == QImage::Format_RGB32 || input.format() == QImage::Format_ARGB32
                              ? input
                              : input.convertToFormat(QImage::Format_RGB32);
    QImage out(screen.size(), QImage::Format_RGBX64);
    if (out.isNull()) return out;
    const Tables& t = tables();
    auto convertRows = [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto* src = reinterpret_cast<const std::uint32_t*>(screen.constScanLine(y));
            auto* dst = reinterpret_cast<std::uint16_t*>(out.scanLine(y));
            for (int x = 0; x < screen.width(); ++x) {
                const std::uint32_t p = src[x];
                const float r = t.linear[(p >> 16) & 0xff], g = t.linear[(p >> 8) & 0xff],
                            b = t.linear[p & 0xff];
                const float rgb[3] = {m[0][0] * r + m[0][1] * g + m[0][2] * b,
                                      m[1][0] * r + m[1][1] * g + m[1][2] * b,
                                      m[2][0] * r + m[2][1] * g + m[2][2] * b};
                // Rounds to the nearest table step; the clamp keeps float error in the matrix sums
                // from indexing past either end.
                for (int ch = 0; ch < 3; ++ch)
                    dst[4 * x + ch] = t.hlg[std::clamp(int(rgb[ch] * lutSize + 0.5f), 0, lutSize)];
                dst[4 * x + 3] = 0xffff;
            }
        }
    };
    // Bands of rows on the global pool: a 1080p picture in a few milliseconds.
    const int bands = std::max(1, std::min(8, screen.height() / 64));
    std::vector<int> starts(bands);
    std::iota(starts.begin(), starts.end(), 0);
    QtConcurrent::blockingMap(starts, [&](int band) {
        // Multiplying before dividing leaves no gap or overlap: 200 rows make 3 bands, 0 to 66, 66
        // to 133 and 133 to 200.
        convertRows(screen.height() * band / bands, screen.height() * (band + 1) / bands);
    });
    return out;
}

} // namespace zavoro::capture
