/*
 * Works out a track's gain at a given time by scanning its ramps, and looks up a track's settings
 * by ID.
 */
#include "composition/AudioMix.h"

namespace zavoro::composition {

float AudioMixTrack::gainAt(double seconds) const {
    float gain = volume;
    double latestStart = -1e300, latestEnd = -1e300;
    for (const VolumeRamp& r : ramps) {
        const double s = r.range.start.seconds();
        const double e = r.range.end().seconds();
        if (seconds >= s && seconds < e && s >= latestStart) {
            // Linear position inside the ramp: for 0 to 1 over 2 s to 4 s, f is 0.5 at 3 s.
            const double f = e > s ? (seconds - s) / (e - s) : 1.0;
            return float(r.from + (r.to - r.from) * f);
        }
        if (seconds >= e && e >= latestEnd) {
            latestEnd = e;
            latestStart = s;
            gain = r.to;
        }
    }
    return gain;
}

const AudioMixTrack* AudioMix::parameters(int trackId) const {
    for (const AudioMixTrack& t : tracks)
        if (t.trackId == trackId) return &t;
    return nullptr;
}

} // namespace zavoro::composition
