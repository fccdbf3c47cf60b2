#pragma once
// What the recording bar's tests share: private preferences, the real settings store, theme,
// device list, level monitor and permission service; a scheduler whose clock the test turns;
// menus written out as lines; renders of a widget.

#include "capture/AudioLevelMonitor.h"
#include "capture/DeviceManager.h"
#include "core/Scheduler.h"
#include "core/UserDefaults.h"
#include "services/AppSettingsStore.h"
#include "services/PermissionService.h"
#include "support/TempDir.h"
#include "ui/kit/ThemeManager.h"

#include <QAction>
#include <QDBusConnection>
#include <QImage>
#include <QMenu>
#include <QWidget>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zavoro::test {

// A clock the test turns by hand: tasks wait until advance() passes their time.
class SteppedScheduler final : public core::Scheduler {
public:
    void schedule(double seconds, std::function<void()> task) override {
        tasks.push_back({now + seconds, std::move(task)});
    }
    // Runs every task due within `seconds` from now, in time order (also those they schedule).
    void advance(double seconds) {
        const double until = now + seconds;
        for (;;) {
            auto next = std::min_element(tasks.begin(), tasks.end(),
                                         [](const auto& a, const auto& b) { return a.at < b.at; });
            if (next == tasks.end() || next->at > until) break;
            now = next->at;
            auto task = std::move(next->task);
            tasks.erase(next);
            task();
        }
        now = until;
    }
    struct Task {
        double at;
        std::function<void()> task;
    };
    double now = 0;
    std::vector<Task> tasks;
};

inline capture::MediaDevice device(const QString& id, const QString& name) {
    capture::MediaDevice d;
    d.id = id;
    d.name = name;
    return d;
}

// The menu as lines: "---" for a separator, "[x] " before a checked item, "(off) " before a
// disabled one; headers are disabled lines of their own.
inline QStringList menuLines(const QMenu* menu) {
    QStringList out;
    if (!menu) return out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            out << QStringLiteral("---");
            continue;
        }
        QString line = a->text();
        if (a->isChecked()) line.prepend(QStringLiteral("[x] "));
        if (!a->isEnabled()) line.prepend(QStringLiteral("(off) "));
        out << line;
    }
    return out;
}

inline void triggerItem(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text) {
            a->trigger();
            return;
        }
    ADD_FAILURE() << "no item " << text.toStdString();
}

struct BarFixture {
    ScopedXdgHome home;
    bool reset = (core::UserDefaults::resetStandard(core::UserDefaults::defaultFilePath()), true);
    core::UserDefaults& defaults = core::UserDefaults::standard();
    services::AppSettingsStore settings{defaults};
    ui::kit::ThemeManager theme{defaults, QDBusConnection(QStringLiteral("none"))};
    std::shared_ptr<std::vector<capture::MediaDevice>> cameras =
        std::make_shared<std::vector<capture::MediaDevice>>();
    std::shared_ptr<std::vector<capture::MediaDevice>> microphones =
        std::make_shared<std::vector<capture::MediaDevice>>();
    QTemporaryDir devFolder;
    capture::DeviceManager devices{defaults, environment()};
    services::PermissionService permissions;
    capture::AudioLevelMonitor levelMonitor{[] { return true; }};
    SteppedScheduler scheduler;

    capture::DeviceManager::Environment environment() {
        capture::DeviceManager::Environment e;
        e.videoAuthorized = [] { return true; };
        e.audioAuthorized = [] { return true; };
        e.deviceFolder = devFolder.path();
        e.usbRoot = devFolder.path();
        // No camera can exist here: the list of cameras is the test's.
        e.listCameras = [c = cameras] { return *c; };
        return e;
    }
    void refreshDevices() {
        QFuture<void> f = devices.refreshDevices();
        ASSERT_TRUE(waitUntil([&] { return f.isFinished(); }));
    }
};

// `widget` drawn at `dpr` onto transparent pixels.
inline QImage grabAt(QWidget& widget, double dpr) {
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Writes the picture into $ZAVORO_VIEW_SHOTS (when set) for a person to look at.
inline void keepShot(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (!folder.isEmpty()) image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace zavoro::test
