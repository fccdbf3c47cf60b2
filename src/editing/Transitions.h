#pragma once
// Transitions between neighbouring clips of a video track: the clip's out-transition and the
// next clip's in-transition are one transition.

#include "editing/Edit.h"

namespace zavoro::editing {

inline constexpr double longestTransition = 2.0;

// The clip right after it in time on its video track; none on other tracks or for the last clip.
std::optional<EditorClip> nextClipForTransition(const EditorTimeline& timeline, const QUuid& clipId);
// The longest transition applyTransition stores between the clip and the next one: at most
// 2 s and short enough that each clip's in- and out-transitions together fit in its length,
// at least 0.1 s; 0 without a next clip.
double maxTransitionDuration(const EditorTimeline& timeline, const QUuid& clipId);
// Duration clamped to 0.1 … maxTransitionDuration.
Edit applyTransition(const EditDocument& document, timeline::TransitionType type, const QUuid& clipId,
                     double duration);
Edit removeTransition(const EditDocument& document, const QUuid& clipId);
// Clears the in-transitions that an edit (a move, a delete or a split) left without an
// out-transition on the clip before them: those of clips that follow another clip than
// before (or none now) whose new neighbour has no out-transition.
void clearUnpairedInTransitions(const EditorTimeline& before, EditorTimeline& after);

} // namespace zavoro::editing
