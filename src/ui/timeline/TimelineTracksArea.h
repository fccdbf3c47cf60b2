#pragma once
// The rows of the timeline in one painted viewport that scrolls sideways: every shown track's
// row with its clips and the markers of the gaps between them, the playhead, and the marquee.
// Only the clips and gaps within a second of the view are made into items (a clip's geometry,
// hover, drag, trim and fade state, kept by clip id); the pointer is tested against them.
//
// The mouse: a click on a clip selects it (Ctrl toggles it; the razor cuts it at the pointer),
// a double click opens its panel, a drag moves it in time and onto another row of its kind
// (with the rest of a selection), its edges trim it and an audio clip's dots fade it; a click on
// empty row space moves the playhead (the razor cuts there), a drag there or below the rows
// selects with a marquee. Every edit is one call on the editor state when the button is
// released.

#include "editing/TrackOperations.h"
#include "editing/TrimClips.h"
#include "timeline/EditorTimeline.h"
#include "ui/timeline/TimelineGeometry.h"
#include "ui/timeline/TimelineMenus.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QUuid>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace zavoro::services {
class AppSettingsStore;
} // namespace zavoro::services
namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor

namespace zavoro::ui::timeline {

class TimelineTracksArea : public QAbstractScrollArea {
    Q_OBJECT

public:
    // `settings` gives "showTimelineThumbnails" (shown when there is none).
    TimelineTracksArea(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                       services::AppSettingsStore* settings, QWidget* parent = nullptr);
    ~TimelineTracksArea() override;

    // The live state of one clip on its row.
    struct ClipState {
        bool hovered = false;
        double hoverLocation = 0; // x in the clip box
        bool dragging = false;
        double dragOffsetX = 0;
        double dragOffsetY = 0;
        double dragStartTime = 0;
        bool resizingLeft = false;
        bool resizingRight = false;
        double resizeLeftOffset = 0;
        double resizeRightOffset = 0;
        double resizeStartTime = 0;
        double resizeStartDuration = 0;
        double resizeSourceStartTime = 0;
        editing::TrimLimits limits;
        bool adjustingFadeIn = false;
        bool adjustingFadeOut = false;
        std::optional<double> dragFadeIn;
        std::optional<double> dragFadeOut;
        bool interacting() const { return dragging || resizingLeft || resizingRight; }
    };
    // One clip as its row shows it.
    struct ClipItem {
        zavoro::timeline::EditorClip clip;
        int row = 0;
    };
    struct Row {
        zavoro::timeline::EditorTrack track; // its clips as stored
        int index = 0;
        std::vector<ClipItem> clips; // the ones in the row's window, the selected and the dragged
        std::vector<editing::GapInfo> gaps;
    };

    // --- what is shown
    const std::vector<Row>& rows() const { return rows_; }
    const ClipItem* item(const QUuid& clipId) const;
    ClipState state(const QUuid& clipId) const;
    double scrollOffset() const;
    double viewportWidth() const;
    double contentWidth() const;
    double tracksHeight() const;
    TimeRange visibleRange() const;
    // The clip's box as drawn, in the viewport's coordinates; none when it is not an item.
    std::optional<QRectF> clipBox(const QUuid& clipId) const;
    // The centre of a gap's marker, in the viewport's coordinates.
    QPointF gapMarkerCentre(int row, const editing::GapInfo& gap) const;
    bool isRectSelecting() const { return rectSelecting_; }
    bool isGapHovered(int row, int gap) const { return hoveredGap_ == std::make_pair(row, gap); }
    QRectF marqueeRect() const { return selectionRect(rectStart_, rectCurrent_); }
    // The decoded thumbnails kept for a clip (made when its stored pictures change).
    int decodedThumbnailCount(const QUuid& clipId) const;

    // --- scrolling: the left edge jumps to the start of second n, later, without animation.
    void scrollToTimeMarker(int n);

    // --- the clip menu
    std::vector<TimelineMenuEntry> menuEntries(const QUuid& clipId) const;
    void runMenuAction(const QUuid& clipId, TimelineMenuAction action);

signals:
    // The horizontal position changed (the ruler follows).
    void scrollOffsetChanged(double offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    static constexpr double kHandleWidth = 6; // trim handles
    static constexpr double kFadeDot = 8;     // fade handles
    static constexpr double kGapDisc = 20;    // gap markers

    enum class Part { none, clip, trimLeft, trimRight, fadeIn, fadeOut, gap, row, surface };
    struct Hit {
        Part part = Part::none;
        QUuid clipId;
        int row = -1;
        int gap = -1;
    };
    struct Press {
        Hit hit;
        QPointF viewport; // where the button went down
        QPointF global;
        bool started = false;
        double minimumDistance = 0;
    };

    void observe(const char* property);
    // `restyled`: what the clips look like may have changed (not only which are items).
    void rebuildItems(bool restyled = true);
    // Decodes the stored pictures of the built video clips that changed.
    void decodeThumbnails();
    // Something the clips are drawn from changed: their pictures are drawn anew.
    void restyle();
    void updateScrollRange();
    double pps() const;
    QPointF toContent(QPointF viewportPoint) const;
    QRectF boxOf(const ClipItem& item) const; // content coordinates
    double displayedWidth(const ClipItem& item) const;
    double displayedX(const ClipItem& item) const;
    bool isSelected(const QUuid& id) const;
    bool showsTrimHandles(const ClipItem& item) const;
    bool showsFadeHandles(const ClipItem& item, const zavoro::timeline::EditorTrack& track) const;
    // The clip's fade-in and fade-out lengths as shown: the dragged one while it is adjusted.
    std::pair<double, double> shownFades(const ClipItem& item) const;
    const Row* rowOf(const ClipItem& item) const;
    void requestPictures();
    void followPlayhead();

    // hit tests, the hover state and the cursor (TimelineTracksAreaHitTesting.cpp)
    Hit hitTest(QPointF viewportPoint) const;
    void hover(QPointF viewportPoint);
    void setHoveredClip(std::optional<QUuid> clipId, double x);
    // the rows' cursor, after the tool and the hovered clip or handle
    void followCursor();

    // gestures (TimelineTracksAreaGestures.cpp)
    void beginGesture(Press& press, QPointF viewportPoint, QPointF globalPoint);
    void continueGesture(Press& press, QPointF viewportPoint, QPointF globalPoint);
    void endGesture(Press& press);
    // The steps of the gestures on a clip: its move, its trim from an edge and its fade.
    void beginMove(const Hit& hit, bool group);
    void beginTrim(const Hit& hit, bool group);
    void beginFade(const Hit& hit);
    void endMove(const Hit& hit);
    void endTrim(const Hit& hit);
    void endFade(const Hit& hit);
    void click(const Press& press, QPointF viewportPoint);
    void singleClickClip(const ClipItem& item);
    void doubleClickClip(const ClipItem& item);
    void openPropertiesPanel(const zavoro::timeline::EditorClip& clip);
    bool ctrlHeld() const;
    void marquee(QPointF contentStart, QPointF contentCurrent, bool first);
    void updateRectSelection();

    // drawing (TimelineTracksAreaPainting.cpp)
    void paintRow(QPainter& p, const Row& row, const QRectF& exposed);
    void paintClip(QPainter& p, const ClipItem& item, const Row& row, const QRectF& exposed);
    // The steps of painting one clip, over what they share.
    struct ClipPaint;
    ClipPaint clipPaint(const QPainter& p, const ClipItem& item, const Row& row, const QRectF& exposed) const;
    void paintClipBody(QPainter& p, const ClipPaint& c);
    void paintVideoBody(QPainter& p, const ClipPaint& c);
    void paintAudioBody(QPainter& p, const ClipPaint& c);
    void paintClipLabel(QPainter& p, const ClipPaint& c, const QRectF& exposed);
    void paintTransitions(QPainter& p, const ClipPaint& c);
    void paintClipHandles(QPainter& p, const ClipPaint& c);
    // The clip from its kept pictures, drawn the first time a stretch of it shows; false when it
    // is being moved, trimmed or faded (then it is painted straight).
    bool drawClipPicture(QPainter& p, const ClipItem& item, const Row& row, const QRectF& exposed);
    // A video clip's pictures, as many as fit its box, each in its cell (those meeting `drawn`).
    void drawThumbnails(QPainter& p, const ClipItem& item, const QRectF& box, const QRectF& drawn);

    zavoro::editor::EditorViewModel& vm_;
    kit::ThemeManager& theme_;
    services::AppSettingsStore* settings_;
    std::vector<Row> rows_;
    std::map<QUuid, ClipState> states_;
    std::optional<Press> press_;
    Qt::KeyboardModifiers eventModifiers_; // of the mouse event being handled
    bool swallowRelease_ = false;          // the release after a double click
    bool gapClosedByClick_ = false;        // the last click closed a gap (a double click takes it back)
    std::optional<QUuid> hoveredClip_;
    std::optional<std::pair<QUuid, Part>> hoveredHandle_;
    std::optional<std::pair<int, int>> hoveredGap_; // row, gap
    bool rectSelecting_ = false;
    QPointF rectStart_;
    QPointF rectCurrent_;
    bool didResetScrollForCurrentZero_ = false;
    TimeRange builtWindow_{-1, -1};

    struct Thumbnails {
        std::vector<zavoro::timeline::VideoThumbnail> source; // the stored pictures they were decoded from
        std::vector<std::pair<double, QImage>> images;        // by source time, ascending
    };
    std::map<QUuid, Thumbnails> thumbnails_;
    // The clips' names as they fit their boxes.
    struct Label {
        int room = -1;
        std::string name;
        QString text;
        int width = 0; // the advance of `text`
    };
    std::map<QUuid, Label> labels_;
    QFont labelFont_;
    // Each clip as drawn, in stretches of kPictureStretch points from a whole point left of its
    // box, kept while it is an item and nothing it is drawn from changes.
    struct PictureKey {
        quint64 look = 0;
        QRectF box;
        bool selected = false;
        bool hovered = false;
        double hoverLocation = 0;
        bool razor = false;
        qreal ratio = 0;
        qreal opacity = 0;
        QRgb row = 0;
        bool operator==(const PictureKey&) const = default;
    };
    struct ClipPicture {
        PictureKey key;
        std::map<int, QImage> stretches;
    };
    std::map<QUuid, ClipPicture> pictures_;
    // A stretch from the middle of a plain box (no pictures, levels, label or handles in it)
    // looks alike wherever it lies: one picture per look of such a box serves them all.
    struct PlainKey {
        QRgb tint = 0;
        bool visible = true;
        qreal ratio = 0;
        bool operator<(const PlainKey& o) const {
            return std::tie(tint, visible, ratio) < std::tie(o.tint, o.visible, o.ratio);
        }
    };
    std::map<PlainKey, QImage> plainStretches_; // until the look changes
    quint64 look_ = 0;                          // counts the changes of what the clips are drawn from
    std::map<QUuid, std::vector<editing::GapInfo>> gaps_; // by track, until the document changes
    double lastPlayheadX_ = 0;                            // in the viewport, as last drawn
    QColor rowColour_; // a row's opaque background, as the last paint made it
};

} // namespace zavoro::ui::timeline
