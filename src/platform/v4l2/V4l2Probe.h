#pragma once
// Looks for a video capture device this process can open (/dev/video*).

#include <QString>

namespace zavoro::platform::v4l2 {

struct CameraSupport {
    int devicesFound = 0; // video* character devices in the folder
    int readable = 0;     // of those, opened and reporting video capture
    QString error;        // why none is usable, when none is

    bool usable() const { return readable > 0; }
};

// Scans `deviceFolder` (normally "/dev") for video* devices and opens each read-only.
CameraSupport probeCameras(const QString& deviceFolder = QStringLiteral("/dev"));

} // namespace zavoro::platform::v4l2
