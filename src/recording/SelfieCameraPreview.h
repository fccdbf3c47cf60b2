#pragma once
// The camera pictures of the camera-only window. Before a recording it runs a preview of its
// own: it opens the chosen camera through the camera hub (off the GUI thread) and gives its
// pictures mirrored, as they are or with the background blurred. A recording stops that
// preview at once (an opening still under way lets the camera go as soon as it returns), so
// the recorder opens the camera at its own size; meanwhile the recorder's pictures come from
// the same hub, mirrored as the recorder mirrors. No picture whenever there is none.
//
// Openings run one after another on the global worker pool. Pictures are converted, blurred
// and mirrored there too (the blur's bands on the raster kit's shared pool); only the finished
// picture reaches the GUI thread. One picture is in flight at a time: pictures that arrive
// meanwhile are dropped.

#include "capture/CameraHub.h"

#include <QFuture>
#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace zavoro::vision {
class FaceDetector;
}

namespace zavoro {

class SelfieCameraPreview : public QObject {
    Q_OBJECT
public:
    struct Camera {
        CameraHub& hub;
        // The camera chosen now; none when there is none (no picture comes).
        std::function<std::optional<CameraSource>()> source;
        // Whether the recorder mirrors its pictures.
        std::function<bool()> recorderMirrors;
        QSize size{1280, 720};
        int frameRate = 30;
    };
    using DetectorFactory = std::function<std::unique_ptr<vision::FaceDetector>()>;
    // The default detector of the vision layer, opened on the worker at the first blurred picture.
    static DetectorFactory defaultDetector();

    SelfieCameraPreview(Camera camera, DetectorFactory detector = defaultDetector(),
                        QObject* parent = nullptr);
    // Stops; waits for an opening still under way (which lets its camera go) and for the
    // picture in flight.
    ~SelfieCameraPreview() override;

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

} // namespace zavoro
