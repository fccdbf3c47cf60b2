/*
 * Converts settings sections to and from their titles through one table, and stores the router's
 * three values. Each setter emits objectWillChange() and then assigns, with no test for an
 * unchanged value.
 */
#include "services/WorkspaceRouter.h"

#include "core/RawValue.h"

#include <array>

namespace zavoro::services {

namespace {
// Used in both directions, so editing a title also changes the text settingsSectionFromRawValue
// accepts. A new section needs a row here and a larger array size.
constexpr std::array<core::RawCase<SettingsSection, QStringView>, 7> kSectionTexts{{
    {SettingsSection::profile, u"Profile"},
    {SettingsSection::general, u"General"},
    {SettingsSection::recording, u"Recording"},
    {SettingsSection::shortcuts, u"Shortcuts"},
    {SettingsSection::privacy, u"Privacy"},
    {SettingsSection::about, u"About"},
    {SettingsSection::faq, u"Help & FAQ"},
}};
} // namespace

QString rawValue(SettingsSection section) {
    return rawValueIn(kSectionTexts, section, {}).toString();
}

std::optional<SettingsSection> settingsSectionFromRawValue(QStringView raw) {
    return caseFromRaw(kSectionTexts, raw);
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

} // namespace zavoro::services
