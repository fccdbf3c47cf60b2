#pragma once
// Small recordings for the export tests, made with lavfi at test time, and the files and
// packets ffprobe sees in an export.

#include "composition/CompositionFixtures.h"
#include "export/VideoExportService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace zavoro::test {

// A `seconds` long 320 × 180 recording at 30 fps with a 440 Hz tone.
inline QString makeRecording(const QTemporaryDir& dir, const QString& name, double seconds,
                             bool withAudio = true) {
    const QString path = dir.filePath(name);
    QStringList args{"-f", "lavfi", "-i",
                     QStringLiteral("testsrc=size=320x180:rate=30:duration=%1").arg(seconds)};
    if (withAudio)
        args << "-f"
             << "lavfi"
             << "-i" << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds);
    args << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-pix_fmt"
         << "yuv420p";
    if (withAudio)
        args << "-c:a"
             << "aac";
    args << path;
    return runFfmpeg(args) ? path : QString();
}

inline double streamSeconds(const QJsonObject& stream) {
    return stream.value("duration").toString().toDouble();
}

// A hash of the video packets' payloads, in order.
inline QByteArray videoPacketHash(const QString& path) {
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_packets", "-show_data_hash", "MD5",
                        "-show_entries", "packet=data_hash", "-of", "csv=p=0", path});
    p.waitForFinished(60000);
    return QCryptographicHash::hash(p.readAllStandardOutput(), QCryptographicHash::Md5).toHex();
}

// Files left in a folder (hidden ones too).
inline QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

inline exporting::ExportConfiguration smallConfig(const QString& out) {
    exporting::ExportConfiguration c;
    c.outputURL = out;
    c.quality = exporting::ExportQuality::sd720p;
    c.aspectRatio = exporting::AspectRatio::square1x1;
    c.bitrateLevel = core::VideoBitrate::performance;
    c.frameRate = 30;
    return c;
}

} // namespace zavoro::test
