#pragma once
// What the workspace views' tests share: a theme over private preferences in a temporary XDG
// home (no desktop portal), renders of a widget at a scale, and colour comparisons.

#include "core/UserDefaults.h"
#include "project/ProjectRepository.h"
#include "support/TempDir.h"
#include "support/ViewProbes.h"
#include "ui/kit/ThemeManager.h"
#include "ui/workspace/LibraryContentView.h"
#include "ui/workspace/ProjectListModel.h"
#include "ui/workspace/VideoListView.h"

#include <QDBusConnection>
#include <QImage>
#include <QTest>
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

// Shows the library page and waits until its grid has taken the reload the store makes shortly
// after the grid shows (the grid forgets its hover then), so a test starts past it.
inline bool showPastFirstReload(LibraryContentView& view, project::ProjectRepository& store) {
    bool reloaded = false;
    bool refreshed = false;
    const auto reload =
        QObject::connect(&store, &project::ProjectRepository::objectWillChange, [&] { reloaded = true; });
    const auto refresh = QObject::connect(&view.list()->model(), &ProjectListModel::countsChanged,
                                          [&] { refreshed = refreshed || reloaded; });
    view.show();
    const bool done =
        QTest::qWaitForWindowExposed(&view) && zavoro::test::waitUntil([&] { return refreshed; });
    QObject::disconnect(reload);
    QObject::disconnect(refresh);
    return done;
}

} // namespace zavoro::ui::workspace::test
