#pragma once
// What the selection views' tests share: a theme over private preferences, renders onto a
// known background, and, when ZAVORO_VIEW_SHOTS names a folder, a PNG of each render to look at.

#include "ui/kit/KitFixture.h"

#include <QDir>
#include <QImage>
#include <QWidget>

namespace zavoro::ui::selection::test {

using ui::kit::test::near;
using ui::kit::test::pixelAt;

inline QImage renderView(QWidget& widget, const QColor& background, double dpr,
                         const QString& shotName = {}) {
    QImage image = ui::kit::test::render(widget, background, dpr);
    const QString folder = qEnvironmentVariable("ZAVORO_VIEW_SHOTS");
    if (!folder.isEmpty() && !shotName.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(shotName + QStringLiteral(".png")));
    }
    return image;
}

} // namespace zavoro::ui::selection::test
