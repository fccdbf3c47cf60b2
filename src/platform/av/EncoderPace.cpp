#include "platform/av/EncoderPace.h"

#include "platform/av/VideoFrame.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <vector>

namespace zavoro::platform::av {

namespace {

std::uint32_t mix(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352du;
    v ^= v >> 15;
    v *= 0x846ca68bu;
    v ^= v >> 16;
    return v;
}

// Picture `n` of the run, in 8 or 10 bits: light lines of dark "glyphs" (7 × 11 blocks of
// strokes in cells of 9 × 20 pixels) scrolling by two pixels a picture, a dark pane whose
// lines change a few times a second, a 480 × 270 moving picture and a pointer.
void paint(VideoFramePool::Picture& p, int width, int height, int n, bool tenBit) {
    const auto put = [&](int plane, int x, int y, int value) {
        std::uint8_t* row = p.plane(plane) + std::ptrdiff_t(y) * p.lineSize(plane);
        if (tenBit)
            reinterpret_cast<std::uint16_t*>(row)[x] = std::uint16_t(value << 2);
        else
            row[x] = std::uint8_t(value);
    };
    const int pane = width * 5 / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= pane;
            const int scroll = right ? (n / 15) * 20 : n * 2;
            const int line = (y + scroll) / 20, inLine = (y + scroll) % 20;
            const int cell = x / 9, inCell = x % 9;
            const std::uint32_t glyph = mix(std::uint32_t(line) * 7919u + std::uint32_t(cell) * 104729u);
            // A line of text holds words: some cells are blank.
            bool ink = (glyph & 7u) > 1 && inCell < 7 && inLine >= 4 && inLine < 15 &&
                       ((glyph >> (3 + (inLine - 4) % 11 + inCell)) & 1u);
            int luma = right ? (ink ? 200 : 30) : (ink ? 40 : 235);
            put(0, x, y, luma);
        }
    }
    // The moving picture: a gradient that shifts, with grain.
    const int vx = width - 520, vy = 40;
    for (int y = 0; y < std::min(270, height - vy); ++y)
        for (int x = 0; x < std::min(480, width - vx); ++x) {
            const int v =
                16 + ((x + y + n * 6) % 200) + int(mix(std::uint32_t(x * 31 + y * 17 + n * 7)) % 24);
            put(0, vx + x, vy + y, std::min(v, 235));
        }
    // The pointer.
    const int px = (200 + n * 23) % std::max(1, width - 20), py = (300 + n * 11) % std::max(1, height - 30);
    for (int y = 0; y < 22 && py + y < height; ++y)
        for (int x = 0; x < 14 && px + x < width; ++x)
            put(0, px + x, py + y, 16);
    // Chroma: grey, tinted where the moving picture is.
    for (int plane = 1; plane <= 2; ++plane)
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                const bool inVideo = x * 2 >= vx && y * 2 >= vy && y * 2 < vy + 270;
                put(plane, x, y, inVideo ? 128 + ((x * plane + n * 3) % 64) - 32 : 128);
            }
}

} // namespace

std::optional<double> measureEncoderPace(VideoEncoderSettings settings, const QString& folder, int pictures) {
    settings.fasterFallback = false;
    settings.leanFallback = false;
    pictures = std::max(pictures, 8);
    WriterSettings ws;
    ws.path = QDir(folder).filePath(
        QStringLiteral(".encoder-pace-%1.mov").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    ws.container = ContainerFormat::mov;
    ws.video = settings;
    ws.workingFile = true;
    auto writer = MediaWriter::create(ws);
    if (!writer) return std::nullopt;
    const QSize size = writer->videoSize();
    const QString format = writer->videoPixelFormat();
    VideoFramePool pool(size.width(), size.height(), format, writer->videoColors());
    const bool tenBit = format.contains(QLatin1String("10"));
    // The pictures are painted first: the run times the encoder alone.
    std::vector<VideoFrame> frames;
    constexpr int painted = 8;
    for (int i = 0; i < painted; ++i) {
        VideoFramePool::Picture p = pool.acquire();
        if (p.isNull()) return std::nullopt;
        paint(p, size.width(), size.height(), i, tenBit);
        frames.push_back(p.share());
    }
    // The first pictures wait for the encoder's threads and its first key frame.
    constexpr int warmUp = 4;
    using Clock = std::chrono::steady_clock;
    Clock::time_point begun;
    const int rate = settings.frameRate.isValid() && settings.frameRate.num > 0
                         ? std::max(1, settings.frameRate.num / std::max(1, settings.frameRate.den))
                         : 30;
    // A machine so busy that the run would take long is measured on what a second and a half
    // gives (the start waits for it).
    constexpr auto longest = std::chrono::milliseconds(1500);
    int given = 0;
    for (int i = 0; i < pictures + warmUp; ++i) {
        if (i == warmUp) begun = Clock::now();
        if (i >= warmUp + painted && Clock::now() - begun > longest) break;
        ++given;
        // Each picture differs from the one before (the run repeats the painted ones, moved).
        if (!writer->writeVideo(frames[std::size_t(i % painted)], MediaTime(i, rate))) {
            writer->cancel();
            return std::nullopt;
        }
    }
    const bool finished = bool(writer->finish());
    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    QFile::remove(ws.path);
    if (!finished || !(seconds > 0)) return std::nullopt;
    return double(given - warmUp) / seconds;
}

} // namespace zavoro::platform::av
