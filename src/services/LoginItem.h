#pragma once
// Starting the application when the user logs in, through the desktop's autostart folder:
// an entry <XDG config home>/autostart/zavoro.desktop that runs this executable.
//
// setEnabled(true) writes the entry unless exactly this one is already there;
// setEnabled(false) removes it unless there is none. A failure comes back as an error
// that says what failed, and the entry is left as it really is (isEnabled() tells).

#include "core/Expected.h"

#include <QByteArray>
#include <QString>

namespace zavoro::services {

class LaunchAtLoginService {
public:
    // `executable` is what the entry runs; empty means this process's own executable.
    explicit LaunchAtLoginService(QString executable = {});

    // <XDG config home>/autostart/zavoro.desktop, read anew at every call.
    static QString autostartFilePath();

    // True when the autostart entry exists and is the one this service writes.
    bool isEnabled() const;
    core::Expected<void, QString> setEnabled(bool enabled);

    // The entry's text; an error when the executable's location cannot be written into one.
    core::Expected<QByteArray, QString> desktopEntry() const;

private:
    QString executable_;
};

} // namespace zavoro::services
