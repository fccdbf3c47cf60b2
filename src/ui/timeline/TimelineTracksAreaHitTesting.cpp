// The timeline rows' hit tests: which clip, handle, gap marker or row lies under the pointer,
// and what that makes of the hover state and the cursor.

#include "editor/EditorViewModel.h"
#include "ui/timeline/TimelineTracksArea.h"

#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

namespace zavoro::ui::timeline {

// --- hit testing ----------------------------------------------------------------------------

TimelineTracksArea::Hit TimelineTracksArea::hitTest(QPointF viewportPoint) const {
    const QPointF p = toContent(viewportPoint);
    const int rowIndex = p.y() >= 0 ? int(p.y() / kTrackHeight) : -1;
    // The dragged clip's row is drawn last, so it is tested first; then top to bottom.
    std::vector<const Row*> order;
    const auto dragging = vm_.draggingClipId();
    for (const Row& row : rows_)
        if (dragging && std::any_of(row.clips.begin(), row.clips.end(),
                                    [&](const ClipItem& c) { return c.clip.id == *dragging; }))
            order.push_back(&row);
    for (const Row& row : rows_)
        if (std::find(order.begin(), order.end(), &row) == order.end()) order.push_back(&row);
    for (const Row* row : order) {
        if (row->track.isLocked) continue; // its clips take no hits
        for (auto it = row->clips.rbegin(); it != row->clips.rend(); ++it) {
            const ClipItem& c = *it;
            const QRectF box = boxOf(c);
            if (showsFadeHandles(c, row->track)) {
                const auto [fi, fo] = shownFades(c);
                const QPointF in(box.left() + fi * pps(), box.top() + 6);
                const QPointF out(box.left() + displayedWidth(c) - fo * pps(), box.top() + 6);
                if (QLineF(p, out).length() <= kFadeDot / 2 + 1)
                    return {Part::fadeOut, c.clip.id, row->index};
                if (QLineF(p, in).length() <= kFadeDot / 2 + 1) return {Part::fadeIn, c.clip.id, row->index};
            }
            if (!box.contains(p)) continue;
            if (showsTrimHandles(c)) {
                if (p.x() < box.left() + kHandleWidth) return {Part::trimLeft, c.clip.id, row->index};
                if (p.x() >= box.right() - kHandleWidth) return {Part::trimRight, c.clip.id, row->index};
            }
            return {Part::clip, c.clip.id, row->index};
        }
    }
    if (rowIndex >= 0 && rowIndex < int(rows_.size())) {
        const Row& row = rows_[std::size_t(rowIndex)];
        if (row.track.isLocked) return {Part::surface, {}, rowIndex};
        for (int g = 0; g < int(row.gaps.size()); ++g) {
            const QPointF centre = toContent(gapMarkerCentre(rowIndex, row.gaps[std::size_t(g)]));
            if (QLineF(p, centre).length() <= kGapDisc / 2) return {Part::gap, {}, rowIndex, g};
        }
        return {Part::row, {}, rowIndex};
    }
    return {Part::surface, {}, -1};
}

// --- cursors --------------------------------------------------------------------------------

// The rows' own cursor, so it shows only while the pointer is over them (or while they hold the
// mouse): the resize arrows over a trim handle and through its trim, the razor's crosshair
// over a clip, the arrow everywhere else.
void TimelineTracksArea::followCursor() {
    QWidget* rows = viewport();
    const Qt::CursorShape shape = hoveredHandle_                           ? Qt::SizeHorCursor
                                  : hoveredClip_ && vm_.razorModeEnabled() ? Qt::CrossCursor
                                                                           : Qt::ArrowCursor;
    const bool own = rows->testAttribute(Qt::WA_SetCursor);
    if (shape == Qt::ArrowCursor) {
        if (own) rows->unsetCursor();
    } else if (!own || rows->cursor().shape() != shape) {
        rows->setCursor(shape);
    }
}

// --- hover ----------------------------------------------------------------------------------

void TimelineTracksArea::setHoveredClip(std::optional<QUuid> clipId, double x) {
    if (hoveredClip_ != clipId) {
        if (hoveredClip_) states_[*hoveredClip_].hovered = false;
        hoveredClip_ = clipId;
        if (clipId) states_[*clipId].hovered = true;
        followCursor();
        restyle();
    }
    if (clipId) {
        ClipState& s = states_[*clipId];
        if (!s.interacting() && s.hoverLocation != x) {
            s.hoverLocation = x;
            if (vm_.razorModeEnabled()) restyle();
        }
    }
}

void TimelineTracksArea::hover(QPointF viewportPoint) {
    const Hit hit = hitTest(viewportPoint);
    const bool onClip = hit.part == Part::clip || hit.part == Part::trimLeft || hit.part == Part::trimRight ||
                        hit.part == Part::fadeIn || hit.part == Part::fadeOut;
    if (onClip) {
        const ClipItem* c = item(hit.clipId);
        setHoveredClip(hit.clipId, toContent(viewportPoint).x() - boxOf(*c).left());
    } else {
        setHoveredClip(std::nullopt, 0);
    }
    const std::optional<std::pair<int, int>> gap =
        hit.part == Part::gap ? std::optional(std::make_pair(hit.row, hit.gap)) : std::nullopt;
    if (gap != hoveredGap_) {
        hoveredGap_ = gap;
        restyle();
    }
    // The resize cursor over a trim handle, unless an edge of that clip is being trimmed.
    std::optional<std::pair<QUuid, Part>> handle;
    if (hit.part == Part::trimLeft || hit.part == Part::trimRight)
        handle = std::make_pair(hit.clipId, hit.part);
    if (handle != hoveredHandle_) {
        if (handle) {
            const ClipState s = state(handle->first);
            if (s.resizingLeft || s.resizingRight) handle.reset();
        }
        hoveredHandle_ = handle;
        followCursor();
    }
}

bool TimelineTracksArea::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave && !press_) {
        hover(QPointF(-1e6, -1e6));
    } else if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (hitTest(help->pos()).part == Part::gap)
            QToolTip::showText(help->globalPos(), QStringLiteral("Close gap"), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace zavoro::ui::timeline
