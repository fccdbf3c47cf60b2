#pragma once
// Small fixtures for the engine tests, made by FFmpeg's lavfi sources at test time: videos
// whose frames carry their own index as a grey level (and the file as a chroma value),
// and sine tones.

#include "platform/av/AvFixtures.h"
#include "platform/av/VideoFrame.h"

#include <QTemporaryDir>

#include <cmath>

namespace zavoro::test {

// `frames` frames at 25 fps, lossless H.264 with a key frame every 10 frames; frame N has
// luma 16 + 4N and the whole file chroma-blue `fileCode`.
inline QString makeIndexedVideo(const QTemporaryDir& dir, const QString& name, int frames, int fileCode) {
    const QString path = dir.filePath(name);
    const QString src = QStringLiteral("color=c=black:s=32x32:r=25:d=%1,format=yuv420p,"
                                       "geq=lum='16+4*N':cb=%2:cr=128")
                            .arg(frames / 25.0)
                            .arg(fileCode);
    if (!makeLavfi(path, src, {"-c:v", "libx264", "-qp", "0", "-g", "10", "-bf", "0", "-pix_fmt", "yuv420p"}))
        return {};
    return path;
}

// The frame index a decoded frame carries, -1 for a null frame.
inline int frameIndexOf(const platform::av::VideoFrame& f) {
    if (f.isNull()) return -1;
    return int(std::lround((f.planeData(0)[0] - 16) / 4.0));
}
inline int fileCodeOf(const platform::av::VideoFrame& f) {
    return f.isNull() ? -1 : f.planeData(1)[0];
}

// A sine tone of `seconds` at `hz`, 48 kHz stereo PCM in WAV, amplitude `amp`.
inline QString makeTone(const QTemporaryDir& dir, const QString& name, double hz, double seconds,
                        double amp = 0.5) {
    const QString path = dir.filePath(name);
    const QString src = QStringLiteral("aevalsrc='%1*sin(2*PI*%2*t)|%1*sin(2*PI*%2*t)':s=48000:d=%3")
                            .arg(amp)
                            .arg(hz)
                            .arg(seconds);
    if (!makeLavfi(path, src, {"-c:a", "pcm_f32le"})) return {};
    return path;
}

} // namespace zavoro::test
