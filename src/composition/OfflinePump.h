#pragma once
// Drives a composition's frames in order for an export: frame i lies at range.start +
// i / frameRate and carries the picture every requested track shows during it (the source
// frame showing in its middle; null where a track shows nothing). Each track decodes ahead
// on a CompositionFrameSource of its own.
// Blocking: run it on the export's worker thread.

#include "composition/FrameSource.h"
#include "platform/av/MediaTime.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zavoro::composition {

struct PumpedFrame {
    std::int64_t index = 0;
    MediaTime time;
    std::map<int, platform::av::VideoFrame> frames; // by track ID
};

class OfflinePump {
public:
    // `range` defaults to the whole composition; `niceness`: of the decode threads and their
    // decoders (0: normal threads).
    OfflinePump(const Composition& composition, std::vector<int> trackIds, platform::av::Rational frameRate,
                std::optional<MediaTimeRange> range = std::nullopt, int niceness = 0);
    ~OfflinePump();

    std::int64_t frameCount() const; // the range's length in frames, to the nearest one
    // The next frame; none after the last; the first decode error.
    core::Expected<std::optional<PumpedFrame>, platform::av::AvError> next();

private:
    std::vector<int> trackIds_;
    platform::av::Rational rate_;
    MediaTimeRange range_;
    std::int64_t index_ = 0;
    std::vector<std::unique_ptr<CompositionFrameSource>> sources_;
};

} // namespace zavoro::composition
