#pragma once
// A tone burst into the test sound server's default output that is heard at a chosen instant:
// a playback stream runs on silence and places the burst's first frame by the server's account
// of when each written frame is played (its timing report: where the output reads the stream,
// and how long the output holds sound before it is heard). What the null output's monitor
// captures carries the same instants, so a recorder that times its sound right has the burst
// start at that instant.

#include <pulse/pulseaudio.h>

#include <time.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace zavoro::test {

class TimedTone {
public:
    static constexpr int rate = 48000;

    // Starts playing silence; false from ok() when the server cannot be reached.
    TimedTone() {
        loop_ = pa_threaded_mainloop_new();
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Timed tone");
        pa_context_set_state_callback(context_, &TimedTone::wakeContext, loop_);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
            pa_threaded_mainloop_start(loop_) < 0)
            return;
        pa_threaded_mainloop_lock(loop_);
        while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
               pa_context_get_state(context_) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(loop_);
        if (pa_context_get_state(context_) == PA_CONTEXT_READY) {
            const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, rate, 1};
            stream_ = pa_stream_new(context_, "Timed tone", &spec, nullptr);
            pa_stream_set_state_callback(stream_, &TimedTone::wakeStream, loop_);
            pa_stream_set_write_callback(
                stream_, [](pa_stream*, std::size_t, void* loop) { wakeStream(nullptr, loop); }, loop_);
            pa_buffer_attr attr{};
            attr.maxlength = std::uint32_t(-1);
            attr.tlength = std::uint32_t(rate / 5 * 4); // 200 ms queued: a busy machine does not starve it
            attr.prebuf = std::uint32_t(-1);
            attr.minreq = std::uint32_t(rate / 100 * 4);
            attr.fragsize = std::uint32_t(-1);
            pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
            while (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) &&
                   pa_stream_get_state(stream_) != PA_STREAM_READY)
                pa_threaded_mainloop_wait(loop_);
            ok_ = pa_stream_get_state(stream_) == PA_STREAM_READY;
        }
        pa_threaded_mainloop_unlock(loop_);
        if (ok_) writer_ = std::thread([this] { run(); });
    }

    ~TimedTone() {
        stopping_ = true;
        if (writer_.joinable()) writer_.join();
        if (loop_) pa_threaded_mainloop_stop(loop_);
        if (stream_) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_) pa_threaded_mainloop_free(loop_);
    }

    bool ok() const { return ok_; }

    // A burst of `seconds` of a `frequency` tone at `amplitude`, starting at full amplitude
    // (a cosine), heard at `atNs` (CLOCK_MONOTONIC); at least a quarter of a second ahead.
    void burst(std::int64_t atNs, double seconds, double frequency = 1000, float amplitude = 0.5f) {
        heardAtNs_ = 0;
        burstAmplitude_ = amplitude;
        burstFrequency_ = frequency;
        burstFrames_ = std::int64_t(seconds * rate);
        burstAtNs_ = atNs;
    }

    // When the last burst's first frame is heard: `atNs`, or later where the output already
    // held sound beyond it when the burst was asked for; 0 until it is written.
    std::int64_t heardAtNs() const { return heardAtNs_; }

    static std::int64_t nowNs() {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }

private:
    static void wakeContext(pa_context*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void wakeStream(pa_stream*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void timingDone(pa_stream*, int, void* self) {
        auto* me = static_cast<TimedTone*>(self);
        me->timingDone_ = true;
        pa_threaded_mainloop_signal(me->loop_, 0);
    }

    // When the frame `frame` of the stream is heard, by a fresh timing report.
    std::int64_t heardNs(std::int64_t frame) {
        timingDone_ = false;
        if (pa_operation* o = pa_stream_update_timing_info(stream_, &TimedTone::timingDone, this)) {
            while (!timingDone_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)))
                pa_threaded_mainloop_wait(loop_);
            pa_operation_unref(o);
        }
        const pa_timing_info* t = pa_stream_get_timing_info(stream_);
        if (!t) return 0;
        timespec real{}, mono{};
        clock_gettime(CLOCK_REALTIME, &real);
        clock_gettime(CLOCK_MONOTONIC, &mono);
        const std::int64_t wallToMono =
            (std::int64_t(real.tv_sec) - mono.tv_sec) * 1000000000 + (real.tv_nsec - mono.tv_nsec);
        const std::int64_t reportNs = std::int64_t(t->timestamp.tv_sec) * 1000000000 +
                                      std::int64_t(t->timestamp.tv_usec) * 1000 - wallToMono;
        // The output reads frame `read_index` next and plays what it read `sink_usec` later.
        const std::int64_t next = t->read_index / 4;
        return reportNs + std::int64_t(t->sink_usec) * 1000 + (frame - next) * 1000000000 / rate;
    }

    void run() {
        const int chunk = rate / 200; // 5 ms
        std::vector<float> samples(std::size_t(chunk), 0.0f);
        std::int64_t written = 0, burstStart = -1;
        pa_threaded_mainloop_lock(loop_);
        while (!stopping_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
            const std::size_t room = pa_stream_writable_size(stream_);
            if (room == std::size_t(-1)) break;
            if (room < std::size_t(chunk) * 4) {
                pa_threaded_mainloop_wait(loop_);
                continue;
            }
            const std::int64_t at = burstAtNs_.load();
            if (at != 0 && burstStart < 0) {
                const std::int64_t heard = heardNs(written);
                if (at - heard < std::int64_t(chunk) * 1000000000 / rate) {
                    const std::int64_t ahead = std::max<std::int64_t>(0, (at - heard) * rate / 1000000000);
                    burstStart = written + ahead;
                    heardAtNs_ = heard + ahead * 1000000000 / rate;
                }
            }
            for (int i = 0; i < chunk; ++i) {
                const std::int64_t k = written + i - burstStart;
                samples[std::size_t(i)] =
                    burstStart >= 0 && k >= 0 && k < burstFrames_
                        ? float(burstAmplitude_ * std::cos(2 * M_PI * burstFrequency_ * double(k) / rate))
                        : 0.0f;
            }
            if (burstStart >= 0 && written + chunk - burstStart >= burstFrames_) {
                burstStart = -1; // the next burst may come
                burstAtNs_ = 0;
            }
            pa_stream_write(stream_, samples.data(), samples.size() * 4, nullptr, 0, PA_SEEK_RELATIVE);
            written += chunk;
        }
        pa_threaded_mainloop_unlock(loop_);
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool ok_ = false;
    bool timingDone_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<std::int64_t> burstAtNs_{0};
    std::atomic<std::int64_t> heardAtNs_{0};
    double burstFrequency_ = 1000;
    float burstAmplitude_ = 0.5f;
    std::int64_t burstFrames_ = 0;
    std::thread writer_;
};

} // namespace zavoro::test
