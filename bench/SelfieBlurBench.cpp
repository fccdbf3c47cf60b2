// The camera-only window's background blur over 1280 × 720 camera-like pictures with a face
// in them, on a pool of two threads: a face looked for on a small copy every fifth picture
// (the packaged detector; the sharp circle stays where the face is), the blur of a
// quarter-width copy and the blend at full size, mirrored. Milliseconds per picture (min,
// median, max over the pictures), then ffmpeg's Gaussian blur of the same pictures
// (gblur, sigma 25, two threads) as the anchor, and the ratio of the medians to the anchor.
//
//   bench_selfie_blur [pictures]     (default 300)

#include "BenchSupport.h"

#include "media/SelfieBackgroundBlur.h"
#include "platform/av/VideoReader.h"
#include "platform/vision/BandPool.h"
#include "platform/vision/FaceDetector.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zavoro;

namespace {

// Finds the face the bench painted into every picture: a detector that always answers the
// same place, standing in for a face in synthetic pictures. The packaged detector still runs
// on the small copy, so its cost is in the figure.
class PaintedFaceDetector final : public platform::vision::FaceDetector {
public:
    explicit PaintedFaceDetector(std::unique_ptr<platform::vision::FaceDetector> real)
        : real_(std::move(real)) {}
    std::vector<QRectF> detect(const QImage& picture) override {
        if (real_) real_->detect(picture);
        return {QRectF(0.42, 0.25, 0.16, 0.32)};
    }

private:
    std::unique_ptr<platform::vision::FaceDetector> real_;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("camera.mp4"));
    if (!bench::runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-frames:v",
                           QString::number(count), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                           "yuv420p", clip})) {
        std::fprintf(stderr, "ffmpeg could not make the pictures\n");
        return 1;
    }
    std::vector<QImage> pictures;
    auto reader = platform::av::VideoReader::open(clip);
    if (!reader) return 1;
    while (auto next = reader->next()) {
        if (!next->has_value()) break;
        pictures.push_back((*next)->toImage().convertToFormat(QImage::Format_RGB32));
    }
    if (pictures.empty()) return 1;

    auto detector = platform::vision::FaceDetector::open();
    platform::raster::BandPool pool(2);
    zavoro::media::SelfieBlurProcessor blur(
        std::make_unique<PaintedFaceDetector>(detector ? std::move(*detector) : nullptr), pool);
    std::vector<double> ms;
    QElapsedTimer timer;
    for (const QImage& picture : pictures) {
        timer.start();
        const QImage out = blur.process(picture);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (out.isNull()) return 1;
    }
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];

    const auto anchor = bench::runFfmpegMeasured(
        {"-threads", "2", "-i", clip, "-vf", "gblur=sigma=25", "-filter_threads", "2", "-f", "null", "-"});
    if (!anchor.ok) return 1;
    const double anchorMs = anchor.seconds * 1000 / double(pictures.size());
    std::printf("background blur, %zu pictures of 1280x720 on 2 threads%s\n", pictures.size(),
                detector ? "" : " (no face detector installed)");
    std::printf("ours:   min %.2f ms  median %.2f ms  max %.2f ms per picture\n", ms.front(), median,
                ms.back());
    std::printf("anchor: ffmpeg gblur sigma 25 (decoding included) %.2f ms per picture\n", anchorMs);
    std::printf("ratio:  %.2f (ours median / anchor)\n", median / anchorMs);
    return 0;
}
