/*
 * Shares one open camera among several users by counting holders: the first acquire() opens the
 * device and starts the reading thread, the last release() ends both. Subscribing is separate from
 * holding, so a subscriber gets pictures only while somebody holds the camera. mutex_ guards the
 * state and deliver_ spans each round of callbacks; where both are needed, deliver_ is taken
 * first.
 */
#include "capture/CameraHub.h"

#include "capture/CaptureClock.h"
#include "platform/v4l2/Cameras.h"

#include <system_error>

namespace zavoro::capture {

std::optional<CameraSource> CameraSource::fromCameraId(const std::optional<QString>& id,
                                                       const QString& deviceFolder) {
    // The first camera's id goes through the same resolving as a stored one; the second call has
    // an id, so it goes no deeper.
    if (!id) {
        const auto cameras = platform::v4l2::listCameras(deviceFolder);
        if (cameras.empty()) return std::nullopt;
        return fromCameraId(cameras.front().id, deviceFolder);
    }
    auto path = platform::v4l2::resolveCameraDevice(*id, deviceFolder);
    if (!path) return std::nullopt;
    return CameraSource{QStringLiteral("v4l2"), *path};
}

CameraHub::~CameraHub() {
    {
        // However many holders are left, a count of 1 makes the single release() below the last
        // one.
        std::lock_guard guard(mutex_);
        holders_ = 1;
    }
    release();
}

core::Expected<void, CaptureError> CameraHub::acquire(const CameraSource& source, QSize size, int frameRate) {
    std::lock_guard guard(mutex_);
    if (device_) {
        if (source_ != source)
            return core::unexpected(CaptureError{QStringLiteral("CameraRecorder"), -1,
                                                 QStringLiteral("Another camera is in use")});
        ++holders_;
        return {};
    }
    auto device = platform::av::CaptureDevice::open({source.format, source.device, size, frameRate});
    if (!device)
        return core::unexpected(
            CaptureError{QStringLiteral("CameraRecorder"), -1, device.error().description()});
    device_ = std::move(*device);
    source_ = source;
    holders_ = 1;
    ++opens_;
    // The previous last release left this true; still set, it would end the new thread before its
    // first read.
    stopping_ = false;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        device_.reset();
        holders_ = 0;
        return core::unexpected(
            CaptureError{QStringLiteral("CameraRecorder"), -1, QString::fromUtf8(e.what())});
    }
    return {};
}

void CameraHub::release() {
    std::thread ending;
    {
        std::lock_guard guard(mutex_);
        // A release without a holder does nothing.
        if (holders_ == 0 || --holders_ > 0) return;
        stopping_ = true;
        ending = std::move(thread_);
    }
    // Joined without mutex_, which run() takes for each picture: holding it here would deadlock.
    // The device goes only afterwards, because run() reads through a plain pointer to it.
    if (ending.joinable()) ending.join();
    std::lock_guard guard(mutex_);
    device_.reset();
    source_.reset();
}

int CameraHub::subscribe(Subscriber subscriber) {
    std::lock_guard d(deliver_);
    std::lock_guard guard(mutex_);
    const int id = nextId_++;
    subscribers_.emplace(id, std::move(subscriber));
    return id;
}

// Waiting for deliver_ lets a round in progress end first. Called from inside a subscriber it
// would deadlock, as run() holds deliver_ there.
void CameraHub::unsubscribe(int id) {
    std::lock_guard d(deliver_);
    std::lock_guard guard(mutex_);
    subscribers_.erase(id);
}

bool CameraHub::isOpen() const {
    std::lock_guard guard(mutex_);
    return bool(device_);
}

QSize CameraHub::size() const {
    std::lock_guard guard(mutex_);
    return device_ ? device_->size() : QSize();
}

platform::av::Rational CameraHub::frameRate() const {
    std::lock_guard guard(mutex_);
    return device_ ? device_->frameRate() : platform::av::Rational{};
}

void CameraHub::run() {
    nameThisThread("camera");
    platform::av::CaptureDevice* device = nullptr;
    {
        std::lock_guard guard(mutex_);
        device = device_.get();
    }
    while (!stopping_) {
        auto frame = device->read();
        const std::int64_t now = clockNowNs();
        // A failed read does not end the thread; the short sleep keeps repeated failures from
        // spinning.
        if (!frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // Callbacks run on a copy with mutex_ free, so a subscriber may ask for size() or
        // frameRate().
        std::lock_guard d(deliver_);
        std::map<int, Subscriber> subscribers;
        {
            std::lock_guard guard(mutex_);
            subscribers = subscribers_;
        }
        for (auto& [id, s] : subscribers)
            s(*frame, now);
    }
}

} // namespace zavoro::capture
