#pragma once
// A labelled row with a dropdown for choosing one capture device of a kind (a camera or a
// microphone). It turns the devices into entries, shows the chosen device's name — or a
// placeholder when no listed device is chosen — and writes the id of a picked device. Where the
// id is kept is the caller's business: `read` and `write` reach it, `refresh()` shows a new
// device list and `showSelection()` a choice made elsewhere.

#include "capture/IOSDeviceDiscovery.h"

#include <QMetaType>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {
class SimpleDropdownSelector;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

// One entry of the dropdown; no id marks the placeholder.
struct DeviceOption {
    std::optional<QString> id;
    QString name;
    bool operator==(const DeviceOption&) const = default;
};
size_t qHash(const DeviceOption& option, size_t seed = 0);

// One entry per device in list order; for an empty list the placeholder alone.
std::vector<DeviceOption> deviceOptions(const std::vector<capture::MediaDevice>& devices,
                                        const QString& placeholder);
// The entry of the listed device whose id is `selectedId` exactly, else the placeholder.
DeviceOption shownDeviceOption(const std::vector<capture::MediaDevice>& devices,
                               const std::optional<QString>& selectedId, const QString& placeholder);
// "No devices available" under the placeholder, nothing under a device.
QString deviceOptionSubtitle(const DeviceOption& option);

class DevicePicker : public QWidget {
    Q_OBJECT
public:
    struct Binding {
        std::function<std::vector<capture::MediaDevice>()> devices;
        std::function<std::optional<QString>()> read;
        std::function<void(const QString&)> write;
    };

    DevicePicker(kit::ThemeManager& theme, const QString& title, Binding binding, QString placeholder,
                 QWidget* parent = nullptr);

    // Reads the devices and the chosen id again.
    void refresh();
    // Reads the chosen id again.
    void showSelection();
    ui::kit::SimpleDropdownSelector* dropdown() const { return dropdown_; }
    std::vector<DeviceOption> options() const;
    DeviceOption shown() const;

private:
    Binding binding_;
    QString placeholder_;
    ui::kit::SimpleDropdownSelector* dropdown_;
};

} // namespace zavoro::ui::settings

Q_DECLARE_METATYPE(zavoro::ui::settings::DeviceOption)
