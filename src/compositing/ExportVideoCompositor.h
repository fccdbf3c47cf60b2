#pragma once
// The export's compositor: every request is rendered on the compositor's own worker, in the
// order started. A frame either passes a source frame through untouched (a stretch the edit
// leaves alone), or is composed: SDR BT.709 8-bit, or BT.2020 HLG 16-bit when the
// instruction's colour mode is HDR. Frames the engine did not deliver are read from the
// instruction's files. Cancelling finishes everything queued as cancelled and empties the caches.

#include "compositing/CompositionRequest.h"
#include "compositing/ExportInstruction.h"

#include <QImage>

#include <memory>
#include <optional>

namespace zavoro::compositing {

class FrameComposer;
class CompositorWorker;
class FrameExtractor;

class ExportVideoCompositor {
public:
    ExportVideoCompositor();
    ~ExportVideoCompositor(); // finishes queued requests as cancelled
    ExportVideoCompositor(const ExportVideoCompositor&) = delete;
    ExportVideoCompositor& operator=(const ExportVideoCompositor&) = delete;

    static constexpr const char* errorDomain = "ExportVideoCompositor";
    // -1 "Missing instruction", -2 "Could not create output buffer".

    void startVideoCompositionRequest(CompositionRequest request, CompositionFinish finish);
    void cancelAllPendingVideoCompositionRequests();
    void renderContextChanged(); // empties the caches

    // One frame on the calling thread (not while requests are queued on this compositor).
    CompositionOutcome renderFrame(const CompositionRequest& request);
    // Forgets every cached picture, the frame readers and the stabilisation state.
    void resetCaches();

private:
    std::unique_ptr<FrameComposer> composer_;
    std::unique_ptr<FrameExtractor> extractor_;
    std::unique_ptr<CompositorWorker> worker_;
    // the loaded background picture and the settings fields it came from
    std::optional<QImage> backgroundPicture_;
    std::optional<QString> backgroundPictureKey_;
};

} // namespace zavoro::compositing
