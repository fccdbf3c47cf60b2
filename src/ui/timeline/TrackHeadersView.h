#pragma once
// The column of track headers beside the rows: each shown track's kind symbol and name, the
// selected track's tint, lock and visibility buttons while hovered, a menu of track commands,
// and reordering by dropping one header onto another (the dragged header carries its track's
// id as plain text).

#include "timeline/EditorTimeline.h"
#include "ui/timeline/TimelineMenus.h"

#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

namespace zavoro::ui::kit {
class ThemeManager;
} // namespace zavoro::ui::kit
namespace zavoro::editor {
class EditorViewModel;
} // namespace zavoro::editor
namespace zavoro::editing {
class FileChooser;
} // namespace zavoro::editing

namespace zavoro::ui::timeline {

class TrackHeadersView : public QWidget {
    Q_OBJECT

public:
    // `chooser` asks for the subtitle files; without one those two entries do nothing.
    TrackHeadersView(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                     editing::FileChooser* chooser, QWidget* parent = nullptr);

    // The shown tracks, top first (copies, as the timeline view handed them over).
    const std::vector<zavoro::timeline::EditorTrack>& visibleTracks() const { return tracks_; }
    void setVisibleTracks(std::vector<zavoro::timeline::EditorTrack> tracks);

    std::optional<int> hoveredHeader() const { return hovered_; }
    std::optional<int> dropTargetHeader() const { return dropTarget_; }
    // The lock and visibility buttons of header `row`, in the column's coordinates.
    QRectF lockButtonRect(int row) const;
    QRectF visibilityButtonRect(int row) const;
    // The header menu of the track with `trackId` and what choosing an entry does.
    std::vector<TimelineMenuEntry> menuEntries(const QUuid& trackId) const;
    void runMenuAction(const QUuid& trackId, TimelineMenuAction action);
    // The picture a dragged header shows.
    QPixmap dragLabel(const zavoro::timeline::EditorTrack& track) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::optional<int> rowAt(QPointF position) const;
    void setHovered(std::optional<int> row);
    const zavoro::timeline::EditorTrack* trackById(const QUuid& id) const;

    zavoro::editor::EditorViewModel& vm_;
    kit::ThemeManager& theme_;
    editing::FileChooser* chooser_;
    std::vector<zavoro::timeline::EditorTrack> tracks_;
    std::optional<int> hovered_;
    std::optional<int> dropTarget_;
    std::optional<int> pressed_;
    QPointF pressPosition_;
};

} // namespace zavoro::ui::timeline
