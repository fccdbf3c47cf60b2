#pragma once
// The preview's instruction: the shared edit state plus what only the player's build knows
// (the loaded background picture, the displayed size of the main recording, the preview
// rate). Built on the GUI thread by the preview build, then only read.

#include "compositing/CompositionInstruction.h"

#include <QImage>
#include <QSizeF>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace zavoro::compositing {

class PreviewVideoCompositionInstruction : public CompositionInstruction {
public:
    using CompositionInstruction::CompositionInstruction;

    // Set by the build before the first frame.
    std::optional<QImage> cachedBackgroundImage; // the picture of an `image` background
    QSizeF sourceVideoSize;                      // the main recording as displayed
    int frameRate = 30;
    double cameraDuration = INFINITY;
    std::vector<std::int32_t> additionalVideoTrackIDs;
    bool allowDirectFrameGeneration = false;
};

} // namespace zavoro::compositing
