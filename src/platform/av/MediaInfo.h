#pragma once
// What a media file holds, as plain values: its streams with timing, size, orientation,
// pixel and colour description, and audio layout.

#include "platform/av/MediaTime.h"

#include <QSize>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>

#include <optional>
#include <vector>

namespace zavoro::platform::av {

enum class ColorPrimaries { unspecified, bt709, bt2020, bt601, other };
enum class TransferFunction { unspecified, bt709, hlg, pq, srgb, other };
enum class ColorMatrix { unspecified, bt709, bt2020, bt601, other };
enum class ColorRange { unspecified, limited, full };

struct ColorTags {
    ColorPrimaries primaries = ColorPrimaries::unspecified;
    TransferFunction transfer = TransferFunction::unspecified;
    ColorMatrix matrix = ColorMatrix::unspecified;
    ColorRange range = ColorRange::unspecified;
    bool operator==(const ColorTags&) const = default;

    static ColorTags sdr() {
        return {ColorPrimaries::bt709, TransferFunction::bt709, ColorMatrix::bt709, ColorRange::limited};
    }
    static ColorTags hdrHlg() {
        return {ColorPrimaries::bt2020, TransferFunction::hlg, ColorMatrix::bt2020, ColorRange::limited};
    }
};

// The affine transform a player applies to show the picture upright (the track matrix of
// a QuickTime file): x' = a·x + c·y + tx, y' = b·x + d·y + ty, in pixels with y downwards.
struct DisplayTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    bool operator==(const DisplayTransform&) const = default;
};

struct VideoStreamInfo {
    int width = 0;
    int height = 0;
    Rational nominalFrameRate; // the stream's base rate (r_frame_rate)
    Rational averageFrameRate; // frames ÷ duration
    // How the stored picture is shown upright (the display matrix's nearest quarter turn):
    // flipped top to bottom when `mirrored` (a matrix of negative determinant), then turned
    // clockwise by `rotationDegrees`. Readers give their frames turned so.
    int rotationDegrees = 0; // 0, 90, 180 or 270
    bool mirrored = false;
    DisplayTransform transform; // the full display matrix, identity when none is stored
    // The width of a stored pixel over its height (anamorphic video: DV, DVD, broadcast);
    // invalid when the file says none, which counts as square.
    Rational sampleAspect;
    QString codecName;   // "h264", "hevc", ...
    QString codecTag;    // the container's four-character code, "avc1", "hvc1", ...
    QString profile;     // "High", "Main 10", ...
    QString pixelFormat; // "yuv420p", "yuv420p10le", ...
    int bitDepth = 8;
    ColorTags colors;
    std::int64_t frameCount = 0; // from the container's index; 0 when unknown

    // False when FFmpeg gave the stream no size (it refuses a picture it cannot allocate).
    bool hasPictureSize() const { return width > 0 && height > 0; }
    bool isUpright() const { return rotationDegrees == 0 && !mirrored; }
    bool hasSquarePixels() const { return !sampleAspect.isValid() || sampleAspect.num == sampleAspect.den; }
    // The stored picture as shown: its width times its sample aspect ratio (to the nearest even
    // number), its height as stored.
    QSize shownStoredSize() const {
        if (hasSquarePixels()) return {width, height};
        const int shown = int(std::lround(double(width) * sampleAspect.num / sampleAspect.den / 2)) * 2;
        return {std::max(shown, 2), height};
    }
    // The size of the upright picture: the shown size, its sides exchanged by a quarter turn.
    QSize uprightSize() const {
        const QSize s = shownStoredSize();
        return rotationDegrees % 180 == 0 ? s : s.transposed();
    }
    // The shown size through the full display matrix, as a size (the translation plays no part).
    QSizeF displaySize() const {
        const QSize s = shownStoredSize();
        const DisplayTransform& m = transform;
        return {std::abs(m.a * s.width() + m.c * s.height()), std::abs(m.b * s.width() + m.d * s.height())};
    }
};

struct AudioStreamInfo {
    QString codecName;
    QString sampleFormat;
    int sampleRate = 0;
    int channels = 0;
    QString channelLayout; // "mono", "stereo", "5.1", ...
    int bitsPerSample = 0;
};

enum class StreamKind { video, audio, other };

struct StreamInfo {
    int index = -1;
    StreamKind kind = StreamKind::other;
    MediaTime startTime;
    MediaTime duration; // invalid when the container does not say
    // The length the file's own header states (a PCM WAV's data size), which stays as it was
    // when the file is cut short; invalid when the header states none.
    MediaTime statedDuration;
    std::optional<VideoStreamInfo> video;
    std::optional<AudioStreamInfo> audio;
};

struct MediaInfo {
    QString path;
    QString formatName;
    MediaTime duration; // the whole file; invalid when unknown
    // The durations are a guess from the bit rate: the file has no index that states them.
    bool durationIsEstimate = false;
    std::vector<StreamInfo> streams;

    const StreamInfo* firstVideo() const;
    const StreamInfo* firstAudio() const;
    // Where the first video stream's last picture ends on the file's clock (its start, which
    // may lie after the sound's, plus its length); the file's duration when the stream states
    // no length.
    MediaTime pictureEnd() const;
};

} // namespace zavoro::platform::av
