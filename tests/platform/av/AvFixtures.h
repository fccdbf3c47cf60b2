#pragma once
// Media fixtures made at test time (FFmpeg's lavfi sources or our own writer) and
// ffprobe's view of written files.

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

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

struct ProbedFrame {
    double time = 0;
    bool key = false;
};

// Every video frame of the file with its presentation time and key-frame flag.
inline std::vector<ProbedFrame> probeFrames(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time,flags"),
             QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    p.waitForFinished(60000);
    std::vector<ProbedFrame> frames;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.trimmed().split(',');
        if (f.size() < 2) continue;
        frames.push_back({f[0].toDouble(), f[1].contains('K')});
    }
    std::sort(frames.begin(), frames.end(), [](auto& a, auto& b) { return a.time < b.time; });
    return frames;
}

inline QJsonObject probeStream(const QJsonObject& probe, const QString& type) {
    for (const auto& s : probe.value(QStringLiteral("streams")).toArray())
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type) return s.toObject();
    return {};
}

// A small GIF ("gif") or MJPEG-in-AVI ("avi") file whose headers claim a picture of
// 30000 × 30000, a size FFmpeg refuses to allocate.
inline bool makeOversizedPicture(const QString& path, const QString& kind) {
    const bool gif = kind == QLatin1String("gif");
    QStringList codec{QStringLiteral("-c:v"), gif ? QStringLiteral("gif") : QStringLiteral("mjpeg")};
    if (!gif) codec << QStringLiteral("-f") << QStringLiteral("avi");
    if (!makeLavfi(path, QStringLiteral("testsrc=size=64x48:rate=5:duration=1"), codec)) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray d = f.readAll();
    const auto put = [&d](qsizetype at, int bytes, bool bigEndian) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
            d[at + i] = char((30000 >> shift) & 0xFF);
        }
    };
    if (gif) {
        put(6, 2, false); // logical screen width, then height
        put(8, 2, false);
    } else {
        const qsizetype avih = d.indexOf("avih"), strf = d.indexOf("strf");
        if (avih < 0 || strf < 0) return false;
        put(avih + 8 + 32, 4, false); // main header width and height
        put(avih + 8 + 36, 4, false);
        put(strf + 8 + 4, 4, false); // bitmap header width and height
        put(strf + 8 + 8, 4, false);
        for (qsizetype at = d.indexOf("\xFF\xC0"); at >= 0; at = d.indexOf("\xFF\xC0", at + 2)) {
            put(at + 5, 2, true); // each JPEG frame's height and width
            put(at + 7, 2, true);
        }
    }
    return f.seek(0) && f.write(d) == d.size();
}

// A flat picture whose grey level encodes a frame number, to check frame-exact decoding.
inline QImage numberedFrame(int w, int h, int index) {
    QImage img(w, h, QImage::Format_RGBA8888);
    const int level = (index * 8) % 256;
    img.fill(QColor(level, level, level));
    return img;
}

} // namespace zavoro::test
