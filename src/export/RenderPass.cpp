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

core::Expected<void, ExportError> exportVideoOnly(const RenderPassInputs& in, ExportSources& sources) {
    auto built = buildRenderComposition(in.render, sources);
    if (!built) return core::unexpected(built.error());
    const RenderComposition& rc = *built;
    const ExportConfiguration& cfg = *in.render.configuration;

    std::vector<int> tracks;
    for (std::int32_t id : rc.instruction->requiredSourceTrackIDs())
        if (rc.composition.track(id)) tracks.push_back(id);
    const MediaTime length = composition::compositionTime(rc.renderDuration);
    // The export compositor on four composers when no frame depends on the one before (no
    // stabilisation); otherwise one composes alone.
    const bool parallel = !in.renderFrame && !cfg.stabilizationEnabled;
    const int composers = parallel ? 4 : 1;
    // Everything of ours runs below the encoder: its threads wait on each other row by row, and a
    // core one of ours holds whenever one of them could go on holds up the whole picture. The
    // decoders and the thread that reads their frames run at a lower niceness; the composers and
    // their band pool in the idle class, which gives a CPU up the moment an encoder thread wants
    // it (a niceness only shares it out over time). Ours get what the encoder leaves, all they
    // need while it sets the pace. The encoder opens on this thread, whose priority stays as it
    // is, while the decoders start. Should other work take every CPU, the idle ones get none:
    // then this thread composes the pictures it waits for itself (see below).
    composition::OfflinePump pump(rc.composition, tracks, {cfg.frameRate, 1},
                                  composition::MediaTimeRange{MediaTime::zero(), length}, composingNiceness);
    platform::av::WriterSettings ws;
    ws.path = in.outputPath;
    ws.container = cfg.container();
    ws.video = cfg.encoderSettings(in.render.outputSize, in.bitrate);
    ws.workingFile = true; // joined with its sound into the output, then removed
    auto writer = platform::av::MediaWriter::create(ws);
    if (!writer) return core::unexpected(ExportError::media(writer.error()));

    platform::raster::BandPool bands(platform::raster::BandPool::shared().threads(), composingNiceness,
                                     "Export bands", parallel);
    auto cancelled = [&in] { return in.isCancelled && in.isCancelled(); };

    // Frames are read in order by a reader thread of the pass's own, composed on composing
    // threads, a few ahead of the encoder on this one, and written in order of their index.
    // Each composer has its own compositor; their raster kernels share the band pool: a composer
    // that finds it busy works its bands itself meanwhile. They hold one background, one still
    // background and one copy of each text box between them.
    struct Composed {
        MediaTime time;
        compositing::ComposedFrame picture;
    };
    // Frames read and not yet encoded: one on each composer and two composed ones waiting for
    // the encoder, which keeps its own copies of the pictures it holds. Each one ahead holds a
    // picture of the encoder's size (3.1 MB at 1080p, 12.4 MB at 4K) and, while it is composed,
    // its source frames and the composer's canvas; more of them only hold memory, as the
    // encoder sets the pace. All the composers keep working while the encoder is ahead: in the
    // idle class they take no core from it, and with fewer of them (down to two, as there once
    // were) the writer waited 0.4 s instead of 0.05 s a 30-s export for pictures, in the pauses
    // the encoder's threads leave.
    const std::int64_t ahead = composers + 2;
    std::mutex m;
    std::condition_variable cv;
    using Clock = std::chrono::steady_clock;
    struct Read {
        composition::PumpedFrame frame;
        Clock::time_point at; // when it was read
    };
    std::deque<Read> queued;                // read, not yet taken by a composer
    std::map<std::int64_t, Read> composing; // taken, not yet composed
    std::map<std::int64_t, Composed> done;  // by frame index
    std::int64_t read = 0, written = 0, total = -1;
    std::optional<ExportError> failure;
    bool stop = false;
    auto fail = [&](ExportError e) {
        std::lock_guard g(m);
        if (!failure) failure = std::move(e);
        cv.notify_all();
    };
    // The encoder's pictures: planar 4:2:0 in its colours, filled by the composers.
    platform::av::VideoFramePool pictures(writer->videoSize().width(), writer->videoSize().height(),
                                          writer->videoPixelFormat(), writer->videoColors());
    auto composeOne = [&](const exporting::FrameRenderer& step,
                          const composition::PumpedFrame& frame) -> core::Expected<Composed, ExportError> {
        auto picture = step(rc.instruction, frame, in.render.outputSize);
        if (!picture) return core::unexpected(picture.error());
        // converted here, beside the other composers, rather than on the encoder's thread
        if (platform::av::VideoFrame yuv = compositing::encoderPicture(*picture, pictures); !yuv.isNull())
            *picture = compositing::ComposedFrame{{}, {}, std::move(yuv), picture->colors};
        return Composed{frame.time, std::move(*picture)};
    };
    auto readFrames = [&] {
        for (;;) {
            {
                std::unique_lock l(m);
                cv.wait(l, [&] { return stop || failure || read - written < ahead; });
                if (stop || failure) return;
            }
            if (cancelled()) return fail(ExportError::cancelled());
            auto next = pump.next();
            if (!next) return fail(ExportError::readerFailed(next.error().description()));
            std::lock_guard g(m);
            if (!*next) {
                total = read;
                cv.notify_all();
                return;
            }
            (*next)->index = read++;
            queued.push_back(Read{std::move(**next), Clock::now()});
            cv.notify_all();
        }
    };
    auto compose = [&](const exporting::FrameRenderer& step) {
        for (;;) {
            composition::PumpedFrame frame;
            {
                std::unique_lock l(m);
                cv.wait(l, [&] { return stop || failure || total >= 0 || !queued.empty(); });
                if (stop || failure || queued.empty()) return;
                frame = queued.front().frame;
                composing.emplace(frame.index, std::move(queued.front())); // for the writer to take over
                queued.pop_front();
            }
            if (cancelled()) return fail(ExportError::cancelled());
            auto picture = composeOne(step, frame);
            if (!picture) return fail(picture.error());
            std::lock_guard g(m);
            composing.erase(frame.index);
            // unless the writer composed it meanwhile
            if (frame.index >= written) done.emplace(frame.index, std::move(*picture));
            cv.notify_all();
        }
    };
    std::vector<std::thread> workers;
    workers.emplace_back([&] {
        core::threads::nameCurrentThread("Export frames");
        core::threads::lowerCurrentThread(composingNiceness);
        readFrames();
    });
    const auto shared = compositing::ExportVideoCompositor::sharedPictures();
    for (int k = 0; k < composers; ++k)
        workers.emplace_back([&] {
            core::threads::nameCurrentThread("Composer");
            core::threads::lowerCurrentThread(composingNiceness);
            if (parallel) core::threads::idleCurrentThread();
            // its compositor made here, so that its kernels take this band pool
            platform::raster::BandPool::Use use(bands);
            compose(in.renderFrame ? in.renderFrame : exportCompositorRenderer(shared, &pictures));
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

    // The composers run only where the encoder and all other work leave a CPU. When the frame of
    // the picture the writer waits for was read this long ago, they have had none for a while:
    // from then on the writer composes each picture it would wait for itself, on this thread and
    // the normal band pool, from the frame read for it (or a copy of the one a composer holds),
    // until it finds a second of them composed in a row when it asks. A composer's late copy of
    // such a picture is dropped.
    constexpr auto starvedAfter = std::chrono::milliseconds(250);
    exporting::FrameRenderer rescue;
    bool rescuing = false;
    int readyInARow = 0;
    // The frame of the next picture, when it has waited that long since it was read (at once
    // while rescuing).
    auto frameToRescue = [&]() -> std::optional<composition::PumpedFrame> {
        auto late = [&](const Read& r) { return rescuing || Clock::now() - r.at >= starvedAfter; };
        if (!queued.empty() && queued.front().frame.index == written && late(queued.front())) {
            composition::PumpedFrame f = std::move(queued.front().frame);
            queued.pop_front();
            return f;
        }
        if (auto it = composing.find(written); it != composing.end() && late(it->second))
            return it->second.frame;
        return std::nullopt;
    };

    const double d = rc.renderDuration;
    double lastProgress = 0;
    std::int64_t appended = 0;
    for (;;) {
        Composed frame;
        std::optional<composition::PumpedFrame> rescued;
        {
            std::unique_lock l(m);
            auto ready = [&] { return done.count(written) || failure || (total >= 0 && written >= total); };
            if (!ready()) {
                while (!ready()) {
                    if (parallel && (rescued = frameToRescue())) break;
                    cv.wait_for(l, rescuing ? std::chrono::milliseconds(5) : std::chrono::milliseconds(50));
                }
            } else if (rescuing && ++readyInARow == 30) {
                rescuing = false;
            }
            if (!rescued) {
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
        }
        if (rescued) {
            rescuing = true;
            readyInARow = 0;
            if (!rescue) rescue = exportCompositorRenderer({}, &pictures);
            auto picture = composeOne(rescue, *rescued);
            if (!picture) {
                writer->cancel();
                return core::unexpected(picture.error());
            }
            frame = std::move(*picture);
            std::lock_guard g(m);
            done.erase(written); // should a composer have finished it meanwhile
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
