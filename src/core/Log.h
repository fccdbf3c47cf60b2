#pragma once
// Diagnostics: one plain line on standard output, as the components print them
// ("Failed to save JSON backup: ...", "[ScreenRecorder] ..."). Never pass a user's
// file path, a token or a secret to these.

#include <QString>
#include <string_view>

namespace zavoro::core {

void logLine(const QString& line);
void logLine(std::string_view line);

} // namespace zavoro::core
