#pragma once
// The timeline clipboard: copying a clip or a track, pasting it and duplicating the
// selection. Copies keep their ids; every paste gives the new clips, tracks and effects fresh ids.
// Vuzev Adaz clips and tracks are never copied.

#include "editing/Edit.h"

#include <variant>

namespace zavoro::editing {

struct ClipClipboardItem {
    EditorClip clip;
    TrackType trackType = TrackType::video; // the kind of the track it was copied from
};
struct TrackClipboardItem {
    EditorTrack track;
};
using ClipboardItem = std::variant<ClipClipboardItem, TrackClipboardItem>;

// The refusal message of Vuzev Adaz content (shown as a warning).
inline constexpr const char* magicZoomClipsNotCopied = "Vuzev Adaz clips are managed from zoom events";
inline constexpr const char* magicZoomTracksNotCopied = "Vuzev Adaz tracks are managed from zoom events";

// What a copy put on the clipboard, or its refusal message.
struct Copy {
    std::optional<ClipboardItem> item;
    const char* refusal = nullptr; // set for Vuzev Adaz content
};
Copy copyClip(const EditorClip& clip, const EditorTrack& track);
Copy copyTrack(const EditorTrack& track);
// The selected clip (first selected id) with its track, else the selected track; nothing
// when neither is on the timeline.
Copy copySelection(const EditorTimeline& timeline, const std::vector<QUuid>& selectedClipIds,
                   std::optional<QUuid> selectedTrackId);

// What a paste reads besides the clipboard.
struct PasteContext {
    std::optional<QUuid> targetTrackId;
    std::optional<QUuid> anchorClipId; // a pasted clip lands right after it
    std::optional<QUuid> selectedTrackId;
    double playhead = 0.0;
    bool snapEnabled = true;
};
Edit pasteFromClipboard(const EditDocument& document, const ClipboardItem& item, const PasteContext& context);

// A copy of the selected clip right after it, or of the selected track right below it.
Edit duplicateSelection(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                        std::optional<QUuid> selectedTrackId, double playhead, bool snapEnabled);

} // namespace zavoro::editing
