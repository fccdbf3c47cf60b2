#pragma once
// The video tracks the export renders from: the main recording whole or the main track's
// clips (ID 1) with its last frame held to the end of the render, the camera recording laid
// under the main clips (ID 2), a transition track (ID 5) and one track per further video
// track of the timeline (10, 11, ...), with the export instruction built over them.

#include "compositing/ExportInstruction.h"
#include "composition/Composition.h"
#include "export/ExportConfiguration.h"
#include "export/ExportContext.h"
#include "export/ExportError.h"
#include "export/ExportSources.h"

#include <QSize>
#include <QSizeF>

#include <map>
#include <memory>

namespace zavoro::exporting {

// The render pass's own numbering (the transition track is 5 here).
inline constexpr int mainTrackID = 1, cameraTrackID = 2, transitionTrackID = 5, firstAdditionalTrackID = 10;

struct RenderInputs {
    QString mainVideoPath; // the current main recording (a normalised copy or the file itself)
    double duration = 0;   // its length in seconds
    std::optional<QString> cameraPath;
    const ExportContext* context = nullptr;
    const ExportConfiguration* configuration = nullptr;
    QSize outputSize;
    QSizeF videoSize;
    std::optional<std::vector<timeline::MagicZoomSegment>> magicZoomSegmentsOverride;
};

struct RenderComposition {
    composition::Composition composition;
    bool wholeRecording = false;
    double renderDuration = 0;
    int cameraTrack = 0; // 0: none
    std::vector<int> additionalTrackIDs;
    std::map<int, int> videoTrackIDByIndex;
    std::shared_ptr<compositing::ExportVideoCompositionInstruction> instruction;
};

// The clips' files and the camera recording are read from `sources`.
core::Expected<RenderComposition, ExportError> buildRenderComposition(const RenderInputs& in,
                                                                      ExportSources& sources);

// How long the rendered picture runs, in seconds, for a main recording of `recordingSeconds`:
// the whole recording (to the timeline's end when that is later) when the timeline shows it
// whole, else the length of the timeline's content.
double renderDurationOf(const ExportContext& context, double recordingSeconds);

} // namespace zavoro::exporting
