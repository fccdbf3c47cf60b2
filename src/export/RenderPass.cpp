#include "export/RenderPass.h"

#include "compositing/ExportVideoCompositor.h"
#include "core/Threads.h"
#include "platform/av/MediaWriter.h"
#include "platform/raster/BandPool.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace zavoro::exporting {

using composition::MediaTime;

exporting::FrameRenderer exportCompositorRenderer(std::shared_ptr<compositing::SharedPictures> shared,
                                                  platform::av::VideoFramePool* encoderPictures) {
    auto compositor = std::make_shared<compositing::ExportVideoCompositor>(std::move(shared));
    return [compositor, encoderPictures](
               const std::shared_ptr<const compositing::ExportVideoCompositionInstruction>& instruction,
               const composition::PumpedFrame& f,
               QSize size) -> core::Expected<compositing::ComposedFrame, ExportError> {
        compositing::CompositionRequest request;
        request.instruction = instruction;
        request.compositionTime = f.time.seconds();
        for (const auto& [id, frame] : f.frames)
            request.sourceFrames[id] = frame;
        request.renderSize = size;
        request.planarPictures = encoderPictures;
        compositing::CompositionOutcome out = compositor->renderFrame(request);
        switch (out.status) {
        case compositing::CompositionOutcome::Status::composed:
            return std::move(out.frame);
        case compositing::CompositionOutcome::Status::cancelled:
            return core::unexpected(ExportError::cancelled());
        case compositing::CompositionOutcome::Status::failed:
            break;
        }
        return core::unexpected(
            ExportError::readerFailed(out.error ? out.error->message : QStringLiteral("Reader failed")));
    };
}

namespace {

// Hands a composed frame to the writer; the pixels are wrapped, not copied.
core::Expected<void, platform::av::AvError> writeFrame(platform::av::MediaWriter& writer,
                                                       const compositing::ComposedFrame& f, MediaTime t) {
    if (f.isPassthrough()) return writer.writeVideo(f.passthrough, t);
    if (!f.hdr.isNull())
        return writer.writeVideo(QImage(f.hdr.bytes(), f.hdr.width(), f.hdr.height(),
                                        qsizetype(f.hdr.stride()), QImage::Format_RGBA64_Premultiplied),
                                 t);
    return writer.writeVideo(QImage(f.sdr.bytes(), f.sdr.width(), f.sdr.height(), qsizetype(f.sdr.stride()),
                                    QImage::Format_ARGB32_Premultiplied),
                             t);
}

} // namespace

core::Expected<void, ExportError> exportVideoOnly(const RenderPassInputs& in) {
    auto built = buildRenderComposition(in.render);
    if (!built) return core::unexpected(built.error());
    const RenderComposition& rc = *built;
    const ExportConfiguration& cfg = *in.render.configuration;

    platform::av::WriterSettings ws;
    ws.path = in.outputPath;
    ws.container = cfg.container();
    ws.video = cfg.encoderSettings(in.render.outputSize, in.bitrate);
    auto writer = platform::av::MediaWriter::create(ws);
    if (!writer) return core::unexpected(ExportError::media(writer.error()));

    std::vector<int> tracks;
    for (std::int32_t id : rc.instruction->requiredSourceTrackIDs())
        if (rc.composition.track(id)) tracks.push_back(id);
    const MediaTime length = composition::compositionTime(rc.renderDuration);
    // The composers, their band pool and the decoders run below the encoder: its threads wait
    // on each other row by row, and a core one of ours holds whenever one of them could go on
    // holds up the whole picture. Ours get what the encoder leaves, all they need while it sets
    // the pace. The encoder opened above on this thread, whose priority stays as it is.
    composition::OfflinePump pump(rc.composition, tracks, {cfg.frameRate, 1},
                                  composition::MediaTimeRange{MediaTime::zero(), length}, composingNiceness);
    platform::raster::BandPool bands(platform::raster::BandPool::shared().threads(), composingNiceness,
                                     "Export bands");
    auto cancelled = [&in] { return in.isCancelled && in.isCancelled(); };

    // Frames are composed on threads of the pass's own, in order of their index, a few ahead of
    // the encoder on this one. Four composers (each with its own compositor) share the work when
    // no frame depends on the one before (no stabilisation) and the step is the export
    // compositor; otherwise one composes alone. Their raster kernels share the band pool: a
    // composer that finds it busy works its bands itself meanwhile. They hold one background,
    // one still background and one copy of each text box between them.
    struct Composed {
        MediaTime time;
        compositing::ComposedFrame picture;
    };
    const bool parallel = !in.renderFrame && !cfg.stabilizationEnabled;
    const int composers = parallel ? 4 : 1;
    // Frames taken and not yet encoded: one on each composer and two composed ones waiting for
    // the encoder, which keeps its own copies of the pictures it holds. Each one ahead holds a
    // picture of the encoder's size (3.1 MB at 1080p, 12.4 MB at 4K) and, while it is composed,
    // its source frames and the composer's canvas; more of them only hold memory, as the
    // encoder sets the pace.
    // While the writer finds the next picture composed each time it asks (the encoder sets the
    // pace), one composer fewer at a time works, down to two, and one picture fewer waits: the
    // same pictures, with the cores to the encoder and less memory held. All of them work
    // again as soon as the writer waits for pictures.
    int working = composers; // guarded by m
    auto ahead = [&] { return std::int64_t(working) + (working == composers ? 2 : 1); };
    std::mutex m;
    std::condition_variable cv;
    std::map<std::int64_t, Composed> done; // by frame index
    std::int64_t taken = 0, written = 0, total = -1;
    std::optional<ExportError> failure;
    bool stop = false;
    std::mutex pumpLock;
    // The encoder's pictures: planar 4:2:0 in its colours, filled by the composers.
    platform::av::VideoFramePool pictures(writer->videoSize().width(), writer->videoSize().height(),
                                          writer->videoPixelFormat(), writer->videoColors());
    auto compose = [&](int composer, exporting::FrameRenderer step) {
        auto fail = [&](ExportError e) {
            std::lock_guard g(m);
            if (!failure) failure = std::move(e);
            cv.notify_all();
        };
        for (;;) {
            {
                std::unique_lock l(m);
                cv.wait(l, [&] {
                    return stop || failure || total >= 0 || (composer < working && taken - written < ahead());
                });
                if (stop || failure || total >= 0) return;
            }
            if (cancelled()) return fail(ExportError::cancelled());
            std::optional<composition::PumpedFrame> frame;
            std::int64_t index = 0;
            {
                std::lock_guard p(pumpLock);
                auto next = pump.next();
                if (!next) return fail(ExportError::readerFailed(next.error().description()));
                std::lock_guard g(m);
                if (!*next) {
                    if (total < 0) total = taken;
                    cv.notify_all();
                    return;
                }
                frame = std::move(**next);
                index = taken++;
            }
            auto picture = step(rc.instruction, *frame, in.render.outputSize);
            if (!picture) return fail(picture.error());
            // converted here, beside the other composers, rather than on the encoder's thread
            if (platform::av::VideoFrame yuv = compositing::encoderPicture(*picture, pictures); !yuv.isNull())
                *picture = compositing::ComposedFrame{{}, {}, std::move(yuv), picture->colors};
            std::lock_guard g(m);
            done.emplace(index, Composed{frame->time, std::move(*picture)});
            cv.notify_all();
        }
    };
    std::vector<std::thread> workers;
    const auto shared = compositing::ExportVideoCompositor::sharedPictures();
    for (int k = 0; k < composers; ++k)
        workers.emplace_back([&, k] {
            core::threads::nameCurrentThread("Composer");
            core::threads::lowerCurrentThread(composingNiceness);
            // its compositor made here, so that its kernels take this band pool
            platform::raster::BandPool::Use use(bands);
            compose(k, in.renderFrame ? in.renderFrame : exportCompositorRenderer(shared, &pictures));
        });
    struct Join {
        std::vector<std::thread>& threads;
        std::mutex& m;
        std::condition_variable& cv;
        bool& stop;
        ~Join() {
            {
                std::lock_guard g(m);
                stop = true;
            }
            cv.notify_all();
            for (std::thread& t : threads)
                t.join();
        }
    } join{workers, m, cv, stop};

    const double d = rc.renderDuration;
    double lastProgress = 0;
    std::int64_t appended = 0;
    using Clock = std::chrono::steady_clock;
    Clock::time_point windowStart = Clock::now();
    Clock::duration waited{};
    int windowFrames = 0;
    for (;;) {
        Composed frame;
        {
            std::unique_lock l(m);
            if (!done.count(written)) {
                const Clock::time_point from = Clock::now();
                cv.wait(l,
                        [&] { return done.count(written) || failure || (total >= 0 && written >= total); });
                waited += Clock::now() - from;
            }
            if (++windowFrames == 30) { // a second of pictures: how long the writer waited for them
                const Clock::duration span = Clock::now() - windowStart;
                if (waited * 50 < span && working > 2)
                    --working; // under 2 %
                else if (waited * 10 > span && working < composers)
                    ++working; // over 10 %
                windowStart = Clock::now();
                waited = {};
                windowFrames = 0;
            }
            if (!done.count(written)) {
                if (failure) {
                    writer->cancel();
                    return core::unexpected(*failure);
                }
                break;
            }
            frame = std::move(done.at(written));
            done.erase(written);
            ++written;
            cv.notify_all();
        }
        if (cancelled()) {
            writer->cancel();
            return core::unexpected(ExportError::cancelled());
        }
        if (auto w = writeFrame(*writer, frame.picture, frame.time); !w)
            return core::unexpected(ExportError::writerFailed(w.error().description()));
        ++appended;
        double p = frame.time.seconds() / d;
        if (!(p <= 1)) p = 1;
        if (p - lastProgress > 0.005) {
            lastProgress = p;
            if (in.progress) in.progress(p);
        }
    }
    if (appended == 0)
        return core::unexpected(
            ExportError::readerFailed(QStringLiteral("No video frames were produced for export")));
    if (auto f = writer->finish(); !f)
        return core::unexpected(ExportError::writerFailed(f.error().description()));
    return {};
}

} // namespace zavoro::exporting
