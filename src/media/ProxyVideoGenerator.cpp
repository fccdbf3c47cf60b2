/*
 * Runs a proxy job as one loop on the calling worker thread: take a decoded picture, drop it if
 * its time does not advance, shape it, write the audio up to that time, write the picture, then
 * rest as the pacer says. The set-up order matters, because the probe gives the upright size that
 * fixes the decode size, and the audio is opened before the writer, whose settings must say
 * whether there is an audio track. Requests made through the generator queue on its single-thread
 * pool, while the static job can also be called directly from another worker.
 */
#include "media/ProxyVideoGenerator.h"

#include "media/ProxyFrameProcessor.h"
#include "platform/av/AudioReader.h"
#include "platform/av/BackgroundVideoDecoder.h"
#include "platform/av/EncoderRecipes.h"
#include "platform/av/MediaSource.h"
#include "platform/av/MediaWriter.h"
#include "platform/raster/FramePicture.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace zavoro::media {

namespace {

constexpr int kProxyFps = 30;

// A request without a token cannot be cancelled.
bool cancelled(const ProxyRequest& r) {
    return r.cancellationToken && r.cancellationToken->isCancelled();
}

// The job's thread runs at the throttle's priority and gets its own back afterwards.
class ScopedPriority {
public:
    // The old priority is read before the new one is set, so the destructor has something to go
    // back to. With InheritPriority the thread is left alone at both ends.
    explicit ScopedPriority(QThread::Priority p)
        : changed_(p != QThread::InheritPriority), old_(QThread::currentThread()->priority()) {
        if (changed_) QThread::currentThread()->setPriority(p);
    }
    ~ScopedPriority() {
        // A thread that never set its own priority runs at the normal one.
        if (changed_)
            QThread::currentThread()->setPriority(old_ == QThread::InheritPriority ? QThread::NormalPriority
                                                                                   : old_);
    }

private:
    bool changed_;
    QThread::Priority old_;
};

// The source's first audio track as 48 kHz stereo, written up to a given time.
class AudioPump {
public:
    AudioPump(const QString& source, std::optional<platform::av::MediaTimeRange> range) : range_(range) {
        auto reader = platform::av::AudioReader::open(source, {48000, 2, platform::av::SampleFormat::s32});
        if (!reader) return; // no audio track, or none that decodes: a video-only proxy
        // The reader is kept only once the seek has worked. A failed seek therefore also makes
        // present() false and gives a video-only proxy.
        if (range && !reader->seek(range->start)) return;
        reader_.emplace(std::move(*reader));
    }
    bool present() const { return reader_.has_value(); }

    // Writes every sample before `until` (and before the stretch's end); false when writing failed.
    bool writeUntil(platform::av::MediaWriter& writer, const platform::av::MediaTime& until) {
        while (reader_ && !finished_) {
            if (!chunk_) {
                auto next = reader_->next();
                if (!next || !*next) {
                    finished_ = true; // a broken audio track ends the audio, not the job
                    return true;
                }
                chunk_ = std::move(**next);
            }
            // A chunk that starts at or after the limit stays in chunk_ for the next call. Only
            // its start is compared, so a chunk that begins just before the limit is written whole
            // and may reach past it.
            if (until.isValid() && chunk_->time.isValid() && chunk_->time >= until) return true;
            int frames = chunk_->frames;
            if (range_ && chunk_->time.isValid()) {
                // Cuts the chunk that crosses the end of the range. With the end at 20 s, a chunk
                // of 1024 frames at 19.984375 s has 1/64 s left, so 750 frames are written and the
                // audio is finished. A chunk starting beyond the end gives a negative count, which
                // the clamp turns into 0.
                const double left = (range_->end() - chunk_->time).seconds() * chunk_->format.sampleRate;
                frames = std::clamp(static_cast<int>(std::floor(left)), 0, frames);
                if (frames < chunk_->frames) finished_ = true;
            }
            if (frames > 0 &&
                !writer.writeAudio(chunk_->data.constData(), frames, chunk_->format, chunk_->time))
                return false;
            chunk_.reset();
        }
        return true;
    }

private:
    std::optional<platform::av::MediaTimeRange> range_;
    std::optional<platform::av::AudioReader> reader_;
    std::optional<platform::av::AudioChunk> chunk_;
    bool finished_ = false;
};

} // namespace

const ProxyGenerationThrottle& ProxyGenerationThrottle::background() {
    static const ProxyGenerationThrottle value{2.0, 0.15, QThread::LowestPriority};
    return value;
}

double ProxyPacer::afterFrame(double time) {
    if (throttle_.chunkSeconds > 0 && throttle_.sleepDuration > 0) {
        if (!std::isfinite(time)) return 0;
        // With 2 s steps and a first frame at 100 s, the first pause comes at the first frame at
        // or after 102 s and the next mark is 104 s.
        if (!nextPause_) nextPause_ = time + throttle_.chunkSeconds;
        if (time < *nextPause_) return 0;
        *nextPause_ += throttle_.chunkSeconds;
        return throttle_.sleepDuration;
    }
    // Without a pause schedule the job still rests for 1 ms after every thirtieth frame.
    return ++frames_ % 30 == 0 ? 0.001 : 0;
}

ProxyVideoGenerator::ProxyVideoGenerator() {
    // One thread makes the requests of this generator run one after another.
    pool_.setMaxThreadCount(1);
}

QFuture<bool> ProxyVideoGenerator::generateProxyWithProcessing(const ProxyRequest& request) {
    // The request is copied into the job, so the caller may drop its own. The token inside is a
    // shared pointer, so a later cancel() still reaches the job.
    return QtConcurrent::run(&pool_, [request] { return generateNow(request); });
}

std::int64_t ProxyVideoGenerator::proxyBitrate(int fps, double width, double height) {
    return platform::av::proxyBitRate(fps, width, height);
}

QRect ProxyVideoGenerator::fittedRect(QSize upright, QSize frame) {
    if (upright.isEmpty() || frame.isEmpty()) return {};
    // The smaller ratio makes both sides fit. An upright 1080 × 1920 picture in a 1280 × 720 frame
    // has ratios of about 1.19 and 0.375, which gives 405 × 720 placed at x = 437.
    const double s =
        std::min(double(frame.width()) / upright.width(), double(frame.height()) / upright.height());
    // The clamp keeps at least one pixel for very narrow pictures and stops rounding from passing
    // the frame's edge.
    const int w = std::clamp(static_cast<int>(std::lround(upright.width() * s)), 1, frame.width());
    const int h = std::clamp(static_cast<int>(std::lround(upright.height() * s)), 1, frame.height());
    return {(frame.width() - w) / 2, (frame.height() - h) / 2, w, h};
}

bool ProxyVideoGenerator::generateNow(const ProxyRequest& r) {
    const ScopedPriority priority(r.throttle.priority);
    // Cuts a side down to an even whole number, so 853.3 becomes 852. The result 0 stands for a
    // side that is not finite or lies outside 2 to 16384, and the job then refuses.
    const auto side = [](double v) {
        return std::isfinite(v) && v >= 2 && v <= 16384 ? static_cast<int>(v) & ~1 : 0;
    };
    const int width = side(r.proxySize.width()), height = side(r.proxySize.height());
    if (width == 0 || height == 0) return false;

    // The decoder's picture size depends on the source's upright size.
    const auto info = platform::av::probeMedia(r.source);
    if (!info) return false;
    const platform::av::StreamInfo* video = info->firstVideo();
    if (!video || !video->video) return false;
    ProxyFrameProcessor frames(QSize(width, height), video->video->uprightSize(), r.options);
    platform::av::BackgroundVideoDecoder::Options decoding{4, true, frames.decodeSize(), {}};
    if (r.colorMode == core::VideoColorMode::sdr) {
        // a standard-range proxy of a high-range source: converted as the preview shows it
        auto pictures = std::make_shared<platform::raster::FramePictureConverter>(decoding.queueSize + 2);
        // The lambda shares ownership of the converter, which therefore lives as long as the
        // decoding options or a copy of them holds this function.
        decoding.makeImage = [pictures](const platform::av::VideoFrame& f, QSize size) {
            return pictures->convert(f, size);
        };
    }
    auto decoder = platform::av::BackgroundVideoDecoder::open(r.source, decoding);
    if (!decoder) return false;
    if (r.timeRange) (*decoder)->seek(r.timeRange->start);

    const platform::av::VideoEncoderSettings encoder = platform::av::proxyEncoder(
        width, height, kProxyFps, proxyBitrate(kProxyFps, r.proxySize.width(), r.proxySize.height()),
        r.colorMode == core::VideoColorMode::hdr ? platform::av::ColorTags::hdrHlg()
                                                 : platform::av::ColorTags::sdr());
    AudioPump audio(r.source, r.timeRange);
    platform::av::WriterSettings settings{r.output, platform::av::ContainerFormat::mp4, false, encoder,
                                          std::nullopt};
    if (audio.present()) settings.audio = platform::av::proxyAudioEncoder();
    auto writer = platform::av::MediaWriter::create(settings);
    if (!writer) return false;

    ProxyPacer pacer(r.throttle);
    platform::av::MediaTime last;
    bool readFailed = false;
    for (;;) {
        if (cancelled(r)) {
            writer->cancel();
            return false;
        }
        auto picture = (*decoder)->take();
        if (!picture) {
            readFailed = true;
            break;
        }
        if (!*picture) break;
        const platform::av::MediaTime time = (*picture)->time();
        // The end of the range is exclusive: for 20 s to 30 s, a frame at exactly 30 s is left to
        // the next stretch.
        if (r.timeRange && time.isValid() && time >= r.timeRange->end()) break;
        // A frame without a usable time cannot be placed; it is dropped unpaced.
        if (!time.isValid() || (last.isValid() && time <= last)) continue;
        const QImage out = frames.process((*picture)->image, time.seconds());
        if (out.isNull()) continue;
        // Audio goes first, up to the time of this picture, so the two tracks advance together in
        // the file.
        if (!audio.writeUntil(*writer, time) || !writer->writeVideo(out, time)) return false;
        // Moves on only after a successful write, so a picture skipped above does not raise the
        // bar for the next one.
        last = time;
        if (const double pause = pacer.afterFrame(time.seconds()); pause > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(pause));
    }
    // An invalid time means no limit: the audio left after the last picture is written, up to the
    // end of the range if there is one.
    if (!audio.writeUntil(*writer, platform::av::MediaTime::invalid())) return false;
    if (!last.isValid()) {
        writer->cancel(); // nothing to show: no proxy
        return false;
    }
    // A read failure part-way still finishes the shortened file, but the answer is no.
    return writer->finish().hasValue() && !readFailed;
}

} // namespace zavoro::media
