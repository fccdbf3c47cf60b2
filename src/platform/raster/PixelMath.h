#pragma once
// Internal to the raster kit: exact integer arithmetic on premultiplied channels.

#include "platform/raster/Blend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace zavoro::platform::raster {

// a × b / max, rounded to nearest (exact for all 8- and 16-bit inputs).
template <class P> inline int mulChannel(int a, int b) {
    if constexpr (P::maxValue == 255) {
        const int t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    } else {
        const std::uint32_t t = std::uint32_t(a) * std::uint32_t(b) + 32768u;
        return int((t + (t >> 16)) >> 16);
    }
}

template <class P> inline int unitToChannel(double v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return P::maxValue;
    return int(std::lround(v * P::maxValue));
}

template <class P> inline int coverageToChannel(std::uint8_t m) {
    if constexpr (P::maxValue == 255)
        return m;
    else
        return m * 257;
}

// Channel order in memory: B, G, R, A for 8-bit, R, G, B, A for 16-bit.
template <class P> inline std::array<typename P::Channel, 4> premultiplied(Rgba c) {
    using C = typename P::Channel;
    const int a = unitToChannel<P>(c.a);
    const C r = C(mulChannel<P>(unitToChannel<P>(c.r), a));
    const C g = C(mulChannel<P>(unitToChannel<P>(c.g), a));
    const C b = C(mulChannel<P>(unitToChannel<P>(c.b), a));
    if constexpr (P::maxValue == 255)
        return {b, g, r, C(a)};
    else
        return {r, g, b, C(a)};
}

// `n` pixels of one premultiplied colour, as whole-pixel words.
template <class P>
inline void fillRow(typename P::Channel* d, const std::array<typename P::Channel, 4>& px, int n) {
    using Word = std::conditional_t<P::maxValue == 255, std::uint32_t, std::uint64_t>;
    Word w;
    std::memcpy(&w, px.data(), sizeof w);
    Word* out = reinterpret_cast<Word*>(d); // rows are aligned, pixels are whole words
    std::fill_n(out, n, w);
}

// d = s × k + d × (1 - sa × k), with k the source's extra opacity (max = none).
template <class P> inline void blendOver(typename P::Channel* d, const typename P::Channel* s, int k) {
    using C = typename P::Channel;
    const int sa = k == P::maxValue ? s[3] : mulChannel<P>(s[3], k);
    if (sa == 0) return;
    const int inv = P::maxValue - sa;
    for (int c = 0; c < 4; ++c) {
        const int sc = k == P::maxValue ? s[c] : mulChannel<P>(s[c], k);
        d[c] = C(sc + mulChannel<P>(d[c], inv));
    }
}

// d = d + (s - d) × m
template <class P> inline void blendLerp(typename P::Channel* d, const typename P::Channel* s, int m) {
    using C = typename P::Channel;
    if (m == 0) return;
    for (int c = 0; c < 4; ++c)
        d[c] = C(mulChannel<P>(s[c], m) + mulChannel<P>(d[c], P::maxValue - m));
}

} // namespace zavoro::platform::raster
