#pragma once
// The export's instruction: the shared edit state plus the render paths, the stretches of
// the timeline classified once before the first frame: passed through (only the untouched
// main picture shows), main picture only (background and a processed main picture), or the
// full composite.

#include "compositing/CompositionInstruction.h"

#include <vector>

namespace zavoro::compositing {

using ExportInstructionInputs = CompositionInstructionInputs;

enum class RenderPathMode { passthroughCandidate, mainOnly, fullComposite };

struct RenderPathSegment {
    double startTime = 0, endTime = 0;
    RenderPathMode mode = RenderPathMode::fullComposite;
    bool operator==(const RenderPathSegment&) const = default;
};

class ExportVideoCompositionInstruction : public CompositionInstruction {
public:
    explicit ExportVideoCompositionInstruction(CompositionInstructionInputs inputs);

    // Sorts the video tracks' clips, then classifies the stretches again.
    void prepareAllVideoTrackLookups();
    // Sorts the transitions, then classifies the stretches again.
    void prepareTransitionLookups();

    std::vector<RenderPathSegment> renderPathSegments;
    // Cuts the timeline at every clip and segment edge and classifies each stretch by its midpoint.
    std::vector<RenderPathSegment> buildRenderPathSegments() const;
    RenderPathMode renderPathMode(double t) const;
    bool hasActiveOverlays(double t) const;
    bool needsMainProcessing(double t) const;
};

} // namespace zavoro::compositing
