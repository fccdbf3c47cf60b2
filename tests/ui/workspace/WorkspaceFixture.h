#pragma once
// What the workspace views' tests share: a theme over private preferences in a temporary XDG
// home (no desktop portal), renders of a widget at a scale, and colour comparisons.

#include "core/UserDefaults.h"
#include "support/TempDir.h"
#include "support/ViewProbes.h"
#include "ui/kit/ThemeManager.h"

#include <QDBusConnection>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace zavoro::ui::workspace::test {

struct ThemeFixture {
    zavoro::test::ScopedXdgHome home;
    bool reset = (core::UserDefaults::resetStandard(core::UserDefaults::defaultFilePath()), true);
    kit::ThemeManager theme{core::UserDefaults::standard(), QDBusConnection(QStringLiteral("none"))};

    void setDark(bool dark) { theme.setThemeMode(dark ? kit::ThemeMode::dark : kit::ThemeMode::light); }
};

// `widget` with its children drawn at `dpr` onto `background`.
inline QImage render(QWidget& widget, const QColor& background = Qt::transparent, double dpr = 1.0) {
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

using zavoro::test::near;
using zavoro::test::pixelAt;

// Saves a look at a view for a person to check, when ZAVORO_VIEW_SHOTS names a folder.
inline void saveShot(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (!dir.isEmpty()) image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace zavoro::ui::workspace::test
