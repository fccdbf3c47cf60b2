#pragma once
// Media for the preview tests, made by FFmpeg's lavfi sources at test time: 10 fps videos
// whose frame N carries luma 16 + 4N (so the frame tells its source time, N / 10 s) and
// a file code in its blue chroma; and a rising tone whose pitch tells its source time.

#include "composition/CompositionFixtures.h"
#include "preview/PreviewCompositionBuilder.h"

namespace zavoro::test {

inline QString makeTimedVideo(const QTemporaryDir& dir, const QString& name, double seconds, int fileCode,
                              bool withTone = false) {
    const QString path = dir.filePath(name);
    QStringList args{
        "-f", "lavfi", "-i",
        QStringLiteral("color=c=black:s=32x32:r=10:d=%1,format=yuv420p,geq=lum='16+4*N':cb=%2:cr=128")
            .arg(seconds)
            .arg(fileCode)};
    if (withTone)
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("sine=f=440:r=48000:d=%1").arg(seconds);
    args << "-c:v"
         << "libx264"
         << "-qp"
         << "0"
         << "-g"
         << "10"
         << "-bf"
         << "0"
         << "-pix_fmt"
         << "yuv420p";
    if (withTone)
        args << "-c:a"
             << "pcm_s16le";
    args << path;
    return runFfmpeg(args) ? path : QString();
}

// A tone whose frequency at source time t is 200 + 100 t Hz, stereo 48 kHz WAV.
inline QString makeRisingTone(const QTemporaryDir& dir, const QString& name, double seconds,
                              double amp = 0.5) {
    const QString path = dir.filePath(name);
    const QString src =
        QStringLiteral("aevalsrc='%1*sin(2*PI*(200*t+50*t*t))|%1*sin(2*PI*(200*t+50*t*t))':s=48000:d=%2")
            .arg(amp)
            .arg(seconds);
    return makeLavfi(path, src, {"-c:a", "pcm_f32le"}) ? path : QString();
}

inline timeline::EditorClip clip(double start, double duration, double source, double speed,
                                 timeline::ClipData data) {
    timeline::EditorClip c;
    c.startTime = start;
    c.duration = duration;
    c.sourceStartTime = source;
    c.sourceDuration = duration * speed;
    c.playbackSpeed = speed;
    c.clipData = std::move(data);
    return c;
}

inline timeline::EditorTrack track(timeline::TrackType type, std::vector<timeline::EditorClip> clips,
                                   bool visible = true) {
    timeline::EditorTrack t;
    t.type = type;
    t.clips = std::move(clips);
    t.isVisible = visible;
    return t;
}

inline timeline::ClipData audioData(const QString& path, double baseVolume = 1.0) {
    timeline::AudioClipData a;
    a.url = QUrl::fromLocalFile(path);
    a.baseVolume = baseVolume;
    return timeline::ClipData::audio(a);
}

} // namespace zavoro::test
