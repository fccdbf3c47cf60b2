#pragma once
// The recording bar that the main window hosts, made by the recording side. The main window
// hands it what only the shell can do.

#include <QWidget>

#include <functional>

namespace zavoro::app {

struct FloatingBarHost {
    std::function<void()> openLibrary;  // the workspace window on its library
    std::function<void()> openSettings; // the workspace window on its settings
    std::function<void()> close;        // every window hidden; the tray item stays
    std::function<void()> placeWindow;  // the bar's window 24 above the bottom of its screen, centred
};

using FloatingBarFactory = std::function<QWidget*(FloatingBarHost host, QWidget* parent)>;

} // namespace zavoro::app
