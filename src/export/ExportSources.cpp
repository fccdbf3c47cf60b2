/*
 * Keeps the result of each probe in a map and answers questions about length and sound from it.
 * The other methods go through describe, which takes the lock itself, so none of them may hold it
 * when calling: std::mutex is not recursive. Failures are kept too, so a file asked for before it
 * has been written stays unreadable for the life of the object.
 */
#include "export/ExportSources.h"

#include "export/ExportContext.h"
#include "platform/av/MediaSource.h"

#include <QDir>

namespace zavoro::exporting {

const ExportSources::Description& ExportSources::describe(const QString& path) {
    // Static because a reference to it is returned; an empty path never enters the map.
    static const Description noFile = core::unexpected(platform::av::AvError{
        platform::av::AvErrorCode::notRegularFile, {}, QStringLiteral("no file name"), 0});
    if (path.isEmpty()) return noFile;
    const QString key = QDir::cleanPath(path);
    const std::lock_guard g(lock_);
    // probed under the lock: a file asked for from both threads at once is still probed once
    if (auto it = known_.find(key); it != known_.end()) return it->second;
    // std::map leaves its nodes in place when others are added and nothing here erases one, so the
    // reference stays valid after the lock is released.
    return known_.emplace(key, platform::av::probeMedia(path)).first->second;
}

// Runs describe only to fill the map: an unreadable input raises no error here, and a file used by
// several clips costs a lookup after its first probe.
void ExportSources::describeInputs(const ExportContext& context, const std::optional<QString>& camera) {
    describe(context.mainVideoURL);
    if (camera) describe(*camera);
    if (context.microphoneAudioURL) describe(*context.microphoneAudioURL);
    auto clipFiles = [this](const std::vector<EditorClip>& clips) {
        for (const EditorClip& c : clips) {
            if (const auto* v = c.clipData.get<timeline::VideoClipData>())
                describe(clipPath(v->url));
            else if (const auto* a = c.clipData.get<timeline::AudioClipData>())
                describe(clipPath(a->url));
        }
    };
    clipFiles(context.videoClips);
    clipFiles(context.audioClips);
    for (const auto& track : context.allVideoTracks)
        clipFiles(track);
    for (const auto& track : context.allAudioTracks)
        clipFiles(track);
}

std::optional<double> ExportSources::videoLength(const QString& path) {
    const Description& info = describe(path);
    if (!info || !info->firstVideo()) return std::nullopt;
    return info->pictureEnd().seconds();
}

std::optional<double> ExportSources::audioLength(const QString& path) {
    const Description& info = describe(path);
    const platform::av::StreamInfo* a = info ? info->firstAudio() : nullptr;
    if (!a) return std::nullopt;
    const double d = a->duration.isValid() ? a->duration.seconds() : info->duration.seconds();
    // Written as a negation so that a NaN length gives none as well.
    if (!(d > 0)) return std::nullopt;
    return d;
}

bool ExportSources::hasAudio(const QString& path) {
    const Description& info = describe(path);
    return info && info->firstAudio();
}

} // namespace zavoro::exporting
