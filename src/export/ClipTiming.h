#pragma once
// The times of a clip as the export uses them: a non-finite or negative start or source
// start becomes 0; a clip needs a finite positive duration and speed, else it is left out.
// Nothing downstream sees a NaN from the document.

#include "timeline/EditorClip.h"

#include <cmath>
#include <optional>

namespace zavoro::exporting {

inline double finiteOr(double v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Speeds within 1 % of 1 play as recorded.
inline bool isNormalSpeed(double speed) {
    return std::abs(speed - 1.0) <= 0.01;
}

struct ClipTiming {
    double start = 0, duration = 0, sourceStart = 0, speed = 1;
    double sourceLength() const { return duration * speed; }
};

inline std::optional<ClipTiming> clipTiming(const timeline::EditorClip& c) {
    if (!std::isfinite(c.duration) || !(c.duration > 0) || !std::isfinite(c.playbackSpeed) || !(c.playbackSpeed > 0))
        return std::nullopt;
    return ClipTiming{std::max(finiteOr(c.startTime, 0.0), 0.0), c.duration,
                      std::max(finiteOr(c.sourceStartTime, 0.0), 0.0), c.playbackSpeed};
}

} // namespace zavoro::exporting
