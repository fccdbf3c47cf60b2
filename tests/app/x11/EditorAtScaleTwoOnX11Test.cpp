// The editor of the program itself at a scale factor of 2 on a 1920 × 1080 screen (960 × 540
// points), driven from outside, its frames read over the AT-SPI bus and its pictures from
// screen grabs: the preview and the timeline share the height and the divider gives either of
// them most of it; a tool-strip button's tooltip goes with the click that opens its panel; with
// that side panel open the timeline's toolbar folds what does not fit into its menu instead of
// laying controls over each other; and Delete deletes the selected clip. Run through
// with-openbox on a 1920x1080 screen (ZAVORO_OPENBOX_SCREEN).

#include "support/ProgramOnX11.h"

#include <algorithm>

using namespace zavoro::test;
using namespace zavoro::test::program;

namespace {

constexpr int kScale = 2;

// The program tells its frames in its own points: twice as many of the server's pixels.
QRect onScreen(const QRect& points) {
    return {points.topLeft() * kScale, points.size() * kScale};
}

std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

int clipCount(const QString& document, const QString& type) {
    return int(clipsOn(timelineIn(document), type).size());
}

// The rows of the grab with a strong colour (the test picture's bars) near the middle: how
// tall the video shows. Three columns, so that one on the edge between two bars still counts.
int colourfulRows(const QImage& picture) {
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int dx : {-12, 0, 12}) {
            const QColor c =
                picture.pixelColor(std::clamp(picture.width() / 2 + dx, 0, picture.width() - 1), y);
            if (c.saturation() > 120 && c.value() > 80) {
                ++rows;
                break;
            }
        }
    return rows;
}

// The heights the preview (with its 16-point inset) and the timeline take now, in points.
struct Split {
    double preview = 0, timeline = 0;
    double previewShare() const { return preview / (preview + timeline); }
    double timelineShare() const { return timeline / (preview + timeline); }
};

} // namespace

TEST(EditorAtScaleTwoOnX11, PreviewAndTimelineShareTheHeightTooltipsGoOnClickTheToolbarFoldsDeleteDeletes) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080))
        << "run with ZAVORO_OPENBOX_SCREEN=1920x1080x24";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Harbour tour.mp4");
    ASSERT_TRUE(makeVideo(video, 3));
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "needs dbus-daemon";
    // ZAVORO_VIEW_DARK=1 with ZAVORO_VIEW_SHOTS keeps the dark palette's pictures.
    if (qgetenv("ZAVORO_VIEW_DARK") == "1") {
        ASSERT_TRUE(writePreferences(home.configHome(), {{"themeMode", "dark"}}));
    }

    Program app;
    app.home = home.path();
    app.sessionBus = bus.address();
    app.extraEnvironment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.openWorkspace());
    const QRect import = app.frameOf({QStringLiteral("Zavoro Workspace"), QStringLiteral("Import")});
    ASSERT_FALSE(import.isEmpty()) << "no Import button";
    clickOnScreen(onScreen(import).center());
    WId dialog = 0;
    ASSERT_TRUE(poll([&] { return (dialog = findWindow(QStringLiteral("Import Video"))) != 0; }));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog)});
    type(video);
    key(QStringLiteral("Return"));
    QString document;
    ASSERT_TRUE(poll([&] {
        const QStringList documents = projectDocuments(home.dataHome());
        if (documents.isEmpty()) return false;
        document = documents.last();
        return clipCount(document, QStringLiteral("Audio")) == 1;
    }));
    const WId w = app.workspace;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});

    // --- the preview and the timeline share the height
    const QStringList previewPath{QStringLiteral("Preview")};
    const QStringList timelinePath{QStringLiteral("Timeline")};
    const QStringList dividerPath{QStringLiteral("Timeline height")};
    const auto split = [&] {
        const QRect preview = app.frameOf(previewPath), timeline = app.frameOf(timelinePath);
        return Split{double(preview.height() + 32), double(timeline.height())};
    };
    Split opened = split();
    ASSERT_GT(opened.timeline, 0);
    EXPECT_GE(opened.previewShare(), 0.37)
        << "the preview " << opened.preview << " points, the timeline " << opened.timeline;
    const QRect previewFrame = onScreen(app.frameOf(previewPath));
    EXPECT_TRUE(poll([&] { return colourfulRows(grab(0, previewFrame)) > 200; }))
        << "the video shows " << colourfulRows(grab(0, previewFrame)) << " pixels tall";
    shot(QStringLiteral("scale-2-opened"));

    // Dragged far down the preview takes most of the height, far up the timeline does, and the
    // preview keeps a good part of it.
    QRect divider = onScreen(app.frameOf(dividerPath));
    dragAcross(0, divider.center(), {divider.center().x(), 1070});
    EXPECT_TRUE(poll([&] { return split().previewShare() >= 0.6; }))
        << "dragged down, the preview has " << split().previewShare() << " of the height";
    shot(QStringLiteral("scale-2-divider-down"));
    divider = onScreen(app.frameOf(dividerPath));
    dragAcross(0, divider.center(), {divider.center().x(), 10});
    EXPECT_TRUE(poll([&] {
        const Split now = split();
        return now.timelineShare() >= 0.55 && now.previewShare() >= 0.37;
    })) << "dragged up, the timeline has "
        << split().timelineShare() << " of the height";
    shot(QStringLiteral("scale-2-divider-up"));

    // --- a click on a tool-strip button hides its tooltip: what shows beside the button once
    // the panel it opens has settled is what shows there with the pointer gone.
    const QRect layoutButton = onScreen(app.frameOf({QStringLiteral("Background, cursor, aspect ratio")}));
    ASSERT_FALSE(layoutButton.isEmpty());
    const QRect beside(layoutButton.left() - 700, layoutButton.top() - 60, 700, layoutButton.height() + 120);
    const QImage before = grab(0, beside);
    xdotool({QStringLiteral("mousemove"), QString::number(layoutButton.center().x()),
             QString::number(layoutButton.center().y())});
    EXPECT_TRUE(poll([&] { return differingPixels(before, grab(0, beside)) > 200; })) << "no tooltip came";
    shot(QStringLiteral("scale-2-tooltip"));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(app.control({QStringLiteral("Layout"), QStringLiteral("Close")})) << "no side panel opened";
    const QImage afterClick = settled(0, beside);
    shot(QStringLiteral("scale-2-panel-open"));
    xdotool({QStringLiteral("mousemove"), QString::number(previewFrame.center().x()),
             QString::number(previewFrame.top() + 20)});
    const QImage pointerGone = settled(0, beside);
    EXPECT_LE(differingPixels(afterClick, pointerGone), 40) << "the tooltip stayed up after the click";

    // --- the timeline's toolbar with the side panel open: every control it shows lies inside
    // it, none over another, and what does not fit is in the menu.
    const QStringList controls{"Skip backward",         "Play",
                               "Skip forward",          "Undo (Ctrl+Z)",
                               "Redo (Ctrl+Shift+Z)",   "Playhead time",
                               "Select tool (V)",       "Razor tool (C)",
                               "Disable snap",          "Zoom out timeline",
                               "Timeline zoom",         "Zoom in timeline",
                               "More timeline controls"};
    const QRect strip = app.frameOf({QStringLiteral("Timeline toolbar")});
    ASSERT_FALSE(strip.isEmpty());
    std::vector<std::pair<QString, QRect>> shown;
    for (const QString& name : controls)
        if (const auto found = app.a11y->findShown(*app.root, {QStringLiteral("Timeline toolbar"), name}))
            shown.emplace_back(name, app.a11y->extents(*found));
    ASSERT_GE(shown.size(), 7u);
    bool folded = false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto& [name, frame] = shown[i];
        folded = folded || name == QStringLiteral("More timeline controls");
        EXPECT_TRUE(strip.contains(frame))
            << name.toStdString() << " at " << text(frame) << ", the toolbar at " << text(strip);
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(frame.intersects(shown[j].second))
                << name.toStdString() << " lies over " << shown[j].first.toStdString();
    }
    EXPECT_TRUE(folded) << "nothing folded into the menu";
    shot(QStringLiteral("scale-2-toolbar-folded"));
    if (folded) {
        // The menu's "Zoom In", its last entry (the zoom is the first to fold).
        const QRect more = onScreen(app.frameOf({QStringLiteral("More timeline controls")}));
        const QRect menuPlace(more.bottomLeft(), QSize(200, 120));
        const QImage noMenu = grab(0, menuPlace);
        clickOnScreen(more.center());
        EXPECT_TRUE(poll([&] { return differingPixels(noMenu, grab(0, menuPlace)) > 200; }))
            << "no menu opened";
        shot(QStringLiteral("scale-2-toolbar-menu"));
        key(QStringLiteral("Up"));
        key(QStringLiteral("Return"));
    }

    // --- Delete deletes the selected clip (the sound's, on the second row).
    const QRect tracks = app.frameOf({QStringLiteral("Timeline tracks")});
    ASSERT_FALSE(tracks.isEmpty());
    clickOnScreen(onScreen(QRect(tracks.left() + 60, tracks.top() + 44 + 22, 1, 1)).topLeft());
    key(QStringLiteral("Delete"));
    EXPECT_TRUE(poll([&] { return clipCount(document, QStringLiteral("Audio")) == 0; }))
        << "Delete did not delete the selected clip";

    // The panel closed, the zoom slider shows again at the step the menu made.
    if (!folded) return;
    clickOnScreen(layoutButton.center());
    ASSERT_TRUE(app.gone({QStringLiteral("More timeline controls")})) << "the toolbar stayed folded";
    const std::optional<atspi::Ref> zoom =
        app.control({QStringLiteral("Timeline zoom")}, QStringLiteral("slider"));
    ASSERT_TRUE(zoom);
    EXPECT_TRUE(poll([&] { return app.a11y->value(*zoom) > 1.1; })) << "the menu's Zoom In did not zoom";
    shot(QStringLiteral("scale-2-panel-closed"));
}
