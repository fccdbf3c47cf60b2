#pragma once
// The USB devices of the system, as the kernel lists them in sysfs.

#include <QString>
#include <QStringList>

namespace zavoro::platform::v4l2 {

inline constexpr int appleVendorId = 0x05ac;

// The product names of the connected devices of one vendor under `root` (normally
// /sys/bus/usb/devices): trimmed, control characters removed, blank ones skipped, each once,
// in plain (code point) order.
QStringList usbProductNames(int vendorId, const QString& root = QStringLiteral("/sys/bus/usb/devices"));

} // namespace zavoro::platform::v4l2
