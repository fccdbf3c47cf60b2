#include "compositing/CompositionRequest.h"

namespace zavoro::compositing {

av::VideoFrame CompositionRequest::sourceFrameByTrackID(std::int32_t trackID) const {
    const auto it = sourceFrames.find(trackID);
    return it == sourceFrames.end() ? av::VideoFrame() : it->second;
}

int ComposedFrame::width() const {
    if (!passthrough.isNull()) return passthrough.width();
    return !sdr.isNull() ? sdr.width() : hdr.width();
}

int ComposedFrame::height() const {
    if (!passthrough.isNull()) return passthrough.height();
    return !sdr.isNull() ? sdr.height() : hdr.height();
}

} // namespace zavoro::compositing
