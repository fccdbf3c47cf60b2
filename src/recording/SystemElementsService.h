#pragma once
// Keeps the dock and the desktop icons out of a screen recording.
//
// Where the desktop offers a switch (GNOME's dock and desktop-icons extensions), a hide
// reads each switch, records the values it found in a small marker file, and only then
// turns them. A restore writes exactly the recorded values back and removes the marker,
// whatever the preferences say by then. Because the marker outlives a crash or a kill,
// restoreLeftovers() at the next start (and restoreNow() at quit) put the desktop back.
// Where no switch exists, nothing is changed and a line is logged.
//
// Lives on the GUI thread; the settings are read and written on one worker thread of its
// own, in the order the calls were made, so a restore always follows its hide.

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::platform::desktop {
class DesktopSettings;
} // namespace zavoro::platform::desktop

namespace zavoro::recording {

class SystemElementsService final : public QObject {
    Q_OBJECT
public:
    SystemElementsService(services::AppSettingsStore& settings, platform::desktop::DesktopSettings& desktop,
                          QString markerPath = defaultMarkerPath(), QObject* parent = nullptr);
    ~SystemElementsService() override;

    struct Switches {
        bool dock = false;  // the desktop has a switch that hides the dock
        bool icons = false; // and one that hides the desktop icons
    };
    // Which of the two the desktop offers. Blocking: call off the GUI thread.
    static Switches availableSwitches(platform::desktop::DesktopSettings& desktop);

    // "Zavoro/desktop-restore.json" in the user's data folder.
    static QString defaultMarkerPath();

    bool isHidingElements() const { return isHiding_; }

    // `done` runs on the GUI thread once the desktop has been changed (or nothing was).
    void hideElements(std::function<void()> done = {});
    void restoreElements(std::function<void()> done = {});
    // Restores what an earlier run left hidden (its marker file); nothing while hiding.
    void restoreLeftovers(std::function<void()> done = {});
    // Blocking restore of everything still recorded; runs when the application quits.
    void restoreNow();

private:
    void enqueue(std::function<void()> work, std::function<void()> done);

    services::AppSettingsStore& settings_;
    platform::desktop::DesktopSettings& desktop_;
    QString markerPath_;
    bool isHiding_ = false;
    QThreadPool worker_;
};

} // namespace zavoro::recording
