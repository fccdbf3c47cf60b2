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

} // namespace zavoro::bench
