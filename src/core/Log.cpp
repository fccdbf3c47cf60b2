/*
 * Writes a line, its newline and the flush under one process-wide lock, so lines logged from
 * several threads do not mix; QString text is converted to UTF-8 before locking.
 */
#include "core/Log.h"

#include <cstdio>
#include <mutex>

namespace zavoro::core {

namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
} // namespace

void logLine(std::string_view line) {
    std::lock_guard lock(logMutex());
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void logLine(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    logLine(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

} // namespace zavoro::core
