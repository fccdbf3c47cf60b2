#pragma once
// The application's permanent tray item: a record symbol whose menu brings the application
// forward, opens the three recording pickers and quits. The item is made once and never
// removed; the "showInMenuBar" preference shows or hides it.

#include "app/RecordingPickers.h"
#include "services/PreferenceEffects.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services

namespace zavoro::app {

class ShellWindows;

class MenuBarManager : public QObject, public services::MenuBarItemControl {
    Q_OBJECT
public:
    static constexpr const char* showTitle = "Show Zavoro";

    // `terminate` ends the application ("Quit App").
    MenuBarManager(services::AppSettingsStore& settings, ShellWindows& windows, RecordingPickers pickers,
                   std::function<void()> terminate, QObject* parent = nullptr);
    ~MenuBarManager() override;

    // Makes the item with its menu once, then applies the preference.
    void setupStatusItem();
    // Shows or hides the item as the stored preference says.
    void updateVisibility();
    // The preference's side effect: the assigned value.
    core::Expected<void, QString> updateVisibility(bool visible) override;

    bool isVisible() const { return isVisible_; }
    QSystemTrayIcon* statusItem() const { return statusItem_.get(); }
    QMenu* menu() const { return menu_.get(); }

    void showMainWindow();
    void showDisplaySelection();
    void showAreaSelection();
    void showSelfieRecording();
    void terminateApp();

    // Makes the application regular and active and brings forward the first window whose
    // identifier is `id` or whose title is "Zavoro Workspace".
    void showWindow(const QString& id);
    QWidget* findWindow(const QString& id) const;

private:
    void buildMenu();
    void showRecordingPicker(const std::function<void()>& picker);
    void applyVisibility(bool visible);

    services::AppSettingsStore& settings_;
    ShellWindows& windows_;
    RecordingPickers pickers_;
    std::function<void()> terminate_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> statusItem_;
    bool isVisible_ = true;
};

} // namespace zavoro::app
