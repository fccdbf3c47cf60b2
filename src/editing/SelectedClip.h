#pragma once
// The one way the property setters change the selected clip: the first selected id, looked up
// anew; refused on a locked track or when the payload is not of the setter's kind.

#include "editing/Edit.h"

#include <string_view>

namespace zavoro::editing::detail {

// `change(clip, payload)` edits a copy of the selected clip whose payload is a `Payload`;
// the edit belongs to the undo group `group` of that clip.
template <class Payload, class Change>
Edit updateSelectedClip(const EditDocument& document, const std::vector<QUuid>& selectedClipIds,
                        std::string_view group, Change&& change) {
    if (selectedClipIds.empty()) return refuse(document, Refusal::nothingSelected);
    const auto place = findClip(document.timeline, selectedClipIds.front());
    if (!place) return refuse(document, Refusal::clipNotFound);
    const auto& track = document.timeline.tracks[place->track];
    if (!track.clips[place->clip].clipData.template get<Payload>())
        return refuse(document, Refusal::wrongKind);
    if (track.isLocked) return refuse(document, Refusal::lockedTrack);
    EditDocument after = document;
    auto& clip = after.timeline.tracks[place->track].clips[place->clip];
    if (const std::optional<Refusal> refusal =
            change(clip, *clip.clipData.template get<Payload>(), track.type))
        return refuse(document, *refusal);
    Edit edit = commit(document, std::move(after));
    edit.undoGroup = QString::fromUtf8(group.data(), static_cast<qsizetype>(group.size())) +
                     QLatin1Char(':') + selectedClipIds.front().toString(QUuid::WithoutBraces);
    return edit;
}

} // namespace zavoro::editing::detail
