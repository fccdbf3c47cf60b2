/*
 * Renders export frames by trying the cheapest route first. A request is queued on the worker,
 * which calls renderFrame and hands the outcome to the request's finish callback. renderFrame
 * looks up the mode of the frame's time, then tries to hand the source frame on, then to compose
 * into the encoder's planar picture, and last composes a full picture; a route that does not fit
 * falls through to the next. The composer and the extractor keep state between frames and have no
 * lock here, so cache resets go through the worker as well.
 */
#include "compositing/ExportVideoCompositor.h"

#include "compositing/CompositingUtilities.h"
#include "compositing/CompositorWorker.h"
#include "compositing/FrameComposer.h"
#include "compositing/FrameExtractor.h"
#include "compositing/SharedPictures.h"

namespace zavoro::compositing {

namespace {
CompositorError exportError(int code, const char* message) {
    return {QString::fromLatin1(ExportVideoCompositor::errorDomain), code, QString::fromLatin1(message)};
}
// A frame the encoder can take as it is: SDR output wants BT.709 (or untagged) SDR,
// HDR output BT.2020 HLG.
bool carriesOutputColours(const platform::av::VideoFrame& f, bool hdr) {
    // Untagged fields count as BT.709 in SDR, but the depth must still be 8 bits: a 10-bit BT.709
    // frame is composed instead of handed on.
    const platform::av::ColorTags c = f.colors();
    if (hdr)
        return c.transfer == platform::av::TransferFunction::hlg &&
               c.primaries == platform::av::ColorPrimaries::bt2020;
    const bool sdrTransfer = c.transfer == platform::av::TransferFunction::bt709 ||
                             c.transfer == platform::av::TransferFunction::unspecified;
    const bool sdrPrimaries = c.primaries == platform::av::ColorPrimaries::bt709 ||
                              c.primaries == platform::av::ColorPrimaries::unspecified;
    const bool sdrMatrix =
        c.matrix == platform::av::ColorMatrix::bt709 || c.matrix == platform::av::ColorMatrix::unspecified;
    return sdrTransfer && sdrPrimaries && sdrMatrix && f.bitDepth() == 8;
}

} // namespace

std::shared_ptr<SharedPictures> ExportVideoCompositor::sharedPictures() {
    return std::make_shared<SharedPictures>(CompositorProfile::exporter().textCacheLimit);
}

// The composer is given shared_, not the parameter, which has been moved from by then. This relies
// on shared_ being declared before composer_ in the class.
ExportVideoCompositor::ExportVideoCompositor(std::shared_ptr<SharedPictures> shared)
    : shared_(shared ? std::move(shared) : sharedPictures()),
      composer_(std::make_unique<FrameComposer>(CompositorProfile::exporter(), shared_)),
      extractor_(std::make_unique<FrameExtractor>()),
      worker_(
          std::make_unique<CompositorWorker>(QStringLiteral("com.zavoro.exportvideocompositor.rendering"))) {}

ExportVideoCompositor::~ExportVideoCompositor() {
    // The worker goes first, since its jobs use the composer and the extractor through a plain
    // this pointer, and resetCaches must not run beside them.
    worker_.reset();
    resetCaches();
}

void ExportVideoCompositor::startVideoCompositionRequest(CompositionRequest request,
                                                         CompositionFinish finish) {
    // A cancelled job still calls finish, so the requester gets an outcome either way. The
    // callback runs inside the worker's job, not on the thread that made the request.
    worker_->enqueue([this, request = std::move(request), finish = std::move(finish)](bool cancelled) {
        finish(cancelled ? CompositionOutcome::cancelled() : renderFrame(request));
    });
}

void ExportVideoCompositor::cancelAllPendingVideoCompositionRequests() {
    // The reset is handed over instead of being called here, because a frame may be rendering from
    // these caches at this moment.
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

// Failures come back as outcomes with a code. A null instruction and one of another type both give
// -1, as the cast yields null for either; a width or height of zero or less gives -2.
CompositionOutcome ExportVideoCompositor::renderFrame(const CompositionRequest& request) {
    const auto* ins = dynamic_cast<const ExportVideoCompositionInstruction*>(request.instruction.get());
    if (!ins) return CompositionOutcome::failed(exportError(-1, "Missing instruction"));
    const QSize size = request.renderSize;
    if (size.isEmpty()) return CompositionOutcome::failed(exportError(-2, "Could not create output buffer"));
    const double t = request.compositionTime;
    // The delivered frame comes first. Only the main track falls back to reading its file, at the
    // source time that t maps to; for another track a missing frame stays null and the composer
    // has to cope with it.
    auto mainFrame = [&](std::int32_t id) {
        platform::av::VideoFrame f = request.sourceFrameByTrackID(id);
        if (f.isNull() && id == CompositionInstruction::mainTrackID && ins->mainVideoURL)
            if (auto st = ins->mainSourceTime(t)) f = extractor_->frameAt(*ins->mainVideoURL, *st);
        return f;
    };
    // No check of the id is needed here, since the composer asks this function for the camera
    // track alone.
    auto cameraFrame = [&](std::int32_t id) {
        platform::av::VideoFrame f = request.sourceFrameByTrackID(id);
        if (f.isNull() && ins->cameraVideoURL)
            if (auto st = ins->cameraSourceTime(t)) f = extractor_->frameAt(*ins->cameraVideoURL, *st);
        return f;
    };
    const bool hdr = ins->edit().colorMode == core::VideoColorMode::hdr;
    const RenderPathMode mode = ins->renderPathMode(t);
    // Being a candidate is only a promise about the edit; the frame itself is checked here. A
    // 1920x1080 source in a 1280x720 export fails the size test and is composed below.
    if (mode == RenderPathMode::passthroughCandidate) {
        // the untouched main picture: handed on when it already is the output, size and colour alike
        if (auto a = ins->activeTrackClip(t)) {
            const platform::av::VideoFrame f = mainFrame(a->trackID);
            if (!f.isNull() && f.width() == size.width() && f.height() == size.height() &&
                carriesOutputColours(f, hdr)) {
                ComposedFrame out;
                out.passthrough = f;
                // The frame keeps its own tags, so an untagged source is reported as untagged and
                // not as BT.709.
                out.colors = f.colors();
                return CompositionOutcome::composed(std::move(out));
            }
        }
    }
    FramePlan plan = composer_->plan(*ins, t, size, ins->edit().videoSize, mainFrame, cameraFrame);
    // This also covers a passthrough candidate that failed the checks above: it has no overlays,
    // so background and main picture are enough.
    plan.mainOnly = mode != RenderPathMode::fullComposite;
    // The planar route writes 8-bit SDR, hence the HDR test. A null frame means that it does not
    // apply to this plan, and the same plan is then composed in full.
    if (request.planarPictures && !hdr) {
        if (platform::av::VideoFrame f = composer_->composePlanar(*ins, plan, *request.planarPictures);
            !f.isNull()) {
            ComposedFrame out;
            out.passthrough = std::move(f);
            out.colors = platform::av::ColorTags::sdr();
            return CompositionOutcome::composed(std::move(out));
        }
    }
    const auto& bg = ins->edit().backgroundSettings;
    // Kept in a local because compose receives only a pointer to it. It stays empty for other
    // background types, and compose then gets null.
    std::optional<QImage> picture;
    if (bg.type == timeline::BackgroundType::image) picture = shared_->backgroundPicture(bg);
    return CompositionOutcome::composed(composer_->compose(*ins, plan, picture ? &*picture : nullptr, hdr));
}

} // namespace zavoro::compositing
