#pragma once
// Transitions between neighbouring clips of a video track: the clip's out-transition and the
// next clip's in-transition are one transition.

#include "editing/Edit.h"

namespace zavoro::editing {

inline constexpr double longestTransition = 2.0;

// The clip right after it in time on its video track; none on other tracks or for the last clip.
std::optional<EditorClip> nextClipForTransition(const EditorTimeline& timeline, const QUuid& clipId);
// The longest transition the inspector offers: the shorter of the two clips, at least 0.1 s;
// 0 without a next clip.
double maxTransitionDuration(const EditorTimeline& timeline, const QUuid& clipId);
// Duration clamped to 0.1 … min(both clips, 2 s).
Edit applyTransition(const EditDocument& document, timeline::TransitionType type, const QUuid& clipId,
                     double duration);
Edit removeTransition(const EditDocument& document, const QUuid& clipId);

} // namespace zavoro::editing
