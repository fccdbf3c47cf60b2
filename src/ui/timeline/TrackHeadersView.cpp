/*
 * Draws one fixed-height header per shown track and turns mouse, menu and drag input on those
 * headers into calls on the view model. Painting and hit testing work by row index into tracks_, a
 * private copy that setVisibleTracks replaces. Edits go out through the view model's editing
 * objects and never change that copy directly. Hover, press and drop state are optional row
 * indices, and no value means no row. Actions that may outlive the current list, such as a menu
 * choice or a drag, carry the track's id or a copy of the track instead of a row.
 */
#include "ui/timeline/TrackHeadersView.h"

#include "editor/EditorSubtitleEditing.h"
#include "editor/EditorTimelineEditing.h"
#include "editor/EditorViewModel.h"
#include "ui/kit/Icons.h"
#include "ui/kit/Style.h"
#include "ui/kit/ThemeManager.h"
#include "ui/timeline/TimelineGeometry.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <cstring>

namespace zavoro::ui::timeline {

using zavoro::timeline::EditorTrack;
using zavoro::timeline::TrackType;

namespace {

// The length is passed explicitly because a string_view need not end in a null character.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QColor qcolor(const zavoro::timeline::Color& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

} // namespace

TrackHeadersView::TrackHeadersView(zavoro::editor::EditorViewModel& viewModel, kit::ThemeManager& theme,
                                   editing::FileChooser* chooser, QWidget* parent)
    : QWidget(parent), vm_(viewModel), theme_(theme), chooser_(chooser) {
    setFixedWidth(int(kTrackHeaderWidth));
    // Without tracking, Qt sends move events only while a button is held, so hovering would not
    // reveal the buttons.
    setMouseTracking(true);
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("Track headers"));
    connect(&vm_, &zavoro::editor::PropertyOwner::propertyChanged, this, [this](const char* name) {
        // The name arrives as a C string, so its characters are compared, not its address. Other
        // property changes cause no repaint here.
        if (!std::strcmp(name, "selectedTrackId")) update();
    });
    connect(&theme_, &kit::ThemeManager::isDarkModeChanged, this, [this] { update(); });
}

// Replaces the shown list and resizes the column to fit it. The new list is stored even when
// nothing visible changed, because menuEntries can read the clip count from it.
void TrackHeadersView::setVisibleTracks(std::vector<EditorTrack> tracks) {
    // A header redraws only when its track's identity, kind, lock or visibility changed.
    const auto same = [](const EditorTrack& a, const EditorTrack& b) {
        // Clips are not compared since paintEvent draws nothing from them; a clip edit alone
        // causes no repaint.
        return a.id == b.id && a.type == b.type && a.isLocked == b.isLocked && a.isVisible == b.isVisible;
    };
    // Must run before the move below overwrites the old list. The size test comes first because
    // std::equal reads as many old elements as there are new ones.
    const bool changed =
        tracks.size() != tracks_.size() || !std::equal(tracks.begin(), tracks.end(), tracks_.begin(), same);
    tracks_ = std::move(tracks);
    setFixedHeight(int(kTrackHeight * double(tracks_.size())));
    // The list can shrink under a resting pointer, which sends no move event to correct the
    // hovered row.
    if (hovered_ && *hovered_ >= int(tracks_.size())) hovered_.reset();
    if (changed) update();
}

// The button spans from 24 to 8 units short of the column's right edge and is centred vertically
// in its row.
QRectF TrackHeadersView::visibilityButtonRect(int row) const {
    return {kTrackHeaderWidth - 8 - 16, row * kTrackHeight + (kTrackHeight - 16) / 2, 16, 16};
}

QRectF TrackHeadersView::lockButtonRect(int row) const {
    // Shifted left by one button width plus a gap of 4, so it spans from 44 to 28 units short of
    // the right edge.
    return visibilityButtonRect(row).translated(-16 - 4, 0);
}

std::optional<int> TrackHeadersView::rowAt(QPointF position) const {
    // Checked before the division because the int conversion truncates toward zero: a small
    // negative y would otherwise count as row 0.
    if (position.y() < 0) return std::nullopt;
    const int row = int(position.y() / kTrackHeight);
    if (row >= int(tracks_.size())) return std::nullopt;
    return row;
}

void TrackHeadersView::setHovered(std::optional<int> row) {
    if (row == hovered_) return;
    hovered_ = row;
    update();
}

void TrackHeadersView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const kit::ThemeColors& c = theme_.colors();
    const QFont caption = ui::kit::font(ui::kit::TextStyle::caption);
    for (int row = 0; row < int(tracks_.size()); ++row) {
        const EditorTrack& track = tracks_[std::size_t(row)];
        const QRectF r(0, row * kTrackHeight, kTrackHeaderWidth, kTrackHeight);
        const bool hovered = hovered_ == row;
        const bool selected = vm_.selectedTrackId() == track.id;
        const QColor kind = qcolor(zavoro::timeline::trackColor(track.type));
        // Set on every pass since the painter keeps its opacity; otherwise the rows after a drop
        // target would stay faded.
        p.setOpacity(dropTarget_ == row ? 0.5 : 1.0);
        // Selection wins over hover, so a selected row keeps its tint under the pointer.
        if (selected)
            p.fillRect(r, ui::kit::withOpacity(kind, 0.1));
        else if (hovered)
            p.fillRect(r, c.backgroundTertiary);
        double x = 8;
        ui::kit::icons::draw(p, QRectF(x, r.top(), 12, r.height()), u"line.3.horizontal", 10,
                             hovered ? c.textSecondary : c.textTertiary);
        x += 12 + 8;
        ui::kit::icons::draw(p, QRectF(x, r.top(), 14, r.height()),
                             text(zavoro::timeline::iconName(track.type)), 12, kind);
        x += 14 + 8;
        // The name starts at x = 50. Its right limit is 8 units from the edge normally, and 52
        // while hovered to clear both buttons.
        const double nameRight = hovered ? lockButtonRect(row).left() - 8 : kTrackHeaderWidth - 8;
        p.setFont(caption);
        p.setPen(c.textSecondary);
        const QString name = QFontMetrics(caption).elidedText(
            text(zavoro::timeline::rawValue(track.type)), Qt::ElideRight, int(std::max(nameRight - x, 0.0)));
        p.drawText(QRectF(x, r.top(), std::max(nameRight - x, 0.0), r.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, name);
        if (hovered) {
            ui::kit::icons::draw(p, lockButtonRect(row), track.isLocked ? u"lock.fill" : u"lock.open", 10,
                                 track.isLocked ? c.accentPrimary : c.textTertiary);
            ui::kit::icons::draw(p, visibilityButtonRect(row), track.isVisible ? u"eye" : u"eye.slash", 10,
                                 ui::kit::withOpacity(c.textTertiary, track.isVisible ? 1.0 : 0.5));
        }
        p.fillRect(QRectF(0, r.bottom() - 1, kTrackHeaderWidth, 1), c.buttonOutline);
    }
}

void TrackHeadersView::mouseMoveEvent(QMouseEvent* event) {
    setHovered(rowAt(event->position()));
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    // The distance is the sum of both axes: with a threshold of 10, moving 6 across and 5 down
    // gives 11 and starts a drag.
    if ((event->position() - pressPosition_).manhattanLength() < QApplication::startDragDistance()) return;
    const EditorTrack track = tracks_[std::size_t(*pressed_)];
    // Cleared before the drag so that later moves cannot start a second one and a release is not
    // taken for a click.
    pressed_.reset();
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(trackDragText(track.id));
    drag->setMimeData(mime);
    const QPixmap label = dragLabel(track);
    drag->setPixmap(label);
    drag->setHotSpot(QPoint(int(label.width() / label.devicePixelRatio() / 2),
                            int(label.height() / label.devicePixelRatio() / 2)));
    // Blocks until the drag ends while events keep being handled, which is why the track was
    // copied first.
    drag->exec(Qt::MoveAction);
}

void TrackHeadersView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = rowAt(event->position());
    pressPosition_ = event->position();
}

// A click counts only if press and release fall on the same row. The buttons are tested first and
// return early, so using them neither selects the track nor opens its panel.
void TrackHeadersView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const int row = *pressed_;
    pressed_.reset();
    // Also proves that the row still exists, since rowAt returns nothing past the end of the list.
    if (rowAt(event->position()) != row) return;
    const EditorTrack track = tracks_[std::size_t(row)];
    // The buttons are drawn only on the hovered row, so they react only there.
    if (hovered_ == row && lockButtonRect(row).contains(event->position())) {
        vm_.timelineEditing().toggleTrackLock(track);
        return;
    }
    if (hovered_ == row && visibilityButtonRect(row).contains(event->position())) {
        vm_.timelineEditing().toggleTrackVisibility(track);
        return;
    }
    vm_.selectedTrackId.set(track.id);
    vm_.openPanelForTrack(track.type);
}

void TrackHeadersView::leaveEvent(QEvent*) {
    setHovered(std::nullopt);
}

const EditorTrack* TrackHeadersView::trackById(const QUuid& id) const {
    for (const auto& t : vm_.timeline().tracks)
        if (t.id == id) return &t;
    return nullptr;
}

std::vector<TimelineMenuEntry> TrackHeadersView::menuEntries(const QUuid& trackId) const {
    const EditorTrack* live = trackById(trackId);
    const EditorTrack* shown = nullptr;
    for (const auto& t : tracks_)
        if (t.id == trackId) shown = &t;
    // The timeline's own track is preferred because its state is current; the shown copy serves
    // only when the timeline has no such id. With neither, the menu is empty.
    const EditorTrack* track = live ? live : shown;
    if (!track) return {};
    TrackMenuContext context;
    context.trackType = track->type;
    context.locked = track->isLocked;
    context.visible = track->isVisible;
    context.clipCount = int(track->clips.size());
    context.inTimeline = live != nullptr;
    context.clipboardHoldsItem = vm_.timelineClipboardItem().has_value();
    return trackMenuEntries(context);
}

void TrackHeadersView::runMenuAction(const QUuid& trackId, TimelineMenuAction action) {
    const EditorTrack* found = trackById(trackId);
    if (!found) return;
    // Copied because the found pointer leads into the track list that the actions below may
    // change.
    const EditorTrack track = *found;
    using A = TimelineMenuAction;
    switch (action) {
    case A::copyTrack:
        vm_.timelineEditing().copyTrack(track.id);
        break;
    case A::duplicateTrack:
        // Pastes only if the copy succeeded; otherwise whatever the clipboard held before could be
        // pasted.
        if (vm_.timelineEditing().copyTrack(track.id))
            vm_.timelineEditing().pasteFromClipboard(track.id, std::nullopt);
        break;
    case A::pasteOnTrack:
        vm_.timelineEditing().pasteFromClipboard(track.id, std::nullopt);
        break;
    case A::toggleLock:
        vm_.timelineEditing().toggleTrackLock(track);
        break;
    case A::toggleVisibility:
        vm_.timelineEditing().toggleTrackVisibility(track);
        break;
    case A::closeGaps:
        vm_.timelineEditing().closeTrackGaps(track.id);
        break;
    case A::exportSubtitles:
        if (chooser_) vm_.subtitleEditing().exportSubtitles(track, *chooser_);
        break;
    case A::importSubtitles:
        if (chooser_) vm_.subtitleEditing().importSubtitles(track, *chooser_);
        break;
    case A::deleteTrack:
        vm_.timelineEditing().deleteTrack(track);
        break;
    default:
        break;
    }
}

void TrackHeadersView::contextMenuEvent(QContextMenuEvent* event) {
    const auto row = rowAt(event->pos());
    if (!row) return;
    // The id is kept rather than the row, because rows can shift while the menu is open.
    // runMenuAction looks it up again and does nothing if the track is gone.
    const QUuid id = tracks_[std::size_t(*row)].id;
    QMenu menu(this);
    fillMenu(menu, menuEntries(id), theme_.colors().textPrimary,
             [this, id](TimelineMenuAction action) { runMenuAction(id, action); });
    menu.exec(event->globalPos());
}

QPixmap TrackHeadersView::dragLabel(const EditorTrack& track) const {
    const QFont caption = ui::kit::font(ui::kit::TextStyle::caption);
    const QString name = text(zavoro::timeline::rawValue(track.type));
    const QFontMetricsF fm(caption);
    const QSizeF size(12 + 14 + 8 + fm.horizontalAdvance(name) + 12, 6 + std::max(fm.height(), 14.0) + 6);
    const qreal ratio = devicePixelRatioF();
    // The pixmap is allocated in device pixels and then given the ratio, so drawing stays in
    // logical units: 100 by 26 at ratio 2 allocates 200 by 52.
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, and the area outside the rounded corners is never
    // painted.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const kit::ThemeColors& c = theme_.colors();
    p.fillPath(ui::kit::continuousRoundedRect(QRectF(QPointF(0, 0), size), 6), c.backgroundTertiary);
    ui::kit::icons::draw(p, QRectF(12, 0, 14, size.height()), text(zavoro::timeline::iconName(track.type)),
                         12, qcolor(zavoro::timeline::trackColor(track.type)));
    p.setFont(caption);
    p.setPen(c.textPrimary);
    p.drawText(QRectF(12 + 14 + 8, 0, fm.horizontalAdvance(name) + 1, size.height()), Qt::AlignVCenter, name);
    return pixmap;
}

// Accepts any text as a candidate, and accepting here is what lets the move and drop events
// follow. Whether the text names a track is decided in dropEvent.
void TrackHeadersView::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    dropTarget_ = rowAt(event->position());
    update();
}

void TrackHeadersView::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    const auto row = rowAt(event->position());
    // Move events come often, so a repaint is requested only when the target row changes.
    if (row != dropTarget_) {
        dropTarget_ = row;
        update();
    }
}

void TrackHeadersView::dragLeaveEvent(QDragLeaveEvent*) {
    dropTarget_.reset();
    update();
}

void TrackHeadersView::dropEvent(QDropEvent* event) {
    const auto row = rowAt(event->position());
    // Cleared before any check so that the highlight goes away even when the drop is refused.
    dropTarget_.reset();
    update();
    if (!row || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // Text that yields no track id for the current timeline is refused, for example a sentence
    // dragged from another program.
    const auto dragged = droppedTrackId(event->mimeData()->text(), vm_.timeline());
    if (!dragged) {
        event->ignore();
        return;
    }
    // Copied before the move, which may lead to tracks_ being replaced.
    const QUuid target = tracks_[std::size_t(*row)].id;
    event->acceptProposedAction();
    vm_.timelineEditing().moveTrack(*dragged, target);
}

} // namespace zavoro::ui::timeline
