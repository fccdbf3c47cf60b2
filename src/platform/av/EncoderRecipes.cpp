#include "platform/av/EncoderRecipes.h"

#include <algorithm>
#include <cmath>

namespace zavoro::platform::av {

namespace {
// The preset of everything that must keep pace or is only a working copy; work done offline
// for itself gets the encoder's balanced default.
const QString fastPreset = QStringLiteral("veryfast");
const QString offlinePreset = QStringLiteral("medium");
// A live HEVC recording's (see makeLiveRecording()).
const QString liveHevcPreset = QStringLiteral("ultrafast");
// B-frames of a recording whose description allows reordering, and of the export.
constexpr int recordingReorderedBFrames = 3;
constexpr int exportBFrames = 2;
constexpr int proxyKeyFrameSeconds = 2;
// The HEVC encoder aborts on pictures this small; H.264 writes them.
constexpr int smallestHevcSide = 64;
} // namespace

std::int64_t peakBitRate(std::int64_t averageBitRate) {
    return averageBitRate * 3 / 2;
}

VideoEncoderSettings recordingEncoder(const RecordingPicture& p) {
    VideoEncoderSettings e;
    e.codec = p.codec;
    e.width = p.width;
    e.height = p.height;
    e.colors = p.colors;
    e.preset = fastPreset;
    if (const auto& r = p.rate) {
        // The average: the encoder's target rate (x264/x265 ABR with a VBV cap below).
        e.bitRate = r->averageBitRate;
        // The expected rate tells rate control how many pictures share a second.
        if (r->expectedFrameRate > 0) e.frameRate = {std::min(r->expectedFrameRate, 1000), 1};
        e.keyFrameInterval = static_cast<int>(std::clamp<std::int64_t>(r->maxKeyFrameInterval, 0, 10000));
        // Without reordering the decode order is the display order.
        e.maxBFrames = r->frameReordering ? recordingReorderedBFrames : 0;
        e.preset = r->realTime ? fastPreset : offlinePreset;
        // The peak: maxrate = amount ÷ seconds with a rate-control buffer of that many seconds.
        if (r->peakBitAmount > 0 && r->peakSeconds > 0) {
            e.maxBitRate = r->peakBitAmount / r->peakSeconds;
            e.bufferSize = r->peakBitAmount;
        }
        if (r->main10) {
            e.profile = VideoProfile::hevcMain10;
            e.bitDepth = 10;
        }
    }
    return e;
}

void makeLiveRecording(VideoEncoderSettings& v) {
    v.tune = QStringLiteral("zerolatency"); // no reordering, no look-ahead
    // x265's fast preset costs a 1080p screen picture 130 to 200 ms of CPU in 10 bits, its
    // fastest about 45 to 65 ms: only the fastest keeps 30 to 60 pictures a second on the
    // few cores of an ordinary machine (the finer settings below it change a few per cent).
    if (v.codec == VideoCodec::hevc) v.preset = liveHevcPreset;
    // Keeps pace on a busy machine; where even the faster x265 cannot, it changes to one that
    // holds at most one picture back, so what is on disk stays within a second of the screen.
    v.fasterFallback = true;
    v.leanFallback = true;
}

// Lighter analysis than the presets the recorders use, touching nothing the stream headers
// carry (entropy coder, reference count, 8×8 transform, weighted prediction, block sizes,
// loop filters as flags): encoders of both configurations continue one stream. For x265, a
// key frame costs about five predicted ones; `splitrd-skip` halves it, and SAO is searched on
// key frames only (`selective-sao=1`; the flag in the headers stays), a fifth of a predicted one.
QByteArray fasterX264Parameters() {
    return QByteArrayLiteral("subme=1:me=dia:partitions=none:trellis=0:mixed-refs=0:fast-pskip=1:aq-mode=0");
}

QByteArray fasterX265Parameters() {
    return QByteArrayLiteral("rd=1:subme=0:me=dia:merange=16:early-skip=1:fast-intra=1:rect=0:rdoq-level=0:"
                             "psy-rd=0:psy-rdoq=0:limit-modes=1:tskip-fast=1:b-intra=0:max-merge=1:"
                             "splitrd-skip=1:selective-sao=1");
}

// One picture at a time, whose rows wait on each other: the motion searches spread over the pool.
QByteArray leanX265Parameters() {
    return QByteArrayLiteral("frame-threads=1:pme=1");
}

// Each row waits on the one above it in its own slice only: on a busy machine, where any
// thread may wait for a core, a long chain of rows stalls at each wait, and a picture in eight
// slices is done 1.5 to 2 times as soon. More slices cost more bits: two for the configured
// one, four and eight for the others (any count above one writes the same picture parameters).
int leanSlices(int level) {
    return level == 0 ? 2 : level == 1 ? 4 : 8;
}

std::int64_t proxyBitRate(int frameRate, double width, double height) {
    const auto side = [](double v) {
        return std::isfinite(v) ? static_cast<std::int64_t>(std::clamp(v, 0.0, 1e5)) : 0;
    };
    std::int64_t p = side(width) * side(height);
    if (p < 2) p = 1;
    const auto b = static_cast<std::int64_t>(double(frameRate) * (double(p) * 0.08));
    return std::clamp<std::int64_t>(b, 700000, 4000000);
}

VideoEncoderSettings proxyEncoder(int width, int height, int frameRate, std::int64_t bitRate,
                                  ColorTags colors) {
    VideoEncoderSettings e;
    e.codec = VideoCodec::h264;
    e.width = width;
    e.height = height;
    e.frameRate = {frameRate, 1};
    e.bitRate = bitRate;
    e.maxBitRate = peakBitRate(bitRate);
    e.bufferSize = e.maxBitRate;
    e.keyFrameInterval = proxyKeyFrameSeconds * frameRate;
    e.maxBFrames = 0;
    e.preset = fastPreset;
    e.colors = colors;
    return e;
}

AudioEncoderSettings proxyAudioEncoder() {
    return AudioEncoderSettings{AudioCodec::aac, 48000, 2, 128000};
}

VideoEncoderSettings exportEncoder(VideoCodec codec, int width, int height, int frameRate,
                                   std::int64_t bitRate, bool hdr) {
    VideoEncoderSettings v;
    v.codec = codec;
    v.profile = codec == VideoCodec::h264 ? VideoProfile::h264High
                : hdr                     ? VideoProfile::hevcMain10
                                          : VideoProfile::hevcMain;
    v.width = width;
    v.height = height;
    v.frameRate = {frameRate, 1};
    v.bitRate = bitRate;
    v.maxBFrames = exportBFrames; // frame reordering on
    v.bitDepth = hdr ? 10 : 8;
    v.colors = hdr ? ColorTags::hdrHlg() : ColorTags::sdr();
    v.preset = fastPreset;
    return v;
}

VideoEncoderSettings normalizationEncoder(int width, int height, Rational frameRate, const ColorTags& source,
                                          int sourceBitDepth) {
    VideoEncoderSettings e;
    e.codec = VideoCodec::h264;
    e.width = width;
    e.height = height;
    e.frameRate = frameRate;
    e.bitRate = std::int64_t(width) * height * 8;
    e.preset = fastPreset;
    // The frames go in as they are, so the copy keeps the source's colours (HLG, PQ or BT.2020).
    const bool wide = source.primaries == ColorPrimaries::bt2020 ||
                      source.transfer == TransferFunction::hlg || source.transfer == TransferFunction::pq;
    e.colors = wide ? source : ColorTags::sdr();
    e.bitDepth = sourceBitDepth > 8 ? 10 : 8;
    if (e.bitDepth == 10) e.codec = VideoCodec::hevc;
    return e;
}

VideoEncoderSettings stillVideoEncoder(VideoCodec codec, int width, int height, int frameRate,
                                       std::int64_t bitRate) {
    VideoEncoderSettings e;
    e.codec = width < smallestHevcSide || height < smallestHevcSide ? VideoCodec::h264 : codec;
    e.width = width;
    e.height = height;
    e.frameRate = {frameRate, 1};
    e.bitRate = bitRate;
    e.preset = fastPreset;
    return e;
}

} // namespace zavoro::platform::av
