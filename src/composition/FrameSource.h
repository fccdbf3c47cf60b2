#pragma once
// Frames of one composition track: "the frame at composition time t" is, frame-exactly,
// the last frame of the segment's file whose presentation time is at or before the mapped
// source time (the file's last frame when the range runs past its end). Where the track
// shows nothing (an empty range, past its end) the answer is a null frame.
//
// TrackFrameReader answers on the calling thread and keeps one decoder per file open, so
// consecutive times decode forward without seeking. CompositionFrameSource runs such a
// reader on a decode thread of its own, ahead of its consumer, along a grid of times
// (from, from + step, ...; each the start of an output frame lasting a step) into a queue of
// fixed size; a request off that grid or far away restarts the decoding there, and frames
// decoded for an older request are dropped (a generation counter tells them apart).
// Consumers are workers, never the GUI thread.

#include "composition/Composition.h"
#include "platform/av/VideoFrame.h"

#include <map>
#include <memory>

namespace zavoro::composition {

class TrackFrameReader {
public:
    TrackFrameReader(const Composition& composition, int trackId);
    ~TrackFrameReader();
    TrackFrameReader(TrackFrameReader&&) noexcept;
    TrackFrameReader& operator=(TrackFrameReader&&) noexcept;

    // A null frame where the track shows nothing; the decode error when the file fails.
    // With a `span`, the picture of an output frame that lasts from `t` for `span`: the source
    // frame showing in its middle (in the part of it that `t`'s segment covers; the earlier
    // one where a frame starts right there), so that source frames off the output's grid
    // (23.976 fps into 24, times rounded to milliseconds) come out on the output frame
    // nearest their own time, never a frame late.
    core::Expected<platform::av::VideoFrame, platform::av::AvError>
    frameAt(MediaTime t, MediaTime span = MediaTime::invalid());

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

class CompositionFrameSource {
public:
    struct Options {
        MediaTime step{1, 30}; // the grid of times the consumer asks for (one frame)
        MediaTime from = MediaTime::zero();
        int queueSize = 6;
        // The decode thread's niceness, and with it its decoders' threads (0: a normal thread).
        int niceness = 0;
    };
    CompositionFrameSource(const Composition& composition, int trackId, Options options);
    ~CompositionFrameSource(); // stops and joins the decode thread
    CompositionFrameSource(const CompositionFrameSource&) = delete;
    CompositionFrameSource& operator=(const CompositionFrameSource&) = delete;

    // Blocks until the frame at `t` is decoded.
    core::Expected<platform::av::VideoFrame, platform::av::AvError> frameAt(MediaTime t);
    // Drops what is queued and decodes ahead from `t`.
    void seek(MediaTime t);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace zavoro::composition
