#pragma once
// The player's compositor: every request is rendered on the compositor's own worker, in the
// order started, into an SDR BT.709 frame of the request's size (the preview is SDR whatever
// the project's colour mode, and tagged as such). Cancelling finishes everything queued as
// cancelled and forgets the text images and the stabilisation history.

#include "compositing/CompositionRequest.h"
#include "compositing/PreviewInstruction.h"

#include <memory>

namespace zavoro::compositing {

class FrameComposer;
class CompositorWorker;

class PreviewVideoCompositor {
public:
    PreviewVideoCompositor();
    ~PreviewVideoCompositor(); // finishes queued requests as cancelled
    PreviewVideoCompositor(const PreviewVideoCompositor&) = delete;
    PreviewVideoCompositor& operator=(const PreviewVideoCompositor&) = delete;

    static constexpr const char* errorDomain = "PreviewVideoCompositor";
    // -1 "Missing instruction or main video frame", -2 "Could not create output buffer".

    // Queues the request; `finish` is called once, on the worker.
    void startVideoCompositionRequest(CompositionRequest request, CompositionFinish finish);
    // Blocks until the frame being rendered is done; everything queued before finishes as cancelled.
    void cancelAllPendingVideoCompositionRequests();
    // Forgets the text images and the stabilisation state (serialised with rendering).
    void renderContextChanged();

    // One frame on the calling thread: what the worker runs per request. Not while requests
    // are queued on this compositor.
    CompositionOutcome renderFrame(const CompositionRequest& request);

private:
    std::unique_ptr<FrameComposer> composer_;
    std::unique_ptr<CompositorWorker> worker_;
};

} // namespace zavoro::compositing
