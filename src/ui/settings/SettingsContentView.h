#pragma once
// The Settings tab: a narrow column of section icons on the left and, beside it, the chosen
// section's page in a scrolling area over a soft accent glow. Which section is chosen lives in
// the shared router, so other parts of the application open the settings on a page by setting
// it first; the Profile entry is offered only while the user is signed in, and signing out
// while Profile shows moves the router to General. Pages are made by the factory the
// application hands in, anew on each switch.

#include "services/WorkspaceRouter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace zavoro::ui::workspace {
class SidebarIconButton;
} // namespace zavoro::ui::workspace
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::services {
class UpdateService;
} // namespace zavoro::services

namespace zavoro::ui::settings {

struct SettingsSectionEntry {
    services::SettingsSection section;
    QString title; // also the entry's help text
    QString icon;
};
// Every section in list order with its title and symbol.
const std::vector<SettingsSectionEntry>& settingsSectionEntries();
// The entries the list offers: Profile only while signed in.
std::vector<services::SettingsSection> offeredSettingsSections(bool isAuthenticated);
// The section after the sign-in state changed to `isAuthenticated`: General when the user
// signed out on the Profile page, else unchanged.
services::SettingsSection sectionAfterAuthenticationChange(services::SettingsSection shown,
                                                           bool isAuthenticated);

class SettingsContentView : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*(services::SettingsSection)>;

    SettingsContentView(kit::ThemeManager& theme, services::WorkspaceRouter& router, PageFactory pages,
                        QWidget* parent = nullptr);

    // Follows the sign-in state (changes only: the first value sets the list alone).
    void setAuthenticated(bool isAuthenticated);
    services::SettingsSection shownSection() const { return shown_; }
    QWidget* page() const { return page_; }
    std::vector<services::SettingsSection> listedSections() const;
    workspace::SidebarIconButton* entryButton(services::SettingsSection section) const;

    // The update dialog over the whole tab, on a dimmed backdrop. A click on the backdrop closes
    // it, except while an update downloads or installs.
    void setUpdateService(services::UpdateService* updates) { updates_ = updates; }
    void setShowUpdateModal(bool show);
    bool showsUpdateModal() const { return overlay_ != nullptr; }
    QWidget* updateOverlay() const { return overlay_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildList();
    void followRouter();
    void showPage(services::SettingsSection section);

    kit::ThemeManager& theme_;
    services::WorkspaceRouter& router_;
    PageFactory pages_;
    bool isAuthenticated_ = false;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    std::map<services::SettingsSection, ui::workspace::SidebarIconButton*> entries_;
    QScrollArea* scroll_;
    QPointer<QWidget> page_;
    services::SettingsSection shown_ = services::SettingsSection::general;
    bool pageBuilt_ = false;
    services::UpdateService* updates_ = nullptr;
    QPointer<QWidget> overlay_;
};

} // namespace zavoro::ui::settings
