#pragma once
// What the benchmark programs share: running the ffmpeg command line (no shell).

#include <QProcess>
#include <QStringList>

namespace zavoro::bench {

// Runs ffmpeg with `args` after the quiet options; true when it succeeded.
inline bool runFfmpeg(const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace zavoro::bench
