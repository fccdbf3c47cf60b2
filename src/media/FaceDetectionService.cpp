#include "media/FaceDetectionService.h"

#include "platform/av/VideoReader.h"
#include "platform/raster/FramePicture.h"
#include "platform/vision/FaceDetector.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace zavoro {

namespace {

AnalysisError faceError(int code, const QString& message) {
    return {QStringLiteral("FaceDetection"), code, message};
}

} // namespace

FaceDetectionService::FaceDetectionService() {
    pool_.setMaxThreadCount(1);
    pool_.setObjectName(QStringLiteral("com.zavoro.facedetection"));
}

QFuture<FaceResult> FaceDetectionService::detectFaces(const QString& path,
                                                      std::optional<av::MediaTimeRange> range,
                                                      std::optional<int> fps) {
    return QtConcurrent::run(&pool_, [=] { return detectNow(path, range, fps); });
}

FaceDetectionService::ReadPlan FaceDetectionService::readPlan(const av::VideoStreamInfo& v, int fps) {
    if (fps <= 0) fps = defaultAnalysisFPS;
    const QSize upright = v.uprightSize();
    const double scale = upright.height() > 0 ? std::min(targetDetectionHeight / upright.height(), 1.0) : 1.0;
    const double rate = v.nominalFrameRate.toDouble();
    const int nominal = std::isfinite(rate) && rate > 0 ? static_cast<int>(std::min(rate, 1e6)) : 0;
    return {std::max(1, nominal / fps), QSize(static_cast<int>(std::floor(upright.width() * scale)),
                                              static_cast<int>(std::floor(upright.height() * scale)))};
}

FaceResult FaceDetectionService::detectNow(const QString& path, std::optional<av::MediaTimeRange> range,
                                           std::optional<int> fps) {
    auto reader = av::VideoReader::open(path);
    if (!reader) {
        if (reader.error().code == av::AvErrorCode::noStream)
            return unexpected(faceError(-1, QStringLiteral("No video track found")));
        return unexpected(AnalysisError::fromAv(reader.error()));
    }
    const av::VideoStreamInfo& video = *reader->stream().video;
    const ReadPlan plan = readPlan(video, fps.value_or(defaultAnalysisFPS));
    if (plan.decodeSize.isEmpty())
        return unexpected(faceError(-2, QStringLiteral("Face detection could not start")));
    auto detector = vision::FaceDetector::open();
    if (!detector)
        return unexpected(
            faceError(-2, QStringLiteral("Face detection could not start: ") + detector.error()));
    if (range) {
        if (auto s = reader->seek(range->start); !s) return unexpected(AnalysisError::fromAv(s.error()));
    }
    raster::FramePictureConverter converter;
    FaceTracker tracker;
    for (std::int64_t number = 0;; ++number) {
        auto frame = reader->next();
        if (!frame) return unexpected(AnalysisError::fromAv(frame.error())); // stopped early: not "no faces"
        if (!*frame) break;
        const av::MediaTime time = (*frame)->time();
        if (range && time.isValid() && time >= range->end()) break;
        if (number % plan.stride != 0) continue;
        const QImage picture = converter.convert(**frame, plan.decodeSize);
        if (picture.isNull())
            return unexpected(faceError(-3, QStringLiteral("A frame could not be read for face detection")));
        std::vector<QRectF> boxes; // the reader gives the picture upright
        for (const QRectF& r : (*detector)->detect(picture))
            boxes.emplace_back(r.x(), 1 - r.y() - r.height(), r.width(), r.height()); // lower-left origin
        tracker.update(boxes, time.seconds());
    }
    return tracker.finish();
}

} // namespace zavoro
