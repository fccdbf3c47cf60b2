#pragma once
// The window picker: while it is open the window of another program under the pointer is
// raised and covered exactly by a panel that dims it, frames it and shows a card with the
// program's icon and name, the window's title and size, the frame rate, the Vuzev Adaz switch
// and "Start Recording". The candidates are read once per opening; the window under the
// pointer is looked up afresh on every pointer move (XInput2), and the panel, the raise and
// the card change only when that window changes. Escape closes every picker, also while
// another program has the keyboard (Escape alone is grabbed while the picker is open, and
// nothing else is looked at).

#include "recording/CaptureTargets.h"
#include "ui/kit/SelectionKeyHandler.h"
#include "ui/kit/SelectionOverlays.h"
#include "ui/selection/SelectionServices.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QSocketNotifier;

namespace zavoro::platform::x11 {
class InputMonitor;
class WindowList;
} // namespace zavoro::platform::x11

namespace zavoro::ui::selection {

class SelectionCard;

// "1440 × 900": the frame's whole numbers.
QString sizeDescription(const zavoro::recording::WindowInfo& window);

// The panel's content over the hovered window.
class WindowOverlayView : public QWidget {
    Q_OBJECT
public:
    struct Parts {
        zavoro::recording::WindowInfo window;
        bool magicZoomEnabled = false;
        int fps = 60;
        std::function<void(bool)> onMagicZoomChanged;
        std::function<void()> start;
        std::function<QWidget*(QWidget* parent)> makeQuickControls;
    };
    WindowOverlayView(kit::ThemeManager& theme, Parts parts, QWidget* parent = nullptr);
    SelectionCard* card() const { return card_; }
    const zavoro::recording::WindowInfo& window() const { return window_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    kit::ThemeManager& theme_;
    zavoro::recording::WindowInfo window_;
    SelectionCard* card_;
};

class WindowSelectionManager : public QObject {
    Q_OBJECT
public:
    explicit WindowSelectionManager(SelectionServices services, QObject* parent = nullptr);
    ~WindowSelectionManager() override;

    bool isShowing() const { return isShowing_; }
    const std::vector<zavoro::recording::WindowInfo>& windows() const { return windows_; }
    const std::optional<zavoro::recording::WindowInfo>& hoveredWindow() const { return hovered_; }
    QWidget* overlayPanel() const { return panel_; }
    // Whether pointer moves and the global Escape are followed now.
    bool isTracking() const { return monitor_ != nullptr; }

    void show();
    void hide(bool startRecording);
    void startRecording();
    // One hover look-up: the window under the pointer and what follows from a change.
    void updateHoveredWindow();
    // Brings the window to the front: the program's window that matches its title and size.
    void focusWindow(const zavoro::recording::WindowInfo& window);

signals:
    void isShowingChanged(bool showing);
    void hoveredWindowChanged();

private:
    // Whether the screen may be recorded (probed until it is seen granted once).
    bool screenCaptureAllowed() const;
    void loadWindows();
    void installMonitors();
    void removeMonitors();
    void makeOverlayPanel(const zavoro::recording::WindowInfo& window);
    void closeOverlayPanel();

    SelectionServices s_;
    bool isShowing_ = false;
    std::vector<zavoro::recording::WindowInfo> windows_;
    std::optional<zavoro::recording::WindowInfo> hovered_;
    std::optional<std::uint32_t> selectedWindowId_;
    std::optional<std::uint32_t> lastHoveredWindowId_;
    std::unordered_map<std::uint32_t, QRect> rootGeometry_; // the candidates' areas in root pixels
    std::unique_ptr<platform::x11::WindowList> list_;
    std::unique_ptr<platform::x11::InputMonitor> monitor_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer pointerCheck_;
    std::optional<QPoint> lastPointer_;
    std::unique_ptr<platform::GlobalShortcut> escape_;
    QPointer<QWidget> panel_;
    ui::kit::SelectionKeyHandler keys_{true};
    ui::kit::SelectionOverlayRegistration registration_;
};

} // namespace zavoro::ui::selection
