/*
 * Produces the enhanced version of a video frame: the filters are free functions from image to
 * image, and EnhancementPipeline::process chains them in the order blur, stabilise, lens, colour,
 * sharpen. Stabilisation carries state between frames. stabilizeStep measures the shift against
 * the previous grey copy and adds it to a running position, then stabilizeFrame moves the picture
 * towards the weighted mean of the recent positions. Frames therefore have to arrive in time
 * order; a step back or a gap of more than 0.5 s starts the state afresh.
 */
#include "media/EnhancementFilters.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zavoro::media {

namespace {

bool finite(double v) {
    return std::isfinite(v);
}

// Shadows lifted by `shadow` and highlights held back by (1 − `highlight`), on values 0 … 1.
std::array<std::uint8_t, 256> toneCurve(double shadow, double highlight) {
    std::array<std::uint8_t, 256> lut{};
    const double lift = 2 * shadow, hold = 2 * (1 - highlight);
    for (int i = 0; i < 256; ++i) {
        const double v = i / 255.0;
        // Both terms vanish at 0 and 1, so black and white stay put; the lift peaks at v = 1/3 and
        // the hold at v = 2/3. With lift 1 and hold 0.6, v = 0.5 gives 0.5 + 0.125 − 0.075 = 0.55.
        double out = v + lift * v * (1 - v) * (1 - v) - hold * v * v * (1 - v);
        // An infinite factor times zero gives NaN, which std::clamp would let through to lround.
        if (std::isnan(out)) out = v;
        lut[size_t(i)] = static_cast<std::uint8_t>(std::lround(std::clamp(out, 0.0, 1.0) * 255));
    }
    return lut;
}

} // namespace

QImage denoiseFrame(const QImage& image, platform::vision::BandPool& pool, double strength) {
    if (!finite(strength)) return image;
    // Strengths of 0 and below land on the 0.1 floor, so sigma stays positive.
    return platform::vision::gaussianBlur(image, std::max(6 * strength, 0.1), pool);
}

QImage correctLensDistortion(const QImage& image, double strength, platform::vision::PinchRemap& maps,
                             platform::vision::BandPool& pool) {
    if (!finite(strength) || image.isNull()) return image;
    const double scale = 0.15 * strength;
    // Strength 1 on a 1920 × 1080 picture gives scale 0.15, radius 2880 and zoom 1.3. A negative
    // strength makes this less than 1, and 1.0 is passed instead.
    const double zoom = 1 + 2 * scale;
    const double radius = 1.5 * std::max(image.width(), image.height());
    return maps.apply(image, scale, radius, zoom > 1 ? zoom : 1.0, pool);
}

QImage enhanceFrameColors(const QImage& image, double strength, platform::vision::BandPool& pool) {
    // The pixel loop steps four bytes at a time, so pictures of another depth come back untouched.
    if (!finite(strength) || image.isNull() || image.depth() != 32) return image;
    // Past this every colour saturates or greys out: larger strengths change nothing more.
    strength = std::clamp(strength, -1e6, 1e6);
    const double amount = 1.5 * strength;
    // Strength 1 gives toneCurve(0.5, 0.7), that is a lift of 1 and a hold of 0.6.
    const auto lut = toneCurve(0.5 * strength, 1 - 0.3 * strength);
    QImage out(image.size(), image.format());
    // R, G, B in their byte order; alpha (the fourth byte) is kept.
    const bool rgbaOrder = image.format() == QImage::Format_RGBA8888 ||
                           image.format() == QImage::Format_RGBA8888_Premultiplied ||
                           image.format() == QImage::Format_RGBX8888;
    const int r = rgbaOrder ? 0 : 2, g = 1, b = rgbaOrder ? 2 : 0, a = 3;
    pool.run(image.height(), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* s = image.constScanLine(y);
            // The non-const scanLine() may detach the image, which must not happen while several
            // bands write to it. `out` was just made and shares its pixels with no other image,
            // and each call writes only the rows from begin to end − 1.
            auto* d = const_cast<std::uint8_t*>(out.constScanLine(y));
            for (int x = 0; x < image.width(); ++x, s += 4, d += 4) {
                const double cr = s[r] / 255.0, cg = s[g] / 255.0, cb = s[b] / 255.0;
                const double sat = std::max({cr, cg, cb}) - std::min({cr, cg, cb});
                const double luma = 0.2126 * cr + 0.7152 * cg + 0.0722 * cb;
                // Dull pixels are pushed harder than vivid ones: with amount 0.3, a spread of 0
                // gives gain 1.3, 0.5 gives 1.15 and 1 gives 1. The floor at 0 stops a negative
                // strength at grey, before colours would flip to their opposites.
                const double gain = std::max(0.0, 1 + amount * (1 - sat));
                auto channel = [&](double c) {
                    const double mixed = luma + (c - luma) * gain;
                    // Keeping v within 0 … 1 is what keeps the table index within 0 … 255.
                    const double v = std::isnan(mixed) ? luma : std::clamp(mixed, 0.0, 1.0);
                    return lut[size_t(std::lround(v * 255))];
                };
                d[r] = channel(cr);
                d[g] = channel(cg);
                d[b] = channel(cb);
                d[a] = s[a];
            }
        }
    });
    return out;
}

QImage sharpenFrame(const QImage& image, double strength, platform::vision::BandPool& pool) {
    if (!finite(strength)) return image;
    return platform::vision::unsharpMask(image, 4 * strength + 1, strength, pool);
}

std::optional<QPointF> measureFrameTranslation(const platform::vision::GreyFrame& current,
                                               const platform::vision::GreyFrame& previous) {
    const auto shift = platform::vision::measureShift(current, previous);
    if (!shift) return std::nullopt;
    // This zero still counts as a measurement and enters the history, whereas nullopt adds no
    // entry. Both axes must be small: (0.2, 0.4) passes through unchanged.
    if (std::abs(shift->x()) < 0.3 && std::abs(shift->y()) < 0.3) return QPointF(0, 0);
    return QPointF(std::clamp(shift->x(), -20.0, 20.0), std::clamp(shift->y(), -20.0, 20.0));
}

QPointF weightedMeanTranslation(const std::vector<QPointF>& points) {
    if (points.empty()) return {};
    QPointF sum;
    double weights = 0;
    // Points with x = 0, 3, 6 give (0 × 1 + 3 × 2 + 6 × 3) / 6 = 4, nearer the newest than the
    // plain mean of 3.
    for (size_t i = 0; i < points.size(); ++i) {
        sum += points[i] * double(i + 1);
        weights += double(i + 1);
    }
    return sum / weights;
}

double stabilizationZoom(double strength) {
    return 1.08 + 0.12 * strength;
}

QPointF stabilizationCorrection(const VideoProcessingState& state, double strength, QSizeF extent) {
    if (state.translationHistory.empty() || !finite(strength)) return {};
    const double zoom = stabilizationZoom(strength);
    const double w = extent.width() > 0 ? extent.width() : 1920;
    const double h = extent.height() > 0 ? extent.height() : 1080;
    // At strength 0.5 the zoom is 1.14, so a 1920 pixel width allows about 123.6 pixels each way.
    // The floor at 0 keeps the clamp's bounds in order when zoom is below 1.
    const double mx = std::max(0.0, (zoom - 1) * w * 0.5 * 0.92);
    const double my = std::max(0.0, (zoom - 1) * h * 0.5 * 0.92);
    const QPointF drift = state.cumulativeTranslation - weightedMeanTranslation(state.translationHistory);
    const double ux = strength * drift.x(), uy = strength * drift.y();
    // Checked before clamping, because std::clamp returns NaN as it is.
    if (!finite(ux) || !finite(uy)) return {};
    return {std::clamp(ux, -mx, mx), std::clamp(uy, -my, my)};
}

QImage stabilizeFrame(const QImage& image, const VideoProcessingState& state, double strength,
                      platform::vision::BandPool& pool) {
    if (!finite(strength) || image.isNull()) return image;
    const double zoom = stabilizationZoom(strength);
    const QPointF u = stabilizationCorrection(state, strength, QSizeF(image.size()));
    // process passes strengths of 0 … 1, so its zoom is at least 1.08 and the picture is enlarged
    // even at strength 0. This return is reached only with strengths of about −0.67 or less.
    if (zoom <= 1 && u.isNull()) return image;
    const double s = std::max(zoom, 1.0);
    // Output p reads the input at m + (p − m + u) / s: enlarged about the centre, then moved
    // by −u. The margins bound u in output pixels, so the source point stays inside.
    const double cx = 0.5 * image.width() - 0.5, cy = 0.5 * image.height() - 0.5;
    platform::vision::InverseAffine map{1 / s, 0, 0, 1 / s, cx - cx / s + u.x() / s, cy - cy / s + u.y() / s};
    return platform::vision::warpAffine(image, map, pool);
}

void EnhancementPipeline::stabilizeStep(const QImage& source) {
    platform::vision::GreyFrame grey = platform::vision::greyFrame(source, kRegistrationWidth);
    // The first frame after a reset has nothing to be compared with; it only becomes the
    // reference.
    if (state_.previousBuffer.isNull()) {
        state_.previousBuffer = std::move(grey);
        state_.cumulativeTranslation = {};
        state_.translationHistory.clear();
        return;
    }
    const auto d = measureFrameTranslation(grey, state_.previousBuffer);
    // The reference moves on even when no shift was measured, so the next step again compares
    // neighbouring frames. It must follow the measurement, which still needs the old buffer.
    state_.previousBuffer = std::move(grey);
    if (!d) return;
    state_.cumulativeTranslation += *d;
    state_.translationHistory.push_back(state_.cumulativeTranslation);
    // One entry is added per call, so dropping one is enough to hold the limit.
    if (int(state_.translationHistory.size()) > VideoProcessingState::kHistoryLength)
        state_.translationHistory.erase(state_.translationHistory.begin());
}

QImage EnhancementPipeline::process(const QImage& frame, double time, const EnhancementOptions& o) {
    if (!o.anyEnabled()) return frame;
    if (!finite(time)) time = state_.lastTimeSeconds;
    // After a frame at 10.0 s, one at 10.5 s keeps the state, while 10.6 s or 9.9 s resets it. The
    // time is stored afterwards because reset() puts it back to −INFINITY.
    if (state_.lastTimeSeconds > time || time - state_.lastTimeSeconds > 0.5) state_.reset();
    state_.lastTimeSeconds = time;
    QImage f = frame;
    if (o.denoiseEnabled) f = denoiseFrame(f, *pool_, o.denoiseStrength);
    if (o.stabilizationEnabled) {
        // A strength that is not finite becomes 0: no correction, but still the 1.08 enlargement.
        const double x =
            finite(o.stabilizationStrength) ? std::clamp(o.stabilizationStrength, 0.0, 1.0) : 0.0;
        stabilizeStep(frame); // measured on the source picture, before any filter
        f = stabilizeFrame(f, state_, x, *pool_);
    }
    if (o.lensCorrectionEnabled) f = correctLensDistortion(f, o.lensCorrectionStrength, lensMaps_, *pool_);
    if (o.autoEnhanceEnabled) f = enhanceFrameColors(f, o.autoEnhanceStrength, *pool_);
    if (o.sharpenEnabled) f = sharpenFrame(f, o.sharpenStrength, *pool_);
    return f;
}

} // namespace zavoro::media
