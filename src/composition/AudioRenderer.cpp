/*
 * Turns a composition's audio tracks into interleaved float samples and can write them to a file.
 * Each track has a stream that remembers its segment, its place in the output and the samples
 * decoded beyond the last request. A render call passes one zeroed buffer through the streams;
 * each finds the segments that overlap the request, restarts decoding unless the request continues
 * where it stopped, and adds its samples times the gain. Export repeats such calls over
 * consecutive frame ranges, so decoding carries on from one chunk to the next.
 */
#include "composition/AudioRenderer.h"

#include "platform/av/AudioFilterChain.h"
#include "platform/av/AudioReader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace zavoro::composition {

namespace {

// Segment edges and export ranges share this conversion, so two segments that meet at one time
// also meet at one output frame.
std::int64_t toFrames(MediaTime t, int rate) {
    return t.convertScale(rate).value();
}

// One track's playback position: the segment being played, its decoder and stretcher, and
// the output frames decoded ahead of the request.
struct TrackStream {
    const CompositionTrack* track = nullptr;
    // Null when the mix has no entry for the track; mixTrack() then uses a gain of 1.
    const AudioMixTrack* mix = nullptr;
    std::map<QString, platform::av::AudioReader> readers; // kept open per file
    // -1 matches no segment index, so the first request that hits a segment goes through start().
    int segment = -1;
    std::int64_t nextFrame = -1; // the output frame `pending` starts at
    std::optional<platform::av::AudioFilterChain> tempo;
    std::vector<float> pending;
    // Counted at the output rate before stretching: 2 s of source at 48000 Hz is 96000 here,
    // whatever the segment's speed.
    std::int64_t sourceFramesLeft = 0;
    // Set once the source has ended and the stretcher is flushed; fill() then adds nothing until
    // start() clears it.
    bool drained = false;
};

} // namespace

struct AudioRenderer::Impl {
    Composition composition; // a copy the streams point into
    AudioRenderFormat format;
    AudioMix mix;
    std::vector<TrackStream> streams;

    core::Expected<void, platform::av::AvError> start(TrackStream& s, int index, std::int64_t frame);
    core::Expected<void, platform::av::AvError> fill(TrackStream& s, std::size_t samples);
    core::Expected<void, platform::av::AvError> mixTrack(TrackStream& s, std::int64_t first,
                                                         std::vector<float>& out);
};

AudioRenderer::AudioRenderer(const Composition& composition, AudioMix mix, AudioRenderFormat format)
    : d_(std::make_unique<Impl>()) {
    d_->format = format;
    if (d_->format.sampleRate <= 0) d_->format.sampleRate = 48000;
    if (d_->format.channels <= 0) d_->format.channels = 2;
    d_->mix = std::move(mix);
    d_->composition = composition;
    // Walks the stored copy, not the argument, and runs after the mix is in place, because the
    // streams keep pointers into both.
    for (const CompositionTrack& t : d_->composition.tracks()) {
        if (t.kind() != TrackKind::audio) continue;
        TrackStream s;
        s.track = &t;
        s.mix = d_->mix.parameters(t.trackId());
        d_->streams.push_back(std::move(s));
    }
}
AudioRenderer::~AudioRenderer() = default;
// A move hands over the Impl pointer, so composition and mix keep their addresses and the streams'
// pointers into them stay valid.
AudioRenderer::AudioRenderer(AudioRenderer&&) noexcept = default;
AudioRenderer& AudioRenderer::operator=(AudioRenderer&&) noexcept = default;

AudioRenderFormat AudioRenderer::format() const {
    return d_->format;
}

// Positions the stream at output frame `frame` inside segment `index`.
core::Expected<void, platform::av::AvError> AudioRenderer::Impl::start(TrackStream& s, int index,
                                                                       std::int64_t frame) {
    const CompositionSegment& seg = s.track->segments()[std::size_t(index)];
    const int rate = format.sampleRate;
    s.segment = index;
    s.nextFrame = frame;
    // Leftover samples and stretcher state belong to the old position and would be heard at the
    // new one.
    s.pending.clear();
    s.tempo.reset();
    s.drained = false;
    auto it = s.readers.find(seg.sourcePath);
    if (it == s.readers.end()) {
        auto r = platform::av::AudioReader::open(seg.sourcePath,
                                                 {rate, format.channels, platform::av::SampleFormat::f32});
        if (!r) return core::unexpected(r.error());
        it = s.readers.emplace(seg.sourcePath, std::move(*r)).first;
    }
    // With target 0 to 2 s, source 10 to 14 s and a rate of 48000, frame 48000 is 1 s and maps to
    // 12 s; that leaves 96000 source frames, and the speed is 2.
    const MediaTime at = mapTime(MediaTime(frame, rate), seg.target, seg.source);
    auto sought = it->second.seek(at);
    if (!sought) return core::unexpected(sought.error());
    s.sourceFramesLeft = std::max<std::int64_t>(0, toFrames(seg.source.end(), rate) - toFrames(at, rate));
    // mixTrack() starts a segment only when it covers at least one output frame, so the target
    // duration is not zero here.
    const double speed = seg.source.duration.seconds() / seg.target.duration.seconds();
    const QString chain = platform::av::tempoChain(speed);
    if (!chain.isEmpty()) {
        auto c = platform::av::AudioFilterChain::create(rate, format.channels, chain);
        if (!c) return core::unexpected(c.error());
        s.tempo.emplace(std::move(*c));
    }
    return {};
}

// Decodes until `pending` holds `samples` values or the segment's source is used up.
core::Expected<void, platform::av::AvError> AudioRenderer::Impl::fill(TrackStream& s, std::size_t samples) {
    const int ch = format.channels;
    platform::av::AudioReader& reader = s.readers.at(s.track->segments()[std::size_t(s.segment)].sourcePath);
    // Whole chunks are appended, so `pending` may grow beyond the request; the surplus serves the
    // next one.
    while (s.pending.size() < samples && !s.drained) {
        std::optional<platform::av::AudioChunk> chunk;
        if (s.sourceFramesLeft > 0) {
            auto c = reader.next();
            if (!c) return core::unexpected(c.error());
            chunk = std::move(*c);
        }
        // No chunk means that the segment's share is used up or that the reader has nothing more.
        // The stretcher may still hold back output, so it is flushed before the stream counts as
        // drained.
        if (!chunk) {
            if (s.tempo) {
                auto rest = s.tempo->flush();
                if (!rest) return core::unexpected(rest.error());
                s.pending.insert(s.pending.end(), rest->begin(), rest->end());
            }
            s.drained = true;
            break;
        }
        // The last chunk can reach past the segment's source end: of 1024 decoded frames with 300
        // left, 300 are used.
        const int frames = int(std::min<std::int64_t>(chunk->frames, s.sourceFramesLeft));
        s.sourceFramesLeft -= frames;
        const auto* data = reinterpret_cast<const float*>(chunk->data.constData());
        if (s.tempo) {
            auto out = s.tempo->process(data, frames);
            if (!out) return core::unexpected(out.error());
            s.pending.insert(s.pending.end(), out->begin(), out->end());
        } else {
            s.pending.insert(s.pending.end(), data, data + std::size_t(frames) * std::size_t(ch));
        }
    }
    return {};
}

// Adds one track to `out`, whose size sets the number of frames wanted. Earlier tracks are already
// summed there, so samples are added and never overwritten.
core::Expected<void, platform::av::AvError> AudioRenderer::Impl::mixTrack(TrackStream& s, std::int64_t first,
                                                                          std::vector<float>& out) {
    const int rate = format.sampleRate, ch = format.channels;
    const std::int64_t last = first + std::int64_t(out.size()) / ch;
    const auto& segments = s.track->segments();
    for (int i = 0; i < int(segments.size()); ++i) {
        const CompositionSegment& seg = segments[std::size_t(i)];
        if (seg.isEmpty()) continue;
        const std::int64_t s0 = toFrames(seg.target.start, rate), s1 = toFrames(seg.target.end(), rate);
        // The part of the request inside this segment: for frames 48000 to 52800 and a segment
        // from 50000 to 60000, a is 50000 and b is 52800.
        const std::int64_t a = std::max(first, s0), b = std::min(last, s1);
        if (a >= b) continue;
        // Decoding continues only in the same segment at exactly the next frame; a jump in either
        // direction, or a new segment, repositions the stream.
        if (s.segment != i || s.nextFrame != a) {
            auto started = start(s, i, a);
            if (!started) return started;
        }
        const std::size_t need = std::size_t(b - a) * std::size_t(ch);
        auto filled = fill(s, need);
        if (!filled) return filled;
        // When the source yields fewer samples than needed, the rest of the span gets nothing from
        // this track.
        const std::size_t have = std::min(need, s.pending.size());
        for (std::size_t k = 0; k < have; k += std::size_t(ch)) {
            const std::int64_t f = a + std::int64_t(k) / ch;
            // The gain is evaluated for each frame at its composition time, so a ramp is smooth
            // across chunk borders.
            const float gain = s.mix ? s.mix->gainAt(double(f) / rate) : 1.0f;
            float* o = out.data() + std::size_t(f - first) * std::size_t(ch);
            for (int c = 0; c < ch; ++c)
                o[c] += gain * s.pending[k + std::size_t(c)];
        }
        // What remains in `pending` now starts at frame b, which is what `nextFrame` records.
        s.pending.erase(s.pending.begin(), s.pending.begin() + std::ptrdiff_t(have));
        s.nextFrame = b;
    }
    return {};
}

core::Expected<std::vector<float>, platform::av::AvError> AudioRenderer::render(std::int64_t firstFrame,
                                                                                int frames) {
    // Starts as silence, so gaps and frames past the end need no handling; a negative count gives
    // an empty buffer.
    std::vector<float> out(std::size_t(std::max(frames, 0)) * std::size_t(d_->format.channels), 0.0f);
    for (TrackStream& s : d_->streams) {
        auto r = d_->mixTrack(s, firstFrame, out);
        if (!r) return core::unexpected(r.error());
    }
    return out;
}

core::Expected<std::vector<float>, platform::av::AvError> AudioRenderer::render(MediaTime start, int frames) {
    return render(toFrames(start, d_->format.sampleRate), frames);
}

core::Expected<void, platform::av::AvError>
AudioRenderer::writeMix(const QString& path, const MediaTimeRange& range,
                        platform::av::ContainerFormat container, platform::av::AudioCodec codec,
                        std::int64_t bitRate, const std::function<bool(double)>& progress) {
    const AudioRenderFormat f = d_->format;
    platform::av::WriterSettings settings;
    settings.path = path;
    settings.container = container;
    settings.audio = platform::av::AudioEncoderSettings{codec, f.sampleRate, f.channels, bitRate};
    auto writer = platform::av::MediaWriter::create(settings);
    if (!writer) return core::unexpected(writer.error());
    const std::int64_t first = toFrames(range.start, f.sampleRate);
    // Both ends are converted to frames before subtracting, so exports of adjoining ranges neither
    // share nor skip a frame.
    const std::int64_t total = toFrames(range.end(), f.sampleRate) - first;
    constexpr int chunk = 4800;
    // A total of 10000 frames is written as 4800, 4800 and 400, with progress 0.48, 0.96 and 1. An
    // empty range goes straight to finish().
    for (std::int64_t done = 0; done < total; done += chunk) {
        const int n = int(std::min<std::int64_t>(chunk, total - done));
        auto pcm = render(first + done, n);
        if (!pcm) return core::unexpected(pcm.error());
        // File time counts from zero, wherever the range starts in the composition.
        auto w =
            writer->writeAudio(pcm->data(), n, {f.sampleRate, f.channels, platform::av::SampleFormat::f32},
                               MediaTime(done, f.sampleRate));
        if (!w) return core::unexpected(w.error());
        // Also asked after the last chunk, so returning false at 1.0 still cancels. Cancellation
        // reaches the caller as a writeFailed error with the text "cancelled".
        if (progress && !progress(double(done + n) / double(total))) {
            writer->cancel();
            return core::unexpected(platform::av::AvError{platform::av::AvErrorCode::writeFailed, path,
                                                          QStringLiteral("cancelled"), 0});
        }
    }
    return writer->finish();
}

} // namespace zavoro::composition
