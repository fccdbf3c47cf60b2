#pragma once
// Every kind of picture the program encodes, and the codec options each one is encoded with:
// codec, profile, bit depth, preset, tune, B-frames, key frames, rate control and the x264/x265
// parameters of a recording's faster configurations. A change of encoder settings is made
// here; `MediaWriter` (MediaWriterLevels.cpp) only turns the settings into the encoder's options.
//
//   recording      the screen, camera and device recordings (capture/, recording/)
//   proxy          the editing proxies and the segment cache's segments (media/)
//   export         the export's rendered picture (export/ExportConfiguration)
//   normalization  the export's re-encode of a main recording of an unusable size (export/)
//   still video    a picture imported as a clip (editing/StillVideo)

#include "platform/av/MediaWriter.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace zavoro::platform::av {

// A recording's picture as the recorder's output description asks for it.
struct RecordingRate {
    std::int64_t averageBitRate = 0;
    int expectedFrameRate = 0;            // 0: the writer's default rate
    std::int64_t maxKeyFrameInterval = 0; // frames
    bool frameReordering = false;         // B-frames
    bool realTime = true;                 // keeps pace with the capture
    std::int64_t peakBitAmount = 0;       // bits per `peakSeconds`; 0: no peak limit
    std::int64_t peakSeconds = 1;
    bool main10 = false; // HEVC Main 10 (10-bit 4:2:0)
};
struct RecordingPicture {
    VideoCodec codec = VideoCodec::h264;
    int width = 0;
    int height = 0;
    ColorTags colors;                  // untagged when the description carries no colours
    std::optional<RecordingRate> rate; // none: no rate control, the fast preset
};
// A key frame at least every two seconds of pictures.
inline constexpr int kRecordingKeyFrameSeconds = 2;
// Peaks held to 1.5 times the average over one second (recordings and proxies).
std::int64_t peakBitRate(std::int64_t averageBitRate);
// The fast preset ("veryfast") for real time, the encoder's balanced one ("medium") offline;
// three B-frames where reordering is allowed; Main 10 in 10 bits.
VideoEncoderSettings recordingEncoder(const RecordingPicture& picture);
// What a live recording's writer adds: no reordering or look-ahead, HEVC at x265's fastest
// preset, and the faster configurations it changes to on a busy machine.
void makeLiveRecording(VideoEncoderSettings& settings);

// The x264 and x265 parameters of the faster configuration (lighter analysis, the same stream
// headers), what the lean one (level 2, x265) adds to the faster one's, and the slices each
// level cuts a picture into when a lean one is there.
QByteArray fasterX264Parameters();
QByteArray fasterX265Parameters();
QByteArray leanX265Parameters();
int leanSlices(int level);

// An editing proxy or a cached segment: H.264 at `frameRate`, a key frame every two seconds,
// no reordering, peaks held to 1.5 times the average over one second, the fast preset.
// The bit rate: frameRate × width × height × 0.08 within 700,000 … 4,000,000 bit/s (sides
// truncated).
std::int64_t proxyBitRate(int frameRate, double width, double height);
VideoEncoderSettings proxyEncoder(int width, int height, int frameRate, std::int64_t bitRate,
                                  ColorTags colors);
AudioEncoderSettings proxyAudioEncoder();

// The export's picture: H.264 High, or HEVC Main (Main 10 for high dynamic range), two
// B-frames, the fast preset.
VideoEncoderSettings exportEncoder(VideoCodec codec, int width, int height, int frameRate,
                                   std::int64_t bitRate, bool hdr);

// The export's re-encode of a main recording: 8 bits per pixel of bit rate, the source's
// colours when they are wide (HLG, PQ or BT.2020), HEVC for a source deeper than 8 bits.
VideoEncoderSettings normalizationEncoder(int width, int height, Rational frameRate,
                                          const ColorTags& sourceColors, int sourceBitDepth);

// A still picture as a clip: the codec asked for, H.264 where HEVC cannot encode so small a
// picture.
VideoEncoderSettings stillVideoEncoder(VideoCodec codec, int width, int height, int frameRate,
                                       std::int64_t bitRate);

} // namespace zavoro::platform::av
