#pragma once
// Internal to platform/av: the state of a MediaWriter, shared by its writer (MediaWriter.cpp),
// its fragment handling and stream copies (MediaWriterFragments.cpp) and its encoder levels
// (MediaWriterLevels.cpp).

#include "platform/av/AudioSupport.h"
#include "platform/av/MediaWriter.h"
#include "platform/av/OutputFile.h"

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <vector>

extern "C" {
#include <libavutil/audio_fifo.h>
}

namespace zavoro::platform::av {

namespace detail {

struct OutputCloser {
    void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputCloser>;

struct FifoFreer {
    void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};
using FifoPtr = std::unique_ptr<AVAudioFifo, FifoFreer>;

core::Expected<OutputPtr, AvError> makeOutput(ContainerFormat c, OutputFile& file);

// Where a stream's first packet was written: its decoding time in its own time base.
struct StreamStart {
    std::int64_t dts = AV_NOPTS_VALUE;
    AVRational timeBase{0, 1};
};

// Writes a stream copy of `from` into `out` (its temporary file). With `salvage`, reading
// stops at the first packet that cannot be read (the cut-off end of a recording) and what
// came before it is kept, provided there was something. `starts` (by stream index of `from`)
// puts each stream's first packet at the time it was written with and moves the rest with
// it: a fragmented file whose description went out before a stream's first packet starts
// that stream at zero, which for AAC plays its priming samples as sound and everything after
// them late.
core::Expected<void, AvError> remuxInto(const QString& from, OutputFile& out, ContainerFormat container,
                                        bool salvage = false, const std::vector<StreamStart>& starts = {});

// Whether the folder of `path` has room for another `bytes`, with some to spare for what
// else is written there.
bool hasRoomFor(const QString& path, std::int64_t bytes);

// The encoder for `v` at `level` (0 as configured, 1 faster, 2 faster on one frame thread). Any thread.
core::Expected<CodecPtr, AvError> openVideoEncoder(const VideoEncoderSettings& v, int level,
                                                   bool globalHeader, const QString& path);

} // namespace detail

struct MediaWriter::Impl {
    WriterSettings settings;
    detail::OutputFile file;
    detail::OutputPtr oc;
    bool headerWritten = false;
    bool done = false;
    bool kept = false; // the file at the target is what was written before a failure
    detail::PacketPtr packet = detail::makePacket();

    // video: `venc` encodes. With a faster configuration whose stream headers equal the
    // configured one's, `vspare` is the other configuration, ready to continue the stream at
    // a key frame. After each change the one left behind finishes the pictures it still holds
    // on a thread of its own (`retiring`: its last packets, which go to the file before any of
    // the new encoder's, held in `heldPackets` meanwhile), and is then opened again there
    // (`spareOpening`) for the change back. Levels: 0 the configured encoder, 1 the faster
    // one, 2 (`leanFallback`) the faster one encoding one picture at a time (x265 gives each
    // when the next arrives).
    detail::CodecPtr venc;
    detail::CodecPtr vspare;
    std::future<core::Expected<detail::CodecPtr, AvError>> spareOpening;
    std::future<core::Expected<std::vector<detail::PacketPtr>, AvError>> retiring;
    std::vector<detail::PacketPtr> heldPackets;
    VideoEncoderSettings videoSettings;
    bool canChange = false;
    int activeLevel = 0;
    int wantLevel = 0;
    int spareLevel = 0;                 // of `vspare`
    int openingLevel = 0;               // of the encoder `spareOpening` opens
    int topLevel = 0;                   // the best level whose headers are the stream's
    bool openAfterFirstPicture = false; // the configured encoder, once the first picture is out
    std::int64_t inFlight = 0;          // pictures the active encoder holds
    std::int64_t discardedPictures = 0; // given up with an encoder left behind
    bool lastPacketKey = false;
    bool anyVideoPacket = false; // the stream's first packet has been written
    std::chrono::steady_clock::time_point lastFlush;
    AVStream* vst = nullptr;
    detail::CachedScaler scaler;
    detail::FramePtr vframe; // the converted picture; none while pictures go in as they are
    std::int64_t lastVideoPts = AV_NOPTS_VALUE;

    // audio
    detail::CodecPtr aenc;
    AVStream* ast = nullptr;
    detail::SwrPtr swr;
    std::optional<AudioFormat> swrInput;
    detail::FifoPtr fifo;
    std::int64_t audioPts = AV_NOPTS_VALUE;
    std::int64_t audioPackets = 0; // handed to the muxer
    std::int64_t firstAudioDts = AV_NOPTS_VALUE;
    std::int64_t lastAudioDts = AV_NOPTS_VALUE;
    std::int64_t firstVideoDts = AV_NOPTS_VALUE; // of the first picture handed to the muxer
    bool described = false;                      // the stream description (the delayed moov) is in the file
    std::chrono::steady_clock::time_point firstPictureAt;
    bool audioBegun = false; // the audio track has its first packet in the file

    QString path() const { return settings.path; }
    core::Expected<void, AvError> openVideo(const VideoEncoderSettings& v);
    bool sameHeaders(const AVCodecContext* c) const;
    core::Expected<void, AvError> switchEncoderIfWanted(AVFrame* frame);
    // Writes the retired encoder's last packets and then those held behind them, once they
    // are there (at once with `wait`).
    core::Expected<void, AvError> writeRetired(bool wait);
    core::Expected<void, AvError> writeVideoPacket(AVPacket* pkt);
    core::Expected<void, AvError> encodeVideo(AVFrame* frame);
    core::Expected<void, AvError> openAudio(const AudioEncoderSettings& a);
    core::Expected<void, AvError> encode(AVCodecContext* enc, AVStream* st, const AVFrame* frame);
    // A picture given either as a decoded frame or as one packed plane (`data`, `lines`).
    core::Expected<void, AvError> sendVideo(const AVFrame* srcFrame, const std::uint8_t* const* data,
                                            const int* lines, int w, int h, AVPixelFormat fmt,
                                            AVColorSpace srcMatrix, AVColorRange srcRange, MediaTime time);
    core::Expected<void, AvError> drainFifo(bool all);
    bool keepWritten();
    core::Expected<void, AvError> writeSilence(std::int64_t frames); // in the encoder's format
};

} // namespace zavoro::platform::av
