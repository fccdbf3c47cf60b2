#pragma once
// The area picker: opens the overlay over the primary display with a fresh 1280 × 720 area,
// answers Escape (every picker closes) and Return (start), and on start closes the overlay,
// puts the red border around the area and hands the area, cut to the display, with the
// settings snapshot to the recording coordinator. An area with nothing left on the display
// starts nothing and the overlay stays.

#include "ui/kit/SelectionKeyHandler.h"
#include "ui/kit/SelectionOverlays.h"
#include "ui/selection/AreaSelectionOverlayView.h"
#include "ui/selection/AreaSelectionState.h"
#include "ui/selection/SelectionServices.h"

#include <QObject>
#include <QPointer>

namespace zavoro::ui::selection {

class RecordingAreaBorderController;

class AreaSelectionManager : public QObject {
    Q_OBJECT
public:
    AreaSelectionManager(SelectionServices services, RecordingAreaBorderController& border,
                         QObject* parent = nullptr);
    ~AreaSelectionManager() override;

    bool isShowing() const { return isShowing_; }
    AreaSelectionState& state() { return state_; }
    QWidget* overlayWindow() const { return overlay_; }
    AreaSelectionOverlayView* overlayView() const { return view_; }
    // The primary display's size in points, as read by the last show().
    QSizeF displaySize() const { return display_; }

    void show();
    // Closes the overlay; `startRecording` tells whether a recording follows.
    void hide(bool startRecording);
    void setAspectRatio(AspectRatio ratio) { state_.setAspectRatio(ratio); }
    void startRecording();

signals:
    void isShowingChanged(bool showing);

private:
    void makeOverlayWindow();
    void closeOverlayWindow();

    SelectionServices s_;
    RecordingAreaBorderController& border_;
    AreaSelectionState state_;
    bool isShowing_ = false;
    QSizeF display_;
    QPointer<QWidget> overlay_;
    QPointer<AreaSelectionOverlayView> view_;
    ui::kit::SelectionKeyHandler keys_{false};
    ui::kit::SelectionOverlayRegistration registration_;
};

} // namespace zavoro::ui::selection
