/*
 * Runs one round of picking an area on the primary display. show() measures the display, resets
 * the shared state and puts up an overlay window whose view writes the rectangle back into that
 * state. Return and the panel's start lead to startRecording(), which reads the rectangle, closes
 * the overlay through hide(true) and hands the recording over on a later event loop turn. A cancel
 * arrives through the registration as hide(false).
 */
#include "ui/selection/AreaSelectionManager.h"

#include "recording/RecordingCoordinator.h"
#include "services/AppSettingsStore.h"
#include "ui/selection/AreaSelectionOverlayView.h"
#include "ui/selection/OverlayWindow.h"
#include "ui/selection/RecordingAreaBorder.h"
#include "ui/selection/ScreenPlacement.h"
#include "ui/selection/SelectionSettings.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace zavoro::ui::selection {

AreaSelectionManager::AreaSelectionManager(SelectionServices services, RecordingAreaBorderController& border,
                                           QObject* parent)
    : QObject(parent), s_(services), border_(border) {
    registration_ =
        ui::kit::registerSelectionOverlay(ui::kit::SelectionOverlayKind::area, [this] { hide(false); });
}

AreaSelectionManager::~AreaSelectionManager() {
    closeOverlayWindow();
}

void AreaSelectionManager::show() {
    const auto primary = readPrimaryDisplay();
    // Two measures of one display: display_ is in points, for the area's rules, and widgetRect in
    // Qt's units, for the window. Without a readable display both come from Qt's own screen, so
    // they agree.
    QRect widgetRect;
    if (primary) {
        display_ = primary->sizeInPoints();
        widgetRect = widgetRectFromRootPixels(QRectF(primary->rootPixels)).toAlignedRect();
    } else {
        QScreen* screen = QGuiApplication::primaryScreen();
        widgetRect = screen ? screen->geometry() : QRect(0, 0, 1280, 720);
        display_ = QSizeF(widgetRect.size());
    }
    // Must come before the view is built, since its constructor places the panel around the area
    // already in the state.
    state_.reset(display_);
    // The picture behind the overlay is taken while the teleprompter still stands (it is then
    // painted out of it): once it goes, the windows beneath may take a while to draw its place.
    QPixmap picture = screenPicture(s_.windowSystem, widgetRect);
    if (s_.teleprompter) s_.teleprompter->enterSelection();
    if (!isShowing_) {
        isShowing_ = true;
        emit isShowingChanged(true);
    }
    // A second show() while the picker is open replaces the window without repeating
    // isShowingChanged.
    closeOverlayWindow();
    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("Crop Area"));
    window->setObjectName(QStringLiteral("AreaSelectionOverlay"));
    AreaControlPanel::Parts parts;
    parts.magicZoomEnabled = s_.settings.settings().magicZoomEnabled();
    parts.onMagicZoomChanged = [this](bool on) { s_.settings.settings().setMagicZoomEnabled(on); };
    parts.start = [this] { startRecording(); };
    if (s_.teleprompter)
        parts.makeQuickControls = [t = s_.teleprompter](QWidget* p) { return t->makeQuickControls(p); };
    auto* view = new AreaSelectionOverlayView(s_.theme, state_, std::move(parts), std::move(picture), window);
    // A widget 1920 wide over a display of 1280 points gives 1.5; the lower bound of 1 keeps an
    // empty display from dividing by zero.
    view->setUnitsPerPoint(widgetRect.width() / std::max(1.0, display_.width()));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view_ = view;
    overlay_ = window;
    showOverlay(window, s_.windowSystem, widgetRect);
    QPointer<AreaSelectionManager> self(this);
    // Both keys act on the next turn, because hide() stops the key handler and must not do so from
    // within its callback.
    keys_.start([] { QTimer::singleShot(0, [] { ui::kit::cancelAllSelectionOverlays(); }); },
                [self] {
                    QTimer::singleShot(0, [self] {
                        if (self) self->startRecording();
                    });
                });
}

void AreaSelectionManager::hide(bool startRecording) {
    if (!isShowing_) return;
    keys_.stop();
    isShowing_ = false;
    state_.clearArea();
    if (s_.teleprompter) s_.teleprompter->leaveSelection(startRecording);
    closeOverlayWindow();
    emit isShowingChanged(false);
}

void AreaSelectionManager::startRecording() {
    // Read before hide(), which clears the area. The cut matters because fitting a preset may
    // leave the rectangle beyond the display's edge.
    const auto area = recordableArea(state_.selectedArea(), display_);
    if (!area) return; // nothing of it on the display
    const RecordingConfiguration c = s_.settings.makeRecordingConfiguration();
    hide(true);
    border_.show(*area);
    // The capture leaves every window of ours out of the picture, the border included.
    QTimer::singleShot(0, &s_.coordinator, [coordinator = &s_.coordinator, a = *area, c] {
        coordinator->startAreaRecording(a, c.magicZoomEnabled, c.fps, c.cameraEnabled, c.micEnabled,
                                        c.selectedCameraId, c.selectedMicrophoneId, std::nullopt);
    });
}

void AreaSelectionManager::closeOverlayWindow() {
    if (overlay_) {
        overlay_->hide();
        // Deleted later, as the call may come from a button inside this very window.
        overlay_->deleteLater();
    }
    overlay_ = nullptr;
    view_ = nullptr;
}

} // namespace zavoro::ui::selection
