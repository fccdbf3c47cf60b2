#pragma once
// The device records of the device manager, and the stages of a scan that deal with iPhones
// and iPads. Their screens cannot be captured on this system: a connected one (an Apple
// device on the USB bus) is listed as a placeholder whose id begins with "usb-only::"; a
// capture device that looks like one is sorted out of the camera list.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zavoro::capture {

// The device type of a camera on a removable bus.
inline constexpr const char* externalDeviceType = "external";

struct MediaDevice {
    QString id;
    QString name;
    std::optional<QString> deviceType; // "external", "builtIn", "microphone"
    std::optional<QString> modelID;
    std::optional<QString> manufacturer;
    bool operator==(const MediaDevice&) const = default;
};

inline constexpr const char* usbOnlyPrefix = "usb-only::";

// True for an iPhone or iPad screen source (by name, model, id or an external Apple device).
bool isIOSScreenDevice(const MediaDevice& device);

// Splits name-sorted candidates into the iPhone and iPad entries and the cameras (both keep
// their order). With Apple USB product names, an entry whose name says neither "iphone" nor
// "ipad" takes the first product name that does (when there is one).
void splitIOSDevices(const std::vector<MediaDevice>& sorted, const QStringList& appleUSBProductNames,
                     std::vector<MediaDevice>& iosDevices, std::vector<MediaDevice>& cameras);

// One placeholder per product name: id "usb-only::" + name, name + " (USB detected)".
std::vector<MediaDevice> placeholderDevices(const QStringList& appleUSBProductNames);

// Case-insensitive, locale-aware name order; stable.
void sortByName(std::vector<MediaDevice>& devices);

} // namespace zavoro::capture
