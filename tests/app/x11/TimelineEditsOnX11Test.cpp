// The editor's timeline in the program itself, driven from outside with the pointer: zoomed in
// with its toolbar, the playhead put down on the ruler, the clips cut there with the toolbar's
// razor, a piece trimmed and a subtitle moved with the pointer tool, and the move undone with
// the toolbar; then the subtitle split at the playhead and a piece deleted from the clip's menu.
// project.json then holds the zoom, the cuts, the trim and the deletion, and no move. Run through
// with-openbox.

#include "support/ProgramOnX11.h"

#include <algorithm>

using namespace zavoro::test;
using namespace zavoro::test::program;
namespace places = zavoro::test::program::editor_places;

namespace {

constexpr double kZoomed = 2.0; // four steps of 0.25 from 1
// A clip's menu from the pointer: "Open Properties", "Split at Playhead", "Duplicate", "Copy",
// "Paste", "Delete" (a menu is no part of the window's accessibility tree).
constexpr QPoint kSplitItem{50, 34};
constexpr QPoint kDeleteItem{50, 135};

// A button of the timeline's toolbar.
QStringList toolbar(const char* name) {
    return {QStringLiteral("Timeline toolbar"), QString::fromUtf8(name)};
}

// A point of the timeline at `seconds` on `row` once zoomed.
QPoint zoomedAt(double seconds, int row) {
    return {places::timeZeroX + int(std::lround(seconds * places::pixelsPerSecond * kZoomed)),
            places::firstRowY + row * places::rowPitch};
}

struct Piece {
    double start, duration;
};

std::vector<Piece> piecesOn(const QString& document, const QString& type) {
    std::vector<Piece> pieces;
    for (const auto& clip : clipsOn(timelineIn(document), type)) {
        const QJsonObject c = clip.toObject();
        pieces.push_back({c.value(QStringLiteral("startTime")).toDouble(),
                          c.value(QStringLiteral("duration")).toDouble()});
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    return pieces;
}

std::string describe(const std::vector<Piece>& pieces) {
    std::string text;
    for (const Piece& p : pieces)
        text += "[" + std::to_string(p.start) + " +" + std::to_string(p.duration) + "] ";
    return text;
}

// The saved pieces are these, each end within a frame or so of the pointer's.
bool savedPieces(const QString& document, const QString& type, const std::vector<Piece>& expected) {
    return waitUntil(
        [&] {
            const auto saved = piecesOn(document, type);
            if (saved.size() != expected.size()) return false;
            for (std::size_t i = 0; i < saved.size(); ++i)
                if (std::abs(saved[i].start - expected[i].start) > 0.04 ||
                    std::abs(saved[i].duration - expected[i].duration) > 0.04)
                    return false;
            return true;
        },
        kPatience);
}

} // namespace

TEST(TimelineEditsOnX11, ZoomCutMoveTrimAndUndoThroughTheTimelineAreSavedAsTheTimeline) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run through with-openbox";
    ScopedXdgHome home;
    const QString video = home.path() + QStringLiteral("/Bike ride.mp4");

    Program app;
    app.home = home.path();
    const QString document = app.startWithImportedVideo(video, 4, home.dataHome());
    ASSERT_FALSE(document.isEmpty()) << "the program did not open the imported video";
    const WId w = app.workspace;
    ASSERT_TRUE(savedPieces(document, QStringLiteral("Video"), {{0, 4}}));
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(w)});

    // Zoomed in four steps, each shown on the zoom slider; snapping off, so each edit lands where
    // the pointer lets go.
    const QStringList slider = toolbar("Timeline zoom");
    const std::optional<atspi::Ref> zoom = app.control(slider, QStringLiteral("slider"));
    ASSERT_TRUE(zoom) << "no zoom slider";
    const double unzoomed = app.a11y->value(*zoom);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(app.clickControl(toolbar("Zoom in timeline")));
        EXPECT_TRUE(poll([&] { return app.a11y->value(*zoom) > unzoomed + (i - 0.5) * (kZoomed - 1) / 4; }))
            << "the zoom after " << i << " steps is " << app.a11y->value(*zoom);
    }
    ASSERT_TRUE(app.clickControl(toolbar("Disable snap")));
    shot(QStringLiteral("timeline-zoomed"));

    // The playhead at 1.5 s, and the razor from the toolbar cuts there.
    clickAt(w, {zoomedAt(1.5, 0).x(), places::rulerY});
    ASSERT_TRUE(app.clickControl(toolbar("Razor tool (C)")));
    clickAt(w, zoomedAt(1.5, 0));
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Video"), {{0, 1.5}, {1.5, 2.5}}))
        << describe(piecesOn(document, QStringLiteral("Video")));
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Audio"), {{0, 1.5}, {1.5, 2.5}}))
        << describe(piecesOn(document, QStringLiteral("Audio")));
    // The save that the cut brings holds the zoom too.
    EXPECT_EQ(timelineIn(document).value(QStringLiteral("zoom")).toDouble(), kZoomed);
    shot(QStringLiteral("timeline-cut"));

    // Back to the pointer tool: the video's second piece trimmed half a second from its end;
    // the sound cut with it follows.
    ASSERT_TRUE(app.clickControl(toolbar("Select tool (V)")));
    clickAt(w, zoomedAt(3.0, 0));
    dragAcross(w, zoomedAt(4.0, 0) - QPoint(2, 0), zoomedAt(3.5, 0) - QPoint(2, 0));
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Video"), {{0, 1.5}, {1.5, 2.0}}))
        << describe(piecesOn(document, QStringLiteral("Video")));
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Audio"), {{0, 1.5}, {1.5, 2.0}}))
        << describe(piecesOn(document, QStringLiteral("Audio")));
    shot(QStringLiteral("timeline-trimmed"));

    // A subtitle from the tool strip at 0.1 s (3 s long) moved a quarter second on (a clip
    // beside the recording ends with it at the latest), and the move undone with the toolbar.
    clickAt(w, {zoomedAt(0.1, 0).x(), places::rulerY});
    ASSERT_TRUE(app.clickControl({QStringLiteral("Add subtitle")}));
    ASSERT_TRUE(savedPieces(document, QStringLiteral("Subtitle"), {{0.1, 3.0}}))
        << describe(piecesOn(document, QStringLiteral("Subtitle")));
    // The subtitle's panel that the strip opened, closed and gone: the timeline in its place.
    const QStringList panelClose{QStringLiteral("Subtitle"), QStringLiteral("Close")};
    ASSERT_TRUE(app.clickControl(panelClose));
    ASSERT_TRUE(app.gone(panelClose)) << "the subtitle's panel stayed";
    dragAcross(w, zoomedAt(1.0, 2), zoomedAt(1.25, 2));
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Subtitle"), {{0.35, 3.0}}))
        << describe(piecesOn(document, QStringLiteral("Subtitle")));
    shot(QStringLiteral("timeline-moved"));
    ASSERT_TRUE(app.clickControl(toolbar("Undo (Ctrl+Z)")));
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Subtitle"), {{0.1, 3.0}}))
        << describe(piecesOn(document, QStringLiteral("Subtitle")));
    shot(QStringLiteral("timeline-undone"));

    // The clip's menu (it opens at the pointer): "Split at Playhead" with the playhead at 2 s,
    // then "Delete" on the second piece.
    clickAt(w, {zoomedAt(2.0, 0).x(), places::rulerY});
    ASSERT_TRUE(openMenuAt(w, zoomedAt(1.0, 2), kSplitItem)) << "the clip's menu";
    shot(QStringLiteral("timeline-menu"));
    clickAt(w, zoomedAt(1.0, 2) + kSplitItem);
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Subtitle"), {{0.1, 1.9}, {2.0, 1.1}}))
        << describe(piecesOn(document, QStringLiteral("Subtitle")));
    ASSERT_TRUE(openMenuAt(w, zoomedAt(2.5, 2), kDeleteItem)) << "the second piece's menu";
    clickAt(w, zoomedAt(2.5, 2) + kDeleteItem);
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Subtitle"), {{0.1, 1.9}}))
        << describe(piecesOn(document, QStringLiteral("Subtitle")));

    // After quitting, the document holds that timeline.
    app.stop();
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Video"), {{0, 1.5}, {1.5, 2.0}}))
        << describe(piecesOn(document, QStringLiteral("Video")));
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Audio"), {{0, 1.5}, {1.5, 2.0}}))
        << describe(piecesOn(document, QStringLiteral("Audio")));
    EXPECT_TRUE(savedPieces(document, QStringLiteral("Subtitle"), {{0.1, 1.9}}))
        << describe(piecesOn(document, QStringLiteral("Subtitle")));
    EXPECT_EQ(timelineIn(document).value(QStringLiteral("zoom")).toDouble(), kZoomed);
}
