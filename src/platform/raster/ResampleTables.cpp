#include "platform/raster/ResampleGeometry.h"

#include <array>
#include <cstring>
#include <mutex>

namespace zavoro::platform::raster::resampling {

namespace {

// sinc(x)·sinc(x / 3) for 0 ≤ x, from a table of 4096 steps per unit, interpolated (within
// 1e-7 of the formula: far below the weights' 14 bits).
double lanczosKernel(double x) {
    constexpr int steps = 4096, lobes = 3;
    static const std::vector<double> table = [] {
        auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(M_PI * v) / (M_PI * v); };
        std::vector<double> t(lobes * steps + 2, 0.0);
        for (int i = 0; i < lobes * steps; ++i)
            t[std::size_t(i)] = sinc(double(i) / steps) * sinc(double(i) / steps / lobes);
        return t;
    }();
    if (x >= lobes) return 0;
    const double at = x * steps;
    const int i = int(at);
    const double f = at - i;
    return table[std::size_t(i)] + f * (table[std::size_t(i) + 1] - table[std::size_t(i)]);
}

// The samples already worked out, by where their centres lie within a pixel. A sample at
// centre c ≥ 1 reads k − c = (k − ⌊c⌋) − (c − ⌊c⌋) for each of its taps k, with c − ⌊c⌋ exact:
// two samples of the same fraction and the same taps around ⌊c⌋ get the same doubles all
// through, as long as no tap folds onto an edge.
class Phases {
public:
    // The earlier sample of the same phase, or −1 (and this one is remembered).
    long earlier(double fraction, int from, int to, long sample) {
        std::uint64_t bits;
        std::memcpy(&bits, &fraction, sizeof bits);
        const std::uint64_t h = (bits ^ (bits >> 29) ^ std::uint64_t(from * 31 + to)) * 0x9E3779B97F4A7C15ull;
        Slot& s = slots_[std::size_t(h >> 58)];
        if (s.sample >= 0 && s.fraction == bits && s.from == from && s.to == to) return s.sample;
        s = {bits, from, to, sample};
        return -1;
    }

private:
    struct Slot {
        std::uint64_t fraction = 0;
        int from = 0, to = 0;
        long sample = -1;
    };
    std::array<Slot, 64> slots_{};
};

// Per-thread working space of fixedTable, kept between tables: a picture that pans builds two
// tables a frame, and the buffers of the last ones serve the next.
struct Scratch {
    std::vector<int> a, b;       // each sample's taps before folding
    std::vector<long> sameAs;    // the earlier sample of the same phase, or −1
    std::vector<double> w, fold; // one sample's kernel values and its folded weights
};

// std::lround for the weights' range, without the call: the truncation and the part it cut
// off are both exact, so the halves go away from zero alike.
long roundAway(double v) {
    const long t = long(v);
    const double rest = v - double(t);
    return t + long(rest >= 0.5) - long(rest <= -0.5); // no branch: the halves fall either way at random
}

} // namespace

// The taps as lanczosTaps and flatten make them, in double precision straight into fixed point.
FixedTable fixedTable(double srcStart, double step, int count, int lo, int hi, int padTo, bool reusePhases) {
    constexpr double lobes = 3.0;
    const double widen = std::max(step, 1.0), support = lobes * widen;
    const bool unwidened = widen == 1.0;               // x / 1 is x: the division can go
    const int most = int(std::floor(2 * support)) + 2; // taps of one sample, at most
    const std::size_t n = std::size_t(std::max(count, 0));
    thread_local Scratch s;
    s.a.resize(n);
    s.b.resize(n);
    s.sameAs.resize(n);
    s.w.resize(std::size_t(most));
    s.fold.resize(std::size_t(most));
    // where each sample's taps lie, the widest after folding, and the samples whose phase an
    // earlier one had
    Phases phases;
    int taps = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double centre = srcStart + (double(i) + 0.5) * step - 0.5;
        const int a = int(std::floor(centre - support)) + 1, b = int(std::floor(centre + support));
        s.a[i] = a;
        s.b[i] = b;
        s.sameAs[i] = -1;
        if (reusePhases && centre >= 1 && a >= lo && b <= hi) {
            const double whole = std::floor(centre);
            s.sameAs[i] = phases.earlier(centre - whole, a - int(whole), b - int(whole), long(i));
        }
        taps = std::max(taps, std::clamp(b, lo, hi) - std::clamp(a, lo, hi) + 1);
    }
    taps = std::min(taps, hi - lo + 1);
    FixedTable t;
    t.count = (taps + 3) & ~3;
    const std::size_t padded = (n + std::size_t(padTo) - 1) / std::size_t(padTo) * std::size_t(padTo);
    const std::size_t row = std::size_t(t.count);
    t.first.resize(padded);
    t.w.resize(padded * row);
    std::fill(t.w.begin() + std::ptrdiff_t(n * row), t.w.end(), std::int16_t(0));
    for (std::size_t i = 0; i < n; ++i) {
        const int a = s.a[i], b = s.b[i];
        const int first = std::clamp(a, lo, hi);
        // a sample near the end starts earlier so that its taps stay within [lo, hi]
        const int placed = std::min(first, hi - taps + 1), shift = first - placed;
        t.first[i] = placed;
        std::int16_t* q = t.w.data() + i * row;
        const long j = s.sameAs[i];
        if (j >= 0 && shift == 0 && t.first[std::size_t(j)] == std::clamp(s.a[std::size_t(j)], lo, hi)) {
            // the same weights in the same places: the same fixed-point row
            std::copy_n(t.w.data() + std::size_t(j) * row, row, q);
            continue;
        }
        const double centre = srcStart + (double(i) + 0.5) * step - 0.5;
        double sum = 0;
        for (int k = a; k <= b; ++k) {
            const double d = std::abs(k - centre);
            const double v = lanczosKernel(unwidened ? d : d / widen);
            s.w[std::size_t(k - a)] = v;
            sum += v;
        }
        // indices clamped into [lo, hi]: outside taps' weights fold onto the edge
        double* f = s.fold.data();
        std::fill_n(f, taps, 0.0);
        for (int k = a; k <= b; ++k)
            f[std::clamp(k, lo, hi) - first] += s.w[std::size_t(k - a)] / sum;
        std::fill_n(q, shift, std::int16_t(0));
        int total = 0, largest = shift, most = -1; // the first of the largest magnitudes takes the rest
        for (int k = 0; k + shift < taps; ++k) {
            const auto v = std::int16_t(roundAway(f[k] * (1 << tapBits)));
            q[k + shift] = v;
            total += v;
            const int m = std::abs(int(v));
            largest = m > most ? k + shift : largest;
            most = std::max(m, most);
        }
        std::fill(q + taps, q + row, std::int16_t(0));
        q[largest] = std::int16_t(q[largest] + (1 << tapBits) - total);
    }
    for (std::size_t i = n; i < padded; ++i)
        t.first[i] = n ? t.first[n - 1] : lo;
    if (padTo % 2 == 0) {
        // per pair of samples and 4 taps: [a(k), a(k + 1)] × 4, [b(k), b(k + 1)] × 4, then the
        // same of k + 2, k + 3
        t.wide.resize(padded / 2 * row * 8);
        std::int16_t* o = t.wide.data();
        for (std::size_t i = 0; i < padded; i += 2) {
            const std::int16_t* qa = t.w.data() + i * row;
            const std::int16_t* qb = qa + row;
            for (std::size_t k = 0; k < row; k += 2, o += 16) {
                std::uint32_t pa, pb;
                std::memcpy(&pa, qa + k, sizeof pa);
                std::memcpy(&pb, qb + k, sizeof pb);
                const std::uint32_t pairs[8] = {pa, pa, pa, pa, pb, pb, pb, pb};
                std::memcpy(o, pairs, sizeof pairs);
            }
        }
    }
    return t;
}

std::shared_ptr<const FixedTable> fixedLanczosTable(double srcStart, double step, int count, int lo, int hi,
                                                    int padTo) {
    struct Entry {
        double srcStart, step;
        int count, lo, hi, padTo;
        std::shared_ptr<const FixedTable> table;
    };
    static std::mutex mutex;
    static std::vector<Entry> kept; // the most recently used last
    auto same = [&](const Entry& e) {
        return e.srcStart == srcStart && e.step == step && e.count == count && e.lo == lo && e.hi == hi &&
               e.padTo == padTo;
    };
    {
        const std::lock_guard lock(mutex);
        if (auto it = std::find_if(kept.begin(), kept.end(), same); it != kept.end()) {
            std::rotate(it, it + 1, kept.end());
            return kept.back().table;
        }
    }
    // built outside the lock: another thread may build the same table meanwhile, both are alike
    auto table = std::make_shared<const FixedTable>(fixedTable(srcStart, step, count, lo, hi, padTo));
    const std::lock_guard lock(mutex);
    if (std::none_of(kept.begin(), kept.end(), same)) {
        if (kept.size() >= 16) kept.erase(kept.begin());
        kept.push_back({srcStart, step, count, lo, hi, padTo, table});
    }
    return table;
}

} // namespace zavoro::platform::raster::resampling
