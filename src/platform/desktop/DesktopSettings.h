#pragma once
// The desktop's own settings store (the dock, the desktop icons), read and written one key
// at a time. Values are kept in the store's text form ("true", "false", "'text'"), so what
// was read can be written back exactly. Blocking: call off the GUI thread.

#include <QString>

#include <optional>

namespace zavoro::platform::desktop {

class DesktopSettings {
public:
    virtual ~DesktopSettings() = default;
    // The key's value, or none when the schema or the key does not exist here.
    virtual std::optional<QString> read(const QString& schema, const QString& key) = 0;
    virtual bool write(const QString& schema, const QString& key, const QString& value) = 0;
};

// GNOME's settings through the `gsettings` program, run with an argument list (never a
// shell) and a time-out, so a hung settings daemon cannot hold a recording.
class GSettingsDesktopSettings final : public DesktopSettings {
public:
    explicit GSettingsDesktopSettings(int timeoutMs = 3000) : timeoutMs_(timeoutMs) {}
    std::optional<QString> read(const QString& schema, const QString& key) override;
    bool write(const QString& schema, const QString& key, const QString& value) override;

private:
    int timeoutMs_;
};

} // namespace zavoro::platform::desktop
