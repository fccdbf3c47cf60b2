#pragma once
// What the benchmark programs share: running the ffmpeg command line, their anchor.

#include <QProcess>
#include <QStringList>

namespace zavoro::bench {

// Runs ffmpeg with `args` (no shell), its errors on our standard error; true when it succeeded.
inline bool runFfmpeg(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The picture options every recorder-like anchor shares: no B-frames, 4:2:0, BT.709 tags.
inline QStringList bt709WithoutBFrames() {
    return {"-bf",   "0",          "-pix_fmt", "yuv420p",     "-color_primaries",
            "bt709", "-color_trc", "bt709",    "-colorspace", "bt709"};
}

} // namespace zavoro::bench
