#include "services/WorkspaceRouter.h"

namespace zavoro {

QString rawValue(SettingsSection section) {
    switch (section) {
    case SettingsSection::profile:
        return QStringLiteral("Profile");
    case SettingsSection::general:
        return QStringLiteral("General");
    case SettingsSection::recording:
        return QStringLiteral("Recording");
    case SettingsSection::shortcuts:
        return QStringLiteral("Shortcuts");
    case SettingsSection::privacy:
        return QStringLiteral("Privacy");
    case SettingsSection::about:
        return QStringLiteral("About");
    case SettingsSection::faq:
        return QStringLiteral("Help & FAQ");
    }
    return {};
}

std::optional<SettingsSection> settingsSectionFromRawValue(QStringView raw) {
    for (SettingsSection section : kAllSettingsSections)
        if (raw == rawValue(section)) return section;
    return std::nullopt;
}

WorkspaceRouter::WorkspaceRouter(QObject* parent) : QObject(parent) {}

void WorkspaceRouter::setSelectedTab(WorkspaceTab tab) {
    emit objectWillChange();
    selectedTab_ = tab;
}

void WorkspaceRouter::setSelectedSettingsSection(SettingsSection section) {
    emit objectWillChange();
    selectedSettingsSection_ = section;
}

void WorkspaceRouter::setShowLogin(bool show) {
    emit objectWillChange();
    showLogin_ = show;
}

} // namespace zavoro
