/*
 * Connects a dropdown to a device list and a chosen id that both live with the caller. Free
 * functions turn the devices into entries and find the one to show; the widget wraps these entries
 * in QVariant for the dropdown and unwraps them again for labels and picks. A pick goes out
 * through the binding, and the selection is then read back from it. Each function of the binding
 * may be left empty.
 */
#include "ui/settings/DevicePicker.h"

#include "ui/kit/DropdownSelector.h"
#include "ui/kit/Style.h"
#include "ui/settings/SettingsBlocks.h"

#include <QHBoxLayout>
#include <QHashFunctions>

namespace zavoro::ui::settings {

// Covers the same fields as the equality operator, so equal entries hash alike. The has_value()
// part keeps a missing id apart from an empty one.
size_t qHash(const DeviceOption& option, size_t seed) {
    return qHashMulti(seed, option.id.has_value(), option.id.value_or(QString()), option.name);
}

std::vector<DeviceOption> deviceOptions(const std::vector<capture::MediaDevice>& devices,
                                        const QString& placeholder) {
    if (devices.empty()) return {DeviceOption{std::nullopt, placeholder}};
    std::vector<DeviceOption> options;
    options.reserve(devices.size());
    for (const capture::MediaDevice& d : devices)
        options.push_back({d.id, d.name});
    return options;
}

DeviceOption shownDeviceOption(const std::vector<capture::MediaDevice>& devices,
                               const std::optional<QString>& selectedId, const QString& placeholder) {
    // An id whose device is not in the list falls through to the placeholder. The stored id is
    // left as it is, so the device shows as chosen again once it is back.
    if (selectedId)
        for (const capture::MediaDevice& d : devices)
            if (d.id == *selectedId) return {d.id, d.name};
    return {std::nullopt, placeholder};
}

QString deviceOptionSubtitle(const DeviceOption& option) {
    return option.id ? QString() : QStringLiteral("No devices available");
}

namespace {

DeviceOption optionOf(const QVariant& v) {
    // A QVariant of another type yields a default entry, without an id, which is then treated like
    // the placeholder.
    return v.value<DeviceOption>();
}

std::vector<QVariant> variants(const std::vector<DeviceOption>& options) {
    std::vector<QVariant> out;
    out.reserve(options.size());
    for (const DeviceOption& o : options)
        out.push_back(QVariant::fromValue(o));
    return out;
}

} // namespace

DevicePicker::DevicePicker(kit::ThemeManager& theme, const QString& title, Binding binding,
                           QString placeholder, QWidget* parent)
    : QWidget(parent), binding_(std::move(binding)), placeholder_(std::move(placeholder)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new ThemedLabel(theme, title, ui::kit::font(ui::kit::TextStyle::subheadline),
                                   &kit::ThemeColors::textPrimary));
    row->addStretch(1);
    ui::kit::SimpleDropdownSelector::Labels labels;
    labels.title = [](const QVariant& v) { return optionOf(v).name; };
    labels.subtitle = [](const QVariant& v) { return deviceOptionSubtitle(optionOf(v)); };
    // options() and shown() already use the binding and the placeholder here, which the
    // initialiser list has set before.
    dropdown_ = new ui::kit::SimpleDropdownSelector(theme, variants(options()), QVariant::fromValue(shown()),
                                                    std::move(labels));
    dropdown_->setFixedWidth(180);
    row->addWidget(dropdown_);
    // The placeholder stands for no device: picking it changes nothing.
    connect(dropdown_, &ui::kit::SimpleDropdownSelector::selectedWritten, this, [this](const QVariant& v) {
        const DeviceOption picked = optionOf(v);
        if (picked.id && binding_.write) binding_.write(*picked.id);
        // Runs after a placeholder pick too, and brings the dropdown back to the choice the
        // binding reports.
        showSelection();
    });
}

std::vector<DeviceOption> DevicePicker::options() const {
    return deviceOptions(binding_.devices ? binding_.devices() : std::vector<capture::MediaDevice>{},
                         placeholder_);
}

// With devices listed but none of them chosen this is the placeholder, which options() does not
// contain in that case.
DeviceOption DevicePicker::shown() const {
    return shownDeviceOption(binding_.devices ? binding_.devices() : std::vector<capture::MediaDevice>{},
                             binding_.read ? binding_.read() : std::nullopt, placeholder_);
}

void DevicePicker::refresh() {
    // Entries first, then the selection that refers to them. showSelection() alone leaves the
    // entries as they were, so a changed device list needs refresh().
    dropdown_->setOptions(variants(options()));
    showSelection();
}

void DevicePicker::showSelection() {
    dropdown_->setSelected(QVariant::fromValue(shown()));
}

} // namespace zavoro::ui::settings
