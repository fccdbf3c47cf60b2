// The editor of the program itself under the pointer and the keys, driven from outside: Escape
// with the preview's quality menu open closes the menu and keeps the selected clip, which the
// next key deletes; and the razor's crosshair shows over the clips while the razor is chosen,
// also after a cut, and nowhere else (the shown cursor's name read from the X server). Run
// through with-openbox.

#include "support/ProgramOnX11.h"

#include "platform/x11/InputEvents.h"

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

int clipCount(const QString& document, const QString& type) {
    return int(clipsOn(timelineIn(document), type).size());
}

bool savedClips(const QString& document, const QString& type, int count) {
    return waitUntil([&] { return clipCount(document, type) == count; }, kPatience);
}

// The middle of the preview's picture, and a place of the menu that opens there.
constexpr QPoint kPreviewMiddle{650, 155};
constexpr QPoint kMenuItem{40, 40};

// The name of the cursor the X server shows now ("left_ptr", "crosshair", ...).
class ShownCursor {
public:
    ShownCursor() {
        auto opened = zavoro::platform::x11::openX11InputMonitor();
        if (opened) monitor_ = std::move(*opened);
    }
    bool ok() const { return monitor_ != nullptr; }
    QString name() {
        if (!monitor_) return {};
        monitor_->drain(); // the server's word of each change of the cursor
        return monitor_->pointer().cursorName;
    }
    // Moves the pointer a little about `at` (so the window hears of it) until the cursor's name
    // satisfies `holds`; false when it never does.
    template <class F> bool becomes(WId window, QPoint at, F holds) {
        int step = 0;
        return waitUntil(
            [&] {
                moveTo(window, at + QPoint(step++ % 2, 0));
                return holds(name());
            },
            8000);
    }

private:
    std::unique_ptr<zavoro::platform::x11::InputMonitor> monitor_;
};

} // namespace

TEST(EditorPointerOnX11, EscapeClosesAnOpenMenuFirstAndTheSelectionStays) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Lighthouse.mp4");
    Program app;
    app.home = home.path();
    const QString document = app.startWithImportedVideo(video, 4, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    ASSERT_TRUE(savedClips(document, QStringLiteral("Audio"), 1));

    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});
    clickAt(w, places::at(1.0, 1)); // selects the audio clip
    moveTo(w, kPreviewMiddle);
    const QRect probe(pointerOnScreen() + kMenuItem - QPoint(30, 6), QSize(60, 12));
    const QImage closed = grab(0, probe);
    ASSERT_TRUE(openMenuAt(w, kPreviewMiddle, kMenuItem)) << "the quality menu did not open";
    shot(QStringLiteral("editor-quality-menu"));

    key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitUntil([&] { return differingPixels(closed, grab(0, probe)) < 20; }, kPatience))
        << "Escape left the menu open";
    // The selection is still there: the next key deletes the clip.
    key(QStringLiteral("BackSpace"));
    EXPECT_TRUE(savedClips(document, QStringLiteral("Audio"), 0)) << "Escape went to the timeline instead";
}

TEST(EditorPointerOnX11, TheRazorsCrosshairShowsOverTheClipsWhileTheRazorIsChosenAndNowhereElse) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ShownCursor cursor;
    ASSERT_TRUE(cursor.ok()) << "the X server does not tell the cursor shown";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Harbour.mp4");
    Program app;
    app.home = home.path();
    const QString document = app.startWithImportedVideo(video, 6, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    ASSERT_TRUE(savedClips(document, QStringLiteral("Video"), 1));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});

    // The arrow over a clip with the pointer tool.
    const QPoint overClip = places::at(2.0, 0);
    clickAt(w, places::at(5.5, 3)); // the empty rows take the focus
    QString arrow;
    ASSERT_TRUE(cursor.becomes(w, overClip, [&](const QString& n) { return !(arrow = n).isEmpty(); }))
        << "the cursor shown has no name";

    key(QStringLiteral("c"));
    QString crosshair;
    ASSERT_TRUE(cursor.becomes(w, overClip, [&](const QString& n) { return (crosshair = n) != arrow; }))
        << "no crosshair over a clip with the razor (" << arrow.toStdString() << " throughout)";

    // Cut: the pieces under the pointer keep the crosshair, the places around them do not.
    clickAt(w, places::at(3.0, 0));
    ASSERT_TRUE(savedClips(document, QStringLiteral("Video"), 2)) << "the razor did not cut";
    EXPECT_TRUE(cursor.becomes(w, places::at(4.0, 0), [&](const QString& n) { return n == crosshair; }))
        << "no crosshair over the piece after the cut";
    const QPoint window = frameOnScreen(w).topLeft();
    const QRect stripButton = app.frameOf({QStringLiteral("Background, cursor, aspect ratio")});
    const QRect toolbar = app.frameOf({QStringLiteral("Timeline toolbar")});
    ASSERT_FALSE(stripButton.isEmpty() || toolbar.isEmpty()) << "no tool strip or no timeline toolbar";
    const struct {
        const char* what;
        QPoint at;
    } elsewhere[] = {
        {"the preview", kPreviewMiddle},
        {"the tool strip", stripButton.center() - window},
        {"the timeline toolbar", QPoint(700, toolbar.center().y() - window.y())},
        {"an empty row", places::at(6.5, 3)},
    };
    for (const auto& place : elsewhere)
        EXPECT_TRUE(cursor.becomes(w, place.at, [&](const QString& n) { return n != crosshair; }))
            << "the crosshair over " << place.what;
    shot(QStringLiteral("editor-razor-cut"));

    // V over a clip: the arrow again at once.
    EXPECT_TRUE(cursor.becomes(w, places::at(1.0, 0), [&](const QString& n) { return n == crosshair; }));
    key(QStringLiteral("v"));
    EXPECT_TRUE(cursor.becomes(w, places::at(1.0, 0), [&](const QString& n) { return n == arrow; }))
        << "the crosshair outlived the razor";
}
