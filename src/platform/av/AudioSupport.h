#pragma once
// Internal to platform/av: the swresample helpers shared by the reader, the resampler and the writer.

#include "platform/av/AudioFormat.h"
#include "platform/av/FfmpegSupport.h"

namespace zavoro::platform::av::detail {

AVSampleFormat toAv(SampleFormat f);
core::Expected<SwrPtr, AvError> makeSwr(const AVChannelLayout& inLayout, AVSampleFormat inFmt, int inRate,
                                        const AVChannelLayout& outLayout, AVSampleFormat outFmt, int outRate);
// The same with interleaved `out` and the standard layout of its channel count.
core::Expected<SwrPtr, AvError> makeSwr(const AVChannelLayout& inLayout, AVSampleFormat inFmt, int inRate,
                                        const AudioFormat& out);
// Appends the converted frames to `dst` (interleaved `out`); `in` null drains the converter.
core::Expected<void, AvError> resample(SwrContext* swr, const std::uint8_t* const* in, int frames,
                                       const AudioFormat& out, QByteArray& dst);
QByteArray pickChannels(const QByteArray& in, int inChannels, int bytesPerSample,
                        const std::vector<int>& map);

} // namespace zavoro::platform::av::detail
