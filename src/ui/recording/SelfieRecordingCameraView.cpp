#include "ui/recording/SelfieRecordingCameraView.h"

#include "ui/recording/SelfieBackgroundBlur.h"

#include "core/Log.h"
#include "platform/av/VideoFrame.h"
#include "platform/vision/BandPool.h"
#include "platform/vision/FaceDetector.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

namespace zavoro {

// What the hub's thread, the workers and the view share; it outlives the view while a
// worker still holds it.
struct SelfieRecordingCameraView::Shared {
    QPointer<SelfieRecordingCameraView> view;
    CameraHub* hub = nullptr;
    std::atomic<int> generation{0}; // bumped by every stop: a setup of an older one lets go
    std::atomic<bool> inFlight{false};
    std::atomic<bool> blurred{false};
    std::atomic<bool> mirrorRecorder{true};
    std::atomic<int> dropped{0};
    std::atomic<bool> unclaimed{false}; // an opening succeeded, the view has not taken it yet
    DetectorFactory detectorFactory;
    // Worker side only.
    av::ImageConverter converter;
    raster::BandPool pool{2};
    std::unique_ptr<SelfieBlurProcessor> blur;
    QThreadPool work;    // "selfie.blur.processing": one picture at a time
    QThreadPool opening; // camera opening and release
};

SelfieRecordingCameraView::DetectorFactory SelfieRecordingCameraView::defaultDetector() {
    return []() -> std::unique_ptr<vision::FaceDetector> {
        auto opened = vision::FaceDetector::open();
        if (!opened) {
            logLine(QStringLiteral("Face detection is not available: ") + opened.error());
            return nullptr;
        }
        return std::move(*opened);
    };
}

SelfieRecordingCameraView::SelfieRecordingCameraView(Camera camera, DetectorFactory detector, QWidget* parent)
    : QWidget(parent), camera_(std::move(camera)), shared_(std::make_shared<Shared>()) {
    shared_->view = this;
    shared_->hub = &camera_.hub;
    shared_->detectorFactory = std::move(detector);
    shared_->work.setMaxThreadCount(1);
    shared_->opening.setMaxThreadCount(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SelfieRecordingCameraView::~SelfieRecordingCameraView() {
    stopSession();
    if (recorderSubscription_) camera_.hub.unsubscribe(std::exchange(recorderSubscription_, 0));
    // Workers finish with what they hold; an opening still running releases the camera.
    shared_->work.waitForDone();
    shared_->opening.waitForDone();
    if (shared_->unclaimed.exchange(false)) camera_.hub.release();
}

void SelfieRecordingCameraView::update(bool isRecording, bool isBlurred) {
    if (isBlurred != blurred_) setBlurred(isBlurred);
    if (isRecording) {
        stopSession();
        if (!recorderSubscription_) subscribe(false);
    } else if (!running_) {
        if (recorderSubscription_) camera_.hub.unsubscribe(std::exchange(recorderSubscription_, 0));
        setupSession();
    }
}

void SelfieRecordingCameraView::setBlurred(bool blurred) {
    blurred_ = blurred;
    shared_->blurred = blurred;
    QWidget::update();
}

void SelfieRecordingCameraView::setupSession() {
    if (running_ || settingUp_) return;
    const auto source = camera_.source ? camera_.source() : std::nullopt;
    if (!source) return;
    settingUp_ = true;
    const int generation = shared_->generation;
    std::weak_ptr<Shared> weak = shared_;
    const QSize size = camera_.size;
    const int rate = camera_.frameRate;
    shared_->opening.start([weak, source = *source, size, rate, generation] {
        auto shared = weak.lock();
        if (!shared) return;
        auto opened = shared->hub->acquire(source, size, rate);
        if (!opened) {
            logLine(QStringLiteral("Failed to configure camera: ") + opened.error().description);
        } else {
            // Held until the GUI thread takes it over; stopped while opening (a recording
            // starts), it is let go at once, here or by that stop, whichever comes second.
            shared->unclaimed = true;
            if (shared->generation != generation && shared->unclaimed.exchange(false)) shared->hub->release();
        }
        const bool ok = opened.hasValue();
        QMetaObject::invokeMethod(
            qApp,
            [weak, ok, generation] {
                auto s = weak.lock();
                if (!s || !s->view) return;
                SelfieRecordingCameraView& view = *s->view;
                if (s->generation != generation) return; // its stop handled the camera
                view.settingUp_ = false;
                if (!ok || !s->unclaimed.exchange(false)) return;
                view.running_ = true;
                view.subscribe(true);
            },
            Qt::QueuedConnection);
    });
}

void SelfieRecordingCameraView::stopSession() {
    ++shared_->generation;
    settingUp_ = false;
    // An opening that finished but was not taken over yet is let go here.
    if (shared_->unclaimed.exchange(false)) camera_.hub.release();
    if (!running_) return;
    running_ = false;
    if (ownSubscription_) camera_.hub.unsubscribe(std::exchange(ownSubscription_, 0));
    camera_.hub.release();
    live_ = {};
    blurredImage_ = {};
    QWidget::update();
}

void SelfieRecordingCameraView::subscribe(bool ownPreview) {
    std::weak_ptr<Shared> weak = shared_;
    if (!ownPreview) shared_->mirrorRecorder = !camera_.recorderMirrors || camera_.recorderMirrors();
    const int id = camera_.hub.subscribe([weak, ownPreview](const av::VideoFrame& frame, std::int64_t) {
        auto shared = weak.lock();
        if (!shared) return;
        if (shared->inFlight.exchange(true)) {
            ++shared->dropped;
            return;
        }
        shared->work.start([weak, frame, ownPreview] {
            auto s = weak.lock();
            if (!s) return;
            QImage image = s->converter.convert(frame).convertToFormat(QImage::Format_RGB32);
            const bool blur = ownPreview && s->blurred;
            if (blur) {
                if (!s->blur)
                    s->blur = std::make_unique<SelfieBlurProcessor>(
                        s->detectorFactory ? s->detectorFactory() : nullptr, s->pool);
                image = s->blur->process(image);
            } else if (!ownPreview && !s->mirrorRecorder) {
                // The recorder's pictures as it records them.
            } else {
                image = image.mirrored(true, false);
            }
            QMetaObject::invokeMethod(
                qApp,
                [weak, image = std::move(image), blur] {
                    auto again = weak.lock();
                    if (!again) return;
                    again->inFlight = false;
                    if (again->view) again->view->present(std::move(image), blur);
                },
                Qt::QueuedConnection);
        });
    });
    (ownPreview ? ownSubscription_ : recorderSubscription_) = id;
}

void SelfieRecordingCameraView::present(QImage image, bool blurred) {
    if (!running_ && !recorderSubscription_) return; // a late picture of a stopped preview
    (blurred ? blurredImage_ : live_) = std::move(image);
    ++shown_;
    QWidget::update();
    emit pictureShown();
}

QImage SelfieRecordingCameraView::shownImage() const {
    if (recorderSubscription_) return live_;
    return blurred_ ? blurredImage_ : live_;
}

int SelfieRecordingCameraView::picturesDropped() const {
    return shared_->dropped;
}

void SelfieRecordingCameraView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage image = shownImage();
    if (image.isNull()) return;
    // Aspect fill: the picture covers the view, cut at its longer sides.
    const QSizeF scaled = QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
}

} // namespace zavoro
