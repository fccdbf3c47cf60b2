#pragma once
// Media fixtures made at test time (FFmpeg's lavfi sources or our own writer) and
// ffprobe's view of written files.

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zavoro::test {

// Runs the ffmpeg command line with `args` (no shell); true when it succeeded.
inline bool runFfmpeg(const QStringList& args) {
    QProcess p;
    QStringList all{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                    QStringLiteral("-y")};
    all += args;
    p.start(QStringLiteral("ffmpeg"), all);
    if (!p.waitForFinished(60000)) return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A lavfi source written to `path`, e.g. makeLavfi(path, "testsrc=size=160x120:rate=25:duration=2",
// {"-c:v","libx264"}).
inline bool makeLavfi(const QString& path, const QString& source, const QStringList& codecArgs) {
    QStringList args{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
    args += codecArgs;
    args << path;
    return runFfmpeg(args);
}

// ffprobe's JSON (streams and format, packets counted).
inline QJsonObject ffprobe(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_packets"),
             QStringLiteral("-show_streams"), QStringLiteral("-show_format"), QStringLiteral("-of"),
             QStringLiteral("json"), path});
    if (!p.waitForFinished(60000)) return {};
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline QJsonObject probeStream(const QJsonObject& probe, const QString& type) {
    for (const auto& s : probe.value(QStringLiteral("streams")).toArray())
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type) return s.toObject();
    return {};
}

// A flat picture whose grey level encodes a frame number, to check frame-exact decoding.
inline QImage numberedFrame(int w, int h, int index) {
    QImage img(w, h, QImage::Format_RGBA8888);
    const int level = (index * 8) % 256;
    img.fill(QColor(level, level, level));
    return img;
}

} // namespace zavoro::test
