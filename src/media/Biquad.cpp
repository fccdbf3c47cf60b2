/*
 * Computes filter coefficients from band descriptions and runs the filters over interleaved audio.
 * Each channel has its own row of filters, because a filter remembers past samples. That memory
 * lasts between calls of process, so one stream can be passed in consecutive blocks, in order, and
 * a second stream needs a chain of its own.
 */
#include "media/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zavoro::media {

Biquad::Biquad(const BiquadBand& band, double rate) {
    // Staying below half the rate keeps w0 below pi, so sw is positive and can be divided by in
    // alpha; at 48000 Hz the limit is 23520 Hz.
    const double f = std::clamp(std::isfinite(band.frequency) ? band.frequency : 1000.0, 1.0, 0.49 * rate);
    const double bw = std::clamp(std::isfinite(band.bandwidth) ? band.bandwidth : 1.0, 0.01, 8.0);
    const double gain = std::isfinite(band.gainDb) ? std::clamp(band.gainDb, -96.0, 96.0) : 0.0;
    const double w0 = 2 * std::numbers::pi * f / rate;
    const double cw = std::cos(w0), sw = std::sin(w0);
    const double alpha = sw * std::sinh(std::numbers::ln2 / 2 * bw * w0 / sw);
    // A is the square root of the linear gain, and a peaking band reaches A * A at its centre: -6
    // dB gives A of about 0.708 and a factor of about 0.501.
    const double A = std::pow(10.0, gain / 40);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (band.kind) {
    case BiquadKind::highPass:
        b0 = (1 + cw) / 2;
        b1 = -(1 + cw);
        b2 = (1 + cw) / 2;
        a0 = 1 + alpha;
        a1 = -2 * cw;
        a2 = 1 - alpha;
        break;
    case BiquadKind::peaking:
        b0 = 1 + alpha * A;
        b1 = -2 * cw;
        b2 = 1 - alpha * A;
        a0 = 1 + alpha / A;
        a1 = -2 * cw;
        a2 = 1 - alpha / A;
        break;
    case BiquadKind::highShelf: {
        const double s = 2 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1) + (A - 1) * cw + s);
        b1 = -2 * A * ((A - 1) + (A + 1) * cw);
        b2 = A * ((A + 1) + (A - 1) * cw - s);
        a0 = (A + 1) - (A - 1) * cw + s;
        a1 = 2 * ((A - 1) - (A + 1) * cw);
        a2 = (A + 1) - (A - 1) * cw - s;
        break;
    }
    }
    // Dividing by a0 once here spares process a division for each sample.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = a1 / a0;
    a2_ = a2 / a0;
}

BiquadChain::BiquadChain(const std::vector<BiquadBand>& bands, double rate, int channels)
    : channels_(channels), filters_(size_t(std::max(channels, 0))) {
    for (auto& chain : filters_)
        for (const BiquadBand& b : bands)
            chain.emplace_back(b, rate);
}

void BiquadChain::process(float* data, int frames) {
    for (int c = 0; c < channels_; ++c) {
        auto& chain = filters_[size_t(c)];
        if (chain.empty()) continue;
        for (int i = 0; i < frames; ++i) {
            double v = data[size_t(i) * channels_ + c];
            for (Biquad& f : chain)
                v = f.process(v);
            data[size_t(i) * channels_ + c] = static_cast<float>(v);
        }
    }
}

} // namespace zavoro::media
