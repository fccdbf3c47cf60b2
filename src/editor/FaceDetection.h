#pragma once
// Where the editor's face analyses get their detections from: the face detection service the
// editor was handed; tests hand in a detector of their own.

#include "media/FaceDetectionService.h"

#include <memory>

namespace zavoro::editor {

class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    // The faces of a stretch of the file (the whole file without `range`), answered on any
    // thread.
    virtual QFuture<media::FaceResult> detectFaces(const QString& path,
                                                   std::optional<platform::av::MediaTimeRange> range,
                                                   std::optional<int> analysisFPS) = 0;
};

// The serial passes of `service`, which outlives the detector.
std::unique_ptr<FaceDetector> serviceFaceDetector(media::FaceDetectionService& service);

} // namespace zavoro::editor
