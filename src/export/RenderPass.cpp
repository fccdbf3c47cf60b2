#include "export/RenderPass.h"

#include "platform/av/MediaWriter.h"

#include <QPainter>

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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
            if (fit == outputSize && !hdr) return picture; // fills the frame: nothing to paint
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
    auto cancelled = [&in] { return in.isCancelled && in.isCancelled(); };

    // Frames are composed on a thread of their own, a few ahead of the encoder on this one.
    struct Composed {
        MediaTime time;
        QImage picture;
    };
    constexpr std::size_t ahead = 3;
    std::mutex m;
    std::condition_variable cv;
    std::deque<Composed> queue;
    std::optional<ExportError> failure;
    bool ended = false, stop = false;
    std::thread composer([&] {
        auto finish = [&](std::optional<ExportError> e) {
            std::lock_guard g(m);
            failure = std::move(e);
            ended = true;
            cv.notify_all();
        };
        for (;;) {
            {
                std::unique_lock l(m);
                cv.wait(l, [&] { return stop || queue.size() < ahead; });
                if (stop) return;
            }
            if (cancelled()) return finish(ExportError::cancelled());
            auto next = pump.next();
            if (!next) return finish(ExportError::readerFailed(next.error().description()));
            if (!*next) return finish(std::nullopt);
            auto picture = renderFrame(*rc.instruction, **next);
            if (!picture) return finish(picture.error());
            std::lock_guard g(m);
            queue.push_back({(*next)->time, std::move(*picture)});
            cv.notify_all();
        }
    });
    struct Join {
        std::thread& t;
        std::mutex& m;
        std::condition_variable& cv;
        bool& stop;
        ~Join() {
            {
                std::lock_guard g(m);
                stop = true;
            }
            cv.notify_all();
            t.join();
        }
    } join{composer, m, cv, stop};

    const double d = rc.renderDuration;
    double lastProgress = 0;
    std::int64_t appended = 0;
    for (;;) {
        Composed frame;
        {
            std::unique_lock l(m);
            cv.wait(l, [&] { return !queue.empty() || ended; });
            if (queue.empty()) {
                if (failure) {
                    writer->cancel();
                    return unexpected(*failure);
                }
                break;
            }
            frame = std::move(queue.front());
            queue.pop_front();
            cv.notify_all();
        }
        if (cancelled()) {
            writer->cancel();
            return unexpected(ExportError::cancelled());
        }
        if (auto w = writer->writeVideo(frame.picture, frame.time); !w)
            return unexpected(ExportError::writerFailed(w.error().description()));
        ++appended;
        double p = frame.time.seconds() / d;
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
