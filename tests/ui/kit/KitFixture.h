#pragma once
// What the kit's tests share: a theme over private preferences (no desktop portal), renders of
// a widget onto the palette's background, and colour comparisons with a tolerance.

#include "core/UserDefaults.h"
#include "support/TempDir.h"
#include "ui/kit/ThemeManager.h"

#include <QDBusConnection>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace zavoro::ui::kit::test {

struct KitFixture {
    zavoro::test::ScopedXdgHome home;
    bool reset = (core::UserDefaults::resetStandard(core::UserDefaults::defaultFilePath()), true);
    ThemeManager theme{core::UserDefaults::standard(), QDBusConnection(QStringLiteral("none"))};

    void setDark(bool dark) { theme.setThemeMode(dark ? ThemeMode::dark : ThemeMode::light); }
};

// `widget` drawn at `dpr` onto `background`, in logical coordinates through pixelAt.
inline QImage render(QWidget& widget, const QColor& background, double dpr = 1.0) {
    QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QColor pixelAt(const QImage& image, QPointF logical) {
    const double dpr = image.devicePixelRatio();
    return image.pixelColor(int(logical.x() * dpr), int(logical.y() * dpr));
}

// Writes the picture into $ZAVORO_VIEW_SHOTS (when set) for a person to look at.
inline void saveShot(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (!folder.isEmpty()) image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// `top` composited over the opaque `bottom`.
inline QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

inline ::testing::AssertionResult near(const QColor& actual, const QColor& expected, int tolerance = 4) {
    const int d =
        std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                  std::abs(actual.blue() - expected.blue())});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name().toStdString() << " is not "
                                         << expected.name().toStdString() << " (off by " << d << ")";
}

} // namespace zavoro::ui::kit::test
