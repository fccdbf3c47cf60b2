#pragma once
// The times of a clip as the export places it, made safe by the shared composition rules:
// a non-finite or negative start or source start becomes 0, a speed that is not a finite
// positive number plays as normal speed, and a clip without a positive finite duration is
// left out. Nothing downstream sees a NaN from the document.

#include "preview/CompositionRules.h"

#include <optional>

namespace zavoro::exporting {

using preview::filledSeconds;
using preview::isNormalSpeed;
using preview::safeSeconds;

struct ClipTiming {
    double start = 0, duration = 0, sourceStart = 0, speed = 1;
    double sourceLength() const { return duration * speed; }
};

inline std::optional<ClipTiming> clipTiming(const timeline::EditorClip& c) {
    const double duration = safeSeconds(c.duration);
    if (!(duration > 0)) return std::nullopt;
    return ClipTiming{safeSeconds(c.startTime), duration, safeSeconds(c.sourceStartTime),
                      preview::effectiveSpeed(c.playbackSpeed)};
}

} // namespace zavoro::exporting
