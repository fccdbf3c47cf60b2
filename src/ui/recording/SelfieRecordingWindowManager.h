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

namespace zavoro {

class AppSettingsStore;
class SelfieRecordingCoordinator;
class SelfieRecordingManager;
class SelfieRecordingOverlayView;
class ThemeManager;
class UserDefaults;

namespace editing {
class FileChooser;
}
namespace core {
class Scheduler;
} // namespace core
namespace speech {
class TeleprompterService;
} // namespace speech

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
        SelfieRecordingManager& state;
        SelfieRecordingCoordinator& coordinator;
        core::Scheduler& scheduler;
        speech::TeleprompterService& teleprompter;
        AppSettingsStore& settings;
        UserDefaults& defaults;
        ThemeManager& theme;
        editing::FileChooser& files;
        SelfieRecordingCameraView::Camera camera;
        SelfieBubble bubble;
        // Whether a compositing manager blends the window's tint with what lies beneath.
        std::function<bool()> hasCompositor;
        SelfieRecordingCameraView::DetectorFactory detector = SelfieRecordingCameraView::defaultDetector();
        // A still of the desktop under a rectangle (Qt's coordinates), taken as the window opens
        // and shown blurred behind it; null where none can be taken.
        std::function<QImage(const QRect&)> desktopStill = [](const QRect& r) {
            return kit::desktopStill(r).toImage();
        };
    };
    explicit SelfieRecordingWindowManager(Services services, QObject* parent = nullptr);
    ~SelfieRecordingWindowManager() override;

    void show();
    void hide();
    void setAspectRatio(CameraAspectRatio shape);
    void toggleBlurredBackground();
    void toggleLightMode();
    void startRecording();
    void togglePause();
    // Stops the recording; the window closes once the coordinator has finished with it.
    void stopAndClose();
    // Asks for a script file and makes it the teleprompter's script.
    void importScript();

    SelfieRecordingOverlayView* window() const;
    kit::SelectionKeyHandler& keyHandler() { return keyHandler_; }

private:
    void stateChanged();
    void escape();
    void startKeys();

    Services s_;
    kit::SelectionKeyHandler keyHandler_{false};
    kit::SelectionOverlayRegistration cancel_;
    QPointer<SelfieRecordingOverlayView> window_;
    bool wasBubbleVisible_ = false;
    bool closeWhenStopped_ = false;
    SimpleRecordingState::Kind lastKind_ = SimpleRecordingState::Kind::idle;
};

} // namespace zavoro
