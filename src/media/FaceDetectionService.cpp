/*
 * Runs face detection over a video file on a one-thread pool and returns the tracked sequences or
 * an error. detectFaces queues detectNow, which takes its stride and decode size from readPlan,
 * opens the detector, seeks if a range is given, and feeds the boxes of each chosen frame to a
 * tracker until the file or range ends. A read or conversion error on the way discards what was
 * tracked so far.
 */
#include "media/FaceDetectionService.h"

#include "platform/av/VideoReader.h"
#include "platform/raster/FramePicture.h"
#include "platform/vision/FaceDetector.h"

#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace zavoro::media {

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
                                                      std::optional<platform::av::MediaTimeRange> range,
                                                      std::optional<int> fps) {
    // The lambda copies its arguments, since it may run after the caller's references have ended.
    return QtConcurrent::run(&pool_, [=] { return detectNow(path, range, fps); });
}

FaceDetectionService::ReadPlan FaceDetectionService::readPlan(const platform::av::VideoStreamInfo& v,
                                                              int fps) {
    if (fps <= 0) fps = defaultAnalysisFPS;
    const QSize upright = v.uprightSize();
    // A 1080 × 1920 portrait picture gets scale 0.5 and is decoded at 540 × 960; the cap at 1
    // prevents enlarging.
    const double scale = upright.height() > 0 ? std::min(targetDetectionHeight / upright.height(), 1.0) : 1.0;
    const double rate = v.nominalFrameRate.toDouble();
    // The rate is cut to a whole number and the division rounds down: 60 gives stride 3, but 59.94
    // becomes 59 and gives 2. An unknown rate gives 0 and so stride 1. The cap at 1e6 keeps the
    // cast within int.
    const int nominal = std::isfinite(rate) && rate > 0 ? static_cast<int>(std::min(rate, 1e6)) : 0;
    return {std::max(1, nominal / fps), QSize(static_cast<int>(std::floor(upright.width() * scale)),
                                              static_cast<int>(std::floor(upright.height() * scale)))};
}

FaceResult FaceDetectionService::detectNow(const QString& path,
                                           std::optional<platform::av::MediaTimeRange> range,
                                           std::optional<int> fps) {
    auto reader = platform::av::VideoReader::open(path);
    if (!reader) {
        if (reader.error().code == platform::av::AvErrorCode::noStream)
            return core::unexpected(faceError(-1, QStringLiteral("No video track found")));
        return core::unexpected(AnalysisError::fromAv(reader.error()));
    }
    const platform::av::VideoStreamInfo& video = *reader->stream().video;
    const ReadPlan plan = readPlan(video, fps.value_or(defaultAnalysisFPS));
    if (plan.decodeSize.isEmpty())
        return core::unexpected(faceError(-2, QStringLiteral("Face detection could not start")));
    auto detector = platform::vision::FaceDetector::open();
    if (!detector)
        return core::unexpected(
            faceError(-2, QStringLiteral("Face detection could not start: ") + detector.error()));
    if (range) {
        if (auto s = reader->seek(range->start); !s)
            return core::unexpected(AnalysisError::fromAv(s.error()));
    }
    platform::raster::FramePictureConverter converter;
    FaceTracker tracker;
    for (std::int64_t number = 0;; ++number) {
        auto frame = reader->next();
        if (!frame)
            return core::unexpected(AnalysisError::fromAv(frame.error())); // stopped early: not "no faces"
        if (!*frame) break;
        const platform::av::MediaTime time = (*frame)->time();
        // The range end is exclusive. Testing it before the stride lets a skipped frame end the
        // pass too.
        if (range && time.isValid() && time >= range->end()) break;
        if (number % plan.stride != 0) continue;
        const QImage picture = converter.convert(**frame, plan.decodeSize);
        if (picture.isNull())
            return core::unexpected(
                faceError(-3, QStringLiteral("A frame could not be read for face detection")));
        std::vector<QRectF> boxes; // the reader gives the picture upright
        // Only y changes: a box with top 0.2 and height 0.3 gets the lower edge 1 − 0.2 − 0.3 =
        // 0.5.
        for (const QRectF& r : (*detector)->detect(picture))
            boxes.emplace_back(r.x(), 1 - r.y() - r.height(), r.width(), r.height()); // lower-left origin
        // Called even without boxes, so that tracks whose face has gone can time out.
        tracker.update(boxes, time.seconds());
    }
    return tracker.finish();
}

} // namespace zavoro::media
