// A zoom added in the program itself after a background preset, driven from outside: the
// Layout panel's preset is picked first, then the Zoom panel adds a Vuzev Adaz segment at the
// playhead; the preview, paused inside the segment's full zoom, shows the picture enlarged at
// once, as the export would. Run through with-openbox.

#include "support/ProgramOnX11.h"

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

// The preview's picture while a side panel is open.
constexpr QRect kPreview{213, 17, 595, 333};

// The playhead moved to `seconds` on the ruler (a side panel open moves the timeline down).
void seekTo(WId w, double seconds) {
    clickAt(w, {places::at(seconds, 0).x(), places::rulerY + places::panelShift});
}

// The preview once its picture has settled.
QImage settledPreview(WId w) {
    return settled(w, kPreview);
}

int segmentsIn(const QString& zooms) {
    return jq(QStringLiteral(".segments | length"), zooms).toInt();
}

} // namespace

TEST(ZoomAfterPresetOnX11, AZoomAddedAfterAPresetShowsInThePreviewAtOnce) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Walkthrough.mp4");
    Program app;
    app.home = home.path();
    const QString document = app.startWithImportedVideo(video, 6, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const QString zooms = QFileInfo(document).dir().filePath(QStringLiteral("zooms.json"));
    const WId w = app.workspace;
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});

    // The preset first.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Background, cursor, aspect ratio")}));
    ASSERT_TRUE(app.clickControl({QStringLiteral("Layout"), QStringLiteral("bg-8.webp")}));
    ASSERT_TRUE(
        waitUntil([&] { return jq(QStringLiteral(".backgroundPresetImageName"), document) == "bg-8.webp"; },
                  kPatience));
    // The Zoom panel in its place; the picture at 2.5 s without a zoom.
    ASSERT_TRUE(app.clickControl({QStringLiteral("Zoom settings")}));
    const QStringList addSegment{QStringLiteral("Zoom"), QStringLiteral("Add Vuzev Adaz")};
    ASSERT_FALSE(app.frameOf(addSegment).isEmpty()) << "the Zoom panel did not open";
    seekTo(w, 2.5);
    moveTo(w, {700, 760});
    const QImage unzoomed = settledPreview(w);
    shot(QStringLiteral("zoom-after-preset-unzoomed"));

    // A segment from 1 s: 1 s in, held at full scale from 2 s to 3 s, 1 s out.
    seekTo(w, 1.0);
    ASSERT_TRUE(app.clickControl(addSegment));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(zooms) && segmentsIn(zooms) == 1; }, kPatience))
        << "no segment was added";
    key(QStringLiteral("Escape")); // nothing selected: no zoom box over the picture
    seekTo(w, 2.5);
    moveTo(w, {700, 760});
    const int area = kPreview.width() * kPreview.height();
    EXPECT_TRUE(waitUntil([&] { return differingPixels(grab(w, kPreview), unzoomed) > area / 5; }, kPatience))
        << "the preview stayed unzoomed: " << differingPixels(grab(w, kPreview), unzoomed) << " of " << area
        << " pixels changed";
    shot(QStringLiteral("zoom-after-preset-zoomed"));
}
