#pragma once
// The tray item shown while a recording runs: a red dot (two yellow bars while paused) with
// the elapsed time in its tooltip and at the top of its menu, and Pause or Continue, Stop
// and Cancel. It follows the device recording when one runs, else the camera-only
// recording, else the screen recording, and keeps no state of its own: every refresh
// (once a second) reads the coordinators again. Where the desktop has no tray, a small
// floating control with the running time, Pause or Continue and Stop stands in for it
// (once setFallbackControl() has given it a window system).

#include "platform/WindowSystem.h"
#include "recording/RecordingPresenters.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>
#include <memory>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::recording {
class RecordingCoordinator;
class SelfieRecordingCoordinator;
class SelfieRecordingManager;
class IOSDeviceRecordingCoordinator;
class ScreenRecorderProtocol;
} // namespace zavoro::recording

namespace zavoro::ui::recording {

class RecordingFallbackControl;

// " 00:59", " 59:59", " 01:00:00": the leading space parts the time from the mark.
QString elapsedTimeText(double seconds);

class StatusBarRecordingController final : public QObject, public ::zavoro::recording::RecordingStatusItem {
    Q_OBJECT
public:
    struct Followed {
        ::zavoro::recording::RecordingCoordinator* screen = nullptr;
        ::zavoro::recording::ScreenRecorderProtocol* screenRecorder = nullptr;
        ::zavoro::recording::SelfieRecordingCoordinator* selfie = nullptr;
        ::zavoro::recording::SelfieRecordingManager* selfieManager = nullptr;
        ::zavoro::recording::IOSDeviceRecordingCoordinator* device = nullptr;
    };
    explicit StatusBarRecordingController(Followed followed, QObject* parent = nullptr);
    ~StatusBarRecordingController() override;

    void show() override;
    void hide() override;
    bool isShown() const { return item_ != nullptr; }

    // The texts shown now: the mark and time, and the entries of the menu.
    QString title() const;
    QMenu* menu() const { return menu_.get(); }
    QSystemTrayIcon* trayIcon() const { return item_.get(); }

    // Lets a floating control stand in while `trayAvailable` says the desktop has no tray.
    void setFallbackControl(kit::ThemeManager* theme, platform::WindowSystem* windowSystem,
                            std::function<bool()> trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable);
    // The stand-in on screen now, or none.
    RecordingFallbackControl* fallbackControl() const { return fallback_.get(); }

    void pauseRecording();
    void resumeRecording();
    void stopRecording();
    void cancelRecording();
    // Rebuilds the title and the menu.
    void refresh();

private:
    struct Reading {
        double duration = 0;
        bool paused = false;
    };
    Reading read() const;

    Followed f_;
    std::unique_ptr<QSystemTrayIcon> item_;
    std::unique_ptr<QMenu> menu_;
    QTimer timer_;
    kit::ThemeManager* fallbackTheme_ = nullptr;
    platform::WindowSystem* fallbackWindows_ = nullptr;
    std::function<bool()> trayAvailable_;
    std::unique_ptr<RecordingFallbackControl> fallback_;
};

} // namespace zavoro::ui::recording
