#pragma once
// The export's instruction: the shared edit state plus what only the export reads (the
// colour mode it was asked for, resolved against the codec by the render pass).

#include "compositing/CompositionInstruction.h"

namespace zavoro::compositing {

using ExportInstructionInputs = CompositionInstructionInputs;

class ExportVideoCompositionInstruction : public CompositionInstruction {
public:
    using CompositionInstruction::CompositionInstruction;
};

} // namespace zavoro::compositing
