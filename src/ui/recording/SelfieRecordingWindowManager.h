#pragma once
// The camera-only recording window: opens it over the whole primary screen (hiding the
// camera bubble meanwhile) with a blurred still of the desktop behind it, closes it, and
// drives the camera-only recording coordinator for it: Start (the window's camera preview lets
// the camera go at once; the recorder opens it 0.8 s later; 0.5 s after the start the outcome
// shows, a failure in the error row), Pause and Resume, Stop (the window closes once the
// recording is saved). Escape closes the window whenever no recording is asked for; while one
// is, Escape does nothing.
//
// The window's state lives in the shared SelfieRecordingManager; this object follows the
// coordinator's state (queued), so a pause from the tray shows as one here too.

#include "ui/recording/SelfieRecordingCameraView.h"

#include "ui/kit/DesktopStill.h"
#include "ui/kit/SelectionKeyHandler.h"
#include "ui/kit/SelectionOverlays.h"

#include "core/ChoiceTypes.h"
#include "recording/SimpleRecordingState.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::recording {
class SelfieRecordingCoordinator;
class SelfieRecordingManager;
} // namespace zavoro::recording
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::core {
class UserDefaults;
class Scheduler;
} // namespace zavoro::core
namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing
namespace zavoro::speech {
class TeleprompterService;
} // namespace zavoro::speech

namespace zavoro::ui::recording {

class SelfieRecordingOverlayView;

// The floating camera bubble, as far as this window needs it.
struct SelfieBubble {
    std::function<bool()> isVisible;
    std::function<void()> hide;
    // Shows the bubble again and makes it the active window in front.
    std::function<void()> show;
};

class SelfieRecordingWindowManager : public QObject {
    Q_OBJECT
public:
    struct Services {
        ::zavoro::recording::SelfieRecordingManager& state;
        ::zavoro::recording::SelfieRecordingCoordinator& coordinator;
        core::Scheduler& scheduler;
        speech::TeleprompterService& teleprompter;
        services::AppSettingsStore& settings;
        core::UserDefaults& defaults;
        kit::ThemeManager& theme;
        ::zavoro::editing::FileChooser& files;
        SelfieRecordingCameraView::Camera camera;
        SelfieBubble bubble;
        // Whether a compositing manager blends the window's tint with what lies beneath.
        std::function<bool()> hasCompositor;
        SelfieRecordingCameraView::DetectorFactory detector = SelfieRecordingCameraView::defaultDetector();
        // A still of the desktop under a rectangle (Qt's coordinates), taken as the window opens
        // and shown blurred behind it; null where none can be taken.
        std::function<QImage(const QRect&)> desktopStill = [](const QRect& r) {
            return ui::kit::desktopStill(r).toImage();
        };
    };
    explicit SelfieRecordingWindowManager(Services services, QObject* parent = nullptr);
    ~SelfieRecordingWindowManager() override;

    void show();
    void hide();
    void setAspectRatio(core::CameraAspectRatio shape);
    void toggleBlurredBackground();
    void toggleLightMode();
    void startRecording();
    void togglePause();
    // Stops the recording; the window closes once the coordinator has finished with it.
    void stopAndClose();
    // Asks for a script file and makes it the teleprompter's script.
    void importScript();

    SelfieRecordingOverlayView* window() const;
    ui::kit::SelectionKeyHandler& keyHandler() { return keyHandler_; }

private:
    void stateChanged();
    void escape();
    void startKeys();

    Services s_;
    ui::kit::SelectionKeyHandler keyHandler_{false};
    ui::kit::SelectionOverlayRegistration cancel_;
    QPointer<SelfieRecordingOverlayView> window_;
    bool wasBubbleVisible_ = false;
    bool closeWhenStopped_ = false;
    ::zavoro::recording::SimpleRecordingState::Kind lastKind_ =
        ::zavoro::recording::SimpleRecordingState::Kind::idle;
};

} // namespace zavoro::ui::recording
