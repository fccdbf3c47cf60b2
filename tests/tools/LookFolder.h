#pragma once
// The folder the look programs write their pictures into: the one ZAVORO_LOOK_DIR names.

#include <QDir>
#include <QString>

#include <gtest/gtest.h>

namespace zavoro::test {

// The folder, made if missing; empty (and the program's run failed) when none is named.
inline QString lookFolder() {
    const QString dir = qEnvironmentVariable("ZAVORO_LOOK_DIR");
    if (dir.isEmpty()) {
        ADD_FAILURE() << "set ZAVORO_LOOK_DIR to the folder for the pictures";
        return {};
    }
    QDir().mkpath(dir);
    return dir;
}

} // namespace zavoro::test
