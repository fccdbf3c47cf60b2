#pragma once
// preferences.json as the settings pages left it on disk.

#include "core/UserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace zavoro::test {

inline QJsonObject storedPreferences() {
    QFile f(core::UserDefaults::defaultFilePath());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

} // namespace zavoro::test
