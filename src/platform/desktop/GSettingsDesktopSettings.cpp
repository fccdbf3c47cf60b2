/*
 * Reads and writes settings by running one `gsettings` process per call and waiting for it. Both
 * methods share `runGSettings()`, which turns a missing program, a time-out, a crash or a non-zero
 * exit status into an empty result.
 */
#include "platform/desktop/DesktopSettings.h"

#include "core/Log.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace zavoro::platform::desktop {

namespace {

// Runs gsettings; the trimmed output on exit status 0, none otherwise.
std::optional<QString> runGSettings(const QStringList& arguments, int timeoutMs) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    // The time-out applies to starting and to finishing separately: with 3000 ms, a call can block
    // for about 6 seconds, plus up to 1 more after the kill.
    if (!process.waitForStarted(timeoutMs)) {
        core::logLine(QStringLiteral("Failed to run command: gsettings did not start"));
        return std::nullopt;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        core::logLine(QStringLiteral("Shell command failed: gsettings ") + arguments.value(0) +
                      QStringLiteral(" timed out"));
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

std::optional<QString> GSettingsDesktopSettings::read(const QString& schema, const QString& key) {
    return runGSettings({QStringLiteral("get"), schema, key}, timeoutMs_);
}

bool GSettingsDesktopSettings::write(const QString& schema, const QString& key, const QString& value) {
    // Success is the presence of a result, not its content: a successful set that prints nothing
    // yields an empty string, which still counts.
    return runGSettings({QStringLiteral("set"), schema, key, value}, timeoutMs_).has_value();
}

} // namespace zavoro::platform::desktop
