#pragma once
// The encoder and writer: H.264 (libx264) or HEVC (libx265) video and AAC or PCM audio,
// into MOV, MP4, M4A or CAF. The file is written under a temporary name beside the target
// and renamed when finish() succeeds; after a failure or cancel() nothing is left behind,
// except that a recording (`keepOnFailure`) keeps what reached the disk.
// Frame sizes are rounded down to even numbers (4:2:0 needs them). Blocking: use it from
// a worker thread. A writer is used by one thread at a time.

#include "core/Expected.h"
#include "platform/av/AudioFormat.h"
#include "platform/av/AvError.h"
#include "platform/av/MediaInfo.h"
#include "platform/av/VideoFrame.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

namespace zavoro::platform::av {

enum class ContainerFormat { mov, mp4, m4a, caf };
enum class VideoCodec { h264, hevc };
enum class VideoProfile { automatic, h264High, hevcMain, hevcMain10 };
enum class AudioCodec { aac, pcmS16, pcmS24, pcmF32 };

struct VideoEncoderSettings {
    VideoCodec codec = VideoCodec::h264;
    VideoProfile profile = VideoProfile::automatic;
    int width = 0;
    int height = 0;
    Rational frameRate{30, 1};   // the expected rate; frame times may still vary
    std::int64_t bitRate = 0;    // average, bits per second
    std::int64_t maxBitRate = 0; // 0: no peak limit
    std::int64_t bufferSize = 0; // rate-control buffer in bits (with maxBitRate)
    int keyFrameInterval = 0;    // at most this many frames between key frames; 0: encoder default
    int maxBFrames = 0;          // 0: no frame reordering
    QString preset = QStringLiteral("veryfast");
    QString tune;     // empty: none
    int bitDepth = 8; // 8 or 10
    ColorTags colors = ColorTags::sdr();
    int rotationDegrees = 0; // clockwise display rotation stored in the track matrix
    int threads = 0;         // 0: automatic
    // x265, faster configuration: pictures encoded at the same time, each held back until it
    // is done (0: as the preset and tune choose; one with "zerolatency"). More cores work on a
    // backlog, and the configured encoder keeps its short delay.
    int fasterFrameThreads = 0;
    // Also opens a faster configuration of the same encoder (lighter analysis, the same
    // stream headers) that setEncodeFaster() switches to at a key frame: a recording keeps
    // pace on a busy machine at a lower quality instead of losing pictures. The encoder left
    // behind finishes the pictures it holds beside the new one.
    bool fasterFallback = false;
    // With `fasterFallback`, x265 only: also a third configuration, the faster one encoding one
    // picture at a time, so at most one is held back (setEncoderLevel(2)); every level then cuts
    // its pictures into slices, which a busy machine encodes far sooner. The configured and faster
    // ones hold a few pictures in their frame threads, which on a machine too busy for even the
    // faster one keeps the last seconds off the disk; a change to it gives up the pictures the
    // one left behind holds.
    bool leanFallback = false;
};

struct AudioEncoderSettings {
    AudioCodec codec = AudioCodec::aac;
    int sampleRate = 48000;
    int channels = 2;
    std::int64_t bitRate = 128000; // AAC only
};

struct WriterSettings {
    QString path;
    ContainerFormat container = ContainerFormat::mov;
    // Writes fragments while running (so a crash keeps what was written) and turns the
    // result into a regular file at finish(). MOV, MP4 and M4A only.
    bool fragmented = false;
    std::optional<VideoEncoderSettings> video;
    std::optional<AudioEncoderSettings> audio;
    // With `fragmented`: a fragment is also cut whenever it reaches this length, key frame
    // or not, and every fragment goes to the file at once (0: fragments at key frames).
    int maxFragmentMs = 0;
    // A recording: a file that cannot be completed (the disk is full) keeps what reached the
    // disk instead of leaving nothing (see keepWritten()). Fragmented files and CAF only.
    bool keepOnFailure = false;
    // A working file that is read back at once and removed (the export's picture before its
    // sound is joined): finish() does not wait for it to reach the disk.
    bool workingFile = false;
};

class MediaWriter {
public:
    static core::Expected<MediaWriter, AvError> create(const WriterSettings& settings);
    ~MediaWriter(); // cancels an unfinished file
    MediaWriter(MediaWriter&&) noexcept;
    MediaWriter& operator=(MediaWriter&&) noexcept;

    // The encoded picture size (even).
    QSize videoSize() const;
    // The encoder's picture format ("yuv420p", "yuv420p10le") and colours: frames given in
    // exactly this size, format, matrix and range go to the encoder without a conversion.
    QString videoPixelFormat() const;
    ColorTags videoColors() const;

    // With `fasterFallback`: whether the faster configuration is there (its stream headers
    // equal the configured one's), and the switch between the two. A change takes effect
    // at the next picture, which becomes a key frame.
    bool canEncodeFaster() const;
    void setEncodeFaster(bool faster);
    bool encodesFaster() const;
    // The same by level: 0 the configured encoder, 1 the faster one, 2 the one that holds no
    // picture back (with `leanFallback`). A level not there is taken as the nearest one.
    int encoderLevels() const; // 1 when no change is possible
    void setEncoderLevel(int level);
    int encoderLevel() const;
    // Pictures given up at a change to the leanest level: those the encoder left behind still
    // held (it is closed without finishing them, as the machine is too busy to wait for them).
    std::int64_t discardedVideoFrames() const;

    // One picture at `time`; times must increase. The image is cropped to the even
    // encoded size when it is larger by a pixel, scaled when its size differs otherwise.
    core::Expected<void, AvError> writeVideo(const QImage& image, MediaTime time);
    core::Expected<void, AvError> writeVideo(const VideoFrame& frame, MediaTime time);
    // Interleaved PCM; `time` is the first frame's time for the first call (later calls
    // continue without gaps, and their time may be invalid).
    core::Expected<void, AvError> writeAudio(const void* data, int frames, AudioFormat format,
                                             MediaTime time);

    // Flushes the encoders, completes the file and moves it into place. A fragmented file
    // stays fragmented when its folder has no room for the regular copy. With
    // `keepOnFailure`, a finish that fails keeps what reached the disk (keptWritten()).
    core::Expected<void, AvError> finish();
    // Drops the unfinished file.
    void cancel();
    // With `keepOnFailure`, ends a writer whose writing failed and keeps what reached the
    // disk, moved into place as it is (no copy: the disk may have no room for one): a
    // fragmented file up to its last complete fragment, a CAF file as far as it was written.
    // Nothing more is written. False, and the file dropped, when nothing of it reads (or
    // without `keepOnFailure`); a file that cannot be moved into place stays under its
    // temporary name beside the target.
    bool keepWritten();
    // Whether the file at the target is what a failed writer kept (keepWritten(), or a
    // finish() that failed).
    bool keptWritten() const;

private:
    struct Impl;
    explicit MediaWriter(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

// Stream-copies every audio and video stream of `from` into a regular (unfragmented)
// file `to`, written under a temporary name and renamed when complete.
core::Expected<void, AvError> remuxFile(const QString& from, const QString& to, ContainerFormat container);
// The same for a recording cut off by a crash or a kill: what can be read up to the first
// damaged packet (its unfinished last fragment) becomes the file. Fails when nothing reads.
core::Expected<void, AvError> salvageFile(const QString& from, const QString& to, ContainerFormat container);

} // namespace zavoro::platform::av
