#pragma once
// Voice clean-up: an offline render of an audio file through a four-band equaliser that
// follows two strengths (echo and noise reduction), with the channel layout kept, mixed
// to mono or made stereo. Results are CAF files of 32-bit float PCM in a private cache
// folder of the user's own, remembered per request key; equal requests that arrive while
// a render runs share it, and a later run finds a finished file again. A file appears
// under its final name only when its render is complete.

#include "core/Expected.h"
#include "media/AnalysisError.h"
#include "media/Biquad.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QThreadPool>

#include <array>
#include <mutex>
#include <optional>
#include <vector>

namespace zavoro::media {

enum class AudioChannelMode { source, mono, stereo };
inline constexpr std::array kAllAudioChannelModes{AudioChannelMode::source, AudioChannelMode::mono,
                                                  AudioChannelMode::stereo};
// "source", "mono", "stereo"; the reader matches exactly.
QString rawValue(AudioChannelMode mode);
std::optional<AudioChannelMode> audioChannelModeFromRaw(const QString& raw);

using CleanupResult = core::Expected<QString, AnalysisError>;

struct CleanupRequest {
    QString source;
    QString keyPrefix; // "preview-<project id>", "export-<file name>"
    bool enabled = false;
    AudioChannelMode mode = AudioChannelMode::source;
    double echoReduction = 0; // 0 … 1; not a number counts as 1
    double noiseReduction = 0;
};

class AudioCleanupService {
public:
    AudioCleanupService();

    // The source itself when nothing is to be done, else the cleaned file. The future
    // finishes on a worker thread.
    QFuture<CleanupResult> cleanedAudioURL(const CleanupRequest& request);

    static bool needsProcessing(const CleanupRequest& r);
    static QString requestKey(const CleanupRequest& r);
    // "audio_cleanup_" + the key's 64-bit FNV-1a hash in lower-case hex + ".caf".
    static QString outputFileName(const QString& key);
    // The private folder the results live in ($XDG_CACHE_HOME/Zavoro/audio-cleanup).
    static std::optional<QString> outputFolder();
    // The equaliser of a request: bypassed (no bands) when the switch is off.
    static std::vector<BiquadBand> bands(bool enabled, double echo, double noise);
    // The render itself, blocking: a finished file at `output` is the result as it stands.
    static CleanupResult renderNow(const CleanupRequest& r, const QString& output);

private:
    std::mutex mutex_;
    QHash<QString, QString> cachedOutputByKey_;
    QHash<QString, QFuture<CleanupResult>> inFlight_;
    QThreadPool renders_;
};

} // namespace zavoro::media
