#pragma once
// The picture of the export without sound: every frame of the render composition is
// composed by the per-frame step and encoded (H.264 High, or HEVC Main / Main 10 for HDR)
// into a video-only movie. Frames are read by a reader thread, composed on composing threads
// of the pass's own, a few ahead of the encoder on the calling thread, and written in order.
// A step given by the caller runs on one composing thread only; the export compositor runs on
// four (each with a compositor of its own, sharing the background and text pictures) unless
// stabilisation makes each frame depend on the one before; those four run in the idle class,
// and the calling thread composes what they have no CPU for. The cancel check runs before
// every frame on each thread; progress (0 to 1, reported when it grew by more than 0.005) goes
// to the caller's callback on the calling thread. Blocking: runs on the export's worker thread.

#include "compositing/CompositionRequest.h"
#include "composition/OfflinePump.h"
#include "export/RenderComposition.h"

#include <functional>
#include <memory>

namespace zavoro::compositing {
class SharedPictures;
} // namespace zavoro::compositing

namespace zavoro::exporting {

// Composes one output frame from the source frames of the required tracks: 8-bit BT.709
// for SDR, 16-bit BT.2020 HLG for HDR, or a source frame passed through.
using FrameRenderer = std::function<core::Expected<compositing::ComposedFrame, ExportError>(
    const std::shared_ptr<const compositing::ExportVideoCompositionInstruction>&,
    const composition::PumpedFrame&, QSize renderSize)>;

// The export compositor, one frame at a time on the calling thread; `shared`: the pictures
// it shares with the export's other compositors (ExportVideoCompositor::sharedPictures(); none:
// its own); `encoderPictures`: the encoder's 4:2:0 pictures, which the frames it can compose
// in them are composed in (none: every frame in RGB).
exporting::FrameRenderer exportCompositorRenderer(std::shared_ptr<compositing::SharedPictures> shared = {},
                                                  platform::av::VideoFramePool* encoderPictures = nullptr);

struct RenderPassInputs {
    RenderInputs render;
    QString outputPath;
    std::int64_t bitrate = 0;
    exporting::FrameRenderer renderFrame; // empty: exportCompositorRenderer()
    std::function<bool()> isCancelled;
    std::function<void(double)> progress;
};

// The niceness of the pass's reader, composing threads, band pool and decoders: below the
// encoder's threads, which keep the priority of the calling thread (the four composers of the
// export compositor and their band pool run in the idle class besides).
inline constexpr int composingNiceness = 5;

// The render composition is built over `sources` (buildRenderComposition).
core::Expected<void, ExportError> exportVideoOnly(const RenderPassInputs& in, ExportSources& sources);

} // namespace zavoro::exporting
