// The timeline rows' mouse gestures: clicks, double clicks, drags of clips, their trims and
// fades, and the marquee. Every edit is one call on the editor state when the button is released.

#include "editor/EditorTimelineEditing.h"
#include "editor/EditorViewModel.h"
#include "ui/timeline/TimelineTracksArea.h"

#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace zavoro::ui::timeline {

using zavoro::timeline::ClipType;
using zavoro::timeline::EditorClip;
using zavoro::timeline::EditorTrack;

// Ctrl as the keyboard holds it now (or as the mouse event in hand reports it).
bool TimelineTracksArea::ctrlHeld() const {
    // Either source is enough. The stored modifiers are refreshed at the top of each mouse handler
    // here, so code called from a handler sees a Ctrl that came with the event even if the
    // keyboard query does not report it.
    return (QGuiApplication::queryKeyboardModifiers() | eventModifiers_) & Qt::ControlModifier;
}

// --- mouse ----------------------------------------------------------------------------------

void TimelineTracksArea::mousePressEvent(QMouseEvent* event) {
    eventModifiers_ = event->modifiers();
    // Cleared on each plain press, so the flag can only speak for the click that came just before
    // a double click. Qt delivers the second press of a pair to mouseDoubleClickEvent instead,
    // which is why the flag is still set when it is read there.
    gapClosedByClick_ = false;
    if (event->button() != Qt::LeftButton) return;
    Press press;
    press.hit = hitTest(event->position());
    press.viewport = event->position();
    press.global = event->globalPosition();
    // How far the pointer must travel before the press becomes a drag. A press that stays below
    // this distance ends in click() on release, so the small fade dots and trim handles react
    // sooner than a clip body or the empty row.
    switch (press.hit.part) {
    case Part::clip:
        press.minimumDistance = 3;
        break;
    case Part::trimLeft:
    case Part::trimRight:
        press.minimumDistance = 2;
        break;
    case Part::fadeIn:
    case Part::fadeOut:
        press.minimumDistance = 1;
        break;
    default:
        press.minimumDistance = 5;
        break;
    }
    press_ = press;
}

// Without a press this only updates the hover state. With one, the event that crosses the
// threshold both begins and continues the gesture, and distances count from the press: a clip
// pressed at x 100 stays put at 102 (2 is under 3), and at 104 it starts with an offset of 4, not
// 1.
void TimelineTracksArea::mouseMoveEvent(QMouseEvent* event) {
    eventModifiers_ = event->modifiers();
    if (!press_) {
        hover(event->position());
        return;
    }
    if (!press_->started) {
        if (QLineF(event->globalPosition(), press_->global).length() < press_->minimumDistance) return;
        press_->started = true;
        beginGesture(*press_, event->position(), event->globalPosition());
    }
    continueGesture(*press_, event->position(), event->globalPosition());
}

void TimelineTracksArea::mouseReleaseEvent(QMouseEvent* event) {
    eventModifiers_ = event->modifiers();
    if (event->button() != Qt::LeftButton || !press_) return;
    // Copied and cleared first, so that press_ is already empty while the edit runs and its
    // rebuilds happen. The hit stays the one found at the press, wherever the pointer is now.
    Press press = *press_;
    press_.reset();
    // This release belongs to the second press of a double click. It must not run click() again,
    // but a drag begun from that press still has to be ended, or its live state would stay behind.
    if (swallowRelease_) {
        swallowRelease_ = false;
        if (press.started) endGesture(press);
        return;
    }
    if (press.started)
        endGesture(press);
    else
        click(press, event->position());
    hover(event->position());
}

void TimelineTracksArea::mouseDoubleClickEvent(QMouseEvent* event) {
    eventModifiers_ = event->modifiers();
    if (event->button() != Qt::LeftButton) return;
    // The first click of the pair already ran the single click.
    const Hit hit = hitTest(event->position());
    // A double click is also a press, so a drag can start from it. The distance is 3 on a clip
    // body and 5 elsewhere, trim handles included, unlike the 2 a single press gives them.
    press_ =
        Press{hit, event->position(), event->globalPosition(), false, hit.part == Part::clip ? 3.0 : 5.0};
    swallowRelease_ = true;
    // A gap marker closes its gap on a single click: a double click there (most often meant
    // for the empty row) takes back what its first click closed, and does nothing else.
    if (std::exchange(gapClosedByClick_, false)) {
        vm_.undo();
        return;
    }
    if (hit.part != Part::clip && hit.part != Part::trimLeft && hit.part != Part::trimRight) return;
    if (const ClipItem* c = item(hit.clipId)) {
        // Taken before doubleClickClip changes the selection: a clip in the middle of a move is
        // left alone.
        if (state(c->clip.id).dragging) return;
        doubleClickClip(*c);
    }
}

void TimelineTracksArea::click(const Press& press, QPointF viewportPoint) {
    const Hit& hit = press.hit;
    switch (hit.part) {
    case Part::clip:
    case Part::trimLeft:
    case Part::trimRight:
    case Part::fadeIn:
    case Part::fadeOut:
        // A click on a fade dot falls through to nothing: it neither selects the clip nor splits
        // it.
        if (hit.part == Part::clip || hit.part == Part::trimLeft || hit.part == Part::trimRight)
            if (const ClipItem* c = item(hit.clipId)) singleClickClip(*c);
        break;
    case Part::gap: {
        const Row& row = rows_[std::size_t(hit.row)];
        // A copy, because closing the gap may rebuild the rows that hold it.
        const editing::GapInfo gap = row.gaps[std::size_t(hit.gap)];
        if (hitTest(viewportPoint).part == Part::gap) {
            // The timeline is compared before and after, so the flag is set only if the gap really
            // closed. If it were set after a call that changed nothing, the double click's undo
            // would take back some earlier, unrelated edit.
            const zavoro::timeline::EditorTimeline before = vm_.timeline();
            vm_.timelineEditing().closeGap(gap.clipBeforeId, gap.clipAfterId);
            gapClosedByClick_ = !(vm_.timeline() == before);
        }
        break;
    }
    case Part::row: {
        // The time comes from where the button was released, the row from where it was pressed. At
        // 100 points per second, content x 300 gives 3 s.
        const double t = vm_.clampToTimeline(toContent(viewportPoint).x() / pps());
        const QUuid trackId = rows_[std::size_t(hit.row)].track.id;
        if (vm_.razorModeEnabled())
            vm_.timelineEditing().splitClip(trackId, t);
        else
            vm_.seek(t);
        break;
    }
    default:
        break;
    }
}

void TimelineTracksArea::singleClickClip(const ClipItem& item) {
    // Copies: every call below may rebuild the items.
    const EditorClip clip = item.clip;
    const ClipState s = state(clip.id);
    if (s.dragging) return;
    if (vm_.razorModeEnabled()) {
        const QUuid trackId = rowOf(item)->track.id;
        vm_.timelineEditing().splitClip(trackId, clip.startTime + s.hoverLocation / pps());
        return;
    }
    if (ctrlHeld()) {
        vm_.toggleClipSelection(clip.id);
        return;
    }
    vm_.selectedClipIds.set({clip.id});
    vm_.selectTrackOfClip(clip.id);
}

void TimelineTracksArea::doubleClickClip(const ClipItem& item) {
    if (vm_.razorModeEnabled()) return;
    const EditorClip clip = item.clip;
    if (ctrlHeld()) {
        vm_.toggleClipSelection(clip.id);
    } else {
        vm_.selectedClipIds.set({clip.id});
        vm_.selectTrackOfClip(clip.id);
    }
    openPropertiesPanel(clip);
}

void TimelineTracksArea::openPropertiesPanel(const EditorClip& clip) {
    vm_.openPanelForTrack(zavoro::timeline::trackType(clip.clipData.type()));
}

void TimelineTracksArea::beginGesture(Press& press, QPointF, QPointF) {
    const Hit& hit = press.hit;
    // A group needs two or more selected clips with the pressed one among them. Dragging a clip
    // outside the selection is not a group drag: the begin step then selects that clip alone, so
    // the same test made later in the gesture gives the same answer.
    const bool group = vm_.selectedClipIds().size() >= 2 && isSelected(hit.clipId);
    switch (hit.part) {
    case Part::clip:
        beginMove(hit, group);
        break;
    case Part::trimLeft:
    case Part::trimRight:
        beginTrim(hit, group);
        break;
    case Part::fadeIn:
    case Part::fadeOut:
        beginFade(hit);
        break;
    case Part::row:
    case Part::surface:
    case Part::gap: {
        const QPointF start = toContent(press.viewport);
        marquee(start, start, true);
        break;
    }
    default:
        break;
    }
}

void TimelineTracksArea::beginMove(const Hit& hit, bool group) {
    const ClipItem* c = item(hit.clipId);
    if (!c) return;
    ClipState& s = states_[hit.clipId];
    s.dragging = true;
    s.dragStartTime = c->clip.startTime;
    // Hit testing and painting read this to put the dragged clip's row on top of the others.
    vm_.draggingClipId.set(hit.clipId);
    if (!group) {
        vm_.selectedClipIds.set({hit.clipId});
        vm_.selectTrackOfClip(hit.clipId);
    }
}

void TimelineTracksArea::beginTrim(const Hit& hit, bool group) {
    const ClipItem* c = item(hit.clipId);
    if (!c) return;
    ClipState& s = states_[hit.clipId];
    (hit.part == Part::trimLeft ? s.resizingLeft : s.resizingRight) = true;
    // The starting values are kept for the whole drag: the release adds the final offset to them,
    // and the limits taken here bound every step. The clip itself is not edited until then.
    s.resizeStartTime = c->clip.startTime;
    s.resizeStartDuration = c->clip.duration;
    s.resizeSourceStartTime = c->clip.sourceStartTime;
    s.limits = vm_.timelineEditing().trimLimits(hit.clipId).value_or(editing::TrimLimits{});
    s.resizeLeftOffset = 0;
    s.resizeRightOffset = 0;
    if (!group) {
        vm_.selectedClipIds.set({hit.clipId});
        vm_.selectTrackOfClip(hit.clipId);
    }
}

void TimelineTracksArea::beginFade(const Hit& hit) {
    const ClipItem* c = item(hit.clipId);
    if (!c) return;
    ClipState& s = states_[hit.clipId];
    const bool in = hit.part == Part::fadeIn;
    (in ? s.adjustingFadeIn : s.adjustingFadeOut) = true;
    const double stored = c->clip.audioFade
                              ? (in ? c->clip.audioFade->fadeInDuration : c->clip.audioFade->fadeOutDuration)
                              : 0.0;
    (in ? s.dragFadeIn : s.dragFadeOut) = stored;
}

void TimelineTracksArea::continueGesture(Press& press, QPointF viewportPoint, QPointF globalPoint) {
    const Hit& hit = press.hit;
    // The whole way since the press, not the step since the last move. Each branch therefore
    // overwrites its offset instead of adding to it, and skipped move events do no harm.
    const QPointF translation = globalPoint - press.global;
    switch (hit.part) {
    case Part::clip: {
        auto it = states_.find(hit.clipId);
        // beginMove sets no dragging flag when the clip was not found, and then the rest of the
        // gesture does nothing.
        if (it == states_.end() || !it->second.dragging) return;
        const bool group = vm_.selectedClipIds().size() >= 2 && isSelected(hit.clipId);
        if (group) vm_.multiDragOffset.set({translation.x(), translation.y()});
        it->second.dragOffsetX = translation.x();
        it->second.dragOffsetY = translation.y();
        restyle();
        break;
    }
    case Part::trimLeft:
    case Part::trimRight: {
        auto it = states_.find(hit.clipId);
        if (it == states_.end()) return;
        ClipState& s = it->second;
        if (hit.part == Part::trimLeft)
            s.resizeLeftOffset = liveLeftTrimOffset(translation.x(), s.limits, pps());
        else
            s.resizeRightOffset = liveRightTrimOffset(translation.x(), s.limits, pps());
        restyle();
        break;
    }
    case Part::fadeIn:
    case Part::fadeOut: {
        const ClipItem* c = item(hit.clipId);
        auto it = states_.find(hit.clipId);
        if (!c || it == states_.end()) return;
        const bool in = hit.part == Part::fadeIn;
        // The clip keeps its stored fade until the release, so each step starts again from the
        // same length and the full translation.
        const double stored =
            c->clip.audioFade ? (in ? c->clip.audioFade->fadeInDuration : c->clip.audioFade->fadeOutDuration)
                              : 0.0;
        (in ? it->second.dragFadeIn : it->second.dragFadeOut) =
            liveFadeLength(translation.x(), stored, c->clip.duration, pps(), !in);
        restyle();
        break;
    }
    case Part::row:
    case Part::surface:
    case Part::gap:
        marquee(toContent(press.viewport), toContent(viewportPoint), false);
        break;
    default:
        break;
    }
}

void TimelineTracksArea::endGesture(Press& press) {
    const Hit hit = press.hit;
    switch (hit.part) {
    case Part::clip:
        endMove(hit);
        break;
    case Part::trimLeft:
    case Part::trimRight:
        endTrim(hit);
        break;
    case Part::fadeIn:
    case Part::fadeOut:
        endFade(hit);
        break;
    case Part::row:
    case Part::surface:
    case Part::gap:
        // The selection was already updated at each move; only the rectangle has to go.
        rectSelecting_ = false;
        viewport()->update();
        break;
    default:
        break;
    }
}

// The clip (with the rest of a selection) lands where it was dropped: later or earlier on its
// row, or on another unlocked row of its kind.
void TimelineTracksArea::endMove(const Hit& hit) {
    auto it = states_.find(hit.clipId);
    const ClipItem* c = item(hit.clipId);
    if (it == states_.end() || !c || !it->second.dragging) return;
    // Copies, since the edit below may rebuild the items and leave the pointer and iterator
    // dangling.
    const ClipState s = it->second;
    const EditorClip clip = c->clip;
    const EditorTrack track = rows_[std::size_t(c->row)].track;
    const bool group = vm_.selectedClipIds().size() >= 2 && isSelected(clip.id);
    const double dt = s.dragOffsetX / pps();
    const int k = rowShift(s.dragOffsetY, kTrackHeight);
    const int target = c->row + k;
    const auto shown = shownTrackIndices(vm_.timeline());
    std::optional<EditorTrack> targetTrack;
    if (target >= 0 && target < int(shown.size()))
        targetTrack = vm_.timeline().tracks[shown[std::size_t(target)]];
    // The drop cannot start before zero. From 4 s, an offset of 150 at 100 points per second lands
    // at 5.5 s, and one of -500 lands at 0 rather than -1.
    const double start = std::max(s.dragStartTime + dt, 0.0);
    // With no shift, a target outside the shown rows or a locked one, the move stays on its own
    // row and keeps only the change in time. A single clip does the same when the target row is of
    // another type.
    const bool otherRow = k != 0 && targetTrack && targetTrack->id != track.id && !targetTrack->isLocked;
    if (group) {
        if (otherRow)
            vm_.timelineEditing().moveSelectedClipsToTrack(clip.id, track.id, targetTrack->id, start);
        else
            vm_.timelineEditing().moveSelectedClips(dt);
    } else if (otherRow && targetTrack->type == track.type) {
        vm_.timelineEditing().moveClipToTrack(clip.id, track.id, targetTrack->id, start);
    } else {
        vm_.moveClip(clip.id, start);
    }
    // Looked up afresh after the edit. The drag state is cleared before rebuildItems(), so the
    // items are laid out without the old offset.
    ClipState& reset = states_[clip.id];
    reset.dragOffsetX = 0;
    reset.dragOffsetY = 0;
    reset.dragStartTime = 0;
    reset.dragging = false;
    vm_.draggingClipId.set(std::nullopt);
    vm_.multiDragOffset.set({0, 0});
    rebuildItems();
}

void TimelineTracksArea::endTrim(const Hit& hit) {
    auto it = states_.find(hit.clipId);
    if (it == states_.end()) return;
    const ClipState s = it->second;
    const QUuid id = hit.clipId;
    // A group is trimmed by a difference, a single clip to an absolute value: its new start on the
    // left, its new duration on the right. A 5 s clip whose right edge was dragged by -100 at 100
    // points per second is passed a duration of 4.
    const bool group = vm_.selectedClipIds().size() >= 2 && isSelected(id);
    if (hit.part == Part::trimLeft) {
        const double delta = s.resizeLeftOffset / pps();
        if (group)
            vm_.timelineEditing().trimSelectedClipsStart(delta);
        else
            vm_.trimClipStart(id, s.resizeStartTime + delta);
        states_[id].resizeLeftOffset = 0;
        states_[id].resizingLeft = false;
    } else {
        const double delta = s.resizeRightOffset / pps();
        if (group)
            vm_.timelineEditing().trimSelectedClipsEnd(delta);
        else
            vm_.trimClipEnd(id, s.resizeStartDuration + delta);
        states_[id].resizeRightOffset = 0;
        states_[id].resizingRight = false;
    }
    // Forgetting the handle drops the resize cursor. The hover() at the end of a normal release
    // finds the handle again if the pointer is still on one.
    hoveredHandle_.reset();
    followCursor();
    rebuildItems();
}

void TimelineTracksArea::endFade(const Hit& hit) {
    auto it = states_.find(hit.clipId);
    if (it == states_.end()) return;
    const bool in = hit.part == Part::fadeIn;
    const std::optional<double> value = in ? it->second.dragFadeIn : it->second.dragFadeOut;
    // Empty when beginFade did not find the clip, and then no fade is written.
    if (value) {
        if (in)
            vm_.setAudioFadeIn(hit.clipId, *value);
        else
            vm_.setAudioFadeOut(hit.clipId, *value);
    }
    ClipState& s = states_[hit.clipId];
    (in ? s.adjustingFadeIn : s.adjustingFadeOut) = false;
    (in ? s.dragFadeIn : s.dragFadeOut) = std::nullopt;
    restyle();
}

void TimelineTracksArea::marquee(QPointF contentStart, QPointF contentCurrent, bool first) {
    // The start is fixed once, in content coordinates, and later calls only move the other corner.
    // The old selection is cleared at this moment unless Ctrl is held.
    if (first || !rectSelecting_) {
        if (rectSelecting_) return;
        rectSelecting_ = true;
        rectStart_ = contentStart;
        if (!ctrlHeld()) vm_.clearSelection();
    }
    rectCurrent_ = contentCurrent;
    updateRectSelection();
    viewport()->update();
}

void TimelineTracksArea::updateRectSelection() {
    const auto hits = marqueeHits(vm_.timeline(), selectionRect(rectStart_, rectCurrent_), pps());
    // With Ctrl, clips are only added: one that the rectangle has touched stays selected after it
    // shrinks away. Testing for the id first avoids changing the set at every move for clips
    // already in it.
    if (ctrlHeld()) {
        for (const EditorClip& clip : hits)
            if (!vm_.selectedClipIds().count(clip.id))
                vm_.selectedClipIds.modify([&](auto& ids) { ids.insert(clip.id); });
        return;
    }
    // Without Ctrl the full list of current hits is passed at each move, even when it is empty.
    vm_.selectClips(hits);
}

} // namespace zavoro::ui::timeline
