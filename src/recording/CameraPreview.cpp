/*
 * Shows live camera pictures, either from a camera session it opens itself or, during a recording,
 * from frames the hub delivers without one. update() picks between the two. Opening runs on a
 * worker; a frame is converted on a worker too and posted to the GUI thread, where present()
 * stores it. These steps hold the shared state weakly and check it again on arrival, so a preview
 * that stopped or went away is skipped. One picture is in progress at a time and frames that come
 * meanwhile are dropped. CoverLook scales, cuts, mirrors and masks a frame to a given outline.
 */
#include "recording/CameraPreview.h"

#include "core/Log.h"
#include "media/SelfieBackgroundBlur.h"
#include "platform/av/VideoFrame.h"
#include "platform/raster/BandPool.h"
#include "platform/vision/FaceDetector.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace zavoro::recording {

// What the hub's thread, the workers and the preview share; it outlives the preview while a
// worker still holds it.
struct CameraPreview::Shared {
    QPointer<CameraPreview> preview;
    capture::CameraHub* hub = nullptr;
    std::atomic<int> generation{0}; // bumped by every stop: a setup of an older one lets go
    // Raised when a frame is taken and lowered on the GUI thread on delivery, so a busy GUI thread
    // also causes drops.
    std::atomic<bool> inFlight{false};
    std::atomic<bool> blurred{false};
    std::atomic<bool> mirrorRecorder{true};
    std::atomic<int> dropped{0};
    std::atomic<bool> unclaimed{false}; // an opening succeeded, the preview has not taken it yet
    DetectorFactory detectorFactory;
    Look look;
    std::mutex pictureMutex;
    QFuture<void> picture; // the picture in flight
    // Picture work only, one picture at a time.
    platform::av::ImageConverter converter;
    std::unique_ptr<media::SelfieBlurProcessor> blur;
};

CameraPreview::DetectorFactory CameraPreview::defaultDetector() {
    return []() -> std::unique_ptr<platform::vision::FaceDetector> {
        auto opened = platform::vision::FaceDetector::open();
        if (!opened) {
            core::logLine(QStringLiteral("Face detection is not available: ") + opened.error());
            return nullptr;
        }
        return std::move(*opened);
    };
}

CameraPreview::CameraPreview(Camera camera, DetectorFactory detector, QObject* parent)
    : QObject(parent), camera_(std::move(camera)), shared_(std::make_shared<Shared>()) {
    shared_->preview = this;
    shared_->hub = &camera_.hub;
    shared_->detectorFactory = std::move(detector);
    shared_->look = camera_.look;
}

CameraPreview::~CameraPreview() {
    stopSession();
    if (recorderSubscription_) camera_.hub.unsubscribe(std::exchange(recorderSubscription_, 0));
    // Workers finish with what they hold; an opening still running releases the camera.
    opening_.waitForFinished();
    QFuture<void> picture;
    {
        // Copied under the lock and waited for outside it, so the hub's callback, which takes the
        // same mutex, is not held up.
        std::lock_guard lock(shared_->pictureMutex);
        picture = shared_->picture;
    }
    picture.waitForFinished();
    if (shared_->unclaimed.exchange(false)) camera_.hub.release();
}

void CameraPreview::update(bool isRecording, bool isBlurred) {
    if (isBlurred != blurred_) setBlurred(isBlurred);
    if (isRecording) {
        // The preview's own hold on the camera is let go before it listens to the recorder's
        // frames, and that subscription acquires no camera. Repeated calls add no second
        // subscription.
        stopSession();
        if (!recorderSubscription_) subscribe(false);
    } else if (!running_) {
        if (recorderSubscription_) camera_.hub.unsubscribe(std::exchange(recorderSubscription_, 0));
        setupSession();
    }
}

void CameraPreview::setBlurred(bool blurred) {
    blurred_ = blurred;
    shared_->blurred = blurred;
    emit pictureChanged();
}

void CameraPreview::setupSession() {
    if (running_ || settingUp_) return;
    // With no source nothing is marked as started, so the next update() outside a recording tries
    // again.
    const auto source = camera_.source ? camera_.source() : std::nullopt;
    if (!source) return;
    settingUp_ = true;
    const int generation = shared_->generation;
    std::weak_ptr<Shared> weak = shared_;
    const QSize size = camera_.size;
    const int rate = camera_.frameRate;
    const auto open = [weak, source = *source, size, rate, generation] {
        auto shared = weak.lock();
        if (!shared) return;
        auto opened = shared->hub->acquire(source, size, rate);
        if (!opened) {
            core::logLine(QStringLiteral("Failed to configure camera: ") + opened.error().description);
        } else {
            // Held until the GUI thread takes it over; stopped while opening (a recording
            // starts), it is let go at once, here or by that stop, whichever comes second.
            shared->unclaimed = true;
            // Traced: opened under generation 3, a stop makes it 4. If the stop looked at
            // unclaimed before it was set, it found false and this line releases; if after, the
            // stop released and the exchange here finds false. Either way there is one release.
            if (shared->generation != generation && shared->unclaimed.exchange(false)) shared->hub->release();
        }
        const bool ok = opened.hasValue();
        QMetaObject::invokeMethod(
            qApp,
            [weak, ok, generation] {
                auto s = weak.lock();
                if (!s || !s->preview) return;
                CameraPreview& preview = *s->preview;
                if (s->generation != generation) return; // its stop handled the camera
                // Cleared on failure too, so a later update() can try again.
                preview.settingUp_ = false;
                if (!ok || !s->unclaimed.exchange(false)) return;
                preview.running_ = true;
                preview.subscribe(true);
            },
            Qt::QueuedConnection);
    };
    // One opening at a time, in the order asked: an older one lets its camera go first.
    QThreadPool* pool = QThreadPool::globalInstance();
    // opening_ is the end of the chain, so the destructor's single wait covers older openings as
    // well. A default-built future counts as finished, so the first opening starts directly.
    opening_ = opening_.isFinished() ? QtConcurrent::run(pool, open) : opening_.then(pool, open);
}

void CameraPreview::stopSession() {
    // The count must rise before unclaimed is looked at. The other way round, an opening could set
    // the flag after the look and still see the old generation, and neither side would release the
    // camera at that point.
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
    emit pictureChanged();
}

void CameraPreview::subscribe(bool ownPreview) {
    std::weak_ptr<Shared> weak = shared_;
    // Asked once per subscription, so a change during a recording is not picked up; with no
    // function set, the pictures are mirrored.
    if (!ownPreview) shared_->mirrorRecorder = !camera_.recorderMirrors || camera_.recorderMirrors();
    const int id =
        camera_.hub.subscribe([weak, ownPreview](const platform::av::VideoFrame& frame, std::int64_t) {
            auto shared = weak.lock();
            if (!shared) return;
            if (shared->inFlight.exchange(true)) {
                ++shared->dropped;
                return;
            }
            std::lock_guard lock(shared->pictureMutex);
            shared->picture = QtConcurrent::run(QThreadPool::globalInstance(), [weak, frame, ownPreview] {
                auto s = weak.lock();
                if (!s) return;
                const bool ownLook = ownPreview && s->look;
                QImage image = ownLook ? s->look(frame, s->converter)
                                       : s->converter.convert(frame).convertToFormat(QImage::Format_RGB32);
                const bool blur = ownPreview && !ownLook && s->blurred;
                if (ownLook) {
                    // As the window's look made it.
                } else if (blur) {
                    // Made on the first blurred picture and kept; no lock is needed, since
                    // inFlight lets one picture run at a time.
                    if (!s->blur)
                        s->blur = std::make_unique<media::SelfieBlurProcessor>(
                            s->detectorFactory ? s->detectorFactory() : nullptr,
                            platform::raster::BandPool::shared());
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
                        // Lowered before the preview is looked at; left raised, every later frame
                        // would be dropped.
                        again->inFlight = false;
                        if (again->preview) again->preview->present(std::move(image), blur);
                    },
                    Qt::QueuedConnection);
            });
        });
    (ownPreview ? ownSubscription_ : recorderSubscription_) = id;
}

void CameraPreview::present(QImage image, bool blurred) {
    if (!running_ && !recorderSubscription_) return; // a late picture of a stopped preview
    if (image.isNull()) return;
    (blurred ? blurredImage_ : live_) = std::move(image);
    ++shown_;
    emit pictureChanged();
}

void CameraPreview::mirrorShown() {
    if (live_.isNull()) return;
    live_ = live_.mirrored(true, false);
    emit pictureChanged();
}

QImage CameraPreview::picture() const {
    // Recorder pictures are not blurred and land in live_, whatever the blur setting. Otherwise a
    // switch to blur may give a null image until the first blurred one arrives.
    if (recorderSubscription_) return live_;
    return blurred_ ? blurredImage_ : live_;
}

int CameraPreview::picturesDropped() const {
    return shared_->dropped;
}

void CoverLook::setTargetSize(QSize pixels) {
    std::lock_guard lock(mutex_);
    if (!pixels.isEmpty()) target_ = pixels;
}

void CoverLook::setLook(const QPainterPath& outlinePixels, bool mirrored) {
    std::lock_guard lock(mutex_);
    outline_ = outlinePixels;
    mirrored_ = mirrored;
}

QSize CoverLook::coverSize(QSize frame, QSize target) {
    if (frame.isEmpty() || target.isEmpty()) return target;
    // The larger ratio wins so that both sides are covered: a 1280x720 frame for a 360x360 target
    // has ratios of about 0.28 and 0.5, giving 640x360. Rounding up and the max keep either side
    // from falling short by a pixel.
    const double scale =
        std::max(double(target.width()) / frame.width(), double(target.height()) / frame.height());
    return {std::max(target.width(), int(std::ceil(frame.width() * scale))),
            std::max(target.height(), int(std::ceil(frame.height() * scale)))};
}

QRect CoverLook::coverCut(QSize scaled, QSize target) {
    // For 640x360 and a 360x360 target the cut starts at x 140, y 0, which keeps the middle.
    return {(scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2, target.width(),
            target.height()};
}

QImage CoverLook::make(const platform::av::VideoFrame& frame, platform::av::ImageConverter& converter) {
    QSize target;
    QPainterPath outline;
    bool mirrored = false;
    {
        // Copied so the slow work runs without the lock. mask_ and maskOutline_ are used outside
        // it, so calls to make() on one object must not overlap.
        std::lock_guard lock(mutex_);
        target = target_;
        outline = outline_;
        mirrored = mirrored_;
    }
    const QSize scaled = coverSize(QSize(frame.width(), frame.height()), target);
    QImage image = converter.convert(frame, scaled);
    if (image.isNull()) return image;
    const QRect cut = coverCut(scaled, target);
    if (cut.size() != image.size()) image = image.copy(cut);
    image.convertTo(QImage::Format_ARGB32_Premultiplied);
    // Done before the mask, so the outline itself is not flipped: it is in pixels of the finished
    // picture.
    if (mirrored) image.mirror(true, false);
    if (!outline.isEmpty()) {
        // Keep what lies inside the outline, its edge antialiased: the outline's coverage is
        // drawn once per size and shape and laid over each picture.
        if (mask_.size() != image.size() || maskOutline_ != outline) {
            mask_ = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
            mask_.fill(Qt::transparent);
            QPainter m(&mask_);
            m.setRenderHint(QPainter::Antialiasing);
            m.fillPath(outline, Qt::black);
            maskOutline_ = outline;
        }
        QPainter p(&image);
        // Multiplies the picture by the mask's alpha: 1 keeps a pixel, 0 clears it, and 0.5 on the
        // edge leaves it half transparent. This needs the alpha channel of the format set above.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawImage(0, 0, mask_);
    }
    return image;
}

} // namespace zavoro::recording
