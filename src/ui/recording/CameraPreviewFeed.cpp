/*
 * Turns camera frames into finished pictures on a worker thread and hands them to the thread the
 * object lives in. start() and stop() only queue tasks, which run() carries out in order, so the
 * hub is opened and closed on the worker alone. The hub's callback leaves its latest frame in
 * newest_, and run() scales, crops, mirrors and masks it before posting the result back. mutex_
 * guards what both sides touch: the task queue, the newest frame, the target, the look and the
 * quit flag.
 */
#include "ui/recording/CameraPreviewFeed.h"

#include "platform/av/VideoFrame.h"

#include <QPainter>
#include <QPointer>

#include <cmath>

namespace zavoro {

namespace {
constexpr QSize kPreviewCaptureSize(1280, 720);
constexpr int kPreviewFrameRate = 30;
} // namespace

CameraPreviewFeed::CameraPreviewFeed(CameraHub& hub, QObject* parent) : QObject(parent), hub_(hub) {
    thread_ = std::thread([this] { run(); });
}

CameraPreviewFeed::~CameraPreviewFeed() {
    // stop() queues the closing task before quit_ is set, and run() empties the queue before it
    // looks at quit_, so the hub is released before the thread ends.
    stop();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void CameraPreviewFeed::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

// started_ and source_ record what was asked for, on the caller's side. Whether the hub really
// opened is known only to the worker, in holding_. A change of source queues the closing task
// ahead of the opening one.
void CameraPreviewFeed::start(const CameraSource& source) {
    if (started_ && source_ == source) return;
    if (started_) stop();
    started_ = true;
    source_ = source;
    post([this, source] {
        if (auto opened = hub_.acquire(source, kPreviewCaptureSize, kPreviewFrameRate); !opened) return;
        holding_ = true;
        subscription_ = hub_.subscribe([this](const av::VideoFrame& frame, std::int64_t) {
            {
                std::lock_guard lock(mutex_);
                newest_ = frame; // an older picture not yet turned into an image is dropped
                hasNewest_ = true;
            }
            wake_.notify_all();
        });
    });
}

void CameraPreviewFeed::stop() {
    if (!started_) return;
    started_ = false;
    source_.reset();
    post([this] {
        // Unsubscribing comes before the frame is cleared, and without mutex_ held, since the
        // hub's callback takes that lock itself.
        if (subscription_) hub_.unsubscribe(subscription_);
        subscription_ = 0;
        if (holding_) hub_.release();
        holding_ = false;
        std::lock_guard lock(mutex_);
        newest_ = {};
        hasNewest_ = false;
    });
}

void CameraPreviewFeed::setTargetSize(QSize pixels) {
    std::lock_guard lock(mutex_);
    // An empty size is ignored and the last target stays, so a picture is never scaled to nothing.
    if (!pixels.isEmpty()) target_ = pixels;
}

void CameraPreviewFeed::setLook(const QPainterPath& outlinePixels, bool mirrored) {
    std::lock_guard lock(mutex_);
    outline_ = outlinePixels;
    mirrored_ = mirrored;
}

void CameraPreviewFeed::flipShown() {
    if (picture_.isNull()) return;
    // picture_ is already cropped and masked, so its cut edge is mirrored along with the content.
    picture_ = picture_.mirrored(true, false);
    emit pictureChanged();
}

// The larger of the two ratios makes the picture fill both sides. A 640x480 frame for a 320x180
// target has ratios 0.5 and 0.375, so it is scaled to 320x240. Rounding up, with the target as the
// lower limit, keeps it from ending a pixel short. An empty frame returns the target and avoids a
// division by zero.
QSize CameraPreviewFeed::coverSize(QSize frame, QSize target) {
    if (frame.isEmpty() || target.isEmpty()) return target;
    const double scale =
        std::max(double(target.width()) / frame.width(), double(target.height()) / frame.height());
    return {std::max(target.width(), int(std::ceil(frame.width() * scale))),
            std::max(target.height(), int(std::ceil(frame.height() * scale)))};
}

// Continuing that example, 320x240 cut to 320x180 starts at (0, 30), losing 30 rows at the top and
// 30 at the bottom.
QRect CameraPreviewFeed::coverCut(QSize scaled, QSize target) {
    return {(scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2, target.width(),
            target.height()};
}

void CameraPreviewFeed::run() {
    av::ImageConverter converter;
    QImage mask;
    QPainterPath maskOutline;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || !tasks_.empty() || hasNewest_; });
        if (!tasks_.empty()) {
            auto task = std::move(tasks_.front());
            tasks_.pop_front();
            // Tasks run unlocked: the closing task locks mutex_ itself, and std::mutex cannot be
            // locked twice by one thread.
            lock.unlock();
            task();
            lock.lock();
            continue;
        }
        if (quit_) break;
        // Frame and settings are copied out together under the lock. The slow conversion then runs
        // without it, so neither the hub's callback nor a setter has to wait.
        av::VideoFrame frame = std::move(newest_);
        newest_ = {};
        hasNewest_ = false;
        const QSize target = target_;
        const QPainterPath outline = outline_;
        const bool mirrored = mirrored_;
        lock.unlock();
        const QSize scaled = coverSize(QSize(frame.width(), frame.height()), target);
        QImage image = converter.convert(frame, scaled);
        if (!image.isNull()) {
            const QRect cut = coverCut(scaled, target);
            if (cut.size() != image.size()) image = image.copy(cut);
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
            // Mirroring comes before the mask, so the outline keeps its own orientation.
            if (mirrored) image.mirror(true, false);
            if (!outline.isEmpty()) {
                // Keep what lies inside the outline, its edge antialiased: the outline's coverage
                // is drawn once per size and shape and laid over each picture.
                if (mask.size() != image.size() || maskOutline != outline) {
                    mask = QImage(image.size(), QImage::Format_ARGB32_Premultiplied);
                    mask.fill(Qt::transparent);
                    QPainter m(&mask);
                    m.setRenderHint(QPainter::Antialiasing);
                    m.fillPath(outline, Qt::black);
                    maskOutline = outline;
                }
                QPainter p(&image);
                // DestinationIn keeps the image's colours and multiplies its alpha by the mask's:
                // outside the outline it turns transparent, and along the edge partly so.
                p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                p.drawImage(0, 0, mask);
            }
            QMetaObject::invokeMethod(
                this,
                [this, image = std::move(image)]() mutable {
                    // This runs later, on the receiving thread, so a picture still on its way when
                    // stop() was called is dropped here.
                    if (!started_) return;
                    picture_ = std::move(image);
                    ++delivered_;
                    emit pictureChanged();
                },
                Qt::QueuedConnection);
        }
        lock.lock();
    }
}

} // namespace zavoro
