/*
 * Builds the timeline's two context menus in two steps. Plain functions first turn a context
 * struct into an ordered list of entries: the kind of track or clip decides whether some entries
 * appear, while lock state, clip counts and the clipboard only grey entries out. fillMenu then
 * turns such a list into QMenu actions that hand the chosen action value back to the caller, so
 * nothing here changes the timeline itself.
 */
#include "ui/timeline/TimelineMenus.h"

#include "ui/kit/Icons.h"

#include <QIcon>
#include <QMenu>

namespace zavoro::ui::timeline {

using zavoro::timeline::TrackType;
using A = TimelineMenuAction;

namespace {
// Relies on the defaults of TimelineMenuEntry, whose action starts as the separator; fillMenu
// looks at that value alone to draw a line.
TimelineMenuEntry separator() {
    return {};
}
} // namespace

std::vector<TimelineMenuEntry> clipMenuEntries(const ClipMenuContext& c) {
    const bool zoomTrack = c.trackType == TrackType::magicZoom;
    // Strict at both ends: a clip at 2 s lasting 3 s can be split at 3.5 s but not at 2 s or 5 s,
    // and a zero-length clip never can.
    const bool playheadInside = c.clipStart < c.currentTime && c.currentTime < c.clipStart + c.clipDuration;
    std::vector<TimelineMenuEntry> out;
    out.push_back(
        {A::openProperties, QStringLiteral("Open Properties"), QStringLiteral("slider.horizontal.3")});
    if (c.trackType == TrackType::video)
        out.push_back({A::detectFaces, QStringLiteral("Detect Faces"),
                       QStringLiteral("person.crop.circle.badge.exclamationmark")});
    out.push_back(separator());
    // The entries are filled by position: the fourth value is `enabled`, the fifth `destructive`.
    // Both are bools, so swapping them would still compile.
    out.push_back({A::splitAtPlayhead, QStringLiteral("Split at Playhead"), QStringLiteral("scissors"),
                   !c.trackLocked && playheadInside});
    out.push_back({A::duplicateClip, QStringLiteral("Duplicate"), QStringLiteral("plus.square.on.square"),
                   !c.trackLocked && !zoomTrack});
    out.push_back({A::copyClip, QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), !zoomTrack});
    out.push_back(
        {A::pasteOnClip, QStringLiteral("Paste"), QStringLiteral("clipboard"), c.clipboardHoldsItem});
    // Asks for the clip's own type, not the track's. The entry shows for a single such clip too,
    // but stays grey until there are two to merge.
    if (c.clipType == zavoro::timeline::ClipType::magicZoom)
        out.push_back({A::mergeMagicZoom, QStringLiteral("Merge Vuzev Adaz"),
                       QStringLiteral("arrow.triangle.merge"), c.mergeableMagicZoomClips >= 2});
    out.push_back(separator());
    out.push_back({A::deleteClip, QStringLiteral("Delete"), QStringLiteral("trash"), !c.trackLocked, true});
    return out;
}

std::vector<TimelineMenuEntry> trackMenuEntries(const TrackMenuContext& c) {
    const bool zoomTrack = c.trackType == TrackType::magicZoom;
    std::vector<TimelineMenuEntry> out;
    out.push_back({A::copyTrack, QStringLiteral("Copy Track"), QStringLiteral("doc.on.doc"), !zoomTrack});
    out.push_back({A::duplicateTrack, QStringLiteral("Duplicate Track"),
                   QStringLiteral("plus.square.on.square"), !zoomTrack});
    out.push_back(
        {A::pasteOnTrack, QStringLiteral("Paste"), QStringLiteral("clipboard"), c.clipboardHoldsItem});
    out.push_back(separator());
    out.push_back({A::toggleLock, c.locked ? QStringLiteral("Unlock Track") : QStringLiteral("Lock Track"),
                   c.locked ? QStringLiteral("lock.open") : QStringLiteral("lock")});
    out.push_back({A::toggleVisibility,
                   c.visible ? QStringLiteral("Hide Track") : QStringLiteral("Show Track"),
                   c.visible ? QStringLiteral("eye.slash") : QStringLiteral("eye")});
    if (c.inTimeline)
        out.push_back({A::closeGaps, QStringLiteral("Close Gaps"),
                       QStringLiteral("arrow.left.and.right.righttriangle.left.righttriangle.right"),
                       c.clipCount >= 2 && !c.locked});
    if (c.trackType == TrackType::subtitle) {
        out.push_back(separator());
        out.push_back({A::exportSubtitles, QStringLiteral("Export Subtitles"),
                       QStringLiteral("square.and.arrow.up"), c.clipCount > 0});
        out.push_back({A::importSubtitles, QStringLiteral("Import Subtitles"),
                       QStringLiteral("square.and.arrow.down"), !c.locked});
    }
    out.push_back(separator());
    // On a video track the entry stays in the menu, greyed, rather than disappearing.
    out.push_back({A::deleteTrack, QStringLiteral("Delete Track"), QStringLiteral("trash"),
                   c.trackType != TrackType::video, true});
    return out;
}

void fillMenu(QMenu& menu, const std::vector<TimelineMenuEntry>& entries, const QColor& symbolColor,
              const std::function<void(TimelineMenuAction)>& run) {
    // Entries are appended to whatever the menu already holds, so a menu that is reused has to be
    // cleared by the caller first.
    for (const TimelineMenuEntry& entry : entries) {
        if (entry.action == A::separator) {
            menu.addSeparator();
            continue;
        }
        const QColor color = entry.destructive ? QColor(255, 59, 48) : symbolColor;
        QAction* action =
            menu.addAction(ui::kit::icons::symbolIcon(entry.symbol, color, 16, 12.8), entry.title);
        action->setEnabled(entry.enabled);
        action->setObjectName(entry.title);
        // The handler keeps its own copies of the action and of `run`, because the list and the
        // function passed in may be gone when the user picks an entry. With the menu as context,
        // the connection ends with the menu.
        const TimelineMenuAction which = entry.action;
        QObject::connect(action, &QAction::triggered, &menu, [run, which] { run(which); });
    }
}

} // namespace zavoro::ui::timeline
