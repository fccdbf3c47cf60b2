/*
 * Counts the video nodes of a folder and how many of them open and report capture, then picks one
 * message if none does. Each node is opened, queried and closed in turn, and the reason for a
 * failure travels back as an errno value. Only a permission failure is remembered across nodes,
 * because it changes the advice given to the user.
 */
#include "platform/v4l2/V4l2Probe.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zavoro::platform::v4l2 {

namespace {

// True when the device opens and says it captures video; otherwise `why` tells.
bool isCaptureDevice(const QByteArray& path, int* why) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = errno;
        return false;
    }
    v4l2_capability caps{};
    // errno has to be read before the close below, which may overwrite it.
    const bool queried = ::ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0;
    *why = queried ? 0 : errno;
    ::close(fd);
    if (!queried) return false;
    const uint32_t c = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    return (c & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)) != 0;
}

} // namespace

CameraSupport probeCameras(const QString& deviceFolder) {
    CameraSupport result;
    const QDir dir(deviceFolder);
    bool accessDenied = false;
    for (const QString& name :
         dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name)) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        if (::stat(path.constData(), &st) != 0 || !S_ISCHR(st.st_mode)) continue;
        ++result.devicesFound;
        int why = 0;
        // A node that opens but does not capture leaves the reason at 0, so it does not count as a
        // refusal.
        if (isCaptureDevice(path, &why))
            ++result.readable;
        else if (why == EACCES || why == EPERM)
            accessDenied = true;
    }
    if (result.usable()) return result;
    // A refusal outranks the last message: with one node refused and another that cannot capture,
    // the refused one may still be a camera.
    if (result.devicesFound == 0)
        result.error = QStringLiteral("No camera is connected (no video device was found)");
    else if (accessDenied)
        result.error = QStringLiteral("The camera cannot be opened: this user may not use video devices "
                                      "(add the user to the \"video\" group)");
    else
        result.error = QStringLiteral("No video device here can capture pictures");
    return result;
}

} // namespace zavoro::platform::v4l2
