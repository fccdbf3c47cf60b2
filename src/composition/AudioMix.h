#pragma once
// The volume of each audio track over composition time: a base volume and linear ramps.
// Before the first ramp a track plays at its base volume; inside a ramp the gain moves
// linearly from `from` to `to`; after a ramp it holds that ramp's `to` until the next one.

#include "composition/CompositionTime.h"

#include <vector>

namespace zavoro::composition {

struct VolumeRamp {
    MediaTimeRange range;
    float from = 1.0f;
    float to = 1.0f;
};

struct AudioMixTrack {
    int trackId = 0;
    float volume = 1.0f;
    std::vector<VolumeRamp> ramps; // in any order; overlapping ramps: the later start wins

    float gainAt(double seconds) const;
};

struct AudioMix {
    std::vector<AudioMixTrack> tracks;
    // The parameters of a track; none means full volume throughout.
    const AudioMixTrack* parameters(int trackId) const;
};

} // namespace zavoro::composition
