/*
 * Plays interleaved float samples through PulseAudio's asynchronous API and gives it a blocking
 * face. openPlaybackStream() returns a stream only once the server reports it ready; write() then
 * hands over samples as room appears, and playedFrames() subtracts the reported latency from the
 * frames handed over. The callbacks run on the main loop's thread and only wake a waiting caller,
 * which checks the state again itself. The loop's lock guards the stream and the frame count.
 */
#include "platform/pulse/AudioOutput.h"

#include "platform/pulse/ThreadedContext.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace zavoro::platform::pulse {

namespace {

using detail::ThreadedContext;

// A playback stream on a threaded main loop. The stream asks for low latency
// (ADJUST_LATENCY), so the device queue stays short and the clock follows the speakers.
class StreamOutput final : public AudioOutput {
public:
    // Clears the callbacks under the lock before letting go of the stream, so the loop's thread
    // cannot call wake() on an object being destroyed. This also cleans up after an open() that
    // failed once the stream existed.
    ~StreamOutput() override {
        if (!stream_) return; // the connection goes with pulse_
        ThreadedContext::Lock lock(pulse_);
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }

    bool open(int rate, int channels, QString* error) {
        rate_ = rate;
        channels_ = channels;
        // never spawns a server; only talks to the session's own
        if (auto connected = pulse_.connect("Zavoro"); !connected) return failed(error, connected.error());
        pa_threaded_mainloop_lock(pulse_.loop());
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, std::uint32_t(rate), std::uint8_t(channels)};
        stream_ = pa_stream_new(pulse_.context(), "Preview", &spec, nullptr);
        pa_stream_set_state_callback(stream_, &StreamOutput::signal, this);
        pa_stream_set_write_callback(
            stream_, [](pa_stream*, size_t, void* self) { static_cast<StreamOutput*>(self)->wake(); }, this);
        pa_buffer_attr attr;
        attr.maxlength = std::uint32_t(-1);
        // At 48000 Hz stereo this is 2400 frames of 8 bytes, so 19200 bytes. The fields set to -1
        // are left to the server.
        attr.tlength = pa_usec_to_bytes(50000, &spec); // 50 ms
        attr.prebuf = std::uint32_t(-1);
        attr.minreq = std::uint32_t(-1);
        attr.fragsize = std::uint32_t(-1);
        // The automatic updates and the interpolation let playedFrames() work out a latency
        // locally, without a round trip to the server for each call.
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                             PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            const QString why = QString::fromUtf8(pa_strerror(pa_context_errno(pulse_.context())));
            pa_threaded_mainloop_unlock(pulse_.loop());
            return failed(error, why);
        }
        // The wait gives up the lock while it sleeps and can end for either callback, so the state
        // is read afresh each time round. Holding the lock from the check to the wait means no
        // change slips in between.
        for (;;) {
            const pa_stream_state_t s = pa_stream_get_state(stream_);
            if (s == PA_STREAM_READY) break;
            if (!PA_STREAM_IS_GOOD(s)) {
                const QString why = QString::fromUtf8(pa_strerror(pa_context_errno(pulse_.context())));
                pa_threaded_mainloop_unlock(pulse_.loop());
                return failed(error, why);
            }
            pa_threaded_mainloop_wait(pulse_.loop());
        }
        pa_threaded_mainloop_unlock(pulse_.loop());
        return true;
    }

    bool write(const float* data, int frames) override {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        std::size_t left = std::size_t(frames) * std::size_t(channels_) * sizeof(float);
        pa_threaded_mainloop_lock(pulse_.loop());
        while (left > 0) {
            // Checked on every round, because the wake-up may have come from the stream breaking
            // rather than from new room.
            if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
                error_ = QString::fromUtf8(pa_strerror(pa_context_errno(pulse_.context())));
                pa_threaded_mainloop_unlock(pulse_.loop());
                return false;
            }
            const std::size_t room = pa_stream_writable_size(stream_);
            if (room == 0 || room == std::size_t(-1)) {
                pa_threaded_mainloop_wait(pulse_.loop());
                continue;
            }
            std::size_t n = std::min(room, left);
            // Only whole frames are sent. With stereo floats a frame is 8 bytes, so room for 1003
            // bytes takes 1000, which is 125 frames.
            n -= n % (std::size_t(channels_) * sizeof(float));
            if (n == 0) {
                pa_threaded_mainloop_wait(pulse_.loop());
                continue;
            }
            if (pa_stream_write(stream_, bytes, n, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                error_ = QString::fromUtf8(pa_strerror(pa_context_errno(pulse_.context())));
                pa_threaded_mainloop_unlock(pulse_.loop());
                return false;
            }
            bytes += n;
            left -= n;
            // Counted piece by piece under the lock, so playedFrames() called from another thread
            // during a long write sees what has been handed over so far.
            written_ += std::int64_t(n / (std::size_t(channels_) * sizeof(float)));
        }
        pa_threaded_mainloop_unlock(pulse_.loop());
        return true;
    }

    std::int64_t playedFrames() override {
        pa_threaded_mainloop_lock(pulse_.loop());
        pa_usec_t latency = 0;
        int negative = 0;
        const bool known = pa_stream_get_latency(stream_, &latency, &negative) == 0;
        const std::int64_t written = written_;
        pa_threaded_mainloop_unlock(pulse_.loop());
        // The latency is unknown until a first timing report has arrived; the position then reads
        // as zero.
        if (!known) return 0;
        // With 4800 frames written at 48000 Hz and a latency of 20000 microseconds, 960 frames are
        // still queued and 3840 have played. The clamp keeps an estimate that is off from going
        // below zero or past what was written.
        const std::int64_t queued = negative ? 0 : std::int64_t(latency) * rate_ / 1000000;
        return std::clamp<std::int64_t>(written - queued, 0, written);
    }

    void flush() override {
        pa_threaded_mainloop_lock(pulse_.loop());
        // The flush is not waited for: dropping the operation's handle does not cancel it. The
        // count restarts at once, and the clamp in playedFrames() covers a latency that still
        // describes the old queue.
        if (pa_operation* op = pa_stream_flush(stream_, nullptr, nullptr)) pa_operation_unref(op);
        written_ = 0;
        pa_threaded_mainloop_unlock(pulse_.loop());
    }

    // Set by a write() that returned false; open() reports through its own parameter instead.
    QString lastError() const override { return error_; }

private:
    static void signal(pa_stream*, void* self) { static_cast<StreamOutput*>(self)->wake(); }
    void wake() { pa_threaded_mainloop_signal(pulse_.loop(), 0); }
    bool failed(QString* error, const QString& why) {
        if (error) *error = why;
        return false;
    }

    ThreadedContext pulse_;
    pa_stream* stream_ = nullptr;
    int rate_ = 48000, channels_ = 2;
    std::int64_t written_ = 0;
    QString error_;
};

} // namespace

std::unique_ptr<AudioOutput> openPlaybackStream(int sampleRate, int channels, QString* error) {
    auto out = std::make_unique<StreamOutput>();
    if (!out->open(sampleRate, channels, error)) return nullptr;
    return out;
}

} // namespace zavoro::platform::pulse
