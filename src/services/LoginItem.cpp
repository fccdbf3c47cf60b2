#include "services/LoginItem.h"

#include "core/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zavoro::services {

namespace {
// One argument of an Exec line: quoted, with the characters that stay special inside
// quotes escaped, then the value-level escaping of backslashes, and "%" doubled so that
// it is not read as a field code.
QString execArgument(const QString& arg) {
    QString quoted;
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
        quoted += c;
    }
    quoted = u'"' + quoted + u'"';
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}
} // namespace

LaunchAtLoginService::LaunchAtLoginService(QString executable) : executable_(std::move(executable)) {}

QString LaunchAtLoginService::autostartFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/zavoro.desktop");
}

core::Expected<QByteArray, QString> LaunchAtLoginService::desktopEntry() const {
    const QString exe = executable_.isEmpty() ? QCoreApplication::applicationFilePath() : executable_;
    if (exe.isEmpty()) return core::unexpected(QStringLiteral("The application's own location is not known"));
    for (QChar c : exe)
        if (c.category() == QChar::Other_Control)
            return core::unexpected(
                QStringLiteral("The application's location cannot be written into an autostart entry"));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Zavoro\n"
                                        "Exec=") +
                         execArgument(exe) +
                         QStringLiteral("\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool LaunchAtLoginService::isEnabled() const {
    const QString path = autostartFilePath();
    if (!core::files::isRegularFile(path)) return false;
    auto entry = desktopEntry();
    auto stored = core::files::readAll(path);
    return entry && stored && *stored == *entry;
}

core::Expected<void, QString> LaunchAtLoginService::setEnabled(bool enabled) {
    const QString path = autostartFilePath();
    if (enabled) {
        if (isEnabled()) return {};
        auto entry = desktopEntry();
        if (!entry) return core::unexpected(entry.error());
        const QString folder = QFileInfo(path).absolutePath();
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
            return core::unexpected(QStringLiteral("The autostart folder could not be created"));
        auto written = core::files::writeAtomically(path, *entry);
        if (!written)
            return core::unexpected(QStringLiteral("The autostart entry could not be written: ") +
                                    written.error());
        return {};
    }
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return {};
    if (!QFile::remove(path))
        return core::unexpected(QStringLiteral("The autostart entry could not be removed"));
    return {};
}

} // namespace zavoro::services
