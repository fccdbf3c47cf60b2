#pragma once
// The preview compositor's instruction for a built preview: the same edit as the build's
// own instruction, in the compositor's form. Speeds within the normal tolerance are handed
// on as speed 1, so the compositor looks source times up exactly as the tracks were laid.

#include "compositing/PreviewInstruction.h"
#include "preview/PreviewCompositionBuilder.h"

#include <memory>

namespace zavoro::preview {

std::shared_ptr<const compositing::PreviewVideoCompositionInstruction>
makeCompositorInstruction(const PreviewBuildInputs& inputs, const PreviewVideoCompositionInstruction& preview,
                          QSize renderSize);

} // namespace zavoro::preview
