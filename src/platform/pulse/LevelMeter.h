#pragma once
// A level reading of a sound source without recording it: the server's peak-detect stream,
// which sends the peak of each short stretch of the source. The readings arrive on the
// meter's own thread; the meter stops when destroyed.

#include "core/Expected.h"

#include <QString>

#include <functional>
#include <memory>

namespace zavoro::platform::pulse {

class LevelMeter {
public:
    virtual ~LevelMeter() = default;
};

// `source`: a source name, empty for the default. `onPeak` gets the linear peak (0 to 1) of
// each of the `readingsPerSecond` stretches per second.
core::Expected<std::unique_ptr<LevelMeter>, QString>
openPulsePeakMeter(const QString& source, int readingsPerSecond, std::function<void(float peak)> onPeak);

} // namespace zavoro::platform::pulse
