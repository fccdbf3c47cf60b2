#pragma once
// The camera preview of the camera bubble and of the camera-only window. Its own preview opens
// the chosen camera through the camera hub (off the GUI thread; joining a camera the hub has
// open already) and gives its pictures mirrored, as they are or with the background blurred,
// or made by the window's own look (the bubble's: `CoverLook`). Stopping it unsubscribes and
// lets the camera go (an opening still under way lets it go as soon as it returns), so a
// recorder opens the camera at its own size. The camera-only window stops it when a recording
// starts and shows the recorder's pictures from the same hub, mirrored as the recorder mirrors.
// No picture whenever there is none.
//
// Openings run one after another on the global worker pool. Pictures are converted, blurred
// and mirrored there too (the blur's bands on the raster kit's shared pool); only the finished
// picture reaches the GUI thread. One picture is in flight at a time: pictures that arrive
// meanwhile are dropped.

#include "capture/CameraHub.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zavoro::platform::vision {
class FaceDetector;
} // namespace zavoro::platform::vision

namespace zavoro::platform::av {
class ImageConverter;
class VideoFrame;
} // namespace zavoro::platform::av

namespace zavoro::recording {

// The camera bubble's pictures: scaled to cover the target size (cropped, never letterboxed),
// mirrored as asked and cut to the outline there, so the view only copies them out. The GUI
// thread sets the target; the preview's worker makes the pictures.
class CoverLook {
public:
    // The size in device pixels the pictures are cut to, their outline there and the mirror.
    void setTargetSize(QSize pixels);
    void setLook(const QPainterPath& outlinePixels, bool mirrored);
    QImage make(const platform::av::VideoFrame& frame, platform::av::ImageConverter& converter);

    // A picture of `frameSize` scaled to cover `target`: the size to scale to and the centred cut.
    static QSize coverSize(QSize frameSize, QSize target);
    static QRect coverCut(QSize scaled, QSize target);

private:
    std::mutex mutex_;
    QSize target_{200, 200};
    QPainterPath outline_;
    bool mirrored_ = false;
    // The outline's coverage, drawn once per size and shape (worker only).
    QImage mask_;
    QPainterPath maskOutline_;
};

class CameraPreview : public QObject {
    Q_OBJECT
public:
    // How the own preview's pictures are made on the worker; none: converted and mirrored
    // (or blurred).
    using Look = std::function<QImage(const platform::av::VideoFrame&, platform::av::ImageConverter&)>;
    struct Camera {
        capture::CameraHub& hub;
        // The camera chosen now; none when there is none (no picture comes).
        std::function<std::optional<capture::CameraSource>()> source;
        // Whether the recorder mirrors its pictures.
        std::function<bool()> recorderMirrors;
        QSize size{1280, 720};
        int frameRate = 30;
        Look look;
    };
    using DetectorFactory = std::function<std::unique_ptr<platform::vision::FaceDetector>()>;
    // The default detector of the vision layer, opened on the worker at the first blurred picture.
    static DetectorFactory defaultDetector();

    CameraPreview(Camera camera, DetectorFactory detector = defaultDetector(), QObject* parent = nullptr);
    // Stops; waits for an opening still under way (which lets its camera go) and for the
    // picture in flight.
    ~CameraPreview() override;

    // The window's state: a recording gives the recorder's pictures, else the own preview runs.
    void update(bool isRecording, bool isBlurred);

    void setBlurred(bool blurred);
    bool isBlurred() const { return blurred_; }
    void setupSession();
    void stopSession();
    // The own preview holds the camera and its pictures arrive.
    bool isRunning() const { return running_; }
    bool isSettingUp() const { return settingUp_; }
    bool showsRecorderPictures() const { return recorderSubscription_ != 0; }

    // The picture to show now (null: none).
    QImage picture() const;
    // Mirrors the picture on show at once (the next ones come as the look makes them).
    void mirrorShown();
    int picturesShown() const { return shown_; }
    int picturesDropped() const;

signals:
    // A new picture, or another one to show (the blur changed, the preview stopped).
    void pictureChanged();

private:
    struct Shared;
    void subscribe(bool ownPreview);
    void present(QImage image, bool blurred);

    Camera camera_;
    std::shared_ptr<Shared> shared_;
    QFuture<void> opening_; // the last opening asked for; the next one starts after it
    bool blurred_ = false;
    bool running_ = false;
    bool settingUp_ = false;
    int ownSubscription_ = 0;
    int recorderSubscription_ = 0;
    QImage live_;
    QImage blurredImage_;
    int shown_ = 0;
};

} // namespace zavoro::recording
