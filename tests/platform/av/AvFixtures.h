#pragma once
// Media fixtures made at test time (FFmpeg's lavfi sources or our own writer) and
// ffprobe's view of written files.

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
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

// Four quarters of distinct colours, so that a turn or a mirror shows in every corner.
enum class Quarter { red, green, blue, yellow, none };
inline constexpr std::array<QRgb, 4> quarterColours{0xFFDC2828, 0xFF28C828, 0xFF2828DC, 0xFFE6DC28};

// Red top left, green top right, blue bottom left, yellow bottom right.
inline QImage quarters(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, quarterColours[std::size_t((y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0))]);
    return img;
}

// Which quarter's colour `c` is (none when it is near none of them).
inline Quarter quarterOf(QColor c) {
    for (std::size_t i = 0; i < quarterColours.size(); ++i) {
        const QColor q(quarterColours[i]);
        if (std::abs(c.red() - q.red()) + std::abs(c.green() - q.green()) + std::abs(c.blue() - q.blue()) <
            90)
            return Quarter(i);
    }
    return Quarter::none;
}

// The quarters seen in the corners of a picture (top left, top right, bottom left, bottom right).
inline std::array<Quarter, 4> cornersOf(const QImage& img) {
    const int l = img.width() / 4, r = img.width() * 3 / 4, t = img.height() / 4, b = img.height() * 3 / 4;
    return {quarterOf(img.pixelColor(l, t)), quarterOf(img.pixelColor(r, t)), quarterOf(img.pixelColor(l, b)),
            quarterOf(img.pixelColor(r, b))};
}

// The picture a camera stores for `upright` under an EXIF orientation (1 to 8): shown through
// that orientation, it is `upright` again.
inline QImage storedForOrientation(const QImage& upright, int orientation) {
    const auto through = [&](qreal m11, qreal m12, qreal m21, qreal m22) {
        return upright.transformed(QTransform(m11, m12, m21, m22, 0, 0));
    };
    switch (orientation) {
    case 2:
        return upright.mirrored(true, false);
    case 3:
        return upright.mirrored(true, true);
    case 4:
        return upright.mirrored(false, true);
    case 5:
        return through(0, 1, 1, 0); // transposed
    case 6:
        return through(0, -1, 1, 0); // shown turned a quarter clockwise
    case 7:
        return through(0, -1, -1, 0); // transposed across the other diagonal
    case 8:
        return through(0, 1, -1, 0); // shown turned a quarter anticlockwise
    default:
        return upright;
    }
}

// Writes `upright` as a JPEG stored as a camera stores it under `orientation`, the tag in an
// EXIF block after the file's start; true when written.
inline bool writeOrientedJpeg(const QString& path, const QImage& upright, int orientation) {
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!storedForOrientation(upright, orientation).save(&buffer, "JPEG", 95)) return false;
    }
    // "Exif\0\0", a little-endian TIFF header and one IFD holding the orientation (0x0112, SHORT)
    QByteArray exif = QByteArray("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 24);
    exif += char(orientation);
    exif += QByteArray(3, '\0'); // the value's rest
    exif += QByteArray(4, '\0'); // no next IFD
    const int length = int(exif.size()) + 2;
    const QByteArray app1 = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif;
    jpeg.insert(2, app1); // after the start of image
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(jpeg) == jpeg.size();
}

// A display matrix (a, b, c, d) and the quarters it shows in the corners of the upright
// picture (top left, top right, bottom left, bottom right).
struct ShownTurn {
    const char* name;
    std::array<int, 4> matrix;
    std::array<Quarter, 4> corners;
};
inline constexpr ShownTurn storedAsShown{
    "plain", {1, 0, 0, 1}, {Quarter::red, Quarter::green, Quarter::blue, Quarter::yellow}};
// a phone's portrait video: stored on its side, turned a quarter clockwise
inline constexpr ShownTurn portraitTurn{
    "portrait", {0, 1, -1, 0}, {Quarter::blue, Quarter::red, Quarter::yellow, Quarter::green}};
inline constexpr ShownTurn halfTurn{
    "upside-down", {-1, 0, 0, -1}, {Quarter::yellow, Quarter::blue, Quarter::green, Quarter::red}};
inline constexpr ShownTurn otherSideTurn{
    "other-side", {0, -1, 1, 0}, {Quarter::green, Quarter::yellow, Quarter::red, Quarter::blue}};
inline constexpr ShownTurn mirrorTurn{
    "mirrored", {-1, 0, 0, 1}, {Quarter::green, Quarter::red, Quarter::yellow, Quarter::blue}};
inline constexpr ShownTurn flipTurn{
    "flipped", {1, 0, 0, -1}, {Quarter::blue, Quarter::yellow, Quarter::red, Quarter::green}};
inline constexpr ShownTurn transposeTurn{
    "transposed", {0, 1, 1, 0}, {Quarter::red, Quarter::blue, Quarter::green, Quarter::yellow}};

// Writes the 2 × 2 part (a, b, c, d) of the display matrix into a MOV's video track header
// (a mirror cannot be asked of the ffmpeg command); true when it found the header.
inline bool setDisplayMatrix(const QString& path, int a, int b, int c, int d) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    const auto read = [&](qsizetype at) {
        return qint32(quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 |
                      quint32(quint8(bytes[at + 2])) << 8 | quint32(quint8(bytes[at + 3])));
    };
    const auto put = [&](qsizetype at, qint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((quint32(v) >> (24 - 8 * i)) & 0xFF);
    };
    for (qsizetype at = bytes.indexOf("tkhd"); at >= 0; at = bytes.indexOf("tkhd", at + 4)) {
        // the matrix follows the version's times, ids and levels; the picture's size follows it
        const qsizetype matrix = at + (bytes[at + 4] == 1 ? 56 : 44);
        if (matrix + 44 > bytes.size() || read(matrix + 36) == 0) continue; // a sound track
        const qint32 w = read(matrix + 36), h = read(matrix + 40);          // 16.16
        const qint32 one = 1 << 16;
        const qint32 m[9] = {a * one,
                             b * one,
                             0,
                             c * one,
                             d * one,
                             0,
                             (a < 0 ? w : 0) + (c < 0 ? h : 0),
                             (b < 0 ? w : 0) + (d < 0 ? h : 0),
                             1 << 30};
        for (int i = 0; i < 9; ++i)
            put(matrix + 4 * i, m[i]);
        return f.seek(0) && f.write(bytes) == bytes.size();
    }
    return false;
}

// A short MOV of `quarters(w, h)` in `pixelFormat` (lossless H.264) whose track shows it through
// the display matrix (a, b, c, d): (0, 1, −1, 0) is a phone's portrait video, turned a quarter
// clockwise. Empty on failure.
inline QString turnedQuarters(const QString& path, int w, int h, const QString& pixelFormat,
                              std::array<int, 4> m) {
    const QString picture = path + QStringLiteral(".png");
    if (!quarters(w, h).save(picture)) return {};
    const bool made = runFfmpeg({"-loop",
                                 "1",
                                 "-framerate",
                                 "10",
                                 "-i",
                                 picture,
                                 "-frames:v",
                                 "5",
                                 "-vf",
                                 "scale=out_color_matrix=bt709:out_range=tv",
                                 "-pix_fmt",
                                 pixelFormat,
                                 "-c:v",
                                 "libx264",
                                 "-qp",
                                 "0",
                                 "-colorspace",
                                 "bt709",
                                 "-color_primaries",
                                 "bt709",
                                 "-color_trc",
                                 "bt709",
                                 path});
    QFile::remove(picture);
    return made && setDisplayMatrix(path, m[0], m[1], m[2], m[3]) ? path : QString();
}

// A short 10-bit HEVC MOV as a phone records in a high dynamic range: `transfer` is
// "arib-std-b67" (HLG) or "smpte2084" (PQ), in BT.2020; its left half shows the colour `left`,
// its right half `right` (both BT.709 colours, placed by zimg with their white at the reference
// white of 203 cd/m²). Empty on failure.
inline QString highRangePatches(const QString& path, const QString& transfer, QRgb left, QRgb right,
                                int w = 320, int h = 180) {
    const auto source = [&](QRgb c) {
        return QStringLiteral("color=c=0x%1:s=%2x%3:d=0.5:r=10")
            .arg(c & 0xFFFFFF, 6, 16, QChar('0'))
            .arg(w / 2)
            .arg(h);
    };
    return runFfmpeg({"-filter_complex",
                      source(left) + "[a];" + source(right) +
                          "[b];[a][b]hstack,format=gbrp,zscale=tin=bt709:pin=bt709:min=gbr:rin=pc:t=" +
                          transfer + ":p=bt2020:m=bt2020nc:r=tv:npl=203,format=yuv420p10le",
                      "-c:v", "libx265", "-x265-params", "log-level=error", "-preset", "ultrafast", "-tag:v",
                      "hvc1", "-color_primaries", "bt2020", "-color_trc", transfer, "-colorspace", "bt2020nc",
                      "-color_range", "tv", path})
               ? path
               : QString();
}

// Raw output of ffmpeg for the first frame of `path` through `filters`, cropped to the pixel
// (x, y); empty on failure.
inline QByteArray ffmpegPixel(const QString& path, const QString& filters, int x, int y) {
    const QString out = path + QStringLiteral(".pixel");
    const bool made = runFfmpeg({"-i", path, "-frames:v", "1", "-vf",
                                 filters + ",crop=1:1:" + QString::number(x) + ":" + QString::number(y), "-f",
                                 "rawvideo", out});
    QFile f(out);
    const QByteArray bytes = made && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.remove();
    return bytes;
}

// The reference conversion of a high-range file's first frame to 8-bit BT.709 at (x, y), with
// the reference white of 203 cd/m² at 1.0 and what lies above it clipped. PQ: zimg through
// ffmpeg's zscale and tone map. HLG: BT.2100's display light (a 1000 cd/m² display, system
// gamma 1.2 applied to the luminance), worked out here from the file's samples: zscale
// evaluates HLG with zimg's approximate transfer functions, which apply that gamma to each
// channel apart, so saturated colours come out up to 30 levels away (neutral ones agree).
// Invalid on failure.
inline QColor referenceStandardRange(const QString& path, const QString& transfer, int x, int y) {
    if (transfer != QLatin1String("arib-std-b67")) {
        const QByteArray rgb =
            ffmpegPixel(path,
                        "zscale=t=linear:npl=203,format=gbrpf32le,zscale=p=bt709,"
                        "tonemap=tonemap=clip:desat=0,zscale=t=bt709:m=bt709:r=pc,format=rgb24",
                        x, y);
        return rgb.size() == 3 ? QColor(quint8(rgb[0]), quint8(rgb[1]), quint8(rgb[2])) : QColor();
    }
    const QByteArray yuv = ffmpegPixel(path, "format=yuv444p10le", x, y);
    if (yuv.size() != 6) return {};
    const auto sample = [&](int i) { return double(quint8(yuv[2 * i]) | quint8(yuv[2 * i + 1]) << 8); };
    const double luma = (sample(0) - 64) / 876, cb = (sample(1) - 512) / 896, cr = (sample(2) - 512) / 896;
    const double kr = 0.2627, kb = 0.0593, kg = 1 - kr - kb;
    const double rs = luma + 2 * (1 - kr) * cr, bs = luma + 2 * (1 - kb) * cb,
                 gs = (luma - kr * rs - kb * bs) / kg;
    const auto scene = [](double e) {
        const double a = 0.17883277, b = 1 - 4 * a, c = 0.5 - a * std::log(4 * a);
        e = std::clamp(e, 0.0, 1.0);
        return e <= 0.5 ? e * e / 3 : (std::exp((e - c) / a) + b) / 12;
    };
    const double r = scene(rs), g = scene(gs), b = scene(bs);
    const double gain = 1000 * std::pow(kr * r + kg * g + kb * b, 0.2) / 203; // display light over the white
    const double m[3][3] = {
        {1.6605, -0.5876, -0.0728}, {-0.1246, 1.1329, -0.0083}, {-0.0182, -0.1006, 1.1187}};
    int out[3];
    for (int i = 0; i < 3; ++i) {
        const double linear = std::clamp(gain * (m[i][0] * r + m[i][1] * g + m[i][2] * b), 0.0, 1.0);
        out[i] = int(std::lround(255 * std::pow(linear, 1 / 2.4))); // BT.1886's display, inverted
    }
    return QColor(out[0], out[1], out[2]);
}

} // namespace zavoro::test
