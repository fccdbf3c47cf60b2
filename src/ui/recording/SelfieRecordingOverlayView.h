#pragma once
// The camera-only recording window's content: over a tinted, blurred still of the desktop the
// live camera picture in a large rounded frame with a soft glow behind it, the toolbar (frame
// shape, blur, light or dark look, script, teleprompter), and the controls: Start Recording, or
// Pause / Resume and Stop while recording, the error row after a failed start, and the hint
// "Press ESC to cancel". A loaded, visible script floats above the camera as the teleprompter
// card.
//
// The view shows the window manager's state and calls its operations; it keeps only the
// glow's pulse.

#include "core/ChoiceTypes.h"

#include <QImage>
#include <QSizeF>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace zavoro::ui::kit {
class ThemeManager;
class AppButton;
} // namespace zavoro::ui::kit
namespace zavoro::recording {
class SelfieRecordingManager;
} // namespace zavoro::recording
namespace zavoro::ui::teleprompter {
class DraggableTeleprompterView;
} // namespace zavoro::ui::teleprompter

namespace zavoro::ui::recording {

class SelfieRecordingCameraView;

// The camera frame of a shape, in points.
QSizeF selfieFrameSize(core::CameraAspectRatio shape);
// "01:15" for 75.9 s; minutes are not wrapped at 60 ("62:05").
QString formatDuration(double seconds);

class SelfieRecordingOverlayView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(core::CameraAspectRatio)> setAspectRatio;
        std::function<void()> toggleBlurredBackground;
        std::function<void()> toggleLightMode;
        std::function<void()> importScript;
        std::function<void()> toggleTeleprompter;
        std::function<void()> startRecording;
        std::function<void()> togglePause;
        std::function<void()> stopAndClose;
        // Whether a script is loaded, and whether it is shown.
        std::function<bool()> hasScript;
        std::function<bool()> isTeleprompterVisible;
    };
    // What the tint lies on: `backdrop`, the blurred still of the desktop, drawn opaque over
    // the whole window. Without one, a plain fill where `opaque` (no compositing manager), else
    // the desktop itself, seen through.
    SelfieRecordingOverlayView(::zavoro::recording::SelfieRecordingManager& state, kit::ThemeManager& theme,
                               SelfieRecordingCameraView* camera,
                               ui::teleprompter::DraggableTeleprompterView* teleprompter, Actions actions,
                               QImage backdrop, bool opaque, QWidget* parent = nullptr);
    ~SelfieRecordingOverlayView() override;

    // Everything the state decides, again (the teleprompter's visibility included).
    void refresh();

    QRectF cameraFrame() const { return cameraFrame_; }
    QRectF toolbarFrame() const;
    SelfieRecordingCameraView* cameraView() const { return camera_; }
    ui::teleprompter::DraggableTeleprompterView* teleprompter() const { return teleprompter_; }
    // The toolbar's and the controls' buttons by title, as shown now.
    ui::kit::AppButton* button(const QString& title) const;
    QStringList toolbarTitles() const;
    QStringList controlTitles() const;
    QString hintText() const;
    std::optional<QString> errorText() const;
    bool isToolbarEnabled() const;
    double glowScale() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Decoration;
    class Toolbar;
    class Controls;
    void relayout();

    ::zavoro::recording::SelfieRecordingManager& state_;
    kit::ThemeManager& theme_;
    SelfieRecordingCameraView* camera_;
    ui::teleprompter::DraggableTeleprompterView* teleprompter_;
    Actions actions_;
    QImage backdrop_;
    bool opaque_;
    Decoration* decoration_;
    Toolbar* toolbar_;
    Controls* controls_;
    QVariantAnimation pulse_;
    QRectF cameraFrame_;
};

} // namespace zavoro::ui::recording
