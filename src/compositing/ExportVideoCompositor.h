#pragma once
// The export's compositor: every request is rendered on the compositor's own worker, in the
// order started. A frame either passes a source frame through untouched (a stretch the edit
// leaves alone), or is composed: SDR BT.709 8-bit, or BT.2020 HLG 16-bit when the
// instruction's colour mode is HDR. Frames the engine did not deliver are read from the
// instruction's files. Cancelling finishes everything queued as cancelled and empties the caches.
// The compositors of one export may share their background picture, backgrounds and text
// boxes (`sharedPictures`), each composing on its own thread. A request that brings the
// encoder's pictures gets an SDR frame whose main picture covers it plainly composed in one
// of them (no RGB picture of the whole frame is made).

#include "compositing/CompositionRequest.h"
#include "compositing/ExportInstruction.h"

#include <memory>
#include <optional>

namespace zavoro::compositing {

class FrameComposer;
class CompositorWorker;
class FrameExtractor;
class SharedPictures;

class ExportVideoCompositor {
public:
    // `shared`: from sharedPictures(), for all the compositors of one export (none: its own).
    explicit ExportVideoCompositor(std::shared_ptr<SharedPictures> shared = {});
    ~ExportVideoCompositor(); // finishes queued requests as cancelled
    ExportVideoCompositor(const ExportVideoCompositor&) = delete;
    ExportVideoCompositor& operator=(const ExportVideoCompositor&) = delete;

    static constexpr const char* errorDomain = "ExportVideoCompositor";
    // A store of pictures for the compositors of one export to share.
    static std::shared_ptr<SharedPictures> sharedPictures();
    // -1 "Missing instruction", -2 "Could not create output buffer".

    void startVideoCompositionRequest(CompositionRequest request, CompositionFinish finish);
    void cancelAllPendingVideoCompositionRequests();
    void renderContextChanged(); // empties the caches

    // One frame on the calling thread (not while requests are queued on this compositor).
    CompositionOutcome renderFrame(const CompositionRequest& request);
    // Forgets every cached picture, the frame readers and the stabilisation state.
    void resetCaches();

private:
    std::shared_ptr<SharedPictures> shared_; // the loaded background picture, and what the composer shares
    std::unique_ptr<FrameComposer> composer_;
    std::unique_ptr<FrameExtractor> extractor_;
    std::unique_ptr<CompositorWorker> worker_;
};

} // namespace zavoro::compositing
