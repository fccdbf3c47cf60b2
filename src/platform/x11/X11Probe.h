#pragma once
// Quick checks of what the X server offers the recorders, without keeping a connection.

#include <QString>
#include <QStringList>

namespace zavoro::platform::x11 {

struct CaptureSupport {
    bool displayOpened = false;
    QStringList missingExtensions; // X extension names the screen source needs but the server lacks
    QString error;                 // why the display could not be opened, when it could not

    bool usable() const { return displayOpened && missingExtensions.isEmpty(); }
};

// Opens the display (empty name: $DISPLAY) and checks SHM, XFixes, RandR and Composite.
CaptureSupport probeScreenCapture(const QString& displayName = {});

struct RawInputSupport {
    bool displayOpened = false;
    bool rawEvents = false; // XInput 2.1 or later, and raw events can be selected on the root window
    QString error;
};

// Opens the display and checks that global mouse and keyboard events can be followed.
RawInputSupport probeRawInputEvents(const QString& displayName = {});

} // namespace zavoro::platform::x11
