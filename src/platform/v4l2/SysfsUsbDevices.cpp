/*
 * Lists product names by reading small text attributes from each device folder under the given
 * root. An attribute that is missing or unreadable comes back as empty text, so a folder without a
 * usable vendor id or product drops out without an error.
 */
#include "platform/v4l2/UsbDevices.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace zavoro::platform::v4l2 {

namespace {

QString readAttribute(const QDir& device, const char* name) {
    QFile f(device.filePath(QString::fromLatin1(name)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.read(512));
}

} // namespace

QStringList usbProductNames(int vendorId, const QString& root) {
    QStringList names;
    const QDir dir(root);
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QDir device(dir.filePath(entry));
        bool ok = false;
        // The attribute is bare hexadecimal text: "05ac" and a newline is trimmed and parsed in
        // base 16 to 0x05ac.
        const int vendor = readAttribute(device, "idVendor").trimmed().toInt(&ok, 16);
        if (!ok || vendor != vendorId) continue;
        QString product = readAttribute(device, "product");
        // A device names itself: what reaches a menu is plain printable text.
        product.removeIf([](QChar c) {
            return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        });
        product = product.trimmed();
        if (!product.isEmpty()) names << product;
    }
    // std::unique drops only equal neighbours, so the sort has to come first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

} // namespace zavoro::platform::v4l2
