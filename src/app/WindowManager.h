#pragma once
// Keeps the recording companions (camera bubble, level meter, tray recording item, area border)
// in step with the recording state, and places windows on their screen.
//
// States arrive from the RecordingControl on a later turn of the GUI thread's event loop, in
// the order they were sent. The window manager never shows, hides or moves the "main" or
// "workspace" window because of the recording state.

#include "app/RecordingCompanions.h"
#include "app/RecordingControl.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

namespace zavoro::app {

class ShellWindows;

class WindowManager : public QObject {
    Q_OBJECT
public:
    // Gets the window and its screen's available area (without panels and docks), in screen
    // pixels with the origin at the top left.
    using Placement = std::function<void(QWidget* window, const QRect& available)>;

    WindowManager(RecordingControl& recording, RecordingCompanions companions, ShellWindows& windows,
                  QObject* parent = nullptr);

    void handleRecordingStateChange(const recording::RecordingState& state);

    // Places, on a later turn of the event loop, the window that hosts `view`; without a view,
    // the first visible window titled `title` (any visible window for no title). Nothing
    // happens when there is no such window or it has no screen.
    void positionWindow(QWidget* view, const QString& title, Placement placement);

    static Placement centerInVisibleFrame();
    // Centred horizontally, its bottom edge `offset` pixels above the bottom of the area.
    static Placement bottomCenter(int offset);

private:
    RecordingCompanions companions_;
    ShellWindows& windows_;
};

} // namespace zavoro::app
