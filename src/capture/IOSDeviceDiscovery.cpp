/*
 * Separates iPhone and iPad screens from ordinary cameras by matching lower-cased device text, and
 * builds placeholder entries from USB product names.
 */
#include "capture/IOSDeviceDiscovery.h"

#include <algorithm>

namespace zavoro::capture {

namespace {
bool namesIOS(const QString& lower) {
    return lower.contains(QLatin1String("iphone")) || lower.contains(QLatin1String("ipad"));
}
} // namespace

bool isIOSScreenDevice(const MediaDevice& d) {
    const QString name = d.name.toLower(), id = d.id.toLower();
    const QString model = d.modelID.value_or(QString()).toLower();
    const QString maker = d.manufacturer.value_or(QString()).toLower();
    // The maker alone is not enough: an Apple device whose texts match nothing else counts only
    // when its type is external, so a built-in Apple camera stays a camera.
    return namesIOS(name) || namesIOS(model) || namesIOS(id) || id.contains(QLatin1String("continuity")) ||
           (maker.contains(QLatin1String("apple")) && d.deviceType == QLatin1String(externalDeviceType));
}

void splitIOSDevices(const std::vector<MediaDevice>& sorted, const QStringList& products,
                     std::vector<MediaDevice>& iosDevices, std::vector<MediaDevice>& cameras) {
    // Appends to both lists without clearing them, so the caller passes empty ones for a fresh
    // split.
    for (const MediaDevice& d : sorted)
        (isIOSScreenDevice(d) ? iosDevices : cameras).push_back(d);
    // Only a product name that says what the device is can rename it.
    const auto product = std::find_if(products.begin(), products.end(),
                                      [](const QString& p) { return namesIOS(p.toLower()); });
    if (product == products.end()) return;
    // With products "Hub" and "iPad", an entry called "USB Video" becomes "iPad". It keeps its id
    // but loses type, model and maker, and the list may then no longer be in name order.
    for (MediaDevice& d : iosDevices)
        if (!namesIOS(d.name.toLower()))
            d = MediaDevice{d.id, *product, std::nullopt, std::nullopt, std::nullopt};
}

std::vector<MediaDevice> placeholderDevices(const QStringList& products) {
    std::vector<MediaDevice> out;
    for (const QString& p : products)
        out.push_back({QLatin1String(usbOnlyPrefix) + p, p + QStringLiteral(" (USB detected)"), std::nullopt,
                       std::nullopt, std::nullopt});
    return out;
}

void sortByName(std::vector<MediaDevice>& devices) {
    // Names differing only in case compare equal and keep their incoming order.
    std::stable_sort(devices.begin(), devices.end(), [](const MediaDevice& a, const MediaDevice& b) {
        return QString::localeAwareCompare(a.name.toLower(), b.name.toLower()) < 0;
    });
}

} // namespace zavoro::capture
