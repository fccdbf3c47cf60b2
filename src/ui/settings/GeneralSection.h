#pragma once
// The General page: Appearance (the theme tiles), Startup (launch at login, the menu-bar
// item, updates), Recording Countdown, Cursor & Clean Recording, Performance and Storage. Every
// control writes its preference at once through the settings store; a side effect that fails
// (the autostart entry, the tray item) puts the switch back to what really holds and is told.
// The dock and desktop-icon switches are offered only where the desktop has switches for them.
// Storage shows the projects folder's sum, taken off the GUI thread, and clears it after a
// confirmation, both through the storage service (project/ProjectStorage).

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zavoro::services {
class AppSettingsStore;
class ExportActivity;
} // namespace zavoro::services
namespace zavoro::project {
class ProjectRepository;
} // namespace zavoro::project
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit

namespace zavoro::ui::kit {
class AppButton;
} // namespace zavoro::ui::kit

namespace zavoro::ui::settings {

class SettingsToggle;

// The size text of a byte count: "Zero KB", "N bytes", then KB, MB and GB in steps of 1000
// (whole KB, one decimal for MB, two for GB; nothing larger than GB).
QString formatByteCount(qint64 bytes);

struct GeneralServices {
    kit::ThemeManager& theme;
    services::AppSettingsStore& settings;
    project::ProjectRepository& repository;
    std::function<void(const QString&)> tell; // a toast
    // Answers (later, on the GUI thread) whether the desktop has switches for the dock and the
    // desktop icons; none: neither is offered.
    std::function<void(std::function<void(bool dock, bool icons)>)> probeDesktopElements;
    // The exports running in this process; none: only setBusy() holds Clear All Data.
    services::ExportActivity* exports = nullptr;
};

class GeneralSection : public QWidget {
    Q_OBJECT
public:
    explicit GeneralSection(GeneralServices services, QWidget* parent = nullptr);
    ~GeneralSection() override;

    // While a recording runs (or while `exports` says an export runs), Clear All Data is
    // disabled.
    void setBusy(bool busy);
    // Measures the projects folder again (also when the page comes on screen).
    void measureStorage();
    // The clear itself, after the confirmation: the files go on a worker, and isClearing()
    // (the button's hourglass) holds until they are gone.
    void clearAllData();

    QString storageText() const;
    bool isClearing() const { return isClearing_; }
    ui::kit::AppButton* clearButton() const { return clear_; }
    SettingsToggle* toggle(const QString& title) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* appearanceCard();
    QWidget* startupCard();
    QWidget* countdownCard();
    QWidget* cursorCard();
    QWidget* performanceCard();
    QWidget* storageCard();
    void refreshClearButton();
    void confirmClear();
    bool isHeld() const;

    GeneralServices s_;
    QLabel* size_ = nullptr;
    ui::kit::AppButton* clear_ = nullptr;
    bool busy_ = false;
    bool isClearing_ = false;
    int measuring_ = 0; // numbers the measurements: only the newest answer is shown
};

} // namespace zavoro::ui::settings
