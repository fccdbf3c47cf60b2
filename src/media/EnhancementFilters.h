#pragma once
// The per-frame video enhancements (denoise, stabilisation, lens correction, colour
// auto-enhance, sharpen) on 8-bit RGBA pictures, and the stabilisation state carried from
// one frame to the next. Every operation returns its input unchanged when it cannot work
// on it (an empty picture, a strength that is not a finite number). The formulas are
// written down in docs/enhancement-filters.md.

#include "platform/vision/BandPool.h"
#include "platform/vision/ImageOps.h"
#include "timeline/EnhancementSettings.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <cmath>
#include <optional>
#include <vector>

namespace zavoro::media {

// The five switches with their strengths, as the project, the export settings and the
// compositor instructions carry them.
struct EnhancementOptions {
    bool stabilizationEnabled = false;
    bool denoiseEnabled = false;
    bool autoEnhanceEnabled = false;
    bool lensCorrectionEnabled = false;
    bool sharpenEnabled = false;
    double stabilizationStrength = 0; // used clamped to 0 … 1
    double denoiseStrength = 0;
    double autoEnhanceStrength = 0;
    double lensCorrectionStrength = 0;
    double sharpenStrength = 0;

    bool anyEnabled() const {
        return stabilizationEnabled || denoiseEnabled || autoEnhanceEnabled || lensCorrectionEnabled ||
               sharpenEnabled;
    }
};
using ProxyProcessingOptions = EnhancementOptions;

struct VideoProcessingState {
    platform::vision::GreyFrame previousBuffer; // the small grey copy of the previous stabilised frame
    double lastTimeSeconds = -INFINITY;
    std::vector<QPointF> translationHistory; // newest last, at most kHistoryLength entries
    QPointF cumulativeTranslation;

    static constexpr int kHistoryLength = 10;
    void reset() { *this = VideoProcessingState(); }
};

// Gaussian blur with sigma max(6 × strength, 0.1) pixels.
QImage denoiseFrame(const QImage& image, platform::vision::BandPool& pool, double strength);
// Pinch about the centre with scale 0.15 × strength over a radius of 1.5 × the longer side,
// then (when 1 + 0.3 × strength > 1) enlarged by that factor and cropped to the picture.
QImage correctLensDistortion(const QImage& image, double strength, platform::vision::PinchRemap& maps,
                             platform::vision::BandPool& pool);
// Vibrance 1.5 × strength, then the shadow (0.5 × strength) and highlight (1 − 0.3 × strength) curve.
QImage enhanceFrameColors(const QImage& image, double strength, platform::vision::BandPool& pool);
// Unsharp mask of radius 4 × strength + 1 and intensity `strength`.
QImage sharpenFrame(const QImage& image, double strength, platform::vision::BandPool& pool);

// The content's shift from `previous` to `current` in picture pixels: (0, 0) when both
// axes move less than 0.3, otherwise each axis clamped to −20 … 20; none when unmeasurable.
std::optional<QPointF> measureFrameTranslation(const platform::vision::GreyFrame& current,
                                               const platform::vision::GreyFrame& previous);
// The mean of the points weighted 1, 2, … n from the oldest to the newest.
QPointF weightedMeanTranslation(const std::vector<QPointF>& points);

// The enlargement of stabilisation, 1.08 + 0.12 × strength.
double stabilizationZoom(double strength);
// The correction u = strength × (cumulative − weighted mean), each axis within the margin
// (zoom − 1) × side × 0.5 × 0.92 that the enlargement leaves (sides of 0 or less count as
// 1920 × 1080). (0, 0) while the history is empty.
QPointF stabilizationCorrection(const VideoProcessingState& state, double strength, QSizeF extent);
// The picture enlarged about its centre and moved by −u, cropped back to its own size; the
// margins keep the shift inside the enlargement, so no empty band shows.
QImage stabilizeFrame(const QImage& image, const VideoProcessingState& state, double strength,
                      platform::vision::BandPool& pool);

// The per-frame pass of one rendering pipeline (a compositor, a proxy job): it owns the
// stabilisation state and the lens maps; one thread at a time.
class EnhancementPipeline {
public:
    explicit EnhancementPipeline(platform::vision::BandPool& pool = platform::vision::BandPool::shared())
        : pool_(&pool) {}

    // `time` is the frame's composition time in seconds. With every switch off the frame
    // comes back as it is and the state stays untouched.
    QImage process(const QImage& frame, double time, const EnhancementOptions& options);
    const VideoProcessingState& state() const { return state_; }
    void reset() { state_.reset(); }

    // The width of the grey copies that registration compares.
    static constexpr int kRegistrationWidth = 480;

private:
    void stabilizeStep(const QImage& source);

    platform::vision::BandPool* pool_;
    VideoProcessingState state_;
    platform::vision::PinchRemap lensMaps_;
};

} // namespace zavoro::media
