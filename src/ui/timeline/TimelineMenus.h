#pragma once
// The entries of a clip's and a track header's context menus, with when each shows and when
// it is disabled, as plain lists; the views turn them into QMenus and run the chosen entry.

#include "timeline/EditorClip.h"
#include "timeline/EditorTimeline.h"

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

namespace zavoro::ui::timeline {

enum class TimelineMenuAction {
    separator,
    // clip menu
    openProperties,
    detectFaces,
    splitAtPlayhead,
    duplicateClip,
    copyClip,
    pasteOnClip,
    mergeMagicZoom,
    deleteClip,
    // header menu
    copyTrack,
    duplicateTrack,
    pasteOnTrack,
    toggleLock,
    toggleVisibility,
    closeGaps,
    exportSubtitles,
    importSubtitles,
    deleteTrack,
};

struct TimelineMenuEntry {
    TimelineMenuAction action = TimelineMenuAction::separator;
    QString title;
    QString symbol;
    bool enabled = true;
    bool destructive = false;
    bool operator==(const TimelineMenuEntry&) const = default;
};

// What the clip menu reads of the clip, its track and the editor state.
struct ClipMenuContext {
    zavoro::timeline::TrackType trackType = zavoro::timeline::TrackType::video;
    bool trackLocked = false;
    zavoro::timeline::ClipType clipType = zavoro::timeline::ClipType::video;
    double clipStart = 0;
    double clipDuration = 0;
    double currentTime = 0;
    bool clipboardHoldsItem = false;
    int mergeableMagicZoomClips = 0;
};
std::vector<TimelineMenuEntry> clipMenuEntries(const ClipMenuContext& context);

// What the header menu reads of the track and the editor state.
struct TrackMenuContext {
    zavoro::timeline::TrackType trackType = zavoro::timeline::TrackType::video;
    bool locked = false;
    bool visible = true;
    int clipCount = 0;
    bool inTimeline = true;
    bool clipboardHoldsItem = false;
};
std::vector<TimelineMenuEntry> trackMenuEntries(const TrackMenuContext& context);

} // namespace zavoro::ui::timeline

class QMenu;

namespace zavoro::ui::timeline {

// The entries as a QMenu's actions (symbols in `symbolColor`); choosing one runs `run`.
void fillMenu(QMenu& menu, const std::vector<TimelineMenuEntry>& entries, const QColor& symbolColor,
              const std::function<void(TimelineMenuAction)>& run);

} // namespace zavoro::ui::timeline
