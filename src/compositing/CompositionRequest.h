#pragma once
// What a compositor is asked and what it answers: one request per output frame (the
// instruction, the composition time, the decoded source frame of every required track and
// the output size), answered exactly once with a composed frame, an error or "cancelled".
// Frames are reference-counted and read-only, so requests and answers cross threads freely.

#include "compositing/CompositionInstruction.h"
#include "platform/av/MediaInfo.h"
#include "platform/av/VideoFrame.h"
#include "platform/raster/RasterFrame.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zavoro::compositing {

struct CompositionRequest {
    std::shared_ptr<const CompositionInstruction> instruction;
    double compositionTime = 0; // seconds
    std::map<std::int32_t, platform::av::VideoFrame> sourceFrames;
    QSize renderSize; // output pixels
    // The encoder's pictures (8-bit 4:2:0 "yuv420p" of the render size), when the caller takes
    // one of them as the answer (`passthrough`): the compositor composes straight into one where
    // it can.
    platform::av::VideoFramePool* planarPictures = nullptr;

    // A null frame when the track delivered none.
    platform::av::VideoFrame sourceFrameByTrackID(std::int32_t trackID) const;
};

// A finished picture. Exactly one of the three is set: `sdr` (BT.709 gamma, premultiplied
// BGRA), `hdr` (BT.2020 HLG, premultiplied 16-bit RGBA) or `passthrough` (a source frame
// handed on untouched; the encoder takes its planes as they are). `colors` tags what the
// pixels are.
struct ComposedFrame {
    platform::raster::Frame8 sdr;
    platform::raster::Frame16 hdr;
    platform::av::VideoFrame passthrough;
    platform::av::ColorTags colors = platform::av::ColorTags::sdr();

    bool isPassthrough() const { return !passthrough.isNull(); }
    int width() const;
    int height() const;
};

// The composed picture in the encoder's planar 4:2:0 format, converted into a picture of
// `pictures` (its size and colour tags: BT.709 for "yuv420p", BT.2020 for "yuv420p10le") on
// the raster kit's band pool, so the encoder takes it as it is. A passthrough frame is
// handed back as it stands; a null frame when the picture cannot be converted (another
// size, no memory).
platform::av::VideoFrame encoderPicture(const ComposedFrame& frame, platform::av::VideoFramePool& pictures);

struct CompositorError {
    QString domain; // "PreviewVideoCompositor", "ExportVideoCompositor"
    int code = 0;
    QString message;
};

struct CompositionOutcome {
    enum class Status { composed, failed, cancelled };
    Status status = Status::cancelled;
    ComposedFrame frame;                  // composed
    std::optional<CompositorError> error; // failed

    static CompositionOutcome composed(ComposedFrame f) {
        return {Status::composed, std::move(f), std::nullopt};
    }
    static CompositionOutcome failed(CompositorError e) { return {Status::failed, {}, std::move(e)}; }
    static CompositionOutcome cancelled() { return {}; }
};

// Called once per request, on the compositor's worker thread.
using CompositionFinish = std::function<void(CompositionOutcome)>;

} // namespace zavoro::compositing
