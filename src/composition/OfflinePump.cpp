#include "composition/OfflinePump.h"

#include <algorithm>

namespace zavoro::composition {

OfflinePump::OfflinePump(const Composition& composition, std::vector<int> trackIds,
                         platform::av::Rational frameRate, std::optional<MediaTimeRange> range, int niceness)
    : trackIds_(std::move(trackIds)), rate_(frameRate.isValid() ? frameRate : platform::av::Rational{30, 1}),
      range_(range.value_or(MediaTimeRange{MediaTime::zero(), composition.duration()})) {
    CompositionFrameSource::Options options;
    options.step = MediaTime(rate_.den, rate_.num);
    options.from = range_.start;
    // The decoder's own threads already work several frames ahead: a short queue keeps the
    // composers fed, and every frame more in it is a decoded picture held for nothing.
    options.queueSize = 3;
    options.niceness = niceness;
    for (int id : trackIds_)
        sources_.push_back(std::make_unique<CompositionFrameSource>(composition, id, options));
}

OfflinePump::~OfflinePump() = default;

std::int64_t OfflinePump::frameCount() const {
    // duration × rate to the nearest frame (at least one), so the output lasts as long as the
    // range within half a frame
    const MediaTime d = range_.duration;
    if (!d.isValid() || d.value() <= 0) return 0;
    __extension__ typedef __int128 Wide;
    const Wide num = Wide(d.value()) * rate_.num;
    const Wide den = Wide(d.timescale()) * rate_.den;
    return std::max<std::int64_t>(1, static_cast<std::int64_t>((2 * num + den) / (2 * den)));
}

core::Expected<std::optional<PumpedFrame>, platform::av::AvError> OfflinePump::next() {
    if (index_ >= frameCount()) return std::optional<PumpedFrame>{};
    PumpedFrame out;
    out.index = index_;
    out.time = range_.start + MediaTime(index_ * rate_.den, rate_.num);
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        auto frame = sources_[i]->frameAt(out.time);
        if (!frame) return core::unexpected(frame.error());
        out.frames.emplace(trackIds_[i], std::move(*frame));
    }
    ++index_;
    return std::optional<PumpedFrame>(std::move(out));
}

} // namespace zavoro::composition
