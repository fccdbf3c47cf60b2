/*
 * Turns a clean-up request into the path of a rendered file and does the slow work on a thread
 * pool. A request that changes nothing is answered at once with its own source. Otherwise its key
 * is looked up among the remembered outputs, then among the running renders, and only then is a
 * new render queued. The key also gives the file name, so a later run arrives at the same path. A
 * render gathers float samples into blocks, equalises them on the source's channels, converts the
 * channels and writes. One mutex guards both tables.
 */
#include "media/AudioCleanupService.h"

#include "core/Files.h"
#include "core/RawValue.h"
#include "platform/av/AudioReader.h"
#include "platform/av/MediaWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QStandardPaths>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace zavoro::media {

namespace {

constexpr int kBlockFrames = 4096;

// The NaN test has to come first: comparisons with NaN are false, so std::clamp would hand it back
// unchanged and it would reach the key and the filter settings.
double strength(double v) {
    return std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0);
}

int permille(double v) {
    return static_cast<int>(std::floor(strength(v) * 1000));
}

AnalysisError cleanupError(int code, const QString& message) {
    return {QStringLiteral("AudioCleanupService"), code, message};
}

// Looks at the kind of entry, not its contents, so it relies on renders taking this name only once
// complete. lstat does not follow symbolic links, so a link does not count.
bool isFinishedFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// One block of L frames from C to K channels.
void convertChannels(const float* in, int frames, int c, AudioChannelMode mode, int k,
                     std::vector<float>& out) {
    out.assign(size_t(frames) * size_t(k), 0.0f);
    if (k == 2 && c == 2) {
        double energy[2] = {0, 0};
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                energy[ch] += double(in[2 * i + ch]) * in[2 * i + ch];
        // The energies are sums over the block, not averages. With 0.5 on the left and 0 on the
        // right, `only` becomes 0 and both outputs carry the left channel; when both or neither
        // pass the limit it stays -1 and each channel is copied as it is.
        const bool left = energy[0] > 1e-8, right = energy[1] > 1e-8;
        const int only = left != right ? (left ? 0 : 1) : -1; // the one channel that carries sound
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch)
                out[2 * size_t(i) + ch] = in[2 * i + (only >= 0 ? only : ch)];
    } else if (k == 2 && c == 1) {
        for (int i = 0; i < frames; ++i)
            out[2 * size_t(i)] = out[2 * size_t(i) + 1] = in[i];
    } else if (k == 1 && mode == AudioChannelMode::mono && c > 1) {
        for (int i = 0; i < frames; ++i) {
            double sum = 0;
            for (int ch = 0; ch < c; ++ch)
                sum += in[size_t(i) * c + ch];
            out[size_t(i)] = static_cast<float>(sum / c);
        }
    } else {
        const int copied = std::min(k, c);
        for (int i = 0; i < frames; ++i)
            for (int ch = 0; ch < copied; ++ch)
                out[size_t(i) * k + ch] = in[size_t(i) * c + ch];
    }
}

constexpr std::array<core::RawCase<AudioChannelMode, QStringView>, 3> kChannelModes{{
    {AudioChannelMode::source, u"source"},
    {AudioChannelMode::mono, u"mono"},
    {AudioChannelMode::stereo, u"stereo"},
}};
} // namespace

std::optional<AudioChannelMode> audioChannelModeFromRaw(const QString& raw) {
    return caseFromRaw(kChannelModes, raw);
}

QString rawValue(AudioChannelMode mode) {
    return rawValueIn(kChannelModes, mode).toString();
}

AudioCleanupService::AudioCleanupService() {
    renders_.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    renders_.setThreadPriority(QThread::LowPriority);
}

bool AudioCleanupService::needsProcessing(const CleanupRequest& r) {
    return r.mode != AudioChannelMode::source ||
           (r.enabled && (strength(r.echoReduction) > 0.001 || strength(r.noiseReduction) > 0.001));
}

QString AudioCleanupService::requestKey(const CleanupRequest& r) {
    const QString path = QDir::cleanPath(QFileInfo(r.source).absoluteFilePath());
    // Settings that shape the sound must be part of this text, because it selects both the table
    // entry and the file; one left out would give a request another's audio.
    return r.keyPrefix + QStringLiteral("|v2|") + path + QStringLiteral("|e") +
           QString::number(permille(r.echoReduction)) + QStringLiteral("|n") +
           QString::number(permille(r.noiseReduction)) + QStringLiteral("|c") + rawValue(r.mode) +
           (r.enabled ? QStringLiteral("|on") : QStringLiteral("|off"));
}

QString AudioCleanupService::outputFileName(const QString& key) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char byte : key.toUtf8()) {
        // The cast matters where char is signed: a UTF-8 byte above 0x7F would otherwise be
        // sign-extended and flip the upper bits of the hash too.
        h ^= static_cast<std::uint8_t>(byte);
        h *= 1099511628211ull;
    }
    return QStringLiteral("audio_cleanup_") + QString::number(h, 16) + QStringLiteral(".caf");
}

std::optional<QString> AudioCleanupService::outputFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty() || !QDir().mkpath(base + QStringLiteral("/Zavoro"))) return std::nullopt;
    return core::files::privateFolder(base + QStringLiteral("/Zavoro/audio-cleanup"));
}

std::vector<BiquadBand> AudioCleanupService::bands(bool enabled, double echo, double noise) {
    if (!enabled) return {};
    const double e = strength(echo), n = strength(noise);
    // Noise moves the high-pass and the shelf, echo deepens the two cuts. Both at 0.5 give a 140
    // Hz high-pass, -6 dB at 280 Hz, -4 dB at 1200 Hz and a +1.25 dB shelf. At zero strength cuts
    // of 2 and 1 dB remain.
    return {{BiquadKind::highPass, 70 + 140 * n, 0.7, 0},
            {BiquadKind::peaking, 280, 1.0, -(2 + 8 * e)},
            {BiquadKind::peaking, 1200, 1.2, -(1 + 6 * e)},
            {BiquadKind::highShelf, 3600, 0.7, 2.5 * n}};
}

CleanupResult AudioCleanupService::renderNow(const CleanupRequest& r, const QString& output) {
    if (isFinishedFile(output)) return output;
    auto reader = platform::av::AudioReader::open(r.source, {0, 0, platform::av::SampleFormat::f32});
    if (!reader) return core::unexpected(AnalysisError::fromAv(reader.error()));
    const platform::av::AudioFormat in = reader->outputFormat();
    const int c = in.channels;
    const int k = r.mode == AudioChannelMode::mono ? 1 : r.mode == AudioChannelMode::stereo ? 2 : c;
    // Stereo to stereo is converted although the count stays 2, because a one-sided recording has
    // to be spread over both channels.
    const bool convert = k != c || (r.mode == AudioChannelMode::stereo && c == 2);
    // Made once for the whole file, since the filters carry state from block to block and a new
    // chain would restart them every 4096 frames. It runs before the conversion, hence the
    // source's channel count.
    BiquadChain eq(bands(r.enabled, r.echoReduction, r.noiseReduction), in.sampleRate, c);

    // Written under a temporary name and renamed when complete; a failure leaves nothing.
    platform::av::AudioEncoderSettings pcm{platform::av::AudioCodec::pcmF32, in.sampleRate, k, 0};
    auto writer = platform::av::MediaWriter::create(
        {output, platform::av::ContainerFormat::caf, false, std::nullopt, pcm});
    if (!writer) return core::unexpected(AnalysisError::fromAv(writer.error()));
    const platform::av::AudioFormat outFormat{in.sampleRate, k, platform::av::SampleFormat::f32};
    std::vector<float> block, converted;
    block.reserve(size_t(kBlockFrames) * c);
    bool first = true;
    auto flush = [&]() -> core::Expected<void, platform::av::AvError> {
        const int frames = static_cast<int>(block.size() / size_t(c));
        if (frames == 0) return {};
        eq.process(block.data(), frames);
        const float* data = block.data();
        if (convert) {
            convertChannels(block.data(), frames, c, r.mode, k, converted);
            data = converted.data();
        }
        auto w =
            writer->writeAudio(data, frames, outFormat,
                               first ? platform::av::MediaTime::zero() : platform::av::MediaTime::invalid());
        first = false;
        block.clear();
        return w;
    };
    for (;;) {
        auto chunk = reader->next();
        if (!chunk) return core::unexpected(AnalysisError::fromAv(chunk.error()));
        if (!*chunk) break;
        const auto* samples = reinterpret_cast<const float*>((*chunk)->data.constData());
        const size_t total = size_t((*chunk)->frames) * size_t(c);
        for (size_t at = 0; at < total;) {
            // Chunks and blocks need not line up. A stereo block holds 8192 samples, so a first
            // chunk of 5000 frames (10000 samples) fills one block, which is flushed, and leaves
            // 1808 samples for the next.
            const size_t room = size_t(kBlockFrames) * c - block.size();
            const size_t take = std::min(room, total - at);
            block.insert(block.end(), samples + at, samples + at + take);
            at += take;
            if (block.size() == size_t(kBlockFrames) * c)
                if (auto w = flush(); !w) return core::unexpected(AnalysisError::fromAv(w.error()));
        }
    }
    if (auto w = flush(); !w) return core::unexpected(AnalysisError::fromAv(w.error()));
    if (auto done = writer->finish(); !done) return core::unexpected(AnalysisError::fromAv(done.error()));
    return output;
}

QFuture<CleanupResult> AudioCleanupService::cleanedAudioURL(const CleanupRequest& request) {
    if (!needsProcessing(request)) return QtFuture::makeReadyFuture(CleanupResult(request.source));
    const QString key = requestKey(request);
    std::lock_guard lock(mutex_);
    // A remembered path counts only while its file is still there; after a deletion the request
    // falls through and may render again.
    if (auto it = cachedOutputByKey_.constFind(key);
        it != cachedOutputByKey_.constEnd() && isFinishedFile(*it))
        return QtFuture::makeReadyFuture(CleanupResult(*it));
    if (auto it = inFlight_.constFind(key); it != inFlight_.constEnd()) return *it;
    const auto folder = outputFolder();
    if (!folder)
        return QtFuture::makeReadyFuture(CleanupResult(
            core::unexpected(cleanupError(-6, QStringLiteral("The clean-up folder is not available.")))));
    const QString output = *folder + QLatin1Char('/') + outputFileName(key);
    // Shared because the pool takes a std::function, which must be copyable, while a QPromise can
    // only be moved.
    auto promise = std::make_shared<QPromise<CleanupResult>>();
    QFuture<CleanupResult> future = promise->future();
    promise->start();
    inFlight_.insert(key, future);
    // The lock is still held here, so equal requests cannot both queue a render, and the worker
    // cannot settle the tables before the entry is in. Capturing `this` relies on renders_ being
    // the last member: it is destroyed first, and its destructor waits for running renders.
    renders_.start([this, promise, request, key, output] {
        CleanupResult result = renderNow(request, output);
        {
            // The tables are settled before anyone sees the result.
            std::lock_guard lock(mutex_);
            // A failed render leaves the key in neither table, so the next equal request tries
            // again.
            inFlight_.remove(key);
            if (result) cachedOutputByKey_.insert(key, *result);
        }
        promise->addResult(std::move(result));
        promise->finish();
    });
    return future;
}

} // namespace zavoro::media
