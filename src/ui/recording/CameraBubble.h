#pragma once
// The floating camera bubble: a frameless window above other windows, in the bottom-right
// corner of the screen's available area, showing the chosen camera live (mirrored as
// "cameraMirror" says) inside a circle or a rounded rectangle, with a context menu for the
// shape, the mirror, hiding and switching the camera off.
//
// CameraPiPWindowController owns the window and the four look settings (shape, scale,
// position index, corner radius). It writes each through the settings store, which keeps it in
// the preferences, and follows the store's signals, so a change made elsewhere (the settings
// page) reshapes or resizes the bubble; both agree from creation on. The
// controller decides nothing about visibility: the bar, the window manager and the windows show
// and order it out. The camera runs only while the bubble is on screen: ordering the window
// out (by anyone, also the window manager during a recording) stops the preview and releases
// the hub, so the recorder opens the camera at its own size; showing it acquires it again.

#include "platform/WindowSystem.h"
#include "ui/recording/CameraShapes.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::capture {
class AudioLevelMonitor;
class CameraHub;
class DeviceManager;
struct CameraSource;
} // namespace zavoro::capture
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::core {
class UserDefaults;
} // namespace zavoro::core

namespace zavoro::ui::recording {

class CameraBubbleView;

class CameraPiPWindowController : public QObject {
    Q_OBJECT
public:
    struct Services {
        services::AppSettingsStore& settings;
        core::UserDefaults& defaults;
        kit::ThemeManager& theme;
        capture::CameraHub& hub;
        capture::DeviceManager& devices;
        capture::AudioLevelMonitor& levelMonitor;
        platform::WindowSystem& windowSystem;
        // The capture source of a camera id (none: the first camera). Empty: the V4L2 devices.
        std::function<std::optional<capture::CameraSource>(const std::optional<QString>&)> cameraSource;
    };

    static constexpr double kDefaultCornerRadius = 12.0;
    static constexpr int kDefaultPosition = 3;
    static constexpr int kScreenMargin = 20;

    // Reads the four settings from the preferences and writes them back (and into the store).
    explicit CameraPiPWindowController(Services services, QObject* parent = nullptr);
    ~CameraPiPWindowController() override;

    // The bubble window; none until show() and again after hide().
    QWidget* window() const;
    CameraBubbleView* view() const;
    bool hasWindow() const { return window() != nullptr; }
    bool isOnScreen() const;

    // Makes the window when there is none (placed, not shown); an existing one is left alone.
    void show();
    // Puts the window on screen, in front and active, with its camera running.
    void bringToFront();
    // Takes the window off screen and stops its camera; the window stays.
    void orderOut();
    // Removes the window.
    void hide();

    core::CameraAspectRatio aspectRatio() const { return aspectRatio_; }
    void setAspectRatio(core::CameraAspectRatio shape);
    double previewScale() const { return previewScale_; }
    void setPreviewScale(double scale);
    int position() const { return position_; }
    void setPosition(int position);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    // The window size of the current shape under the current scale.
    QSize bubbleSize() const;
    // Fits an existing window to the shape and scale, keeping its top-left corner.
    void applyAspectRatio();

signals:
    void aspectRatioChanged();
    void previewScaleChanged();
    void positionChanged();
    void cornerRadiusChanged();
    void onScreenChanged(bool onScreen);

private:
    void resizeKeepingTopLeft();
    // Takes a value the store already holds: the window and the signal follow.
    void adoptAspectRatio(core::CameraAspectRatio shape);
    void adoptPreviewScale(double scale);
    void adoptPosition(int position);
    void adoptCornerRadius(double radius);

    Services s_;
    core::CameraAspectRatio aspectRatio_ = core::CameraAspectRatio::circle;
    double previewScale_ = 1.0;
    int position_ = kDefaultPosition;
    double cornerRadius_ = kDefaultCornerRadius;
    QPointer<CameraBubbleView> window_;
};

} // namespace zavoro::ui::recording
