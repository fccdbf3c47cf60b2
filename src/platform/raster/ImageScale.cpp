#include "platform/raster/ImageScale.h"

#include "platform/raster/BandPool.h"

#include <libyuv/planar_functions.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zavoro::platform::raster {

namespace {

// Per target pixel along one axis: the first of the two source pixels and the second's
// weight of 256 (0 … 256; the pair always lies inside the source).
struct Taps {
    std::vector<int> first;
    std::vector<int> weight;
};

Taps tapsFor(int from, int to) {
    Taps t;
    const double scale = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        const double pos = std::clamp((i + 0.5) * scale - 0.5, 0.0, double(from - 1));
        int first = int(std::floor(pos));
        int weight = int(std::lround((pos - first) * 256));
        if (weight == 256) {
            ++first;
            weight = 0;
        }
        if (first > from - 2) {
            // The last pixel: the pair before it, all of the second.
            first = from - 2;
            weight = 256;
        }
        t.first.push_back(first);
        t.weight.push_back(weight);
    }
    return t;
}

// One source row along its length, two target pixels a step where the machine has SSE2.
void alongRow(const std::uint8_t* src, const Taps& cols, const std::vector<std::uint16_t>& weights,
              std::uint8_t* out) {
    const int n = int(cols.first.size());
    int x = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    for (; x + 1 < n; x += 2) {
        const __m128i a =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + cols.first[std::size_t(x)] * 4));
        const __m128i b =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + cols.first[std::size_t(x) + 1] * 4));
        const __m128i wa =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data() + std::size_t(x) * 8));
        const __m128i wb =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights.data() + std::size_t(x) * 8 + 8));
        // Each pixel times its weight fits 16 bits (255 × 256), and so does the pair's sum.
        const __m128i pa = _mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), wa);
        const __m128i pb = _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), wb);
        const __m128i sa = _mm_add_epi16(pa, _mm_srli_si128(pa, 8));
        const __m128i sb = _mm_add_epi16(pb, _mm_srli_si128(pb, 8));
        const __m128i sums = _mm_srli_epi16(_mm_add_epi16(_mm_unpacklo_epi64(sa, sb), half), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + std::size_t(x) * 4), _mm_packus_epi16(sums, sums));
    }
#endif
    for (; x < n; ++x) {
        const std::uint8_t* p = src + cols.first[std::size_t(x)] * 4;
        const int w = cols.weight[std::size_t(x)];
        for (int ch = 0; ch < 4; ++ch)
            out[std::size_t(x) * 4 + std::size_t(ch)] =
                std::uint8_t((p[ch] * (256 - w) + p[ch + 4] * w + 128) >> 8);
    }
}

bool takes(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

bool scalesInto(const QImage& src, QSize size) {
    return takes(src.format()) && src.width() >= 2 && src.height() >= 2 && size.width() * 2 >= src.width() &&
           size.height() * 2 >= src.height() && !size.isEmpty();
}

void scaleInto(const QImage& src, QImage& dst) {
    if (!scalesInto(src, dst.size()) || dst.format() != src.format()) return;
    const int sw = src.width(), sh = src.height(), dw = dst.width(), dh = dst.height();
    const Taps cols = tapsFor(sw, dw);
    const Taps rows = tapsFor(sh, dh);
    // Per target column the weights of its pair, four channels each: 256 − w, then w.
    std::vector<std::uint16_t> weights(std::size_t(dw) * 8);
    for (int x = 0; x < dw; ++x)
        for (int ch = 0; ch < 4; ++ch) {
            weights[std::size_t(x) * 8 + std::size_t(ch)] = std::uint16_t(256 - cols.weight[std::size_t(x)]);
            weights[std::size_t(x) * 8 + 4 + std::size_t(ch)] = std::uint16_t(cols.weight[std::size_t(x)]);
        }
    // Along the source rows first, each once while the target rows of a band need it, then
    // between the two rows each target row lies on; bands of target rows on the raster pool.
    const std::size_t bytes = std::size_t(dw) * 4;
    std::uint8_t* const out = dst.bits(); // detached here, written by the bands
    const std::size_t stride = std::size_t(dst.bytesPerLine());
    BandPool::shared().run(dh, [&](int y0, int y1) {
        std::vector<std::uint8_t> along(bytes * 2);
        int kept[2] = {-1, -1};
        const auto alongOf = [&](int y) {
            const int slot = y & 1;
            std::uint8_t* row = along.data() + std::size_t(slot) * bytes;
            if (kept[slot] != y) {
                alongRow(src.constScanLine(y), cols, weights, row);
                kept[slot] = y;
            }
            return static_cast<const std::uint8_t*>(row);
        };
        for (int y = y0; y < y1; ++y) {
            const int first = rows.first[std::size_t(y)];
            const int w = rows.weight[std::size_t(y)];
            std::uint8_t* d = out + std::size_t(y) * stride;
            if (w == 0 || w == 256) {
                std::memcpy(d, alongOf(w == 0 ? first : first + 1), bytes);
            } else {
                const std::uint8_t* a = alongOf(first);
                const std::uint8_t* b = alongOf(first + 1);
                libyuv::ARGBInterpolate(a, int(bytes), b, int(bytes), d, int(bytes), dw, 1, w);
            }
        }
    });
}

} // namespace zavoro::platform::raster
