/*
 * Builds a clean-up request from the export options, hands it to the clean-up service and waits,
 * giving back a path, nothing to use, or a failure.
 */
#include "export/MicrophonePreparation.h"

#include <QFileInfo>

namespace zavoro::exporting {

namespace {

media::CleanupRequest cleanupRequest(const QString& microphone, const ExportConfiguration& c) {
    media::CleanupRequest r;
    r.source = microphone;
    r.keyPrefix = QStringLiteral("export-") + QFileInfo(microphone).fileName();
    r.enabled = c.audioCleanupEnabled;
    r.mode = c.audioChannelMode;
    r.echoReduction = c.audioEchoReduction;
    r.noiseReduction = c.audioNoiseReduction;
    return r;
}

} // namespace

PreparedMicrophone prepareMicrophoneAudio(const std::optional<QString>& microphone,
                                          const ExportConfiguration& c, media::AudioCleanupService& cleanup) {
    if (!microphone) return {};
    const media::CleanupRequest r = cleanupRequest(*microphone, c);
    // No path and no failure, which lets the caller tell options that ask for nothing from
    // processing that went wrong.
    if (!media::AudioCleanupService::needsProcessing(r)) return {};
    QFuture<media::CleanupResult> f = cleanup.cleanedAudioURL(r);
    // Blocks until the service has finished.
    const media::CleanupResult result = f.result();
    if (!result) return {std::nullopt, true};
    return {*result, false};
}

} // namespace zavoro::exporting
