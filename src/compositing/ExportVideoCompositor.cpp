#include "compositing/ExportVideoCompositor.h"

#include "compositing/CompositingUtilities.h"
#include "compositing/CompositorWorker.h"
#include "compositing/FrameComposer.h"
#include "compositing/FrameExtractor.h"

namespace zavoro::compositing {

namespace {
CompositorError exportError(int code, const char* message) {
    return {QString::fromLatin1(ExportVideoCompositor::errorDomain), code, QString::fromLatin1(message)};
}
} // namespace

ExportVideoCompositor::ExportVideoCompositor()
    : composer_(std::make_unique<FrameComposer>(CompositorProfile::exporter())),
      extractor_(std::make_unique<FrameExtractor>()),
      worker_(std::make_unique<CompositorWorker>(QStringLiteral("com.zavoro.exportvideocompositor.rendering"))) {}

ExportVideoCompositor::~ExportVideoCompositor() {
    worker_.reset();
    resetCaches();
}

void ExportVideoCompositor::startVideoCompositionRequest(CompositionRequest request, CompositionFinish finish) {
    worker_->enqueue([this, request = std::move(request), finish = std::move(finish)](bool cancelled) {
        finish(cancelled ? CompositionOutcome::cancelled() : renderFrame(request));
    });
}

void ExportVideoCompositor::cancelAllPendingVideoCompositionRequests() {
    worker_->cancelAll([this] { resetCaches(); });
}

void ExportVideoCompositor::renderContextChanged() {
    worker_->runAndWait([this] { resetCaches(); });
}

void ExportVideoCompositor::resetCaches() {
    composer_->resetCaches();
    extractor_->reset();
    CompositorBlurFilterCache::exportCache().reset();
}

CompositionOutcome ExportVideoCompositor::renderFrame(const CompositionRequest& request) {
    const auto* ins = dynamic_cast<const ExportVideoCompositionInstruction*>(request.instruction.get());
    if (!ins) return CompositionOutcome::failed(exportError(-1, "Missing instruction"));
    const QSize size = request.renderSize;
    if (size.isEmpty()) return CompositionOutcome::failed(exportError(-2, "Could not create output buffer"));
    const double t = request.compositionTime;
    auto mainFrame = [&](std::int32_t id) {
        av::VideoFrame f = request.sourceFrameByTrackID(id);
        if (f.isNull() && id == CompositionInstruction::mainTrackID && ins->mainVideoURL)
            if (auto st = ins->mainSourceTime(t)) f = extractor_->frameAt(*ins->mainVideoURL, *st);
        return f;
    };
    auto cameraFrame = [&](std::int32_t id) {
        av::VideoFrame f = request.sourceFrameByTrackID(id);
        if (f.isNull() && ins->cameraVideoURL)
            if (auto st = ins->cameraSourceTime(t)) f = extractor_->frameAt(*ins->cameraVideoURL, *st);
        return f;
    };
    const FramePlan plan = composer_->plan(*ins, t, size, ins->edit().videoSize, mainFrame, cameraFrame);
    const bool hdr = ins->edit().colorMode == VideoColorMode::hdr;
    return CompositionOutcome::composed(composer_->compose(*ins, plan, nullptr, hdr));
}

} // namespace zavoro::compositing
