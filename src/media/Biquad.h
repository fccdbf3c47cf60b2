#pragma once
// Second-order filters after the audio-EQ cookbook formulas (high-pass, peaking, high
// shelf), their width given in octaves, run in transposed direct form II on doubles.

#include <vector>

namespace zavoro::media {

enum class BiquadKind { highPass, peaking, highShelf };

struct BiquadBand {
    BiquadKind kind = BiquadKind::peaking;
    double frequency = 1000; // Hz
    double bandwidth = 1;    // octaves
    double gainDb = 0;       // peaking and shelf only
};

class Biquad {
public:
    Biquad(const BiquadBand& band, double sampleRate);
    double process(double x) {
        const double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

// Bands in a row, one chain per channel.
class BiquadChain {
public:
    BiquadChain(const std::vector<BiquadBand>& bands, double sampleRate, int channels);
    // Filters `frames` interleaved frames of `channels` in place.
    void process(float* data, int frames);

private:
    int channels_;
    std::vector<std::vector<Biquad>> filters_; // per channel
};

} // namespace zavoro::media
