#include "export/MicrophonePreparation.h"

#include <QFileInfo>

namespace zavoro::exporting {

namespace {

CleanupRequest cleanupRequest(const QString& microphone, const ExportConfiguration& c) {
    CleanupRequest r;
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
                                          const ExportConfiguration& c, AudioCleanupService& cleanup) {
    if (!microphone) return {};
    const CleanupRequest r = cleanupRequest(*microphone, c);
    if (!AudioCleanupService::needsProcessing(r)) return {};
    QFuture<CleanupResult> f = cleanup.cleanedAudioURL(r);
    const CleanupResult result = f.result();
    if (!result) return {std::nullopt, true};
    return {*result, false};
}

} // namespace zavoro::exporting
