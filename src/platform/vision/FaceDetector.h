#pragma once
// Finds frontal faces in still pictures. One backend per file; open() gives the default
// one (OpenCV's Haar cascade from the packaged models). A detector belongs to one thread.

#include "core/Expected.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace zavoro::platform::vision {

class FaceDetector {
public:
    virtual ~FaceDetector() = default;
    // The faces of an upright picture as rectangles normalised to 0 … 1, origin at the
    // top-left corner, in the detector's order; none for a picture it cannot work on.
    virtual std::vector<QRectF> detect(const QImage& picture) = 0;

    // The default detector; the error says what could not be loaded. `modelFolder` empty:
    // the folder of the packaged models.
    static core::Expected<std::unique_ptr<FaceDetector>, QString> open(const QString& modelFolder = {});
};

} // namespace zavoro::platform::vision
