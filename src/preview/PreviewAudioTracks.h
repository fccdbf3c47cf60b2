#pragma once
// The audio side of a preview build: the primary audio track (3) from the microphone file
// or the main recording, cut by the first visible audio track's clips, and one track per
// further visible audio track (100, 101, ...) with its clips' own files. Every track plays
// its clips at their speed, pitch kept.

#include "composition/Composition.h"
#include "preview/PreviewCompositionBuilder.h"

namespace zavoro::preview {

core::Expected<void, BuildError> addAudioTracks(composition::Composition& composition,
                                                const PreviewBuildInputs& inputs);

} // namespace zavoro::preview
