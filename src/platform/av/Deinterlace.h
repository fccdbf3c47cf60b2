#pragma once
// Internal to platform/av: interlaced pictures made whole by FFmpeg's bwdif at the frame rate
// (each frame's two fields become one picture at the frame's time), only the frames flagged
// interlaced; the others pass as they are. A picture comes out once the next one is in (the
// filter looks one frame ahead), the last at the flush.

#include "platform/av/AudioGraph.h"
#include "platform/av/FfmpegSupport.h"

namespace zavoro::platform::av::detail {

// Whether the stream says its pictures are interlaced (a field order other than progressive).
bool isInterlaced(const AVStream* stream);

class Deinterlacer {
public:
    explicit Deinterlacer(AVRational timeBase) : timeBase_(timeBase) {}
    // `frame` in (its pts the frame's time in the time base); null sends the end. FFmpeg's
    // error code when it fails.
    int push(AVFrame* frame);
    // The next picture made into `out` (its pts in the time base given): 0, AVERROR(EAGAIN)
    // when it needs the next frame, or AVERROR_EOF once the end was sent and all is out.
    int pull(AVFrame* out);
    bool ended() const { return ended_; }
    // Forgets what it holds (a seek); the next push starts afresh.
    void reset() {
        graph_ = {};
        ended_ = false;
    }

private:
    int build(const AVFrame* first);
    AVRational timeBase_;
    AudioGraph graph_; // its source and sink are a video buffer's
    bool ended_ = false;
};

} // namespace zavoro::platform::av::detail
