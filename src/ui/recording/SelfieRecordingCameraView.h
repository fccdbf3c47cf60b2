#pragma once
// The camera picture of the camera-only window: what its camera preview (recording/
// SelfieCameraPreview) gives, filling the view with its aspect kept and cut at its longer
// sides. Black whenever there is no picture.

#include "recording/SelfieCameraPreview.h"

#include <QImage>
#include <QWidget>

namespace zavoro {

class SelfieRecordingCameraView : public QWidget {
    Q_OBJECT
public:
    using Camera = SelfieCameraPreview::Camera;
    using DetectorFactory = SelfieCameraPreview::DetectorFactory;
    static DetectorFactory defaultDetector() { return SelfieCameraPreview::defaultDetector(); }

    SelfieRecordingCameraView(Camera camera, DetectorFactory detector = defaultDetector(),
                              QWidget* parent = nullptr);
    ~SelfieRecordingCameraView() override;

    // The window's state: a recording shows the recorder's pictures, else the own preview runs.
    void update(bool isRecording, bool isBlurred) { preview_.update(isRecording, isBlurred); }

    SelfieCameraPreview& preview() { return preview_; }
    // The picture drawn now (null: black).
    QImage shownImage() const { return preview_.picture(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SelfieCameraPreview preview_;
};

} // namespace zavoro
