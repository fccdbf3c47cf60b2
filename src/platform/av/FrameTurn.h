#pragma once
// Internal to platform/av: decoded pictures turned upright by their track's display matrix,
// the planes copied into their new places (no filtering, no colour change), and pictures of
// non-square pixels scaled to the size they are shown at.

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

// `frame` scaled to `width` × `height` in its own format (a picture of non-square pixels drawn
// at the size it is shown), with its properties and square pixels. Null when the memory runs
// out or the format cannot be scaled.
FramePtr stretchFrame(const AVFrame* frame, int width, int height, CachedScaler& scaler);

} // namespace zavoro::platform::av::detail
