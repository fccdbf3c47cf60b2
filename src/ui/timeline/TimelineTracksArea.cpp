#include "ui/timeline/TimelineTracksArea.h"

#include "editing/ClipPictures.h"
#include "editor/EditorViewModel.h"
#include "services/AppSettingsStore.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/panels/AudioWaveform.h"
#include "ui/timeline/ClipIconName.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zavoro::ui {

using editor::ActivePanel;
using editor::MagicZoomPanelSection;
using timeline::ClipType;
using timeline::EditorClip;
using timeline::EditorTrack;
using timeline::TrackType;

namespace {

constexpr double kBoxInset = 4;    // free above and below the box inside its row
constexpr double kPictureStretch = 256; // the width of a kept piece of a clip's picture
constexpr double kPictureMargin = 2;    // around the box in its picture: outlines reach 1 out
constexpr double kHandleWidth = 6; // trim handles
constexpr double kFadeDot = 8;     // fade handles
constexpr double kGapDisc = 20;    // gap markers

QColor qcolor(const timeline::Color& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// The four bits of `box` outside its rounded corners of `radius`.
QPainterPath outsideCorners(const QRectF& box, double radius) {
    const double r = std::min(radius, std::min(box.width(), box.height()) / 2);
    QPainterPath out;
    const auto corner = [&](QPointF at, QRectF arc, double start) {
        out.moveTo(at);
        out.arcTo(arc, start, 90);
        out.closeSubpath();
    };
    corner(box.topLeft(), QRectF(box.left(), box.top(), 2 * r, 2 * r), 90);
    corner(box.topRight(), QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 0);
    corner(box.bottomRight(), QRectF(box.right() - 2 * r, box.bottom() - 2 * r, 2 * r, 2 * r), 270);
    corner(box.bottomLeft(), QRectF(box.left(), box.bottom() - 2 * r, 2 * r, 2 * r), 180);
    return out;
}

bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

} // namespace

TimelineTracksArea::TimelineTracksArea(editor::EditorViewModel& viewModel, ThemeManager& theme,
                                       AppSettingsStore* settings, QWidget* parent)
    : QAbstractScrollArea(parent), vm_(viewModel), theme_(theme), settings_(settings) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Timeline tracks"));
    labelFont_ = kit::font(kit::TextStyle::caption2);
    connect(&vm_, &editor::PropertyOwner::propertyChanged, this, [this](const char* name) { observe(name); });
    connect(&theme_, &ThemeManager::isDarkModeChanged, this, [this] { restyle(); });
    if (settings_)
        connect(settings_, &AppSettingsStore::showTimelineThumbnailsChanged, this, [this] {
            requestPictures();
            restyle();
        });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        emit scrollOffsetChanged(scrollOffset());
        if (rowWindow(visibleRange()) != builtWindow_) rebuildItems(false);
    });
    rebuildItems();
}

TimelineTracksArea::~TimelineTracksArea() = default;

// --- geometry -------------------------------------------------------------------------------

double TimelineTracksArea::pps() const {
    return pointsPerSecond(vm_.timelineZoom());
}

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

QPointF TimelineTracksArea::toContent(QPointF p) const {
    return {p.x() - scrollOffset(), p.y()};
}

void TimelineTracksArea::updateScrollRange() {
    const int maximum = std::max(0, int(std::ceil(contentWidth() - viewportWidth())));
    horizontalScrollBar()->setRange(0, maximum);
    horizontalScrollBar()->setPageStep(std::max(1, int(viewportWidth())));
    horizontalScrollBar()->setSingleStep(20);
}

void TimelineTracksArea::scrollToTimeMarker(int n) {
    const double x = n * pps();
    QMetaObject::invokeMethod(
        this, [this, x] { horizontalScrollBar()->setValue(int(std::lround(x))); }, Qt::QueuedConnection);
}

TimelineTracksArea::ClipState TimelineTracksArea::state(const QUuid& clipId) const {
    const auto it = states_.find(clipId);
    return it == states_.end() ? ClipState{} : it->second;
}

bool TimelineTracksArea::isSelected(const QUuid& id) const {
    return vm_.selectedClipIds().count(id) > 0;
}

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
        dy = s.dragOffsetY;
    } else if (isSelected(item.clip.id) && vm_.draggingClipId() && vm_.selectedClipIds().size() > 1) {
        dx = vm_.multiDragOffset().x;
        dy = vm_.multiDragOffset().y;
    }
    const double width = displayedWidth(item);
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

QPointF TimelineTracksArea::gapMarkerCentre(int row, const editing::GapInfo& gap) const {
    return {(gap.gapStart + gap.gapDuration * 0.5) * pps() + scrollOffset(),
            row * kTrackHeight + kTrackHeight * 0.5};
}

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

int TimelineTracksArea::decodedThumbnailCount(const QUuid& clipId) const {
    const auto it = thumbnails_.find(clipId);
    return it == thumbnails_.end() ? 0 : int(it->second.images.size());
}

// --- items ----------------------------------------------------------------------------------

void TimelineTracksArea::observe(const char* name) {
    if (is(name, "timeline") || is(name, "timelineZoom") || is(name, "duration")) {
        if (is(name, "timeline")) gaps_.clear();
        updateScrollRange();
        rebuildItems();
    } else if (is(name, "selectedClipIds") || is(name, "draggingClipId")) {
        rebuildItems();
    } else if (is(name, "currentTime")) {
        followPlayhead();
        // Only the strips under the old and the new playhead change.
        const double x = vm_.currentTime() * pps() + scrollOffset();
        const int h = viewport()->height();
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
    ++look_;
    plainStretches_.clear();
    viewport()->update();
}

void TimelineTracksArea::rebuildItems(bool restyled) {
    const timeline::EditorTimeline& doc = vm_.timeline();
    const TimeRange window = rowWindow(visibleRange());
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
        row.index = int(i);
        for (const EditorClip& clip : track.clips) {
            if (selected.count(clip.id) || dragging == clip.id || clipMeetsWindow(clip, window)) {
                row.clips.push_back({clip, int(i)});
                alive.insert(clip.id);
            }
        }
        if (!row.track.isLocked) {
            // The gaps change with the document only, not with the scroll position.
            auto cached = gaps_.find(track.id);
            if (cached == gaps_.end()) cached = gaps_.emplace(track.id, vm_.findTrackGaps(track)).first;
            for (const auto& gap : cached->second)
                if (gapMeetsWindow(gap, window)) row.gaps.push_back(gap);
        }
        rows.push_back(std::move(row));
    }
    rows_ = std::move(rows);
    hoveredGap_.reset(); // the gaps are listed anew
    // Items that left the window drop their state, unless a gesture still holds them.
    std::erase_if(states_, [&](const auto& entry) {
        return !alive.count(entry.first) && !(press_ && press_->hit.clipId == entry.first);
    });
    if (hoveredClip_ && !alive.count(*hoveredClip_)) hoveredClip_.reset();
    if (hoveredHandle_ && !alive.count(hoveredHandle_->first)) hoveredHandle_.reset();
    followCursor();
    for (auto it = thumbnails_.begin(); it != thumbnails_.end();)
        it = alive.count(it->first) ? std::next(it) : thumbnails_.erase(it);
    std::erase_if(pictures_, [&](const auto& entry) { return !alive.count(entry.first); });
    // Decode the stored pictures of the built video clips when they changed.
    for (const Row& row : rows_) {
        for (const ClipItem& c : row.clips) {
            const auto* video = c.clip.clipData.get<timeline::VideoClipData>();
            if (!video) continue;
            const auto source = video->thumbnails.value_or(std::vector<timeline::VideoThumbnail>{});
            Thumbnails& t = thumbnails_[c.clip.id];
            const bool same =
                t.source.size() == source.size() &&
                std::equal(source.begin(), source.end(), t.source.begin(),
                           [](const timeline::VideoThumbnail& a, const timeline::VideoThumbnail& b) {
                               return a.sourceTime == b.sourceTime &&
                                      (a.picture.constData() == b.picture.constData() ||
                                       a.picture == b.picture);
                           });
            if (same && !(source.empty() && !t.images.empty())) continue;
            // Pictures already decoded are kept; only the new ones are decoded.
            std::vector<std::pair<double, QImage>> images;
            for (const auto& thumbnail : source) {
                const double time = thumbnail.sourceTime;
                const auto held = std::lower_bound(t.source.begin(), t.source.end(), time,
                                                   [](const auto& e, double v) { return e.sourceTime < v; });
                QImage image;
                if (held != t.source.end() && held->sourceTime == time &&
                    held->picture.constData() == thumbnail.picture.constData()) {
                    const auto decoded =
                        std::lower_bound(t.images.begin(), t.images.end(), time,
                                         [](const auto& e, double v) { return e.first < v; });
                    if (decoded != t.images.end() && decoded->first == time) image = decoded->second;
                }
                if (image.isNull()) image = QImage::fromData(thumbnail.picture);
                if (!image.isNull()) images.emplace_back(thumbnail.sourceTime, std::move(image));
            }
            t.source = source;
            t.images = std::move(images);
        }
    }
    updateScrollRange();
    requestPictures();
    if (restyled)
        restyle();
    else
        viewport()->update();
}

void TimelineTracksArea::requestPictures() {
    const bool thumbnails = settings_ ? settings_->showTimelineThumbnails() : true;
    const TimeRange window = builtWindow_;
    for (const Row& row : rows_) {
        for (const ClipItem& c : row.clips) {
            if (state(c.clip.id).interacting()) continue;
            if (!thumbnails && c.clip.clipData.type() == ClipType::video) continue;
            vm_.requestClipThumbnails(c.clip, window.start, window.end);
        }
    }
}

void TimelineTracksArea::followPlayhead() {
    const double t = vm_.currentTime();
    if (t > 0.001) {
        didResetScrollForCurrentZero_ = false;
    } else if (!didResetScrollForCurrentZero_) {
        didResetScrollForCurrentZero_ = true;
        scrollToTimeMarker(0);
    }
    const bool playing = vm_.playbackState() == timeline::PlaybackState::playing;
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
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    event->accept();
}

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
                const ClipState s = state(c.clip.id);
                const double fi = s.adjustingFadeIn
                                      ? s.dragFadeIn.value_or(0)
                                      : (c.clip.audioFade ? c.clip.audioFade->fadeInDuration : 0);
                const double fo = s.adjustingFadeOut
                                      ? s.dragFadeOut.value_or(0)
                                      : (c.clip.audioFade ? c.clip.audioFade->fadeOutDuration : 0);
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

// Ctrl as the keyboard holds it now (or as the mouse event in hand reports it).
bool TimelineTracksArea::ctrlHeld() const {
    return (QGuiApplication::queryKeyboardModifiers() | eventModifiers_) & Qt::ControlModifier;
}

// --- cursors --------------------------------------------------------------------------------

// The rows' own cursor, so it shows only while the pointer is over them (or while they hold the
// mouse): the resize arrows over a trim handle and through its trim, the razor's crosshair
// over a clip, the arrow everywhere else.
void TimelineTracksArea::followCursor() {
    QWidget* rows = viewport();
    const Qt::CursorShape shape = hoveredHandle_                            ? Qt::SizeHorCursor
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

// --- mouse ----------------------------------------------------------------------------------

void TimelineTracksArea::mousePressEvent(QMouseEvent* event) {
    eventModifiers_ = event->modifiers();
    if (event->button() != Qt::LeftButton) return;
    Press press;
    press.hit = hitTest(event->position());
    press.viewport = event->position();
    press.global = event->globalPosition();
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
    Press press = *press_;
    press_.reset();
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
    press_ =
        Press{hit, event->position(), event->globalPosition(), false, hit.part == Part::clip ? 3.0 : 5.0};
    swallowRelease_ = true;
    if (hit.part != Part::clip && hit.part != Part::trimLeft && hit.part != Part::trimRight) return;
    if (const ClipItem* c = item(hit.clipId)) {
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
        if (hit.part == Part::clip || hit.part == Part::trimLeft || hit.part == Part::trimRight)
            if (const ClipItem* c = item(hit.clipId)) singleClickClip(*c);
        break;
    case Part::gap: {
        const Row& row = rows_[std::size_t(hit.row)];
        const editing::GapInfo gap = row.gaps[std::size_t(hit.gap)];
        if (hitTest(viewportPoint).part == Part::gap) vm_.closeGap(gap.clipBeforeId, gap.clipAfterId);
        break;
    }
    case Part::row: {
        const double t = vm_.clampToTimeline(toContent(viewportPoint).x() / pps());
        const QUuid trackId = rows_[std::size_t(hit.row)].track.id;
        if (vm_.razorModeEnabled())
            vm_.splitClip(trackId, t);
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
        vm_.splitClip(trackId, clip.startTime + s.hoverLocation / pps());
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
    const auto zoomPanel = [this](MagicZoomPanelSection section) {
        if (vm_.magicZoomPanelSectionOverride() != section) vm_.magicZoomPanelSectionOverride.set(section);
        vm_.magicZoomPanelLockedFromClip.set(false);
        vm_.openPanel(ActivePanel::magicZoom);
    };
    switch (clip.clipData.type()) {
    case ClipType::video:
        vm_.openPanel(ActivePanel::videoSettings);
        break;
    case ClipType::audio:
        vm_.openPanel(ActivePanel::audioSettings);
        break;
    case ClipType::text:
        vm_.openPanel(ActivePanel::textProperties);
        break;
    case ClipType::subtitle:
        vm_.openPanel(ActivePanel::subtitleProperties);
        break;
    case ClipType::magicZoom:
        zoomPanel(MagicZoomPanelSection::magic);
        break;
    case ClipType::shape:
        break;
    case ClipType::blur:
        vm_.openPanel(ActivePanel::blurProperties);
        break;
    case ClipType::faceBlur:
        vm_.openPanel(ActivePanel::faceBlurProperties);
        break;
    case ClipType::cameraPosition:
        vm_.openPanel(ActivePanel::cameraPositionProperties);
        break;
    case ClipType::faceCenter:
        vm_.openPanel(ActivePanel::videoSettings);
        break;
    case ClipType::cameraOnly:
        vm_.openPanel(ActivePanel::cameraSettings);
        break;
    case ClipType::cameraZoom:
        zoomPanel(MagicZoomPanelSection::camera);
        break;
    case ClipType::videoZoom:
        zoomPanel(MagicZoomPanelSection::mainVideo);
        break;
    }
}

void TimelineTracksArea::beginGesture(Press& press, QPointF, QPointF) {
    const Hit& hit = press.hit;
    const bool group = vm_.selectedClipIds().size() >= 2 && isSelected(hit.clipId);
    switch (hit.part) {
    case Part::clip: {
        const ClipItem* c = item(hit.clipId);
        if (!c) return;
        ClipState& s = states_[hit.clipId];
        s.dragging = true;
        s.dragStartTime = c->clip.startTime;
        vm_.draggingClipId.set(hit.clipId);
        if (!group) {
            vm_.selectedClipIds.set({hit.clipId});
            vm_.selectTrackOfClip(hit.clipId);
        }
        break;
    }
    case Part::trimLeft:
    case Part::trimRight: {
        const ClipItem* c = item(hit.clipId);
        if (!c) return;
        ClipState& s = states_[hit.clipId];
        (hit.part == Part::trimLeft ? s.resizingLeft : s.resizingRight) = true;
        s.resizeStartTime = c->clip.startTime;
        s.resizeStartDuration = c->clip.duration;
        s.resizeSourceStartTime = c->clip.sourceStartTime;
        s.limits = vm_.trimLimits(hit.clipId).value_or(editing::TrimLimits{});
        s.resizeLeftOffset = 0;
        s.resizeRightOffset = 0;
        if (!group) {
            vm_.selectedClipIds.set({hit.clipId});
            vm_.selectTrackOfClip(hit.clipId);
        }
        break;
    }
    case Part::fadeIn:
    case Part::fadeOut: {
        const ClipItem* c = item(hit.clipId);
        if (!c) return;
        ClipState& s = states_[hit.clipId];
        const bool in = hit.part == Part::fadeIn;
        (in ? s.adjustingFadeIn : s.adjustingFadeOut) = true;
        const double stored =
            c->clip.audioFade ? (in ? c->clip.audioFade->fadeInDuration : c->clip.audioFade->fadeOutDuration)
                              : 0.0;
        (in ? s.dragFadeIn : s.dragFadeOut) = stored;
        break;
    }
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

void TimelineTracksArea::continueGesture(Press& press, QPointF viewportPoint, QPointF globalPoint) {
    const Hit& hit = press.hit;
    const QPointF translation = globalPoint - press.global;
    switch (hit.part) {
    case Part::clip: {
        auto it = states_.find(hit.clipId);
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
    case Part::clip: {
        auto it = states_.find(hit.clipId);
        const ClipItem* c = item(hit.clipId);
        if (it == states_.end() || !c || !it->second.dragging) return;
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
        const double start = std::max(s.dragStartTime + dt, 0.0);
        const bool otherRow = k != 0 && targetTrack && targetTrack->id != track.id && !targetTrack->isLocked;
        if (group) {
            if (otherRow)
                vm_.moveSelectedClipsToTrack(clip.id, track.id, targetTrack->id, start);
            else
                vm_.moveSelectedClips(dt);
        } else if (otherRow && targetTrack->type == track.type) {
            vm_.moveClipToTrack(clip.id, track.id, targetTrack->id, start);
        } else {
            vm_.moveClip(clip.id, start);
        }
        ClipState& reset = states_[clip.id];
        reset.dragOffsetX = 0;
        reset.dragOffsetY = 0;
        reset.dragStartTime = 0;
        reset.dragging = false;
        vm_.draggingClipId.set(std::nullopt);
        vm_.multiDragOffset.set({0, 0});
        rebuildItems();
        break;
    }
    case Part::trimLeft:
    case Part::trimRight: {
        auto it = states_.find(hit.clipId);
        if (it == states_.end()) return;
        const ClipState s = it->second;
        const QUuid id = hit.clipId;
        const bool group = vm_.selectedClipIds().size() >= 2 && isSelected(id);
        if (hit.part == Part::trimLeft) {
            const double delta = s.resizeLeftOffset / pps();
            if (group)
                vm_.trimSelectedClipsStart(delta);
            else
                vm_.trimClipStart(id, s.resizeStartTime + delta);
            states_[id].resizeLeftOffset = 0;
            states_[id].resizingLeft = false;
        } else {
            const double delta = s.resizeRightOffset / pps();
            if (group)
                vm_.trimSelectedClipsEnd(delta);
            else
                vm_.trimClipEnd(id, s.resizeStartDuration + delta);
            states_[id].resizeRightOffset = 0;
            states_[id].resizingRight = false;
        }
        hoveredHandle_.reset();
        followCursor();
        vm_.saveProjectInBackground();
        rebuildItems();
        break;
    }
    case Part::fadeIn:
    case Part::fadeOut: {
        auto it = states_.find(hit.clipId);
        if (it == states_.end()) return;
        const bool in = hit.part == Part::fadeIn;
        const std::optional<double> value = in ? it->second.dragFadeIn : it->second.dragFadeOut;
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
        break;
    }
    case Part::row:
    case Part::surface:
    case Part::gap:
        rectSelecting_ = false;
        viewport()->update();
        break;
    default:
        break;
    }
}

void TimelineTracksArea::marquee(QPointF contentStart, QPointF contentCurrent, bool first) {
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
    if (ctrlHeld()) {
        for (const EditorClip& clip : hits)
            if (!vm_.selectedClipIds().count(clip.id))
                vm_.selectedClipIds.modify([&](auto& ids) { ids.insert(clip.id); });
        return;
    }
    vm_.selectClips(hits);
}

// --- the clip menu --------------------------------------------------------------------------

std::vector<TimelineMenuEntry> TimelineTracksArea::menuEntries(const QUuid& clipId) const {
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
    context.mergeableMagicZoomClips = int(vm_.canMergeMagicZoomClips().size());
    return clipMenuEntries(context);
}

void TimelineTracksArea::runMenuAction(const QUuid& clipId, TimelineMenuAction action) {
    const auto place = editing::findClip(vm_.timeline(), clipId);
    if (!place) return;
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
        vm_.detectFacesForFaceBlur();
        break;
    case A::splitAtPlayhead:
        vm_.splitClip(track.id, vm_.currentTime());
        break;
    case A::duplicateClip:
        if (vm_.copyClip(clip.id)) vm_.pasteFromClipboard(track.id, clip.id);
        break;
    case A::copyClip:
        vm_.copyClip(clip.id);
        break;
    case A::pasteOnClip:
        vm_.pasteFromClipboard(track.id, clip.id);
        break;
    case A::mergeMagicZoom:
        vm_.mergeMagicZoomClips();
        break;
    case A::deleteClip:
        if (vm_.selectedClipIds().count(clip.id) && vm_.selectedClipIds().size() > 1)
            vm_.deleteSelectedClips();
        else
            vm_.deleteClip(clip.id);
        break;
    default:
        break;
    }
}

void TimelineTracksArea::contextMenuEvent(QContextMenuEvent* event) {
    const Hit hit = hitTest(event->pos());
    if (hit.clipId.isNull()) return;
    const QUuid id = hit.clipId;
    QMenu menu(this);
    fillMenu(menu, menuEntries(id), theme_.colors().textPrimary,
             [this, id](TimelineMenuAction action) { runMenuAction(id, action); });
    menu.exec(event->globalPos());
}

// --- drawing --------------------------------------------------------------------------------

void TimelineTracksArea::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    const ThemeColors& c = theme_.colors();
    const QRectF exposed = event->rect();
    // The rows paint their own ground: only what lies below them is filled here.
    const double below = rows_.size() * kTrackHeight;
    if (exposed.bottom() > below)
        p.fillRect(QRectF(exposed.left(), std::max(below, exposed.top()), exposed.width(),
                          exposed.bottom() - std::max(below, exposed.top())),
                   c.backgroundSecondary);
    p.translate(scrollOffset(), 0);
    const QRectF content = exposed.translated(-scrollOffset(), 0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto dragging = vm_.draggingClipId();
    const Row* last = nullptr;
    for (const Row& row : rows_) {
        if (dragging && std::any_of(row.clips.begin(), row.clips.end(),
                                    [&](const ClipItem& ci) { return ci.clip.id == *dragging; })) {
            last = &row;
            continue;
        }
        paintRow(p, row, content);
    }
    if (last) paintRow(p, *last, content);

    if (rectSelecting_) {
        const QRectF r = marqueeRect();
        p.fillRect(r, kit::withOpacity(c.accentPrimary, 0.15));
        p.setPen(QPen(kit::withOpacity(c.accentPrimary, 0.6), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }

    const double x = vm_.currentTime() * pps();
    const double h = tracksHeight();
    p.fillRect(QRectF(x - 2, 0, 4, h), kit::withOpacity(Qt::white, 0.25));
    p.fillRect(QRectF(x - 1, 0, 2, h), Qt::white);
}

void TimelineTracksArea::paintRow(QPainter& p, const Row& row, const QRectF& exposed) {
    const ThemeColors& c = theme_.colors();
    const QRectF band(exposed.left(), row.index * kTrackHeight, exposed.width(), kTrackHeight);
    // backgroundPrimary at 0.3 over the area's backgroundSecondary, as one opaque colour.
    const auto mix = [](double a, double b) { return float(a * 0.3 + b * 0.7); };
    rowColour_ = QColor::fromRgbF(mix(c.backgroundPrimary.redF(), c.backgroundSecondary.redF()),
                                  mix(c.backgroundPrimary.greenF(), c.backgroundSecondary.greenF()),
                                  mix(c.backgroundPrimary.blueF(), c.backgroundSecondary.blueF()));
    p.fillRect(band, rowColour_);
    p.save();
    p.setOpacity(row.track.isVisible ? 1.0 : 0.3);
    for (const ClipItem& item : row.clips) {
        const QRectF box = boxOf(item);
        if (box.right() < exposed.left() - 8 || box.left() > exposed.right() + 8) continue;
        if (!drawClipPicture(p, item, row, exposed)) paintClip(p, item, row, exposed);
    }
    p.restore();
    for (int g = 0; g < int(row.gaps.size()); ++g) {
        const editing::GapInfo& gap = row.gaps[std::size_t(g)];
        const QPointF centre((gap.gapStart + gap.gapDuration * 0.5) * pps(),
                             row.index * kTrackHeight + kTrackHeight / 2);
        if (centre.x() < exposed.left() - kGapDisc || centre.x() > exposed.right() + kGapDisc) continue;
        const QRectF disc(centre - QPointF(kGapDisc / 2, kGapDisc / 2), QSizeF(kGapDisc, kGapDisc));
        const bool hovered = isGapHovered(row.index, g);
        p.setPen(Qt::NoPen);
        p.setBrush(hovered ? c.accentPrimary : c.backgroundSecondary);
        p.drawEllipse(disc);
        kit::icons::draw(p, disc, u"arrow.left.and.right.square.fill", 10,
                         hovered ? Qt::white : c.textSecondary);
    }
    p.fillRect(QRectF(band.left(), band.bottom() - 1, band.width(), 1), c.buttonOutline);
}

void TimelineTracksArea::drawThumbnails(QPainter& p, const ClipItem& item, const QRectF& box,
                                        const QRectF& drawn) {
    const auto it = thumbnails_.find(item.clip.id);
    if (it == thumbnails_.end() || it->second.images.empty()) return;
    const auto& images = it->second.images;
    const editing::ThumbnailLayout layout =
        editing::thumbnailLayout(box.width(), editing::clipSourceRange(item.clip));
    const auto [first, last] = layout.cellsBetween(drawn.left() - box.left(), drawn.right() - box.left());
    const double share = layout.count > 0 ? layout.source.length / layout.count : 0;
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = first; i < last; ++i) {
        // The picture of the cell's own time; until it comes, the nearest one made within the
        // cell's share of the source stands in, else the cell stays black.
        const double t = layout.sourceTime(i);
        const auto after = std::lower_bound(images.begin(), images.end(), t,
                                            [](const auto& e, double v) { return e.first < v; });
        const std::pair<double, QImage>* picture = nullptr;
        if (after != images.end()) picture = &*after;
        if (after != images.begin() && (!picture || t - std::prev(after)->first < picture->first - t))
            picture = &*std::prev(after);
        if (!picture || std::abs(picture->first - t) > share / 2 + 1e-6) continue;
        // Scaled to cover the cell, its middle kept, and cut to the cell; neighbouring cells
        // meet on a whole point, so no seam shows between them.
        const double left = std::max(box.left(), std::round(box.left() + i * layout.cellWidth));
        const double right = std::min(box.right(), std::round(box.left() + (i + 1) * layout.cellWidth));
        const QRectF cell(left, box.top(), right - left, box.height());
        const QImage& image = picture->second;
        const QSizeF cover = QSizeF(image.size()).scaled(cell.size(), Qt::KeepAspectRatioByExpanding);
        const double sx = image.width() / cover.width();
        const double sy = image.height() / cover.height();
        const QRectF cut((cover.width() - cell.width()) / 2 * sx, (cover.height() - cell.height()) / 2 * sy,
                         cell.width() * sx, cell.height() * sy);
        p.drawImage(cell, image, cut);
    }
    p.restore();
}

bool TimelineTracksArea::drawClipPicture(QPainter& p, const ClipItem& item, const Row& row,
                                         const QRectF& exposed) {
    const ClipState s = state(item.clip.id);
    const bool selected = isSelected(item.clip.id);
    if (s.interacting() || s.adjustingFadeIn || s.adjustingFadeOut || (selected && vm_.draggingClipId()))
        return false;
    const QRectF box = boxOf(item);
    PictureKey key;
    key.look = look_;
    key.box = box;
    key.selected = selected;
    key.hovered = s.hovered;
    key.hoverLocation = s.hoverLocation;
    key.razor = vm_.razorModeEnabled();
    key.ratio = kit::paintingPixelRatio(p);
    key.opacity = p.opacity();
    key.row = rowColour_.rgba();
    ClipPicture& picture = pictures_[item.clip.id];
    if (!(picture.key == key)) {
        picture.key = key;
        picture.stretches.clear();
    }
    // Whole points, so that each stretch lands on whole pixels and the clip's edges fall on
    // the same fractions of a pixel as when it is painted straight.
    const double left = std::floor(box.left()) - kPictureMargin;
    const double right = std::ceil(box.right()) + kPictureMargin;
    const double top = std::floor(box.top()) - kPictureMargin;
    const double height = std::ceil(box.bottom()) + kPictureMargin - top;
    const int first = std::max(0, int(std::floor((exposed.left() - left) / kPictureStretch)));
    const int last = int(std::floor((std::min(exposed.right(), right) - left) / kPictureStretch));
    const double opacity = p.opacity();
    p.setOpacity(1);
    for (int k = first; k <= last; ++k) {
        const double from = left + k * kPictureStretch;
        const QRectF stretch(from, top, std::min(kPictureStretch, right - from), height);
        QImage& image = picture.stretches[k];
        // Inside the box, past its label and short of its end, in a box with nothing else in it.
        const TrackType kind = row.track.type;
        const auto label = labels_.find(item.clip.id);
        const bool plain = kind != TrackType::video && kind != TrackType::audio && !selected && !s.hovered &&
                           stretch.width() == kPictureStretch && label != labels_.end() &&
                           label->second.name == item.clip.name &&
                           stretch.left() - 8 > box.left() + 6 + 16 + label->second.width + 4 &&
                           stretch.right() + 8 < box.right();
        QImage* shared = nullptr;
        if (image.isNull() && plain) {
            shared =
                &plainStretches_[{qcolor(clipTint(item.clip, kind)).rgba(), row.track.isVisible, key.ratio}];
            if (!shared->isNull()) image = *shared;
        }
        if (image.isNull()) {
            image = QImage((stretch.size() * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(key.ratio);
            image.fill(Qt::transparent);
            QPainter q(&image);
            q.setRenderHint(QPainter::Antialiasing);
            q.setRenderHint(QPainter::TextAntialiasing);
            q.translate(-stretch.topLeft());
            q.setOpacity(opacity);
            paintClip(q, item, row, stretch);
            if (shared) *shared = image;
        }
        p.drawImage(stretch.topLeft(), image);
    }
    p.setOpacity(opacity);
    // Stretches far out of sight go (a long clip keeps only those near the view).
    std::erase_if(picture.stretches,
                  [&](const auto& entry) { return entry.first < first - 2 || entry.first > last + 2; });
    return true;
}

void TimelineTracksArea::paintClip(QPainter& p, const ClipItem& item, const Row& row, const QRectF& exposed) {
    const ThemeColors& theme = theme_.colors();
    const EditorClip& clip = item.clip;
    const ClipState s = state(clip.id);
    const QRectF box = boxOf(item);
    const double width = displayedWidth(item);
    const bool selected = isSelected(clip.id);
    const QColor tint = qcolor(clipTint(clip, row.track.type));
    // A box running past the exposed stretch is drawn cut to it (its ends are out of sight),
    // so that its outline is stroked along what shows only.
    const QRectF drawn(std::max(box.left(), exposed.left() - 8), box.top(),
                       std::min(box.right(), exposed.right() + 8) - std::max(box.left(), exposed.left() - 8),
                       box.height());
    const QPainterPath shape = kit::continuousRoundedRect(drawn, 4);
    const auto stroke = [&] {
        p.setBrush(Qt::NoBrush);
        if (selected)
            p.setPen(QPen(Qt::white, 2));
        else
            p.setPen(QPen(kit::withOpacity(tint, 0.8), 1));
        p.drawPath(shape);
    };
    const double opacity = p.opacity();
    if (s.dragging) p.setOpacity(opacity * 0.7);
    // Over its own opaque row a tint can be painted as the opaque colour it makes there, which
    // fills much faster than blending; a faded or dragged clip blends.
    const bool overOwnRow = p.opacity() == 1.0 && !s.dragging;
    const auto tinted = [&](const QColor& colour, double alpha, const QColor& under) {
        if (!overOwnRow) return kit::withOpacity(colour, alpha);
        const auto mix = [alpha](double a, double b) { return float(a * alpha + b * (1 - alpha)); };
        return QColor::fromRgbF(mix(colour.redF(), under.redF()), mix(colour.greenF(), under.greenF()),
                                mix(colour.blueF(), under.blueF()));
    };
    const QColor under = rowColour_;

    if (s.interacting()) {
        p.fillPath(shape, tinted(tint, 0.7, under));
        stroke();
    } else if (row.track.type == TrackType::video) {
        p.fillPath(shape, Qt::black);
        const bool thumbnails = settings_ ? settings_->showTimelineThumbnails() : true;
        if (thumbnails && decodedThumbnailCount(clip.id) > 0) {
            drawThumbnails(p, item, box, drawn);
            // The cells are square: the corners take the row's colour again, outside the
            // rounded box.
            p.fillPath(outsideCorners(drawn, 4), rowColour_);
        }
        if (selected) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Qt::white, 2));
            p.drawPath(shape);
        }
    } else if (row.track.type == TrackType::audio) {
        const QColor body = tinted(tint, 0.3, under);
        p.fillPath(shape, body);
        bool hasBars = false;
        // The levels span the clip's part of its source; only the bars in sight are drawn, and the
        // box's corners are put back afterwards.
        if (const auto* audio = clip.clipData.get<timeline::AudioClipData>();
            audio && audio->waveform && !audio->waveform->empty()) {
            // Plain 2-point bars: a rounded outline for each of a long clip's bars costs a frame.
            const QColor bar = tinted(tint, 0.8, body);
            for (const QRectF& b : panels::waveformBars(*audio->waveform, panels::clipWaveformSpan(clip),
                                                        box.width(), box.height())) {
                const QRectF at = b.translated(box.topLeft());
                if (at.right() < drawn.left() || at.left() > drawn.right()) continue;
                p.fillRect(at, bar);
                hasBars = true;
            }
        }
        const double fi = s.adjustingFadeIn ? s.dragFadeIn.value_or(0)
                                            : (clip.audioFade ? clip.audioFade->fadeInDuration : 0);
        const double fo = s.adjustingFadeOut ? s.dragFadeOut.value_or(0)
                                             : (clip.audioFade ? clip.audioFade->fadeOutDuration : 0);
        if (!(fi > 0 || fo > 0) && hasBars && overOwnRow) p.fillPath(outsideCorners(drawn, 4), rowColour_);
        if (fi > 0 || fo > 0) {
            // Unclipped, then the box's corners take the row's colour again: cheaper than
            // clipping to the rounded box.
            const QPainterPath lit =
                fadeEnvelope(width, box.height(), fi, fo, clip.duration).translated(box.topLeft());
            if (overOwnRow) {
                // Over bars the light blends; over the plain body it is one opaque colour.
                p.fillPath(lit, hasBars ? kit::withOpacity(Qt::white, 0.15) : tinted(Qt::white, 0.15, body));
                p.fillPath(outsideCorners(drawn, 4), rowColour_);
            } else {
                p.save();
                p.setClipPath(shape, Qt::IntersectClip);
                p.fillPath(lit, kit::withOpacity(Qt::white, 0.15));
                p.restore();
            }
        }
        stroke();
    } else {
        p.fillPath(shape, tinted(tint, selected ? 0.9 : 0.7, under));
        stroke();
    }

    // The name label on every kind but video.
    if (row.track.type != TrackType::video) {
        double x = box.left() + 6;
        const double right = box.right() - 6;
        const QString symbol = clipLabelIconName(row.track.type);
        if (!symbol.isEmpty()) {
            const QRectF icon(x, box.top(), 12, box.height());
            if (icon.intersects(exposed)) kit::icons::draw(p, icon, symbol, 10, Qt::white);
            x += 12 + 4;
        }
        p.setFont(labelFont_);
        p.setPen(Qt::white);
        const int room = int(std::max(right - x, 0.0));
        Label& label = labels_[clip.id];
        if (label.room != room || label.name != clip.name) {
            label.room = room;
            label.name = clip.name;
            const QFontMetrics metrics(labelFont_);
            label.text = metrics.elidedText(QString::fromStdString(clip.name), Qt::ElideRight, room);
            label.width = metrics.horizontalAdvance(label.text);
        }
        // Drawn only where its letters (and what they may reach past their advance) show.
        const QRectF text(x, box.top(), room, box.height());
        if (room > 0 && QRectF(x - 2, box.top(), label.width + 4, box.height()).intersects(exposed))
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label.text);
    }

    // Transition bars along the top of video clips.
    if (row.track.type == TrackType::video && (clip.inTransition || clip.outTransition)) {
        if (clip.inTransition) {
            const double w = std::min(width, clip.inTransition->duration * pps());
            p.fillRect(QRectF(box.left(), box.top(), w, 3), kit::withOpacity(theme.accentSecondary, 0.8));
        }
        if (clip.outTransition) {
            const double w = std::min(width, clip.outTransition->duration * pps());
            p.fillRect(QRectF(box.right() - w, box.top(), w, 3), kit::withOpacity(theme.accentPrimary, 0.8));
        }
    }

    if (showsTrimHandles(item)) {
        p.fillRect(QRectF(box.left(), box.top(), kHandleWidth, box.height()),
                   s.resizingLeft ? theme.accentPrimary : kit::withOpacity(Qt::white, 0.6));
        p.fillRect(QRectF(box.right() - kHandleWidth, box.top(), kHandleWidth, box.height()),
                   s.resizingRight ? theme.accentPrimary : kit::withOpacity(Qt::white, 0.6));
    }

    if (vm_.razorModeEnabled() && s.hovered) {
        const QColor orange = kit::systemColor(kit::SystemColor::orange);
        const double x = box.left() + s.hoverLocation;
        p.fillRect(QRectF(x - 3, box.top(), 6, box.height()), kit::withOpacity(orange, 0.3));
        p.fillRect(QRectF(x - 1, box.top(), 2, box.height()), orange);
    }

    if (showsFadeHandles(item, row.track)) {
        const double fi = s.adjustingFadeIn ? s.dragFadeIn.value_or(0)
                                            : (clip.audioFade ? clip.audioFade->fadeInDuration : 0);
        const double fo = s.adjustingFadeOut ? s.dragFadeOut.value_or(0)
                                             : (clip.audioFade ? clip.audioFade->fadeOutDuration : 0);
        for (const double x : {box.left() + fi * pps(), box.left() + width - fo * pps()}) {
            const QPointF centre(x, box.top() + 6);
            p.setPen(Qt::NoPen);
            p.setBrush(kit::withOpacity(Qt::black, 0.5));
            p.drawEllipse(centre + QPointF(0, 1), kFadeDot / 2 + 0.5, kFadeDot / 2 + 0.5);
            p.setBrush(Qt::white);
            p.drawEllipse(centre, kFadeDot / 2, kFadeDot / 2);
        }
    }
    p.setOpacity(opacity);
}

} // namespace zavoro::ui
