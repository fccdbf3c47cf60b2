// The program in dark mode, driven from outside: the export panel's frame-rate list opens on a
// dark ground, and once an export runs with the panel closed the tool strip shows how far it
// is and how long it still takes, beside a fill that plainly stands out in the export button.
// Run through with-openbox.

#include "support/ProgramOnX11.h"

#include <QJsonObject>

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

int brightness(QColor c) {
    return (c.red() + c.green() + c.blue()) / 3;
}

// How many pixels of `image` are as bright as a light ground.
int lightPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (brightness(image.pixelColor(x, y)) > 200) ++count;
    return count;
}

} // namespace

TEST(DarkMenusAndExportProgressOnX11, ListsAreDarkAndARunningExportShowsItsProgressWithThePanelClosed) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    ASSERT_TRUE(writePreferences(home.configHome(),
                                 QJsonObject{{QStringLiteral("themeMode"), QStringLiteral("dark")}}));
    Program app;
    app.home = home.path();
    const QString document =
        app.startWithImportedVideo(home.path() + QStringLiteral("/Long walk.mp4"), 90, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});

    // The frame-rate list, below its field: a dark ground with light entries, not a white one.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export video")}));
    ASSERT_FALSE(app.frameOf({QStringLiteral("Export Video")}).isEmpty()) << "the export panel did not open";
    // The field is named after what it chooses, as its block's title is.
    const QRect field = app.frameOf({QStringLiteral("Frame Rate")}, QStringLiteral("button menu"));
    ASSERT_FALSE(field.isEmpty()) << "no frame-rate field";
    const QRect list(field.left() + 4, field.bottom() + 8, field.width() - 8, 60);
    const QImage panel = grab(0, list);
    clickOnScreen(field.center());
    ASSERT_TRUE(waitUntil([&] { return differingPixels(panel, grab(0, list)) > 200; }, kPatience))
        << "the list did not open below " << field.x() << "," << field.y() << " " << field.width() << "x"
        << field.height();
    const QImage shown = settled(0, list);
    shot(QStringLiteral("dark-frame-rate-list"));
    EXPECT_LT(brightness(shown.pixelColor(shown.width() - 4, shown.height() / 2)), 90)
        << "the list's ground is light";
    EXPECT_LT(lightPixels(shown), shown.width() * shown.height() / 4);
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitUntil([&] { return differingPixels(panel, grab(0, list)) < 20; }, kPatience))
        << "the list did not close";

    // An export with the panel closed: the strip names how far it is, then how long it takes.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Export Video")}));
    const QStringList progress{QStringLiteral("Export progress")};
    std::optional<zavoro::test::atspi::Ref> caption = app.control(progress);
    ASSERT_TRUE(caption) << "no progress beside the export button";
    QString said;
    EXPECT_TRUE(waitUntil(
        [&] {
            said = app.a11y->descriptionOf(*caption);
            return said.contains(QStringLiteral("% exported, ")) && said.endsWith(QStringLiteral(" left"));
        },
        120000))
        << "the strip says: " << said.toStdString();
    const QRect button = app.frameOf({QStringLiteral("Click to cancel export")});
    ASSERT_FALSE(button.isEmpty());
    shot(QStringLiteral("dark-export-progress"));
    // The fill rises from the bottom: wait until it passes a quarter, then compare the filled
    // part with the part above it.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QImage b = grab(0, button);
            const int x = b.width() * 3 / 4;
            const QColor filled = b.pixelColor(x, b.height() - 5), empty = b.pixelColor(x, 4);
            return std::abs(filled.red() - empty.red()) + std::abs(filled.green() - empty.green()) +
                       std::abs(filled.blue() - empty.blue()) >
                   90;
        },
        120000))
        << "the export button's fill does not stand out";
    ASSERT_TRUE(app.clickControl({QStringLiteral("Click to cancel export")}));
    EXPECT_TRUE(app.gone(progress)) << "the progress stays after the cancel";
}
