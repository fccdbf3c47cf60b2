/*
 * Finds capture devices by scanning a folder for video* nodes and asking each driver what it can
 * do. Listing runs every node through the same path check that stored ids get, and opens it only
 * after that. The check follows links to the real node, and listing uses the same resolved path to
 * match a node with its stable link. The frame rate query opens its path directly, so a caller
 * with a stored id resolves it first. Descriptors live for one scope and nothing is kept between
 * calls.
 */
#include "platform/v4l2/Cameras.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace zavoro::platform::v4l2 {

namespace {

constexpr unsigned videoMajor = 81; // the V4L2 character devices

// Repeats a request that a signal interrupted; any other failure is returned at once with errno
// still set, which the enumeration loops take as the end of a list.
int xioctl(int fd, unsigned long request, void* arg) {
    int r;
    do
        r = ::ioctl(fd, request, arg);
    while (r < 0 && errno == EINTR);
    return r;
}

// Owns the descriptor for one scope, so each early return or continue closes it. It stays negative
// when the open failed, which callers test before use.
struct Fd {
    int fd = -1;
    explicit Fd(const QString& path)
        : fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

QString readLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readLine(256)).trimmed();
}

} // namespace

std::vector<CameraDescription> listCameras(const QString& deviceFolder) {
    std::vector<CameraDescription> out;
    const QDir dir(deviceFolder);
    // Stable names of the devices: /dev/v4l/by-id links, when udev made them.
    QHash<QString, QString> stable;
    QDirIterator links(dir.filePath(QStringLiteral("v4l/by-id")), QDir::System | QDir::Files);
    while (links.hasNext()) {
        const QString link = links.next();
        // Keyed by the real node, so a scanned path finds its link through its own canonical path.
        // If several links lead to one node, the last one visited replaces the others.
        stable.insert(QFileInfo(link).canonicalFilePath(), link);
    }
    for (const QString& name :
         dir.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (!resolveCameraDevice(path, deviceFolder)) continue;
        Fd f(path);
        if (f.fd < 0) continue;
        v4l2_capability caps{};
        if (xioctl(f.fd, VIDIOC_QUERYCAP, &caps) != 0) continue;
        // The capabilities field covers the whole physical device, while device_caps describes
        // this node alone. A camera's metadata node would pass the capture test by the first, so
        // the second is used whenever the driver fills it in.
        const std::uint32_t c =
            (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        if (!(c & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE))) continue;
        CameraDescription d;
        d.id = stable.value(QFileInfo(path).canonicalFilePath(), path);
        d.name = QString::fromUtf8(reinterpret_cast<const char*>(caps.card));
        d.busInfo = QString::fromUtf8(reinterpret_cast<const char*>(caps.bus_info));
        d.external = d.busInfo.startsWith(QLatin1String("usb-"));
        // The device entry is a link that the kernel follows before it applies "..", so for a USB
        // camera this climbs from the interface to the USB device. Where there is no such file the
        // text stays empty.
        d.manufacturer =
            readLine(QStringLiteral("/sys/class/video4linux/%1/device/../manufacturer").arg(name));
        out.push_back(d);
    }
    return out;
}

std::optional<double> maxFrameRate(const QString& devicePath) {
    Fd f(devicePath);
    if (f.fd < 0) return std::nullopt;
    std::optional<double> best;
    v4l2_fmtdesc fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (fmt.index = 0; xioctl(f.fd, VIDIOC_ENUM_FMT, &fmt) == 0; ++fmt.index) {
        v4l2_frmsizeenum size{};
        size.pixel_format = fmt.pixelformat;
        for (size.index = 0; xioctl(f.fd, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            v4l2_frmivalenum ival{};
            ival.pixel_format = fmt.pixelformat;
            ival.width =
                size.type == V4L2_FRMSIZE_TYPE_DISCRETE ? size.discrete.width : size.stepwise.max_width;
            ival.height =
                size.type == V4L2_FRMSIZE_TYPE_DISCRETE ? size.discrete.height : size.stepwise.max_height;
            for (ival.index = 0; xioctl(f.fd, VIDIOC_ENUM_FRAMEINTERVALS, &ival) == 0; ++ival.index) {
                // An interval is seconds per frame, so the shortest one is the fastest: 1/30 gives
                // 30 / 1 = 30 frames per second. A range is represented by its minimum.
                const v4l2_fract fr =
                    ival.type == V4L2_FRMIVAL_TYPE_DISCRETE ? ival.discrete : ival.stepwise.min;
                if (fr.numerator > 0) {
                    const double rate = double(fr.denominator) / fr.numerator;
                    if (!best || rate > *best) best = rate;
                }
                if (ival.type != V4L2_FRMIVAL_TYPE_DISCRETE) break;
            }
            // A stepwise or continuous range is reported as a single entry, so there is no next
            // index to ask for.
            if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE) break;
        }
    }
    return best;
}

std::optional<QString> resolveCameraDevice(const QString& id, const QString& deviceFolder) {
    if (id.isEmpty()) return std::nullopt;
    const QString folder = QFileInfo(deviceFolder).canonicalFilePath();
    const QString resolved = QFileInfo(id).canonicalFilePath(); // every link followed
    // A path that does not exist has an empty canonical form and ends here. The added slash makes
    // the match stop at a folder boundary: "/dev2/video0" does not pass for "/dev".
    if (folder.isEmpty() || resolved.isEmpty() || !resolved.startsWith(folder + QLatin1Char('/')))
        return std::nullopt;
    struct stat st {};
    if (::stat(QFile::encodeName(resolved).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return std::nullopt;
    if (major(st.st_rdev) != videoMajor) return std::nullopt;
    return resolved;
}

} // namespace zavoro::platform::v4l2
