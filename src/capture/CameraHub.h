#pragma once
// The one reader of the camera. A V4L2 device has a single streaming reader, so the hub
// owns the open device and hands every picture to all who subscribe: the camera recorder
// and any live preview. Pictures are reference-counted and read-only; each carries its
// capture-clock time. They are delivered on the hub's thread ("com.zavoro.camera.processing"):
// a subscriber must return quickly (hand the picture on, never block).

#include "capture/CaptureError.h"
#include "core/Expected.h"
#include "platform/av/CaptureDevice.h"

#include <QSize>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zavoro::capture {

// What to open: a V4L2 camera, or a libavfilter source standing in for one in tests.
struct CameraSource {
    QString format = QStringLiteral("v4l2");
    QString device; // a device path, or a source graph
    bool operator==(const CameraSource&) const = default;

    // A stored camera id: only a V4L2 device under `deviceFolder` after its links are
    // resolved; none for anything else. An absent id means the first camera there.
    static std::optional<CameraSource> fromCameraId(const std::optional<QString>& id,
                                                    const QString& deviceFolder = QStringLiteral("/dev"));
};

class CameraHub {
public:
    using Subscriber = std::function<void(const platform::av::VideoFrame& frame, std::int64_t captureNs)>;

    CameraHub() = default;
    ~CameraHub(); // closes the device
    CameraHub(const CameraHub&) = delete;
    CameraHub& operator=(const CameraHub&) = delete;

    // Opens the device, or joins it when it is open already (the first opener's size and
    // rate stay); fails while another camera is open. Each acquire needs a release.
    core::Expected<void, CaptureError> acquire(const CameraSource& source, QSize size, int frameRate);
    void release();

    int subscribe(Subscriber subscriber);
    void unsubscribe(int id); // returns once no delivery to it runs

    bool isOpen() const;
    QSize size() const;
    platform::av::Rational frameRate() const;
    int opens() const { // how often a device was opened (for diagnostics)
        std::lock_guard guard(mutex_);
        return opens_;
    }

private:
    void run();

    mutable std::mutex mutex_;
    std::mutex deliver_; // held while pictures are handed out
    std::unique_ptr<platform::av::CaptureDevice> device_;
    std::optional<CameraSource> source_;
    int holders_ = 0;
    int nextId_ = 1;
    std::map<int, Subscriber> subscribers_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    int opens_ = 0;
};

} // namespace zavoro::capture
