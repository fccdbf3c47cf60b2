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

// A composed frame and the time it is shown at.
struct Composed {
    MediaTime time;
    compositing::ComposedFrame picture;
};

// One frame composed by the given step, as the encoder takes it.
using ComposeStep = std::function<core::Expected<Composed, ExportError>(const FrameRenderer&,
                                                                        const composition::PumpedFrame&)>;

// The frames of the pass in flight: read in order by a reader thread of the pass's own,
// composed on composing threads, a few ahead of the encoder on the writer's thread, and taken
// by the writer in order of their index. Each composer has its own compositor; their raster
// kernels share the band pool: a composer that finds it busy works its bands itself meanwhile.
// They hold one background, one still background and one copy of each text box between them.
class FramesInFlight {
public:
    struct Setup {
        composition::OfflinePump& pump;
        ComposeStep composeOne;
        FrameRenderer renderFrame; // empty: the export compositor on each composer
        int composers = 1;
        bool parallel =
            false; // the composers in the idle class, the writer composing what they have no CPU for
        std::function<bool()> cancelled;
        platform::raster::BandPool& bands;
        platform::av::VideoFramePool& pictures; // the encoder's
    };

    explicit FramesInFlight(Setup setup)
        : s_(std::move(setup)), ahead_(s_.composers + 2),
          shared_(compositing::ExportVideoCompositor::sharedPictures()) {
        threads_.emplace_back([this] {
            core::threads::nameCurrentThread("Export frames");
            core::threads::lowerCurrentThread(composingNiceness);
            readFrames();
        });
        for (int k = 0; k < s_.composers; ++k)
            threads_.emplace_back([this] {
                core::threads::nameCurrentThread("Composer");
                core::threads::lowerCurrentThread(composingNiceness);
                if (s_.parallel) core::threads::idleCurrentThread();
                // its compositor made here, so that its kernels take this band pool
                platform::raster::BandPool::Use use(s_.bands);
                compose(s_.renderFrame ? s_.renderFrame : exportCompositorRenderer(shared_, &s_.pictures));
            });
    }
    ~FramesInFlight() {
        {
            std::lock_guard g(m_);
            stop_ = true;
        }
        cv_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    FramesInFlight(const FramesInFlight&) = delete;
    FramesInFlight& operator=(const FramesInFlight&) = delete;

    // The next picture in order; none after the last; the first failure of any thread.
    core::Expected<std::optional<Composed>, ExportError> next();

private:
    using Clock = std::chrono::steady_clock;
    struct Read {
        composition::PumpedFrame frame;
        Clock::time_point at; // when it was read
    };

    void fail(ExportError e) {
        std::lock_guard g(m_);
        if (!failure_) failure_ = std::move(e);
        cv_.notify_all();
    }
    void readFrames();
    void compose(const FrameRenderer& step);
    std::optional<composition::PumpedFrame> frameToRescue();

    Setup s_;
    // Frames read and not yet encoded: one on each composer and two composed ones waiting for
    // the encoder, which keeps its own copies of the pictures it holds. Each one ahead holds a
    // picture of the encoder's size (3.1 MB at 1080p, 12.4 MB at 4K) and, while it is composed,
    // its source frames and the composer's canvas; more of them only hold memory, as the
    // encoder sets the pace. All the composers keep working while the encoder is ahead: in the
    // idle class they take no core from it, and with fewer of them (down to two, as there once
    // were) the writer waited 0.4 s instead of 0.05 s a 30-s export for pictures, in the pauses
    // the encoder's threads leave.
    const std::int64_t ahead_;
    const std::shared_ptr<compositing::SharedPictures> shared_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Read> queued_;                // read, not yet taken by a composer
    std::map<std::int64_t, Read> composing_; // taken, not yet composed
    std::map<std::int64_t, Composed> done_;  // by frame index
    std::int64_t read_ = 0, written_ = 0, total_ = -1;
    std::optional<ExportError> failure_;
    bool stop_ = false;
    // The writer's own: see next().
    FrameRenderer rescue_;
    bool rescuing_ = false;
    int readyInARow_ = 0;
    std::vector<std::thread> threads_; // last: they start once everything above is made
};

void FramesInFlight::readFrames() {
    for (;;) {
        {
            std::unique_lock l(m_);
            cv_.wait(l, [&] { return stop_ || failure_ || read_ - written_ < ahead_; });
            if (stop_ || failure_) return;
        }
        if (s_.cancelled()) return fail(ExportError::cancelled());
        auto next = s_.pump.next();
        if (!next) return fail(ExportError::readerFailed(next.error().description()));
        std::lock_guard g(m_);
        if (!*next) {
            total_ = read_;
            cv_.notify_all();
            return;
        }
        (*next)->index = read_++;
        queued_.push_back(Read{std::move(**next), Clock::now()});
        cv_.notify_all();
    }
}

void FramesInFlight::compose(const FrameRenderer& step) {
    for (;;) {
        composition::PumpedFrame frame;
        {
            std::unique_lock l(m_);
            cv_.wait(l, [&] { return stop_ || failure_ || total_ >= 0 || !queued_.empty(); });
            if (stop_ || failure_ || queued_.empty()) return;
            frame = queued_.front().frame;
            composing_.emplace(frame.index, std::move(queued_.front())); // for the writer to take over
            queued_.pop_front();
        }
        if (s_.cancelled()) return fail(ExportError::cancelled());
        auto picture = s_.composeOne(step, frame);
        if (!picture) return fail(picture.error());
        std::lock_guard g(m_);
        composing_.erase(frame.index);
        // unless the writer composed it meanwhile
        if (frame.index >= written_) done_.emplace(frame.index, std::move(*picture));
        cv_.notify_all();
    }
}

// The composers run only where the encoder and all other work leave a CPU. When the frame of
// the picture the writer waits for was read this long ago, they have had none for a while:
// from then on the writer composes each picture it would wait for itself, on its own thread and
// the normal band pool, from the frame read for it (or a copy of the one a composer holds),
// until it finds a second of them composed in a row when it asks. A composer's late copy of
// such a picture is dropped.
constexpr auto starvedAfter = std::chrono::milliseconds(250);

// The frame of the next picture, when it has waited that long since it was read (at once
// while rescuing). Called with the lock held.
std::optional<composition::PumpedFrame> FramesInFlight::frameToRescue() {
    auto late = [&](const Read& r) { return rescuing_ || Clock::now() - r.at >= starvedAfter; };
    if (!queued_.empty() && queued_.front().frame.index == written_ && late(queued_.front())) {
        composition::PumpedFrame f = std::move(queued_.front().frame);
        queued_.pop_front();
        return f;
    }
    if (auto it = composing_.find(written_); it != composing_.end() && late(it->second))
        return it->second.frame;
    return std::nullopt;
}

core::Expected<std::optional<Composed>, ExportError> FramesInFlight::next() {
    std::optional<composition::PumpedFrame> rescued;
    {
        std::unique_lock l(m_);
        auto ready = [&] { return done_.count(written_) || failure_ || (total_ >= 0 && written_ >= total_); };
        if (!ready()) {
            while (!ready()) {
                if (s_.parallel && (rescued = frameToRescue())) break;
                cv_.wait_for(l, rescuing_ ? std::chrono::milliseconds(5) : std::chrono::milliseconds(50));
            }
        } else if (rescuing_ && ++readyInARow_ == 30) {
            rescuing_ = false;
        }
        if (!rescued) {
            if (!done_.count(written_)) {
                if (failure_) return core::unexpected(*failure_);
                return std::optional<Composed>{};
            }
            Composed frame = std::move(done_.at(written_));
            done_.erase(written_);
            ++written_;
            cv_.notify_all();
            return std::optional<Composed>{std::move(frame)};
        }
    }
    rescuing_ = true;
    readyInARow_ = 0;
    if (!rescue_) rescue_ = exportCompositorRenderer({}, &s_.pictures);
    auto picture = s_.composeOne(rescue_, *rescued);
    if (!picture) return core::unexpected(picture.error());
    std::lock_guard g(m_);
    done_.erase(written_); // should a composer have finished it meanwhile
    ++written_;
    cv_.notify_all();
    return std::optional<Composed>{std::move(*picture)};
}

core::Expected<platform::av::MediaWriter, ExportError> openWriter(const RenderPassInputs& in) {
    const ExportConfiguration& cfg = *in.render.configuration;
    platform::av::WriterSettings ws;
    ws.path = in.outputPath;
    ws.container = cfg.container();
    ws.video = cfg.encoderSettings(in.render.outputSize, in.bitrate);
    ws.workingFile = true; // joined with its sound into the output, then removed
    auto writer = platform::av::MediaWriter::create(ws);
    if (!writer) return core::unexpected(ExportError::media(writer.error()));
    return std::move(*writer);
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
    // Everything of ours runs below the encoder: its threads wait on each other row by row, and a
    // core one of ours holds whenever one of them could go on holds up the whole picture. The
    // decoders and the thread that reads their frames run at a lower niceness; the composers and
    // their band pool in the idle class, which gives a CPU up the moment an encoder thread wants
    // it (a niceness only shares it out over time). Ours get what the encoder leaves, all they
    // need while it sets the pace. The encoder opens on this thread, whose priority stays as it
    // is, while the decoders start. Should other work take every CPU, the idle ones get none:
    // then this thread composes the pictures it waits for itself (FramesInFlight::next).
    composition::OfflinePump pump(rc.composition, tracks, {cfg.frameRate, 1},
                                  composition::MediaTimeRange{MediaTime::zero(), length}, composingNiceness);
    auto writer = openWriter(in);
    if (!writer) return core::unexpected(writer.error());

    platform::raster::BandPool bands(platform::raster::BandPool::shared().threads(), composingNiceness,
                                     "Export bands", parallel);
    auto cancelled = [&in] { return in.isCancelled && in.isCancelled(); };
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
    FramesInFlight frames(
        {pump, composeOne, in.renderFrame, parallel ? 4 : 1, parallel, cancelled, bands, pictures});

    double lastProgress = 0;
    std::int64_t appended = 0;
    for (;;) {
        auto frame = frames.next();
        if (!frame) {
            writer->cancel();
            return core::unexpected(frame.error());
        }
        if (!*frame) break;
        if (cancelled()) {
            writer->cancel();
            return core::unexpected(ExportError::cancelled());
        }
        if (auto w = writeFrame(*writer, (*frame)->picture, (*frame)->time); !w)
            return core::unexpected(ExportError::writerFailed(w.error().description()));
        ++appended;
        double p = (*frame)->time.seconds() / rc.renderDuration;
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
