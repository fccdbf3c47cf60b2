/*
 * Renders preview requests one at a time as jobs on a worker, with one composer whose caches last
 * from frame to frame. A queued job either answers as cancelled or runs renderFrame, which plans
 * the frame, composes it and returns the outcome. An instruction of another class gets track 1
 * copied instead. Because the jobs use the composer's caches, the resets go through the worker too
 * and not straight from the caller.
 */
#include "compositing/PreviewVideoCompositor.h"

#include "compositing/CompositorWorker.h"
#include "compositing/FrameComposer.h"
#include "platform/raster/VideoSampler.h"

namespace zavoro::compositing {

namespace {
CompositorError previewError(int code, const char* message) {
    return {QString::fromLatin1(PreviewVideoCompositor::errorDomain), code, QString::fromLatin1(message)};
}
} // namespace

PreviewVideoCompositor::PreviewVideoCompositor()
    : composer_(std::make_unique<FrameComposer>(CompositorProfile::preview())),
      worker_(
          std::make_unique<CompositorWorker>(QStringLiteral("com.zavoro.previewVideoCompositor.rendering"))) {
}

PreviewVideoCompositor::~PreviewVideoCompositor() {
    // Queued jobs capture `this` and draw with composer_, so the worker has to go while the
    // composer is still alive.
    worker_.reset();
}

void PreviewVideoCompositor::startVideoCompositionRequest(CompositionRequest request,
                                                          CompositionFinish finish) {
    worker_->enqueue([this, request = std::move(request), finish = std::move(finish)](bool cancelled) {
        finish(cancelled ? CompositionOutcome::cancelled() : renderFrame(request));
    });
}

void PreviewVideoCompositor::cancelAllPendingVideoCompositionRequests() {
    worker_->cancelAll([this] { composer_->resetTextCaches(); });
}

void PreviewVideoCompositor::renderContextChanged() {
    worker_->runAndWait([this] { composer_->resetTextCaches(); });
}

CompositionOutcome PreviewVideoCompositor::renderFrame(const CompositionRequest& request) {
    // The cast gives null for a missing instruction as well as for one of another class; both take
    // the copy path below.
    const auto* ins = dynamic_cast<const PreviewVideoCompositionInstruction*>(request.instruction.get());
    const QSize size = request.renderSize;
    if (!ins) {
        // another instruction: track 1 as it is, unscaled
        const platform::av::VideoFrame main = request.sourceFrameByTrackID(1);
        if (main.isNull() || size.isEmpty())
            return CompositionOutcome::failed(previewError(-1, "Missing instruction or main video frame"));
        ComposedFrame out;
        out.sdr = platform::raster::FramePool::shared().frame8(size.width(), size.height());
        platform::raster::VideoSampler sampler;
        // The same rectangle is read and written, so nothing is scaled: a 1920 × 1080 picture in a
        // 1280 × 720 request gives its top left 1280 × 720 pixels.
        const QRect r =
            QRect(0, 0, std::min(size.width(), main.width()), std::min(size.height(), main.height()));
        sampler.sample(main, QRectF(r), out.sdr, r);
        return CompositionOutcome::composed(std::move(out));
    }
    if (size.isEmpty()) return CompositionOutcome::failed(previewError(-2, "Could not create output buffer"));
    auto frame = [&](std::int32_t id) { return request.sourceFrameByTrackID(id); };
    const FramePlan plan =
        composer_->plan(*ins, request.compositionTime, size, ins->sourceVideoSize, frame, frame);
    // Points into the instruction, which the request keeps alive during the call; null when no
    // picture was loaded.
    const QImage* picture = ins->cachedBackgroundImage ? &*ins->cachedBackgroundImage : nullptr;
    // the preview renders and tags SDR whatever the project's colour mode
    return CompositionOutcome::composed(composer_->compose(*ins, plan, picture, false));
}

} // namespace zavoro::compositing
