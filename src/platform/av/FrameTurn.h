#pragma once
// Internal to platform/av: decoded pictures turned upright by their track's display matrix,
// the planes copied into their new places (no filtering, no colour change).

#include "platform/av/FfmpegSupport.h"

namespace zavoro::platform::av::detail {

// Where a stored pixel (x, y) lands: x' = a·x + c·y, y' = b·x + d·y (then moved into the
// picture), each entry 0 or ±1.
struct Turn {
    int a = 1, b = 0, c = 0, d = 1;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool swapsSides() const { return a == 0; }
};

// The turn that shows a stream's pictures upright (flipped top to bottom when mirrored, then
// turned clockwise by its rotation).
Turn turnOf(const VideoStreamInfo& v);

// `frame` turned by `t`, with its properties. A quarter turn of a format whose chroma is
// subsampled in one direction only gives the format subsampled in the other (4:2:2 becomes
// 4:4:0); a format without one, or one whose pixels cannot be moved one by one (packed 4:2:2,
// bit-packed, hardware), is first converted by `scaler` to its 4:4:4 (or RGBA) kind. Null when
// the memory runs out or the format cannot be converted.
FramePtr turnFrame(const AVFrame* frame, const Turn& t, CachedScaler& scaler);

} // namespace zavoro::platform::av::detail
