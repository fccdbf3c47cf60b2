#pragma once
// The desktop's dock and desktop-icons settings for tests: the schemas of GNOME's dock and
// desktop-icons extensions compiled into a private folder, with gsettings' key-file backend
// under the test's own config folder, so the real gsettings program reads and writes them.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

namespace zavoro::test {

class DesktopSchemas {
public:
    // `folder` must exist; the settings file lands under $XDG_CONFIG_HOME.
    explicit DesktopSchemas(const QString& folder, bool installed = true) {
        const QString dir = folder + QStringLiteral("/schemas");
        QDir().mkpath(dir);
        if (installed) {
            QFile f(dir + QStringLiteral("/test.gschema.xml"));
            f.open(QIODevice::WriteOnly);
            f.write(R"(<schemalist>
  <schema id="org.gnome.shell.extensions.dash-to-dock" path="/org/gnome/shell/extensions/dash-to-dock/">
    <key name="dock-fixed" type="b"><default>true</default></key>
    <key name="autohide" type="b"><default>false</default></key>
  </schema>
  <schema id="org.gnome.shell.extensions.ding" path="/org/gnome/shell/extensions/ding/">
    <key name="show-home" type="b"><default>true</default></key>
    <key name="show-trash" type="b"><default>true</default></key>
    <key name="show-volumes" type="b"><default>true</default></key>
  </schema>
</schemalist>
)");
            f.close();
            QProcess::execute(QStringLiteral("glib-compile-schemas"), {dir});
        }
        oldDir_ = qgetenv("GSETTINGS_SCHEMA_DIR");
        oldBackend_ = qgetenv("GSETTINGS_BACKEND");
        qputenv("GSETTINGS_SCHEMA_DIR", dir.toLocal8Bit());
        qputenv("GSETTINGS_BACKEND", "keyfile");
    }
    ~DesktopSchemas() {
        restore("GSETTINGS_SCHEMA_DIR", oldDir_);
        restore("GSETTINGS_BACKEND", oldBackend_);
    }

    static QString get(const QString& schema, const QString& key) {
        QProcess p;
        p.start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    static void set(const QString& schema, const QString& key, const QString& value) {
        QProcess::execute(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, value});
    }
    static QString dock() { return QStringLiteral("org.gnome.shell.extensions.dash-to-dock"); }
    static QString icons() { return QStringLiteral("org.gnome.shell.extensions.ding"); }

private:
    static void restore(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray oldDir_, oldBackend_;
};

} // namespace zavoro::test
