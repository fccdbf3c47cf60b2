#pragma once
// The video capture devices of the system (V4L2), what they can deliver, and the check that
// a stored camera id names one before anything opens it.

#include <QString>

#include <optional>
#include <vector>

namespace zavoro::platform::v4l2 {

struct CameraDescription {
    QString id;            // the device's path under /dev (its /dev/v4l/by-id link when it has one)
    QString name;          // the driver's card name
    bool external = false; // on a USB (or other removable) bus
    QString busInfo;
    QString manufacturer; // the USB manufacturer string, when the device has one
    bool operator==(const CameraDescription&) const = default;
};

// Every device of `deviceFolder` that captures video, in path order.
std::vector<CameraDescription> listCameras(const QString& deviceFolder = QStringLiteral("/dev"));

// The fastest frame rate the device offers in any format and size; none when it cannot be
// asked.
std::optional<double> maxFrameRate(const QString& devicePath);

// The device path to open for a stored camera id: only a V4L2 character device under /dev,
// after every link is resolved. Anything else gives none.
std::optional<QString> resolveCameraDevice(const QString& id,
                                           const QString& deviceFolder = QStringLiteral("/dev"));

} // namespace zavoro::platform::v4l2
