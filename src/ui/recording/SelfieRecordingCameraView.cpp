/*
 * Paints the picture its camera preview holds, repainting whenever the preview reports a change;
 * update() passes the recording state on to that preview.
 */
#include "ui/recording/SelfieRecordingCameraView.h"

#include <QPainter>

namespace zavoro::ui::recording {

SelfieRecordingCameraView::SelfieRecordingCameraView(Camera camera, DetectorFactory detector, QWidget* parent)
    : QWidget(parent), preview_(std::move(camera), std::move(detector)) {
    // Qt does not clear an opaque widget before painting, so paintEvent() has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&preview_, &::zavoro::recording::CameraPreview::pictureChanged, this,
            qOverload<>(&QWidget::update));
}

SelfieRecordingCameraView::~SelfieRecordingCameraView() = default;

void SelfieRecordingCameraView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage image = shownImage();
    if (image.isNull()) return;
    // Aspect fill: the picture covers the view, cut at its longer sides.
    const QSizeF scaled = QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    // A 640 × 480 picture in a 480 × 480 view starts at x = -80, losing 80 at either side.
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
}

} // namespace zavoro::ui::recording
