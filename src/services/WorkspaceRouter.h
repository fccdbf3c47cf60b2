#pragma once
// The one routing object of the workspace window: which tab and which settings section it
// shows, and whether it covers its content with the sign-in view.
//
// Every assignment is announced through objectWillChange() before the value is stored, also
// when the value does not change. Views redraw after the write by connecting with
// Qt::QueuedConnection (or by reading the router on their next paint).

#include "services/WorkspaceTab.h"

#include <QObject>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace zavoro::services {

enum class SettingsSection { profile, general, recording, shortcuts, privacy, about, faq };

// Every section, in the order of the settings screen's section list.
inline constexpr std::array<SettingsSection, 7> kAllSettingsSections = {
    SettingsSection::profile,   SettingsSection::general, SettingsSection::recording,
    SettingsSection::shortcuts, SettingsSection::privacy, SettingsSection::about,
    SettingsSection::faq};

// The raw value, which is also the section's title.
QString rawValue(SettingsSection section);
// Exactly one of the seven titles (case-sensitive); none otherwise.
std::optional<SettingsSection> settingsSectionFromRawValue(QStringView raw);

class WorkspaceRouter : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceRouter(QObject* parent = nullptr);

    WorkspaceTab selectedTab() const { return selectedTab_; }
    SettingsSection selectedSettingsSection() const { return selectedSettingsSection_; }
    bool showLogin() const { return showLogin_; }

    void setSelectedTab(WorkspaceTab tab);
    void setSelectedSettingsSection(SettingsSection section);
    void setShowLogin(bool show);

signals:
    // Sent before every write; the old value is still readable.
    void objectWillChange();

private:
    WorkspaceTab selectedTab_ = WorkspaceTab::library;
    SettingsSection selectedSettingsSection_ = SettingsSection::general;
    bool showLogin_ = false;
};

} // namespace zavoro::services
