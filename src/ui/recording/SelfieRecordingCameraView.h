#pragma once
// The camera picture of the camera-only window: what its camera preview (recording/
// CameraPreview) gives, filling the view with its aspect kept and cut at its longer
// sides. Black whenever there is no picture.

#include "recording/CameraPreview.h"

#include <QImage>
#include <QWidget>

namespace zavoro::ui::recording {

class SelfieRecordingCameraView : public QWidget {
    Q_OBJECT
public:
    using Camera = ::zavoro::recording::CameraPreview::Camera;
    using DetectorFactory = ::zavoro::recording::CameraPreview::DetectorFactory;
    static DetectorFactory defaultDetector() { return ::zavoro::recording::CameraPreview::defaultDetector(); }

    SelfieRecordingCameraView(Camera camera, DetectorFactory detector = defaultDetector(),
                              QWidget* parent = nullptr);
    ~SelfieRecordingCameraView() override;

    // The window's state: a recording shows the recorder's pictures, else the own preview runs.
    void update(bool isRecording, bool isBlurred) { preview_.update(isRecording, isBlurred); }

    ::zavoro::recording::CameraPreview& preview() { return preview_; }
    // The picture drawn now (null: black).
    QImage shownImage() const { return preview_.picture(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ::zavoro::recording::CameraPreview preview_;
};

} // namespace zavoro::ui::recording
