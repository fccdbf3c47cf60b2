#include "export/MicrophonePreparation.h"

#include <QFileInfo>

namespace zavoro::exporting {

bool microphoneNeedsProcessing(const ExportConfiguration& c) {
    return c.audioChannelMode != AudioChannelMode::source ||
           (c.audioCleanupEnabled && c.audioEchoReduction > 0.001) ||
           (c.audioCleanupEnabled && c.audioNoiseReduction > 0.001);
}

PreparedMicrophone prepareMicrophoneAudio(const std::optional<QString>& microphone, const ExportConfiguration& c,
                                          AudioCleanupService& cleanup) {
    if (!microphone || !microphoneNeedsProcessing(c)) return {};
    CleanupRequest r;
    r.source = *microphone;
    r.keyPrefix = QStringLiteral("export-") + QFileInfo(*microphone).fileName();
    r.enabled = c.audioCleanupEnabled;
    r.mode = c.audioChannelMode;
    r.echoReduction = c.audioEchoReduction;
    r.noiseReduction = c.audioNoiseReduction;
    QFuture<CleanupResult> f = cleanup.cleanedAudioURL(r);
    const CleanupResult result = f.result();
    if (!result) return {std::nullopt, true};
    return {*result, false};
}

} // namespace zavoro::exporting
