// The face detector backed by OpenCV's frontal-face Haar cascade.

#include "platform/vision/FaceDetector.h"
#include "platform/vision/OpenCvPool.h"

#include <QFileInfo>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace zavoro::platform::vision {

namespace {

// Keeps the loaded cascade between pictures and turns its pixel rectangles into normalised ones.
class HaarFaceDetector final : public FaceDetector {
public:
    explicit HaarFaceDetector(cv::CascadeClassifier c) : cascade_(std::move(c)) {}

    std::vector<QRectF> detect(const QImage& picture) override {
        std::vector<QRectF> out;
        if (picture.isNull() || picture.width() < 24 || picture.height() < 24) return out;
        // Both accepted formats store bytes in R, G, B, A order, which the grey conversion below
        // expects; other formats are converted into a copy.
        const QImage rgba =
            picture.format() == QImage::Format_RGBA8888 || picture.format() == QImage::Format_RGBX8888
                ? picture
                : picture.convertToFormat(QImage::Format_RGBA8888);
        // Borrows the pixels without copying, so rgba must outlive the view. The constness is cast
        // away only to satisfy the constructor, as the view is just read. The line length is
        // passed because rows may be padded.
        const cv::Mat view(rgba.height(), rgba.width(), CV_8UC4, const_cast<uchar*>(rgba.constBits()),
                           static_cast<size_t>(rgba.bytesPerLine()));
        detail::shareBandPoolWithOpenCv();
        std::vector<cv::Rect> faces;
        try {
            cv::Mat grey;
            cv::cvtColor(view, grey, cv::COLOR_RGBA2GRAY);
            cv::equalizeHist(grey, grey);
            // Each pass changes the scale by a factor of 1.2, a face needs at least 4 overlapping
            // hits, and faces smaller than 32 by 32 pixels are not reported.
            cascade_.detectMultiScale(grey, faces, 1.2, 4, 0, cv::Size(32, 32));
        } catch (const cv::Exception&) {
            return out; // a picture the detector cannot take has no faces it can report
        }
        const double w = rgba.width(), h = rgba.height();
        // In a 640 by 480 picture, a 96 pixel square at (160, 120) becomes x 0.25, y 0.25, width
        // 0.15, height 0.2.
        for (const cv::Rect& r : faces)
            out.emplace_back(r.x / w, r.y / h, r.width / w, r.height / h);
        return out;
    }

private:
    cv::CascadeClassifier cascade_;
};

} // namespace

core::Expected<std::unique_ptr<FaceDetector>, QString> FaceDetector::open(const QString& modelFolder) {
    const QString folder = modelFolder.isEmpty() ? QStringLiteral(ZAVORO_OPENCV_DATA) : modelFolder;
    const QString model = folder + QStringLiteral("/haarcascades/haarcascade_frontalface_default.xml");
    // Tested separately so that a missing model gets its own message, apart from one that is
    // present but does not load.
    if (!QFileInfo(model).isFile())
        return core::unexpected(QStringLiteral("The face model is not installed."));
    cv::CascadeClassifier cascade;
    detail::shareBandPoolWithOpenCv();
    bool loaded = false;
    try {
        // A bad model may show up as a false result or as an exception; both end in the same error
        // below.
        loaded = cascade.load(model.toStdString());
    } catch (const cv::Exception&) {
        loaded = false;
    }
    if (!loaded || cascade.empty())
        return core::unexpected(QStringLiteral("The face model could not be loaded."));
    return std::unique_ptr<FaceDetector>(std::make_unique<HaarFaceDetector>(std::move(cascade)));
}

} // namespace zavoro::platform::vision
