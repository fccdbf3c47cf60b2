#include "platform/pulse/AudioCapture.h"

#include "platform/pulse/ThreadedContext.h"

#include <pulse/stream.h>

#include <time.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace zavoro::platform::pulse {

namespace {

std::int64_t clockNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// `frames` at `rate` in nanoseconds, without overflow for long recordings.
std::int64_t framesToNs(std::int64_t frames, int rate) {
    return frames / rate * 1000000000 + frames % rate * 1000000000 / rate;
}

// What a capture stream is opened with, kept for opening it again.
struct StreamRequest {
    QByteArray device; // empty: the default capture source
    QByteArray name;
    int rate = 0;
    int channels = 0;
    int bytesPerFrame() const { return channels * 4; }
};

// A record stream on a connection of its own. Each read asks the server where the stream
// stands (its timing report, without waiting for the answer), and times its buffer by the
// latest report there is; the first read waits for one.
class PulseAudioCapture final : public AudioCapture {
public:
    explicit PulseAudioCapture(StreamRequest request) : request_(std::move(request)) {}
    ~PulseAudioCapture() override { close(); }
    int sampleRate() const override { return request_.rate; }
    int channels() const override { return request_.channels; }

    core::Expected<void, QString> open() {
        close();
        server_ = std::make_unique<detail::ThreadedContext>();
        if (auto r = server_->connect("Zavoro"); !r) {
            server_.reset();
            return core::unexpected(QStringLiteral("Cannot open the sound source: ") + r.error());
        }
        detail::ThreadedContext::Lock lock(*server_);
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, std::uint32_t(request_.rate),
                                  std::uint8_t(request_.channels)};
        stream_ = pa_stream_new(server_->context(), request_.name.constData(), &spec, nullptr);
        if (!stream_) return failOpen();
        pa_stream_set_state_callback(stream_, &PulseAudioCapture::wake, server_->loop());
        pa_stream_set_read_callback(
            stream_, [](pa_stream*, std::size_t, void* loop) { wake(nullptr, loop); }, server_->loop());
        pa_buffer_attr attr{};
        attr.maxlength = std::uint32_t(-1);
        // Sound comes in pieces of 2 ms: the server's account of a stream is the less certain
        // the larger its pieces are (with 10 ms, a monitor's sound was placed 5 ms late).
        attr.fragsize = std::uint32_t(request_.rate / 500 * request_.bytesPerFrame());
        openedNs_ = clockNs(CLOCK_MONOTONIC);
        if (pa_stream_connect_record(stream_,
                                     request_.device.isEmpty() ? nullptr : request_.device.constData(), &attr,
                                     PA_STREAM_ADJUST_LATENCY) < 0)
            return failOpen();
        for (;;) {
            const pa_stream_state_t s = pa_stream_get_state(stream_);
            if (s == PA_STREAM_READY) break;
            if (!PA_STREAM_IS_GOOD(s)) return failOpen();
            pa_threaded_mainloop_wait(server_->loop());
        }
        return {};
    }

    core::Expected<AudioChunk, QString> read(int frames) override {
        if (!stream_)
            return core::unexpected(QStringLiteral("Reading sound failed: the sound source is not open"));
        const qsizetype wanted = qsizetype(frames) * request_.bytesPerFrame();
        detail::ThreadedContext::Lock lock(*server_);
        while (pending_.size() < wanted) {
            if (!good()) return failRead();
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(stream_, &data, &bytes) < 0) return failRead();
            if (bytes == 0) {
                pa_threaded_mainloop_wait(server_->loop());
                continue;
            }
            if (data)
                pending_.append(static_cast<const char*>(data), qsizetype(bytes));
            else // a hole in the stream: silence of its length
                pending_.append(qsizetype(bytes), '\0');
            pa_stream_drop(stream_);
        }
        AudioChunk chunk;
        chunk.frames = frames;
        chunk.samples = pending_.left(wanted);
        pending_.remove(0, wanted);
        const std::int64_t first = framesRead_;
        framesRead_ += frames;
        askForTiming();
        while (!timing_ && good()) { // only the first read waits
            pa_threaded_mainloop_wait(server_->loop());
            askForTiming();
        }
        if (!good()) return failRead();
        // A stream holds no sound from before it was asked for, whatever the source's
        // account says (one that fills a new listener's first block ahead of the clock
        // accounts for it as if all of it had been captured before).
        chunk.firstFrameNs = std::max(captureNs(*timing_, first, request_.rate),
                                      openedNs_ - openingSlackNs + framesToNs(first, request_.rate));
        return chunk;
    }

    core::Expected<void, QString> reopen() override { return open(); }

private:
    static void wake(pa_stream*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }

    bool good() const {
        return stream_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) &&
               PA_CONTEXT_IS_GOOD(pa_context_get_state(server_->context()));
    }

    // With the lock held.
    void askForTiming() {
        if (!timingAsked_)
            timingAsked_ = pa_stream_update_timing_info(stream_, &PulseAudioCapture::onTiming, this);
    }

    static void onTiming(pa_stream* s, int success, void* self) {
        auto* me = static_cast<PulseAudioCapture*>(self);
        pa_operation_unref(std::exchange(me->timingAsked_, nullptr));
        const pa_timing_info* info = success ? pa_stream_get_timing_info(s) : nullptr;
        if (info && !info->write_index_corrupt) {
            // The report's instant is on the wall clock; the capture clock is the monotonic one.
            const std::int64_t wallNs = std::int64_t(info->timestamp.tv_sec) * 1000000000 +
                                        std::int64_t(info->timestamp.tv_usec) * 1000;
            CaptureTiming t;
            t.reportedNs = wallNs - (clockNs(CLOCK_REALTIME) - clockNs(CLOCK_MONOTONIC));
            t.queuedFrames = info->write_index / me->request_.bytesPerFrame();
            t.sourceLatencyNs = std::int64_t(info->source_usec) * 1000;
            t.sinkLatencyNs = std::int64_t(info->sink_usec) * 1000;
            me->timing_ = t;
        }
        pa_threaded_mainloop_signal(me->server_->loop(), 0);
    }

    core::Expected<void, QString> failOpen() {
        const QString why = server_->failure(QStringLiteral("Cannot open the sound source"));
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        return core::unexpected(why);
    }

    // A stream that failed once stays failed, until reopen() (the lock held).
    core::Expected<AudioChunk, QString> failRead() {
        QString why = server_->failure(QStringLiteral("Reading sound failed"));
        if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_FAILED)
            why = QStringLiteral("Reading sound failed: the sound source went away");
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        return core::unexpected(why);
    }

    void close() {
        if (server_) {
            {
                detail::ThreadedContext::Lock lock(*server_);
                if (timingAsked_) { // its answer must not come to an object that is gone
                    pa_operation_cancel(timingAsked_);
                    pa_operation_unref(timingAsked_);
                }
                if (stream_) {
                    pa_stream_set_state_callback(stream_, nullptr, nullptr);
                    pa_stream_set_read_callback(stream_, nullptr, nullptr);
                    pa_stream_disconnect(stream_);
                    pa_stream_unref(stream_);
                }
            }
            server_.reset(); // stops its thread: no report arrives afterwards
        }
        stream_ = nullptr;
        pending_.clear();
        framesRead_ = 0;
        timing_.reset();
        timingAsked_ = nullptr;
    }

    // What a source may still hold from before the stream was asked for.
    static constexpr std::int64_t openingSlackNs = 20000000;

    StreamRequest request_;
    std::int64_t openedNs_ = 0; // CLOCK_MONOTONIC instant the stream was asked for
    std::unique_ptr<detail::ThreadedContext> server_;
    pa_stream* stream_ = nullptr;
    QByteArray pending_;                  // read from the server, not yet handed out
    std::int64_t framesRead_ = 0;         // handed out since the stream began: the next buffer's first frame
    std::optional<CaptureTiming> timing_; // the latest report
    pa_operation* timingAsked_ = nullptr; // the report asked for, until it comes
};

} // namespace

std::int64_t captureNs(const CaptureTiming& timing, std::int64_t frame, int rate) {
    if (rate <= 0) return timing.reportedNs;
    // At the report, the frame `queuedFrames` was captured `sourceLatencyNs` before it, and a
    // monitor's frames arrive `sinkLatencyNs` before they are heard.
    return timing.reportedNs - framesToNs(timing.queuedFrames - frame, rate) - timing.sourceLatencyNs +
           timing.sinkLatencyNs;
}

core::Expected<std::unique_ptr<AudioCapture>, QString>
openPulseCapture(const QString& source, int sampleRate, int channels, const QString& streamName) {
    if (sampleRate <= 0 || channels <= 0 || channels > 8)
        return core::unexpected(QStringLiteral("Invalid sound format"));
    auto capture = std::make_unique<PulseAudioCapture>(
        StreamRequest{source.toUtf8(), streamName.toUtf8(), sampleRate, channels});
    if (auto r = capture->open(); !r) return core::unexpected(r.error());
    return std::unique_ptr<AudioCapture>(std::move(capture));
}

} // namespace zavoro::platform::pulse
