#include "platform/raster/Gaussian.h"

#include "platform/raster/BoxDivision.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace zavoro::platform::raster {

std::array<int, 3> boxSizesForSigma(double sigma) {
    if (!(sigma > 0) || !std::isfinite(sigma)) return {1, 1, 1};
    sigma = std::min(sigma, 4096.0);
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0) --wl;
    const int wu = wl + 2;
    const double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
    const int m = int(std::lround(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i)
        sizes[std::size_t(i)] = i < m ? wl : wu;
    return sizes;
}

namespace {

// A working copy of a rectangle with C channels of type T, tightly packed. Its pixels are
// left as they are until written (every pass writes all it later reads).
template <int C, class T = std::uint8_t> struct Plane {
    int w = 0, h = 0;
    std::shared_ptr<std::uint8_t[]> px;
    std::size_t capacity = 0;
    // `pooled`: from the frame pool, for a plane of a whole region (the same size frame after
    // frame, and large enough that fresh memory would cost page faults each time)
    void allocate(int width, int height, bool pooled = false) {
        w = width;
        h = height;
        const std::size_t n = std::size_t(w) * std::size_t(h) * C;
        if (n > capacity) {
            if (pooled) {
                px = FramePool::shared().scratch(n * sizeof(T));
            } else { // aligned for T, held as bytes
                const auto own = std::make_shared_for_overwrite<T[]>(n);
                px = std::shared_ptr<std::uint8_t[]>(own, reinterpret_cast<std::uint8_t*>(own.get()));
            }
            if (!px) throw std::bad_alloc(); // as the plain allocation does
            capacity = n;
        }
    }
    T* data() const { return reinterpret_cast<T*>(px.get()); }
    T* at(int x, int y) { return data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * C; }
};

// (sum + len / 2) / len by a multiplication: exact for every box shorter than 256 samples.
struct BoxDivider {
    std::uint64_t recip;
    int half;
    explicit BoxDivider(int len)
        : recip(((std::uint64_t(1) << 32) + std::uint64_t(len) - 1) / std::uint64_t(len)), half(len / 2) {}
    std::uint32_t operator()(std::int64_t sum) const {
        return std::uint32_t((std::uint64_t(sum + half) * recip) >> 32);
    }
};

// The divider's rows for the vectoriser: 32-bit sums (a box of 2r + 1 samples of at most 16
// bits stays far below 2^32 for every r the sizes reach), the same product and shift.
#if defined(__x86_64__)
#define ZAVORO_BOX_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZAVORO_BOX_CLONES
#endif
template <class T>
ZAVORO_BOX_CLONES void divideRow(const std::uint32_t* sum, T* out, int n, std::uint32_t recip,
                                 std::uint32_t half) {
    for (int k = 0; k < n; ++k)
        out[k] = T((std::uint64_t(sum[k] + half) * recip) >> 32);
}
} // namespace

ZAVORO_BOX_CLONES void boxes::divideBytes(const std::uint32_t* sum, std::uint8_t* out, int n, int len) {
    const float recip = std::nextafter(1.0f / float(len), 2.0f);
    const auto half = std::uint32_t(len / 2);
    for (int k = 0; k < n; ++k) // sums stay below 2^24: exact as floats
        out[k] = std::uint8_t(int(float(std::int32_t(sum[k] + half)) * recip));
}

boxes::ShortBoxDivider::ShortBoxDivider(int len) {
    if (len < 2 || len > 256) return;
    const std::uint64_t top = 255 * std::uint64_t(len) + std::uint64_t(len / 2);
    for (int s = 15; s >= 0; --s) {
        const std::uint64_t p = std::uint64_t(1) << (16 + s);
        const std::uint64_t m = (p + std::uint64_t(len) - 1) / std::uint64_t(len);
        if (m > 0xffff || top * (m * std::uint64_t(len) - p) >= p) continue;
        valid = true;
        multiplier = std::uint16_t(m);
        half = std::uint16_t(len / 2);
        shift = s;
        return;
    }
}

namespace {
#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256i shortMeans(const std::uint16_t* s, __m256i half, __m256i m,
                                                          __m128i shift) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    return _mm256_srl_epi16(_mm256_mulhi_epu16(_mm256_add_epi16(v, half), m), shift);
}

// 32 means a step: the sums' high halves of their products, shifted, packed to bytes.
__attribute__((target("avx2"))) int divideShortAvx2(const std::uint16_t* sum, std::uint8_t* out, int n,
                                                    const boxes::ShortBoxDivider& d) {
    const __m256i half = _mm256_set1_epi16(std::int16_t(d.half));
    const __m256i m = _mm256_set1_epi16(std::int16_t(d.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(d.shift);
    int k = 0;
    for (; k + 32 <= n; k += 32) {
        // packing works within 128-bit lanes: put the quarters back in order
        const __m256i packed = _mm256_packus_epi16(shortMeans(sum + k, half, m, shift),
                                                   shortMeans(sum + k + 16, half, m, shift));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_permute4x64_epi64(packed, 0xd8));
    }
    return k;
}
#endif
} // namespace

void boxes::divideBytes(const std::uint16_t* sum, std::uint8_t* out, int n, const ShortBoxDivider& d) {
    int k = 0;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) k = divideShortAvx2(sum, out, n, d);
#endif
    for (; k < n; ++k)
        out[k] =
            std::uint8_t(((std::uint32_t(std::uint16_t(sum[k] + d.half)) * d.multiplier) >> 16) >> d.shift);
}

namespace {

template <class S, class T> ZAVORO_BOX_CLONES void slideRow(S* sum, const T* add, const T* sub, int n) {
    for (int k = 0; k < n; ++k)
        sum[k] = S(sum[k] + add[k] - sub[k]);
}

// The running sums of a pass: 16-bit ones where a box of bytes fits them (twice the sums a
// vector step), 32-bit ones otherwise.
struct BoxSums {
    std::vector<std::uint32_t> wide;
    std::vector<std::uint16_t> narrow;
};

// One vertical box pass over columns [x0, x1): row after row, so memory is read in order.
template <int C, class T, class S, class Divide>
void boxPass(const Plane<C, T>& in, Plane<C, T>& out, int x0, int x1, int r, std::vector<S>& sum,
             const Divide& divide) {
    const int n = (x1 - x0) * C, h = in.h;
    const std::size_t rowLen = std::size_t(in.w) * C;
    auto row = [&](int y) {
        return in.data() + std::size_t(std::clamp(y, 0, h - 1)) * rowLen + std::size_t(x0) * C;
    };
    sum.assign(std::size_t(n), 0);
    for (int i = -r; i <= r; ++i) {
        const T* p = row(i);
        for (int k = 0; k < n; ++k)
            sum[std::size_t(k)] = S(sum[std::size_t(k)] + p[k]);
    }
    for (int y = 0; y < h; ++y) {
        divide(sum.data(), out.data() + std::size_t(y) * rowLen + std::size_t(x0) * C, n);
        slideRow(sum.data(), row(y + r + 1), row(y - r), n);
    }
}

template <int C, class T>
void boxColumns(const Plane<C, T>& in, Plane<C, T>& out, int x0, int x1, int r, BoxSums& sums) {
    const int len = 2 * r + 1;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        const boxes::ShortBoxDivider d(len);
        if (d.valid)
            return boxPass(in, out, x0, x1, r, sums.narrow,
                           [&](const std::uint16_t* s, T* o, int n) { boxes::divideBytes(s, o, n, d); });
    }
    const BoxDivider div(len);
    const auto recip = std::uint32_t(div.recip), half = std::uint32_t(div.half);
    boxPass(in, out, x0, x1, r, sums.wide, [&](const std::uint32_t* s, T* o, int n) {
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            if (len <= boxes::longestByteBox) return boxes::divideBytes(s, o, n, len);
        }
        divideRow(s, o, n, recip, half);
    });
}

// The columns [first, end) are the ones whose blurred values are read afterwards (by default all):
// the passes down the columns run over those alone.
template <int C, class T>
void blurPlane(Plane<C, T>& p, const std::array<int, 3>& sizes, BandPool& pool, int first = 0, int end = -1) {
    // rows: a few lines at a time turned on their side, so that the passes along them run as
    // the vertical ones do, their sums side by side (vectorised), with the same sums,
    // clamping and rounding as a pass along each line
    constexpr int lines = 16;
    if (end < 0) end = p.w;
    pool.run(p.h, [&](int y0, int y1) {
        Plane<C, T> side, other;
        BoxSums sum;
        for (int yb = y0; yb < y1; yb += lines) {
            const int n = std::min(lines, y1 - yb);
            side.allocate(n, p.w);
            other.allocate(n, p.w);
            for (int x = 0; x < p.w; ++x)
                for (int k = 0; k < n; ++k)
                    std::copy_n(p.at(x, yb + k), C, side.at(k, x));
            Plane<C, T>* from = &side;
            Plane<C, T>* to = &other;
            for (int s : sizes) {
                if (s <= 1) continue;
                boxColumns<C, T>(*from, *to, 0, n, s / 2, sum);
                std::swap(from, to);
            }
            for (int x = first; x < end; ++x)
                for (int k = 0; k < n; ++k)
                    std::copy_n(from->at(k, x), C, p.at(x, yb + k));
        }
    });
    // columns: three passes, ping-ponging between the plane and a second one
    Plane<C, T> other;
    other.allocate(p.w, p.h, true);
    pool.run(end - first, [&](int a, int b) {
        const int x0 = first + a, x1 = first + b;
        BoxSums sum;
        Plane<C, T>* from = &p;
        Plane<C, T>* to = &other;
        for (int s : sizes) {
            if (s <= 1) continue;
            boxColumns<C, T>(*from, *to, x0, x1, s / 2, sum);
            std::swap(from, to);
        }
        if (from != &p)
            for (int y = 0; y < p.h; ++y)
                std::copy_n(other.at(x0, y), (x1 - x0) * C, p.at(x0, y));
    });
}

int reach(const std::array<int, 3>& sizes) {
    int r = 0;
    for (int s : sizes)
        r += s / 2;
    return r;
}

template <int C, class T, class Row>
void blurRegion(QRect bounds, QRect roi, double sigma, Row row, BandPool& pool) {
    roi &= bounds;
    if (roi.isEmpty() || !(sigma > 0)) return;
    const auto sizes = boxSizesForSigma(sigma);
    const int pad = reach(sizes);
    const QRect work = roi.adjusted(-pad, -pad, pad, pad) & bounds;
    Plane<C, T> p;
    p.allocate(work.width(), work.height(), true);
    pool.run(p.h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            std::copy_n(row(work.top() + y) + work.left() * C, p.w * C, p.at(0, y));
    });
    blurPlane<C, T>(p, sizes, pool, roi.left() - work.left(), roi.right() + 1 - work.left());
    pool.run(roi.height(), [&](int y0, int y1) {
        for (int y = roi.top() + y0; y < roi.top() + y1; ++y)
            std::copy_n(p.at(roi.left() - work.left(), y - work.top()), roi.width() * C,
                        row(y) + roi.left() * C);
    });
}

constexpr double previewSigma = 8.0;

// Large σ in the preview: average f × f blocks, blur with σ / f, scale back bilinearly.
void blurDownscaled(Frame8& frame, QRect roi, double sigma, BandPool& pool) {
    int f = 1;
    while (sigma / f > previewSigma)
        f *= 2;
    const auto sizes = boxSizesForSigma(sigma / f);
    const int pad = (reach(sizes) + 2) * f;
    const QRect work = roi.adjusted(-pad, -pad, pad, pad) & frame.rect();
    Plane<4> p;
    p.allocate((work.width() + f - 1) / f, (work.height() + f - 1) / f, true);
    pool.run(p.h, [&](int y0, int y1) {
        // each block's rows summed per column first, then its columns: the same sums
        std::vector<int> columns(std::size_t(work.width()) * 4);
        for (int by = y0; by < y1; ++by) {
            const int ya = work.top() + by * f, yb = std::min(ya + f, work.bottom() + 1);
            std::fill(columns.begin(), columns.end(), 0);
            for (int y = ya; y < yb; ++y) {
                const std::uint8_t* row = frame.row(y) + work.left() * 4;
                for (std::size_t i = 0; i < columns.size(); ++i)
                    columns[i] += row[i];
            }
            for (int bx = 0; bx < p.w; ++bx) {
                const int xa = bx * f, xb = std::min(xa + f, work.width()), n = (yb - ya) * (xb - xa);
                int sum[4] = {0, 0, 0, 0};
                for (int x = xa; x < xb; ++x)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += columns[std::size_t(x) * 4 + std::size_t(c)];
                for (int c = 0; c < 4; ++c)
                    p.at(bx, by)[c] = std::uint8_t((sum[c] + n / 2) / std::max(n, 1));
            }
        }
    });
    blurPlane<4, std::uint8_t>(p, sizes, pool);
    // the columns' taps, the same for every row
    struct ColumnTap {
        int i, j, w;
    };
    std::vector<ColumnTap> columns(std::size_t(roi.width()));
    for (int x = roi.left(); x <= roi.right(); ++x) {
        const double sx = std::clamp((x - work.left() + 0.5) / f - 0.5, 0.0, double(p.w - 1));
        const int ix = std::min(int(sx), p.w - 1), jx = std::min(ix + 1, p.w - 1);
        columns[std::size_t(x - roi.left())] = {ix * 4, jx * 4, int((sx - ix) * 256)};
    }
    pool.run(roi.height(), [&](int y0, int y1) {
        for (int y = roi.top() + y0; y < roi.top() + y1; ++y) {
            const double sy = std::clamp((y - work.top() + 0.5) / f - 0.5, 0.0, double(p.h - 1));
            const int iy = std::min(int(sy), p.h - 1), jy = std::min(iy + 1, p.h - 1);
            const int wy = int((sy - iy) * 256);
            const std::uint8_t *above = p.at(0, iy), *below = p.at(0, jy);
            std::uint8_t* out = frame.row(y) + roi.left() * 4;
            for (const ColumnTap& t : columns) {
                for (int c = 0; c < 4; ++c) {
                    const int top = above[t.i + c] * (256 - t.w) + above[t.j + c] * t.w;
                    const int bottom = below[t.i + c] * (256 - t.w) + below[t.j + c] * t.w;
                    out[c] = std::uint8_t((top * (256 - wy) + bottom * wy + 32768) >> 16);
                }
                out += 4;
            }
        }
    });
}

} // namespace

void gaussianBlur(Frame8& frame, QRect roi, double sigma, BlurQuality quality, BandPool& pool) {
    if (frame.isNull()) return;
    roi &= frame.rect();
    if (roi.isEmpty() || !(sigma > 0) || !std::isfinite(sigma)) return;
    if (quality == BlurQuality::preview && sigma > previewSigma)
        return blurDownscaled(frame, roi, sigma, pool);
    blurRegion<4, std::uint8_t>(
        frame.rect(), roi, sigma, [&](int y) { return frame.row(y); }, pool);
}

void gaussianBlur(Frame16& frame, QRect roi, double sigma, BandPool& pool) {
    if (frame.isNull()) return;
    roi &= frame.rect();
    if (roi.isEmpty() || !(sigma > 0) || !std::isfinite(sigma)) return;
    blurRegion<4, std::uint16_t>(
        frame.rect(), roi, sigma, [&](int y) { return frame.row(y); }, pool);
}

void gaussianBlur(Mask& mask, QRect roi, double sigma, BandPool& pool) {
    blurRegion<1, std::uint8_t>(
        QRect(0, 0, mask.width, mask.height), roi, sigma, [&](int y) { return mask.row(y); }, pool);
}

} // namespace zavoro::platform::raster
