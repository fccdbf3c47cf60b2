#pragma once
// Opening a media file to learn what it holds. Only local regular files are opened, with
// FFmpeg's "file" protocol alone, so a stored path can never reach the network or a device.

#include "core/Expected.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"

#include <cstdint>
#include <optional>

namespace zavoro::platform::av {

// Reads the container and stream parameters of `path`. Blocking: call off the GUI thread.
core::Expected<MediaInfo, AvError> probeMedia(const QString& path);
// How many times this process has asked probeMedia about a file, answered from a memo or not:
// its growth over a piece of work is how often that work asked.
std::uint64_t probesAsked();

// While one of these lives (on any thread), probeMedia keeps what it read of each file and
// answers from memory for a file unchanged since (the same inode, size and modification
// time): a long piece of work that asks about the same files again and again (an export:
// its sources, its working files) opens each once. What it kept goes with the last of them.
class ProbeMemo {
public:
    ProbeMemo();
    ~ProbeMemo();
    ProbeMemo(const ProbeMemo&) = delete;
    ProbeMemo& operator=(const ProbeMemo&) = delete;
};

// The first video stream's bit rate in bits per second: the rate the file states, else its
// packets' bytes over the stream's length (read without decoding); 0 when the file has no
// video stream or no length. Blocking.
core::Expected<std::int64_t, AvError> videoBitRate(const QString& path);

// The pictures the first video stream holds and the time they cover, from the first one's
// start to the last one's end (a last picture of no stated length lasts as long as the mean
// of the others; the stream's stated length counts where it is longer), counted from its
// packets without decoding.
struct WrittenPictures {
    std::int64_t count = 0;
    double seconds = 0;
};
// None when the file has no video stream or no picture in it. Blocking.
core::Expected<std::optional<WrittenPictures>, AvError> countPictures(const QString& path);

} // namespace zavoro::platform::av
