#include "preview/PreviewPlayer.h"

#include "compositing/PreviewVideoCompositor.h"
#include "platform/pulse/AudioOutput.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zavoro::preview {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int sampleRate = 48000;
constexpr int audioChunk = 512; // frames per write, about 11 ms
constexpr double tickSeconds = 0.03;
constexpr std::size_t composedAhead = 4; // frames composed before their time

double secondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

} // namespace

preview::FrameStep compositorFrameStep(const PreviewBuildResult& build) {
    auto compositor = std::make_shared<compositing::PreviewVideoCompositor>();
    auto instruction = build.videoComposition.compositorInstruction;
    const QSize size = build.videoComposition.renderSize;
    return [compositor, instruction, size](double t,
                                           const std::map<std::int32_t, platform::av::VideoFrame>& frames)
               -> core::Expected<platform::raster::Frame8, QString> {
        compositing::CompositionRequest request{instruction, t, frames, size};
        auto outcome = compositor->renderFrame(request);
        if (outcome.status != compositing::CompositionOutcome::Status::composed || outcome.frame.sdr.isNull())
            return core::unexpected(outcome.error ? outcome.error->message
                                                  : QStringLiteral("The frame was not composed"));
        return outcome.frame.sdr;
    };
}

QImage imageOf(const platform::raster::Frame8& frame) {
    if (frame.isNull()) return {};
    auto* keep = new platform::raster::Frame8(frame);
    return QImage(
        keep->bytes(), keep->width(), keep->height(), qsizetype(keep->stride()),
        QImage::Format_ARGB32_Premultiplied,
        [](void* p) { delete static_cast<platform::raster::Frame8*>(p); }, keep);
}

// The shared state of the two workers and the GUI thread, guarded by `m`.
struct PreviewPlayer::Engine {
    PreviewPlayer* owner = nullptr;
    PreviewBuildResult build;
    preview::FrameStep step;
    double duration = 0;
    double fps = 30;

    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    bool playing = false;
    double rate = 1;
    std::int64_t generation = 0;
    std::int64_t movedAt = 0; // the generation of the last change that moved the position
    bool seekPending = true;
    double anchor = 0;            // composition seconds where the clock was last set
    Clock::time_point anchorTime; // system time of that
    bool audioMaster = false;     // the sound worker drives the clock
    double audioClock = 0;        // composition seconds played, as of audioStamp
    bool audioStarted = false;    // some sound of this run has been played
    Clock::time_point audioStamp;
    double lastClock = 0;
    bool primed = true;           // playing, the first frame is queued: the clock runs
    std::int64_t shownIndex = -1; // the last frame handed to the GUI thread

    std::unique_ptr<platform::pulse::AudioOutput> output;
    QString silentReason;
    std::atomic<bool> ended{false};
    std::atomic<float> volume{1.0f}; // gain of the sound written to the server
    std::atomic<std::int64_t> delivered{0}, late{0};
    QString pendingError;

    // Frames composed ahead, in time order, waiting for their time.
    struct Composed {
        std::int64_t generation = 0;
        std::int64_t index = 0; // on the frame grid
        double time = 0;
        QImage image;
    };
    std::deque<Composed> ready;

    std::thread video, present, audio;

    // The clock, with `m` held.
    double clockLocked() {
        double c = anchor;
        if (playing && primed) {
            if (audioMaster)
                c = audioStarted ? audioClock + std::min(secondsSince(audioStamp), 0.05) : anchor;
            else
                c = anchor + secondsSince(anchorTime) * rate;
        }
        c = std::min(std::max(c, lastClock), duration);
        lastClock = c;
        return c;
    }
    // The first frame to show after the anchor: the one after the frame at the anchor when that one
    // is already shown.
    std::int64_t firstIndexLocked() const {
        const std::int64_t at = std::int64_t(std::floor(anchor * fps + 1e-9));
        return shownIndex == at ? at + 1 : std::int64_t(std::ceil(anchor * fps - 1e-9));
    }
    // A change of state: re-anchors the clock at `at` and cancels outstanding work. Frames composed
    // ahead stay when the change moved nothing (a pause, a play, a rate): they are still the next
    // ones to show. While playing, the clock holds at the anchor until a frame is queued.
    void restart(double at) {
        anchor = std::clamp(at, 0.0, duration);
        anchorTime = Clock::now();
        lastClock = anchor;
        audioClock = anchor;
        audioStamp = anchorTime;
        audioStarted = false;
        audioMaster = playing && output && rate == 1.0;
        ++generation;
        if (seekPending) {
            ready.clear();
            movedAt = generation;
        } else {
            const std::int64_t first = firstIndexLocked();
            while (!ready.empty() && ready.front().index < first)
                ready.pop_front();
            if (!ready.empty() && ready.front().index != first) ready.clear();
            for (Composed& f : ready)
                f.generation = generation;
        }
        primed = !ready.empty();
        cv.notify_all();
    }
    // The first frame is queued (or there is none to queue): the clock starts now.
    void primeLocked() {
        if (primed) return;
        primed = true;
        anchorTime = Clock::now();
        cv.notify_all();
    }

    void videoLoop();   // decodes and composes ahead
    void presentLoop(); // hands each frame over at its time, ends the playback
    void post(std::int64_t generation, std::int64_t index, double t, QImage image);
    void audioLoop();
};

void PreviewPlayer::Engine::videoLoop() {
    std::vector<std::int32_t> ids =
        build.videoComposition.compositorInstruction
            ? build.videoComposition.compositorInstruction->requiredSourceTrackIDs()
            : std::vector<std::int32_t>{mainVideoTrackID};
    const MediaTime stepTime(1, std::int32_t(fps));
    std::map<std::int32_t, std::unique_ptr<composition::CompositionFrameSource>> sources;
    for (std::int32_t id : ids)
        if (build.composition->track(id))
            sources[id] = std::make_unique<composition::CompositionFrameSource>(
                *build.composition, id,
                composition::CompositionFrameSource::Options{stepTime, MediaTime::zero(), 6});

    std::int64_t seen = -1, next = 0;
    std::int64_t sourcesNext = -1; // the frame the sources deliver next without a seek
    bool moved = true;             // a change since the last frame composed may have moved the position
    std::unique_lock lock(m);
    while (!stop) {
        const bool changed = generation != seen;
        bool showNow = false;
        if (changed) {
            seen = generation;
            if (seekPending) {
                next = std::int64_t(std::floor(anchor * fps + 1e-9));
                showNow = true;
                seekPending = false;
            } else {
                next = ready.empty() ? firstIndexLocked() : ready.back().index + 1;
            }
            moved = true;
        }
        const std::int64_t index = next;
        const double t = double(index) / fps;
        if (!showNow && (!playing || ready.size() >= composedAhead || t >= duration)) {
            if (playing && t >= duration) primeLocked(); // nothing more to queue: run to the end
            if (!changed) cv.wait(lock);
            continue;
        }
        const std::int64_t gen = generation;
        const bool reposition = moved && index != sourcesNext;
        moved = false;
        lock.unlock();
        if (reposition)
            for (auto& [id, s] : sources)
                s->seek(composition::compositionTime(t));
        std::map<std::int32_t, platform::av::VideoFrame> frames;
        QString error;
        for (auto& [id, s] : sources) {
            auto f = s->frameAt(MediaTime(index, std::int32_t(fps)));
            if (!f) {
                error = f.error().description();
                break;
            }
            frames[id] = *f;
        }
        core::Expected<platform::raster::Frame8, QString> picture =
            error.isEmpty() ? step(t, frames) : core::unexpected(error);
        lock.lock();
        sourcesNext = error.isEmpty() ? index + 1 : -1;
        if (gen != generation) {
            // outstanding work of an older state, kept only when the change moved nothing
            const std::int64_t wanted = ready.empty() ? firstIndexLocked() : ready.back().index + 1;
            if (showNow || seekPending || !picture || index != wanted) continue;
        }
        if (!picture) {
            playing = false;
            restart(t);
            seen = generation;
            if (pendingError.isEmpty()) pendingError = picture.error();
            continue;
        }
        next = index + 1;
        if (showNow) {
            post(gen, index, t, imageOf(*picture));
            continue;
        }
        const double now = clockLocked();
        if (now >= t + 1.0 / fps) { // composed after its time: skip ahead, the last frame stays
            ++late;
            next = std::max(next, std::int64_t(std::floor(now * fps)) + 1);
            continue;
        }
        ready.push_back({generation, index, t, imageOf(*picture)});
        if (playing) primeLocked();
        cv.notify_all();
    }
}

void PreviewPlayer::Engine::presentLoop() {
    std::unique_lock lock(m);
    while (!stop) {
        if (!playing) {
            cv.wait(lock);
            continue;
        }
        const double now = clockLocked();
        if (now >= duration) {
            playing = false;
            restart(duration);
            ended = true;
            continue;
        }
        while (!ready.empty() && ready.front().generation != generation)
            ready.pop_front();
        if (ready.empty() || now < ready.front().time) {
            // until the next frame's time (a queued frame or a change of state wakes it sooner),
            // at most 10 ms: the sound clock moves in steps, and the end is looked for meanwhile
            const double wait =
                ready.empty() ? 0.01 : std::clamp((ready.front().time - now) / rate, 0.001, 0.01);
            cv.wait_for(lock, std::chrono::duration<double>(wait));
            continue;
        }
        Composed f = std::move(ready.front());
        ready.pop_front();
        cv.notify_all();
        if (now >= f.time + 1.0 / fps) {
            ++late;
            continue;
        }
        ++delivered;
        post(f.generation, f.index, f.time, std::move(f.image));
    }
}

void PreviewPlayer::Engine::post(std::int64_t gen, std::int64_t index, double t, QImage image) {
    shownIndex = index;
    QMetaObject::invokeMethod(
        owner, [o = owner, gen, t, image = std::move(image)] { o->deliver(gen, t, image); },
        Qt::QueuedConnection);
}

void PreviewPlayer::Engine::audioLoop() {
    std::optional<composition::AudioRenderer> renderer;
    if (output) {
        // Wake the device now: a sink may take a while to start its first stream.
        const std::vector<float> silence(std::size_t(audioChunk) * 2, 0.0f);
        output->write(silence.data(), audioChunk);
        output->flush();
    }
    std::unique_lock lock(m);
    while (!stop) {
        if (!(playing && audioMaster && primed)) {
            cv.wait(lock);
            continue;
        }
        const std::int64_t gen = generation;
        const double from = anchor;
        lock.unlock();
        if (!renderer)
            renderer.emplace(*build.composition, build.audioMix.value_or(composition::AudioMix{}),
                             composition::AudioRenderFormat{sampleRate, 2});
        output->flush();
        std::int64_t frame = std::llround(from * sampleRate);
        bool ok = true;
        QString problem;
        while (ok) {
            auto pcm = renderer->render(frame, audioChunk);
            if (!pcm) {
                problem = pcm.error().description();
                ok = false;
                break;
            }
            if (const float gain = volume.load(); gain != 1.0f)
                for (float& sample : *pcm)
                    sample *= gain;
            if (!output->write(pcm->data(), audioChunk)) {
                problem = output->lastError();
                ok = false;
                break;
            }
            frame += audioChunk;
            const std::int64_t played = output->playedFrames();
            std::lock_guard g(m);
            if (stop || gen != generation || !playing) break;
            audioClock = from + double(played) / sampleRate;
            audioStamp = Clock::now();
            audioStarted = audioStarted || played > 0; // the clock starts with the sound
        }
        lock.lock();
        if (!ok) {
            // the sound failed: go on on the system clock, silently
            output.reset();
            if (silentReason.isEmpty()) silentReason = problem;
            const double at = clockLocked();
            restart(at);
        }
    }
}

PreviewPlayer::PreviewPlayer(QObject* parent) : QObject(parent) {
    ticker_.setInterval(int(tickSeconds * 1000));
    ticker_.setTimerType(Qt::PreciseTimer);
    connect(&ticker_, &QTimer::timeout, this, &PreviewPlayer::tick);
}

PreviewPlayer::~PreviewPlayer() {
    stopEngine();
}

void PreviewPlayer::stopEngine() {
    if (!engine_) return;
    {
        std::lock_guard lock(engine_->m);
        engine_->stop = true;
        engine_->cv.notify_all();
    }
    engine_->video.join();
    engine_->present.join();
    engine_->audio.join();
    engine_.reset();
}

void PreviewPlayer::setBuild(PreviewBuildResult build, double at, preview::FrameStep step) {
    stopEngine();
    frame_ = QImage();
    frameTime_ = -1;
    if (!build.composition) return; // nothing to play
    auto e = std::make_unique<Engine>();
    e->owner = this;
    e->volume = volume_;
    e->fps = std::max(1, build.videoComposition.frameRate);
    e->duration = build.composition ? build.composition->duration().seconds() : 0;
    e->step = step ? std::move(step) : compositorFrameStep(build);
    e->build = std::move(build);
    QString error;
    e->output = platform::pulse::openPlaybackStream(sampleRate, 2, &error);
    if (!e->output) e->silentReason = QStringLiteral("No sound server: ") + error;
    e->restart(at);
    e->seekPending = true;
    engine_ = std::move(e);
    engine_->video = std::thread([e = engine_.get()] { e->videoLoop(); });
    engine_->present = std::thread([e = engine_.get()] { e->presentLoop(); });
    engine_->audio = std::thread([e = engine_.get()] { e->audioLoop(); });
    ticker_.start();
}

void PreviewPlayer::play() {
    if (!engine_) return;
    std::lock_guard lock(engine_->m);
    if (engine_->playing) return;
    engine_->ended = false;
    double from = engine_->anchor;
    if (from >= engine_->duration) from = 0; // from the start again after the end
    engine_->playing = true;
    engine_->restart(from);
}

void PreviewPlayer::pause() {
    if (!engine_) return;
    double at = 0;
    {
        std::lock_guard lock(engine_->m);
        if (!engine_->playing) return;
        at = engine_->clockLocked();
        // Where the picture stopped: a frame whose time came but that was not handed over yet
        // (it waited for the presenting thread, or was composed late) is not on screen.
        const std::int64_t shown = engine_->shownIndex;
        if (shown >= 0 && double(shown) < std::floor(at * engine_->fps + 1e-9))
            at = std::max(engine_->anchor, double(shown) / engine_->fps);
        engine_->playing = false;
        engine_->restart(at);
    }
    emit playheadChanged(currentTime());
}

void PreviewPlayer::seek(double seconds) {
    if (!engine_) return;
    {
        std::lock_guard lock(engine_->m);
        const double fps = engine_->fps;
        const double t = std::isfinite(seconds) ? std::floor(std::max(seconds, 0.0) * fps + 1e-9) / fps : 0.0;
        engine_->ended = false;
        engine_->seekPending = true;
        engine_->restart(t);
    }
    emit playheadChanged(currentTime());
}

void PreviewPlayer::setRate(double rate) {
    if (!engine_ || !std::isfinite(rate) || rate <= 0) return;
    std::lock_guard lock(engine_->m);
    const double at = engine_->clockLocked();
    engine_->rate = rate;
    engine_->restart(at);
    if (rate != 1.0 && engine_->output && engine_->silentReason.isEmpty())
        engine_->silentReason = QStringLiteral("Sound plays at normal speed only");
}

void PreviewPlayer::setVolume(double volume) {
    if (!std::isfinite(volume)) return;
    volume_ = static_cast<float>(std::clamp(volume, 0.0, 1.0));
    if (engine_) engine_->volume = volume_;
}

bool PreviewPlayer::isPlaying() const {
    if (!engine_) return false;
    std::lock_guard lock(engine_->m);
    return engine_->playing;
}

double PreviewPlayer::rate() const {
    if (!engine_) return 1;
    std::lock_guard lock(engine_->m);
    return engine_->rate;
}

double PreviewPlayer::currentTime() const {
    if (!engine_) return 0;
    std::lock_guard lock(engine_->m);
    return engine_->clockLocked();
}

double PreviewPlayer::duration() const {
    return engine_ ? engine_->duration : 0;
}

bool PreviewPlayer::hasSound() const {
    if (!engine_) return false;
    std::lock_guard lock(engine_->m);
    return engine_->output != nullptr;
}

PreviewPlayer::Statistics PreviewPlayer::statistics() const {
    if (!engine_) return {};
    return {engine_->delivered.load(), engine_->late.load()};
}

void PreviewPlayer::deliver(std::int64_t generation, double t, QImage image) {
    if (!engine_) return;
    {
        std::lock_guard lock(engine_->m);
        // A frame handed over before a pause, a play or a change of rate is still the one to show.
        if (generation < engine_->movedAt) return;
    }
    frame_ = std::move(image);
    frameTime_ = t;
    emit frameChanged(t);
}

void PreviewPlayer::tick() {
    if (!engine_) return;
    QString silent, error;
    bool playing = false;
    {
        std::lock_guard lock(engine_->m);
        playing = engine_->playing;
        if (!toldSilent_ && !engine_->silentReason.isEmpty()) silent = engine_->silentReason;
        std::swap(error, engine_->pendingError);
    }
    if (!silent.isEmpty()) {
        toldSilent_ = true;
        emit playingSilently(silent);
    }
    if (!error.isEmpty()) emit errorOccurred(error);
    if (playing) emit playheadChanged(currentTime());
    if (engine_->ended.exchange(false)) {
        emit playheadChanged(currentTime());
        emit playbackEnded();
    }
}

} // namespace zavoro::preview
