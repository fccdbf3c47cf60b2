#pragma once
// The camera picture of the camera-only window. Before a recording it runs a preview of its
// own: it opens the chosen camera through the camera hub (off the GUI thread) and shows it
// mirrored, as it is or with the background blurred. A recording stops that preview at once
// (an opening still under way lets the camera go as soon as it returns), so the recorder
// opens the camera at its own size; meanwhile the view shows the recorder's pictures from
// the same hub, mirrored as the recorder mirrors. Black whenever there is no picture.
//
// Pictures are converted, blurred and mirrored on a worker of the view's own; only the
// finished image reaches the GUI thread. One picture is in flight at a time: pictures that
// arrive meanwhile are dropped.

#include "capture/CameraHub.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zavoro::vision {
class FaceDetector;
}

namespace zavoro {

class SelfieRecordingCameraView : public QWidget {
    Q_OBJECT
public:
    struct Camera {
        CameraHub& hub;
        // The camera chosen now; none when there is none (the view stays black).
        std::function<std::optional<CameraSource>()> source;
        // Whether the recorder mirrors its pictures.
        std::function<bool()> recorderMirrors;
        QSize size{1280, 720};
        int frameRate = 30;
    };
    using DetectorFactory = std::function<std::unique_ptr<vision::FaceDetector>()>;
    // The default detector of the vision layer, opened on the worker at the first blurred picture.
    static DetectorFactory defaultDetector();

    SelfieRecordingCameraView(Camera camera, DetectorFactory detector = defaultDetector(),
                              QWidget* parent = nullptr);
    ~SelfieRecordingCameraView() override;

    // The window's state: a recording shows the recorder's pictures, else the own preview runs.
    void update(bool isRecording, bool isBlurred);

    void setBlurred(bool blurred);
    bool isBlurred() const { return blurred_; }
    void setupSession();
    void stopSession();
    // The own preview holds the camera and its pictures arrive.
    bool isRunning() const { return running_; }
    bool isSettingUp() const { return settingUp_; }
    bool showsRecorderPictures() const { return recorderSubscription_ != 0; }

    // The picture drawn now (null: black).
    QImage shownImage() const;
    int picturesShown() const { return shown_; }
    int picturesDropped() const;

signals:
    void pictureShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Shared;
    void subscribe(bool ownPreview);
    void present(QImage image, bool blurred);

    Camera camera_;
    std::shared_ptr<Shared> shared_;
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
