#pragma once
// The camera picture of the camera-only window: what its camera preview (recording/
// CameraPreview) gives, filling the view with its aspect kept and cut at its longer
// sides. Black whenever there is no picture.

#include "recording/CameraPreview.h"

#include <QImage>
#include <QWidget>

namespace zavoro {

class SelfieRecordingCameraView : public QWidget {
    Q_OBJECT
public:
    using Camera = CameraPreview::Camera;
    using DetectorFactory = CameraPreview::DetectorFactory;
    static DetectorFactory defaultDetector() { return CameraPreview::defaultDetector(); }

    SelfieRecordingCameraView(Camera camera, DetectorFactory detector = defaultDetector(),
                              QWidget* parent = nullptr);
    ~SelfieRecordingCameraView() override;

    // The window's state: a recording shows the recorder's pictures, else the own preview runs.
    void update(bool isRecording, bool isBlurred) { preview_.update(isRecording, isBlurred); }

    CameraPreview& preview() { return preview_; }
    // The picture drawn now (null: black).
    QImage shownImage() const { return preview_.picture(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CameraPreview preview_;
};

} // namespace zavoro
