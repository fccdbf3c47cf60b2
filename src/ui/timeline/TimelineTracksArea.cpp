/*
 * Keeps the painted rows in step with the editor state: property changes arrive in one observer,
 * which repaints a strip, redraws the look or rebuilds the items. A rebuild takes the clips and
 * gaps near the view from the document, drops the state and pictures of clips that are no longer
 * items, then decodes and requests thumbnails. The hidden horizontal scroll bar is the single
 * store of the scroll position, and the geometry methods turn it and the zoom into content or
 * viewport coordinates. Clip geometry combines the stored clip with its live gesture state, so a
 * drag or trim shows before the document changes. The clip menu looks its clip up by id again when
 * an action runs.
 */
#include "ui/timeline/TimelineTracksArea.h"

#include "editor/EditorFaces.h"
#include "editor/EditorTimelineEditing.h"
#include "editor/EditorViewModel.h"
#include "editor/EditorZoomSegments.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zavoro::ui::timeline {

using zavoro::timeline::ClipType;
using zavoro::timeline::EditorClip;
using zavoro::timeline::EditorTrack;
using zavoro::timeline::TrackType;

namespace {

constexpr double kBoxInset = 4; // free above and below the box inside its row

// Property names are compared by content, because equal literals from different places need not
// share an address.
bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

} // namespace

TimelineTracksArea::TimelineTracksArea(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                                       services::AppSettingsStore* settings, QWidget* parent)
    : QAbstractScrollArea(parent), vm_(viewModel), theme_(theme), settings_(settings) {
    setFrameShape(QFrame::NoFrame);
    // Both bars are hidden, yet the horizontal one still holds the position and clamps it to the
    // range.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events would arrive only while a button is held, and hovering would
    // go unnoticed.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport before a paint, so the paint code must cover the whole
    // exposed area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Timeline tracks"));
    labelFont_ = ui::kit::font(ui::kit::TextStyle::caption2);
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this,
            [this](const char* name) { observe(name); });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { restyle(); });
    if (settings_)
        connect(settings_, &services::AppSettingsStore::showTimelineThumbnailsChanged, this, [this] {
            // Turning thumbnails on may show clips whose pictures were skipped until now, so they
            // are requested before the redraw.
            requestPictures();
            restyle();
        });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        emit scrollOffsetChanged(scrollOffset());
        // Small scrolls stay within the built window and need just a repaint. The rebuild passes
        // false because scrolling alters which clips are items, not how they look, so kept clip
        // pictures stay valid.
        if (rowWindow(visibleRange()) != builtWindow_) rebuildItems(false);
    });
    rebuildItems();
}

TimelineTracksArea::~TimelineTracksArea() = default;

// --- geometry -------------------------------------------------------------------------------

double TimelineTracksArea::pps() const {
    return pointsPerSecond(vm_.timelineZoom());
}

// Zero or negative: with the bar at 300 the offset is -300. Adding it turns a content x into a
// viewport x.
double TimelineTracksArea::scrollOffset() const {
    return -double(horizontalScrollBar()->value());
}

double TimelineTracksArea::viewportWidth() const {
    return std::max(0.0, double(viewport()->width()));
}

double TimelineTracksArea::contentWidth() const {
    return timelineContentWidth(viewportWidth(), vm_.timelineDuration(), pps());
}

double TimelineTracksArea::tracksHeight() const {
    return kTrackHeight * double(shownTrackIndices(vm_.timeline()).size());
}

TimeRange TimelineTracksArea::visibleRange() const {
    return visibleTimeRange(scrollOffset(), viewportWidth(), pps());
}

// Removes the scroll: with an offset of -300, viewport x 50 is content x 350. Rows do not scroll
// vertically here, so y stays.
QPointF TimelineTracksArea::toContent(QPointF p) const {
    return {p.x() - scrollOffset(), p.y()};
}

void TimelineTracksArea::updateScrollRange() {
    // Rounded up so the last fraction of a point can be reached: content 1000.2 wide in a view of
    // 800 gives a maximum of 201. Content that fits gives 0.
    const int maximum = std::max(0, int(std::ceil(contentWidth() - viewportWidth())));
    horizontalScrollBar()->setRange(0, maximum);
    horizontalScrollBar()->setPageStep(std::max(1, int(viewportWidth())));
    horizontalScrollBar()->setSingleStep(20);
}

void TimelineTracksArea::scrollToTimeMarker(int n) {
    const double x = n * pps();
    // The target is worked out now but applied from the event loop, where the bar clamps it to the
    // range it has by then. A zoom change in between does not move the target.
    QMetaObject::invokeMethod(
        this, [this, x] { horizontalScrollBar()->setValue(int(std::lround(x))); }, Qt::QueuedConnection);
}

// Returns a copy, and a default state for an unknown id, so asking never adds an entry to the map.
TimelineTracksArea::ClipState TimelineTracksArea::state(const QUuid& clipId) const {
    const auto it = states_.find(clipId);
    return it == states_.end() ? ClipState{} : it->second;
}

bool TimelineTracksArea::isSelected(const QUuid& id) const {
    return vm_.selectedClipIds().count(id) > 0;
}

// While an edge is trimmed the width comes from the duration at the start of the gesture, not the
// stored one. With 4 s at 50 points per second and a left offset of 30, the box is 200 - 30 = 170
// wide; displayedX moves by the same 30, so the right edge stays put.
double TimelineTracksArea::displayedWidth(const ClipItem& item) const {
    const ClipState s = state(item.clip.id);
    if (s.resizingLeft)
        return std::max(s.resizeStartDuration * pps() - s.resizeLeftOffset, kMinimumClipBoxWidth);
    if (s.resizingRight)
        return std::max(s.resizeStartDuration * pps() + s.resizeRightOffset, kMinimumClipBoxWidth);
    return item.clip.duration * pps();
}

double TimelineTracksArea::displayedX(const ClipItem& item) const {
    const ClipState s = state(item.clip.id);
    if (s.resizingLeft) return s.resizeStartTime * pps() + s.resizeLeftOffset;
    return item.clip.startTime * pps();
}

QRectF TimelineTracksArea::boxOf(const ClipItem& item) const {
    const ClipState s = state(item.clip.id);
    double dx = 0;
    double dy = 0;
    if (s.dragging) {
        dx = s.dragOffsetX;
        // The clip under the pointer carries its own offset; the other selected clips follow the
        // shared one while a drag is on.
        dy = s.dragOffsetY;
    } else if (isSelected(item.clip.id) && vm_.draggingClipId() && vm_.selectedClipIds().size() > 1) {
        dx = vm_.multiDragOffset().x;
        dy = vm_.multiDragOffset().y;
    }
    const double width = displayedWidth(item);
    // A clip narrower than the minimum is widened about its centre: if it is 6 points too narrow,
    // its box starts 3 points before the clip does.
    const double box = std::max(width, kMinimumClipBoxWidth);
    const double centreX = displayedX(item) + width / 2 + dx;
    const double top = item.row * kTrackHeight + kBoxInset + dy;
    return {centreX - box / 2, top, box, kTrackHeight - 2 * kBoxInset};
}

std::optional<QRectF> TimelineTracksArea::clipBox(const QUuid& clipId) const {
    const ClipItem* it = item(clipId);
    if (!it) return std::nullopt;
    return boxOf(*it).translated(scrollOffset(), 0);
}

// A gap from 2 s lasting 1 s, at 100 points per second and an offset of -50, has its marker at 250
// - 50 = 200.
QPointF TimelineTracksArea::gapMarkerCentre(int row, const editing::GapInfo& gap) const {
    return {(gap.gapStart + gap.gapDuration * 0.5) * pps() + scrollOffset(),
            row * kTrackHeight + kTrackHeight * 0.5};
}

// The pointer leads into rows_ and is invalid after the next rebuildItems, so keep the clip's id
// across edits or events. Null means the clip is not an item now, though the document may still
// hold it.
const TimelineTracksArea::ClipItem* TimelineTracksArea::item(const QUuid& clipId) const {
    for (const Row& row : rows_)
        for (const ClipItem& c : row.clips)
            if (c.clip.id == clipId) return &c;
    return nullptr;
}

const TimelineTracksArea::Row* TimelineTracksArea::rowOf(const ClipItem& item) const {
    return item.row >= 0 && item.row < int(rows_.size()) ? &rows_[std::size_t(item.row)] : nullptr;
}

bool TimelineTracksArea::showsTrimHandles(const ClipItem& item) const {
    return isSelected(item.clip.id) || state(item.clip.id).hovered;
}

bool TimelineTracksArea::showsFadeHandles(const ClipItem& item, const EditorTrack& track) const {
    return track.type == TrackType::audio && showsTrimHandles(item) && !vm_.razorModeEnabled();
}

// During an adjustment the dragged length wins, and counts as 0 until one is set; otherwise the
// stored fade is used, or 0 without one.
std::pair<double, double> TimelineTracksArea::shownFades(const ClipItem& item) const {
    const ClipState s = state(item.clip.id);
    const EditorClip& clip = item.clip;
    const double fi =
        s.adjustingFadeIn ? s.dragFadeIn.value_or(0) : (clip.audioFade ? clip.audioFade->fadeInDuration : 0);
    const double fo = s.adjustingFadeOut ? s.dragFadeOut.value_or(0)
                                         : (clip.audioFade ? clip.audioFade->fadeOutDuration : 0);
    return {fi, fo};
}

int TimelineTracksArea::decodedThumbnailCount(const QUuid& clipId) const {
    const auto it = thumbnails_.find(clipId);
    return it == thumbnails_.end() ? 0 : int(it->second.images.size());
}

// --- items ----------------------------------------------------------------------------------

void TimelineTracksArea::observe(const char* name) {
    if (is(name, "timeline") || is(name, "timelineZoom") || is(name, "duration")) {
        // The gap cache depends on the document alone, so zoom and duration changes keep it.
        if (is(name, "timeline")) gaps_.clear();
        // The range comes first: shrinking it can clamp the scroll position, and the rebuild then
        // picks its window from the clamped one.
        updateScrollRange();
        rebuildItems();
    } else if (is(name, "selectedClipIds") || is(name, "draggingClipId")) {
        // Selected and dragged clips are items even outside the window, so a change of either
        // alters the item list.
        rebuildItems();
    } else if (is(name, "currentTime")) {
        followPlayhead();
        // Only the strips under the old and the new playhead change.
        const double x = vm_.currentTime() * pps() + scrollOffset();
        const int h = viewport()->height();
        // Each strip is 8 wide: a playhead at 120.7 repaints 116 up to 124. Anything drawn wider
        // for the playhead would leave traces behind.
        viewport()->update(QRect(int(std::floor(lastPlayheadX_)) - 4, 0, 8, h));
        viewport()->update(QRect(int(std::floor(x)) - 4, 0, 8, h));
        lastPlayheadX_ = x;
    } else if (is(name, "multiDragOffset")) {
        restyle();
    } else if (is(name, "razorModeEnabled")) {
        // The razor's crosshair over the clip under the pointer comes and goes with the tool.
        followCursor();
        restyle();
    }
}

void TimelineTracksArea::restyle() {
    // The counter is part of each clip picture's key, so older pictures stop matching. The plain
    // stretches have no such counter in their key and must be cleared by hand.
    ++look_;
    plainStretches_.clear();
    viewport()->update();
}

void TimelineTracksArea::rebuildItems(bool restyled) {
    const zavoro::timeline::EditorTimeline& doc = vm_.timeline();
    const TimeRange window = rowWindow(visibleRange());
    // Recorded before updateScrollRange runs below, since clamping the bar there can re-enter the
    // scroll handler, which compares against this window.
    builtWindow_ = window;
    const auto& selected = vm_.selectedClipIds();
    const auto dragging = vm_.draggingClipId();
    std::vector<Row> rows;
    std::set<QUuid> alive;
    const auto shown = shownTrackIndices(doc);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const EditorTrack& track = doc.tracks[shown[i]];
        Row row;
        row.track.id = track.id; // the row keeps the track's flags; its clips are the items
        row.track.type = track.type;
        row.track.isLocked = track.isLocked;
        row.track.isVisible = track.isVisible;
        row.track.isMuted = track.isMuted;
        // The position among the shown tracks, which differs from the index in the document when
        // some tracks are not shown.
        row.index = int(i);
        for (const EditorClip& clip : track.clips) {
            // A selected or dragged clip stays an item off screen, so its geometry and gesture
            // state survive scrolling.
            if (selected.count(clip.id) || dragging == clip.id || clipMeetsWindow(clip, window)) {
                row.clips.push_back({clip, int(i)});
                alive.insert(clip.id);
            }
        }
        // A locked track gets no gaps, hence no markers to draw or hit.
        if (!row.track.isLocked) {
            // The gaps change with the document only, not with the scroll position.
            auto cached = gaps_.find(track.id);
            if (cached == gaps_.end())
                cached = gaps_.emplace(track.id, vm_.timelineEditing().findTrackGaps(track)).first;
            for (const auto& gap : cached->second)
                if (gapMeetsWindow(gap, window)) row.gaps.push_back(gap);
        }
        rows.push_back(std::move(row));
    }
    rows_ = std::move(rows);
    // The hovered gap is kept as a row and a list index, which could now name a different gap.
    hoveredGap_.reset(); // the gaps are listed anew
    // Items that left the window drop their state, unless a gesture still holds them.
    std::erase_if(states_, [&](const auto& entry) {
        // A pressed clip can scroll out or lose its selection mid-gesture; without this exception
        // its offsets would be lost before the release.
        return !alive.count(entry.first) && !(press_ && press_->hit.clipId == entry.first);
    });
    if (hoveredClip_ && !alive.count(*hoveredClip_)) hoveredClip_.reset();
    if (hoveredHandle_ && !alive.count(hoveredHandle_->first)) hoveredHandle_.reset();
    followCursor();
    for (auto it = thumbnails_.begin(); it != thumbnails_.end();)
        it = alive.count(it->first) ? std::next(it) : thumbnails_.erase(it);
    std::erase_if(pictures_, [&](const auto& entry) { return !alive.count(entry.first); });
    // Decoding and requesting both walk rows_, so they come after the new rows are in place.
    decodeThumbnails();
    updateScrollRange();
    requestPictures();
    if (restyled)
        restyle();
    else
        viewport()->update();
}

void TimelineTracksArea::decodeThumbnails() {
    for (const Row& row : rows_) {
        for (const ClipItem& c : row.clips) {
            const auto* video = c.clip.clipData.get<zavoro::timeline::VideoClipData>();
            if (!video) continue;
            const auto source = video->thumbnails.value_or(std::vector<zavoro::timeline::VideoThumbnail>{});
            Thumbnails& t = thumbnails_[c.clip.id];
            const bool same =
                t.source.size() == source.size() &&
                std::equal(
                    source.begin(), source.end(), t.source.begin(),
                    [](const zavoro::timeline::VideoThumbnail& a, const zavoro::timeline::VideoThumbnail& b) {
                        // Comparing addresses first avoids going through the bytes when both sides
                        // share one buffer.
                        return a.sourceTime == b.sourceTime &&
                               (a.picture.constData() == b.picture.constData() || a.picture == b.picture);
                    });
            if (same && !(source.empty() && !t.images.empty())) continue;
            // Pictures already decoded are kept; only the new ones are decoded.
            std::vector<std::pair<double, QImage>> images;
            for (const auto& thumbnail : source) {
                const double time = thumbnail.sourceTime;
                // The binary search relies on the stored pictures being in ascending source time.
                const auto held = std::lower_bound(t.source.begin(), t.source.end(), time,
                                                   [](const auto& e, double v) { return e.sourceTime < v; });
                QImage image;
                if (held != t.source.end() && held->sourceTime == time &&
                    held->picture.constData() == thumbnail.picture.constData()) {
                    // Looked up by time, not by index, because undecodable pictures are left out:
                    // sources at 0, 1 and 2 s with a bad one at 1 leave images at 0 and 2.
                    const auto decoded =
                        std::lower_bound(t.images.begin(), t.images.end(), time,
                                         [](const auto& e, double v) { return e.first < v; });
                    if (decoded != t.images.end() && decoded->first == time) image = decoded->second;
                }
                if (image.isNull()) image = QImage::fromData(thumbnail.picture);
                if (!image.isNull()) images.emplace_back(thumbnail.sourceTime, std::move(image));
            }
            // The source is recorded even when some pictures failed to decode, so those are not
            // tried again until the stored pictures change.
            t.source = source;
            t.images = std::move(images);
        }
    }
}

void TimelineTracksArea::requestPictures() {
    const bool thumbnails = settings_ ? settings_->showTimelineThumbnails() : true;
    const TimeRange window = builtWindow_;
    for (const Row& row : rows_) {
        for (const ClipItem& c : row.clips) {
            // A clip being moved or trimmed is passed over; a later rebuild asks for its pictures.
            if (state(c.clip.id).interacting()) continue;
            if (!thumbnails && c.clip.clipData.type() == ClipType::video) continue;
            vm_.requestClipThumbnails(c.clip, window.start, window.end);
        }
    }
}

// Arriving at zero scrolls back to the start once. The flag holds until the time passes 0.001 s,
// so the user can scroll away while the playhead rests at zero. The page turn is decided
// separately afterwards.
void TimelineTracksArea::followPlayhead() {
    const double t = vm_.currentTime();
    if (t > 0.001) {
        didResetScrollForCurrentZero_ = false;
    } else if (!didResetScrollForCurrentZero_) {
        didResetScrollForCurrentZero_ = true;
        scrollToTimeMarker(0);
    }
    const bool playing = vm_.playbackState() == zavoro::timeline::PlaybackState::playing;
    if (const auto n = pageTurnMarker(t, playing, viewportWidth(), scrollOffset(), pps(),
                                      timeMarkerCount(vm_.timelineDuration())))
        scrollToTimeMarker(*n);
}

void TimelineTracksArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    rebuildItems(false);
}

void TimelineTracksArea::scrollContentsBy(int, int) {
    // The playhead shifts with the content, so its drawn position is refreshed; otherwise the next
    // time change would repaint the wrong old strip.
    lastPlayheadX_ = vm_.currentTime() * pps() + scrollOffset();
    viewport()->update();
}

void TimelineTracksArea::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const bool sideways = delta.x() != 0 || (event->modifiers() & Qt::ShiftModifier);
    if (!sideways) {
        event->ignore(); // the column scrolls up and down
        return;
    }
    // A sideways delta wins over a vertical one, which counts only with Shift. A delta of -120
    // moves the bar 120 further right.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    event->accept();
}

// --- the clip menu --------------------------------------------------------------------------

std::vector<TimelineMenuEntry> TimelineTracksArea::menuEntries(const QUuid& clipId) const {
    // The place is a pair of indices, valid only until the document changes, so it is used at
    // once. An unknown clip yields an empty menu.
    const auto place = editing::findClip(vm_.timeline(), clipId);
    if (!place) return {};
    const EditorTrack& track = vm_.timeline().tracks[place->track];
    const EditorClip& clip = track.clips[place->clip];
    ClipMenuContext context;
    context.trackType = track.type;
    context.trackLocked = track.isLocked;
    context.clipType = clip.clipData.type();
    context.clipStart = clip.startTime;
    context.clipDuration = clip.duration;
    context.currentTime = vm_.currentTime();
    context.clipboardHoldsItem = vm_.timelineClipboardItem().has_value();
    context.mergeableMagicZoomClips = int(vm_.zoomSegments().canMergeMagicZoomClips().size());
    return clipMenuEntries(context);
}

void TimelineTracksArea::runMenuAction(const QUuid& clipId, TimelineMenuAction action) {
    const auto place = editing::findClip(vm_.timeline(), clipId);
    if (!place) return;
    // Track and clip are copied, because the calls below edit the timeline and could leave
    // references into it dangling.
    const EditorTrack track = vm_.timeline().tracks[place->track];
    const EditorClip clip = track.clips[place->clip];
    const auto selectOnly = [&] {
        vm_.selectedClipIds.set({clip.id});
        vm_.selectTrackOfClip(clip.id);
    };
    using A = TimelineMenuAction;
    switch (action) {
    case A::openProperties:
        selectOnly();
        openPropertiesPanel(clip);
        break;
    case A::detectFaces:
        selectOnly();
        vm_.faces().detectFacesForFaceBlur();
        break;
    case A::splitAtPlayhead:
        // The cut is given by track and time, not by clip, so the playhead decides where it falls.
        vm_.timelineEditing().splitClip(track.id, vm_.currentTime());
        break;
    case A::duplicateClip:
        // Duplicating goes through the clipboard. Pasting after a failed copy could insert
        // whatever was held there before.
        if (vm_.timelineEditing().copyClip(clip.id))
            vm_.timelineEditing().pasteFromClipboard(track.id, clip.id);
        break;
    case A::copyClip:
        vm_.timelineEditing().copyClip(clip.id);
        break;
    case A::pasteOnClip:
        vm_.timelineEditing().pasteFromClipboard(track.id, clip.id);
        break;
    case A::mergeMagicZoom:
        vm_.zoomSegments().mergeMagicZoomClips();
        break;
    case A::deleteClip:
        // A clip that belongs to a larger selection takes the whole selection with it. With three
        // clips selected and the menu opened on a fourth, just the fourth is deleted.
        if (vm_.selectedClipIds().count(clip.id) && vm_.selectedClipIds().size() > 1)
            vm_.deleteSelectedClips();
        else
            vm_.timelineEditing().deleteClip(clip.id);
        break;
    default:
        break;
    }
}

void TimelineTracksArea::contextMenuEvent(QContextMenuEvent* event) {
    const Hit hit = hitTest(event->pos());
    // Gaps, empty row space and the area below the rows carry no clip id and open no menu.
    if (hit.clipId.isNull()) return;
    const QUuid id = hit.clipId;
    QMenu menu(this);
    fillMenu(menu, menuEntries(id), theme_.colors().textPrimary,
             [this, id](TimelineMenuAction action) { runMenuAction(id, action); });
    // The menu runs its own event loop, during which the rows may be rebuilt; the action therefore
    // holds the clip's id rather than an item.
    menu.exec(event->globalPos());
}

} // namespace zavoro::ui::timeline
