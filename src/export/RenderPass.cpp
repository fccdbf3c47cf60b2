#include "export/RenderPass.h"

#include "platform/av/MediaWriter.h"

#include <QPainter>

#include <cmath>

namespace zavoro::exporting {

using composition::MediaTime;

FrameRenderer fittedMainPicture(QSize outputSize, bool hdr) {
    return [outputSize, hdr](const compositing::ExportVideoCompositionInstruction&,
                             const composition::PumpedFrame& f) -> Expected<QImage, ExportError> {
        QImage out(outputSize, hdr ? QImage::Format_RGBA64 : QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        auto it = f.frames.find(mainTrackID);
        if (it != f.frames.end() && !it->second.isNull()) {
            const QSize src(it->second.width(), it->second.height());
            const QSize fit = src.scaled(outputSize, Qt::KeepAspectRatio);
            const QImage picture = it->second.toImage(fit);
            QPainter p(&out);
            p.drawImage(QPoint((outputSize.width() - fit.width()) / 2, (outputSize.height() - fit.height()) / 2), picture);
        }
        return out;
    };
}

Expected<void, ExportError> exportVideoOnly(const RenderPassInputs& in) {
    auto built = buildRenderComposition(in.render);
    if (!built) return unexpected(built.error());
    const RenderComposition& rc = *built;
    const ExportConfiguration& cfg = *in.render.configuration;
    const bool hdr = cfg.effectiveColorMode() == VideoColorMode::hdr;
    const FrameRenderer renderFrame = in.renderFrame ? in.renderFrame : fittedMainPicture(in.render.outputSize, hdr);

    av::WriterSettings ws;
    ws.path = in.outputPath;
    ws.container = cfg.container();
    ws.video = cfg.encoderSettings(in.render.outputSize, in.bitrate);
    auto writer = av::MediaWriter::create(ws);
    if (!writer) return unexpected(ExportError::media(writer.error()));

    std::vector<int> tracks;
    for (std::int32_t id : rc.instruction->requiredSourceTrackIDs())
        if (rc.composition.track(id)) tracks.push_back(id);
    const MediaTime length = composition::compositionTime(rc.renderDuration);
    composition::OfflinePump pump(rc.composition, tracks, {cfg.frameRate, 1},
                                  composition::MediaTimeRange{MediaTime::zero(), length});
    const double d = rc.renderDuration;
    double lastProgress = 0;
    std::int64_t appended = 0;
    for (;;) {
        if (in.isCancelled && in.isCancelled()) {
            writer->cancel();
            return unexpected(ExportError::cancelled());
        }
        auto next = pump.next();
        if (!next) return unexpected(ExportError::readerFailed(next.error().description()));
        if (!*next) break;
        auto picture = renderFrame(*rc.instruction, **next);
        if (!picture) return unexpected(picture.error());
        if (auto w = writer->writeVideo(*picture, (*next)->time); !w)
            return unexpected(ExportError::writerFailed(w.error().description()));
        ++appended;
        double p = (*next)->time.seconds() / d;
        if (!(p <= 1)) p = 1;
        if (p - lastProgress > 0.005) {
            lastProgress = p;
            if (in.progress) in.progress(p);
        }
    }
    if (appended == 0) return unexpected(ExportError::readerFailed(QStringLiteral("No video frames were produced for export")));
    if (auto f = writer->finish(); !f) return unexpected(ExportError::writerFailed(f.error().description()));
    return {};
}

} // namespace zavoro::exporting
