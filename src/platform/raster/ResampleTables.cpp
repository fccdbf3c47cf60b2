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

} // namespace

// The taps as lanczosTaps and flatten make them, in double precision straight into fixed point.
FixedTable fixedTable(double srcStart, double step, int count, int lo, int hi, int padTo, bool reusePhases) {
    constexpr double lobes = 3.0;
    const double widen = std::max(step, 1.0), support = lobes * widen;
    const int most = int(std::floor(2 * support)) + 2; // taps of one sample, at most
    const std::size_t n = std::size_t(std::max(count, 0));
    std::vector<double> folded(n * std::size_t(most), 0.0), w(std::size_t(most), 0.0);
    std::vector<int> firsts(n);
    std::vector<long> sameAs(n, -1); // the earlier sample whose weights a sample took
    Phases phases;
    int taps = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double centre = srcStart + (double(i) + 0.5) * step - 0.5;
        const int a = int(std::floor(centre - support)) + 1, b = int(std::floor(centre + support));
        double* f = folded.data() + i * std::size_t(most);
        if (reusePhases && centre >= 1 && a >= lo && b <= hi) {
            const double whole = std::floor(centre);
            const long j = phases.earlier(centre - whole, a - int(whole), b - int(whole), long(i));
            if (j >= 0) {
                std::copy_n(folded.data() + std::size_t(j) * std::size_t(most), b - a + 1, f);
                firsts[i] = a;
                sameAs[i] = j;
                taps = std::max(taps, b - a + 1);
                continue;
            }
        }
        double sum = 0;
        for (int k = a; k <= b; ++k) {
            const double v = lanczosKernel(std::abs(k - centre) / widen);
            w[std::size_t(k - a)] = v;
            sum += v;
        }
        // indices clamped into [lo, hi]: outside taps' weights fold onto the edge
        const int first = std::clamp(a, lo, hi), last = std::clamp(b, lo, hi);
        for (int k = a; k <= b; ++k)
            f[std::clamp(k, lo, hi) - first] += w[std::size_t(k - a)] / sum;
        firsts[i] = first;
        taps = std::max(taps, last - first + 1);
    }
    taps = std::min(taps, hi - lo + 1);
    FixedTable t;
    t.count = (taps + 3) & ~3;
    const std::size_t padded = (n + std::size_t(padTo) - 1) / std::size_t(padTo) * std::size_t(padTo);
    t.first.resize(padded);
    t.w.assign(padded * std::size_t(t.count), 0);
    for (std::size_t i = 0; i < n; ++i) {
        // a sample near the end starts earlier so that its taps stay within [lo, hi]
        const int first = std::min(firsts[i], hi - taps + 1), shift = firsts[i] - first;
        t.first[i] = first;
        std::int16_t* q = t.w.data() + i * std::size_t(t.count);
        const long j = sameAs[i];
        if (j >= 0 && shift == 0 && t.first[std::size_t(j)] == firsts[std::size_t(j)]) {
            // the same weights in the same places: the same fixed-point row
            std::copy_n(t.w.data() + std::size_t(j) * std::size_t(t.count), t.count, q);
            continue;
        }
        const double* f = folded.data() + i * std::size_t(most);
        int total = 0, largest = shift;
        for (int k = 0; k + shift < taps; ++k) {
            q[k + shift] = std::int16_t(std::lround(f[k] * (1 << tapBits)));
            total += q[k + shift];
            if (std::abs(q[k + shift]) > std::abs(q[largest])) largest = k + shift;
        }
        q[largest] = std::int16_t(q[largest] + (1 << tapBits) - total);
    }
    for (std::size_t i = n; i < padded; ++i)
        t.first[i] = n ? t.first[n - 1] : lo;
    if (padTo % 2 == 0) {
        t.wide.resize(padded / 2 * std::size_t(t.count) * 16);
        std::int16_t* o = t.wide.data();
        for (std::size_t i = 0; i < padded; i += 2)
            for (int k = 0; k < t.count; k += 4)
                for (int half = 0; half < 2; ++half, o += 16)
                    for (int s = 0; s < 2; ++s) {
                        const std::int16_t* q = t.w.data() + (i + std::size_t(s)) * std::size_t(t.count);
                        for (int c = 0; c < 4; ++c) {
                            o[s * 8 + c * 2] = q[k + 2 * half];
                            o[s * 8 + c * 2 + 1] = q[k + 2 * half + 1];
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
