// Importing a large photo into the editor: a 48-megapixel JPEG (8000 × 6000) made into its
// still video of 5 s as the editor's Import Image makes it (the recording codec HEVC, the bit
// rate of the "normal" level), beside decoding the same JPEG whole with the image library alone
// (QImageReader, as any picture viewer does). Each side runs as a child process of its own,
// measured from outside: its wall time, CPU time and peak resident memory.
//
//   bench_still_import [megapixels]   (default 48; a 4:3 photo)
//
// Pin it and its anchor to the same cores: `taskset -c 8-11 bench_still_import`; with
// ZAVORO_BENCH_OUTSIDE_LOAD=1 beside a busy process on every other core.

#include "BenchSupport.h"
#include "core/ChoiceTypes.h"
#include "editing/StillVideo.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

using namespace zavoro;

namespace {

// A photo-like picture: a gradient with detail, so its JPEG is as large as a camera's.
bool makePhoto(const QString& path, int width, int height) {
    return bench::runFfmpeg({"-f", "lavfi", "-i",
                             QStringLiteral("testsrc2=size=%1x%2:rate=1").arg(width).arg(height), "-frames:v",
                             "1", "-q:v", "3", path});
}

int importStill(const QString& photo, const QString& folder) {
    editing::StillVideoSettings settings;
    settings.codec = platform::av::VideoCodec::hevc;
    settings.bitRateFor = [](int w, int h) { return bitsPerSecond(core::VideoBitrate::normal, w, h, 30); };
    const auto made = editing::makeStillVideoForImport(photo, folder, 5.0, settings);
    if (!made) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(made.error()));
        return 1;
    }
    return 0;
}

int decodeWhole(const QString& photo) {
    QImageReader reader(photo);
    reader.setAllocationLimit(0);
    return reader.read().isNull() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "--import") return importStill(args[2], args[3]);
    if (args.size() == 3 && args[1] == "--decode") return decodeWhole(args[2]);

    const double megapixels = argc > 1 ? std::max(1.0, atof(argv[1])) : 48;
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 4 / 3) / 16)) * 16;
    const int height = width * 3 / 4;
    QTemporaryDir dir;
    const QString photo = dir.filePath("photo.jpg");
    std::printf("making a %d x %d JPEG (%.1f megapixels)...\n", width, height, width * double(height) / 1e6);
    if (!makePhoto(photo, width, height)) {
        std::fprintf(stderr, "could not make the photo with ffmpeg\n");
        return 1;
    }
    const QString self = app.applicationFilePath();
    const bench::ProcessCost ours = bench::runMeasured(self, {"--import", photo, dir.path()});
    const bench::ProcessCost anchor = bench::runMeasured(self, {"--decode", photo});
    if (!ours.ok || !anchor.ok) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    const QSize made = editing::stillVideoSize(QSize(width, height));
    std::printf("ours (the still video of 5 s at %d x %d): %.2f s, %.2f s CPU, %.0f MB peak\n", made.width(),
                made.height(), ours.seconds, ours.cpuSeconds, ours.peakMegabytes);
    std::printf("anchor (QImageReader decoding it whole): %.2f s, %.2f s CPU, %.0f MB peak\n", anchor.seconds,
                anchor.cpuSeconds, anchor.peakMegabytes);
    std::printf("ratio ours / anchor: %.2f x the wall time, %.2f x the peak memory\n",
                ours.seconds / std::max(anchor.seconds, 1e-3),
                ours.peakMegabytes / std::max(anchor.peakMegabytes, 1.0));
    return 0;
}
