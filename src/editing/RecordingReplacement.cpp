/*
 * Swaps a project's camera or microphone recording for another file and points audio clips at the
 * new sound. The public install functions choose the target name and the stream kind; the file is
 * then copied, probed and renamed into place, and the old recording is removed last, so a failure
 * before that leaves it on disk. Relinking clips is a separate edit on a copy of the document and
 * touches no files, so installing a microphone file does not by itself change the timeline.
 */
#include "editing/RecordingReplacement.h"

#include "core/Files.h"
#include "platform/av/MediaSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <utility>

namespace zavoro::editing {
namespace {

using timeline::AudioClipData;

enum class Needs { video, audio };

// Looks at the last suffix only: "Holiday.MOV" gives "mov", and a name without a suffix gives the
// fallback.
QString lowerSuffixOr(const QString& path, const char* fallback) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix.isEmpty() ? QString::fromLatin1(fallback) : suffix;
}

// A file that cannot be probed counts as not holding the stream.
bool holds(const QString& path, Needs needs) {
    const auto info = platform::av::probeMedia(path);
    if (!info) return false;
    return needs == Needs::video ? info->firstVideo() != nullptr : info->firstAudio() != nullptr;
}

// Puts `source` (copied, or moved when `move`) at `folder`/`name`: first under a hidden
// temporary name beside it, checked, then renamed over the target in one step.
core::Expected<QString, QString> install(const QString& folder, const QString& source, const QString& name,
                                         Needs needs, bool move) {
    if (!core::files::isRegularFile(source))
        return core::unexpected(QStringLiteral("The file is not a regular file"));
    const QString target = QDir(folder).filePath(name);
    // When the source already is the target, such as camera.mp4 picked again from the project
    // folder, the copy is skipped, and so is the removal at the end, which would delete the
    // recording itself. A target that does not exist yet has an empty canonical path and cannot
    // match.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
        if (!holds(target, needs)) return core::unexpected(QStringLiteral("The file holds no usable stream"));
        return name;
    }
    // The random part avoids an existing file, which QFile::copy refuses to overwrite. Staying in
    // the target's folder keeps the rename within one directory.
    const QString partial = QDir(folder).filePath(QLatin1Char('.') + name + QStringLiteral(".partial-") +
                                                  QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QFile::copy(source, partial))
        return core::unexpected(QStringLiteral("The file could not be copied"));
    if (!holds(partial, needs)) {
        QFile::remove(partial);
        return core::unexpected(QStringLiteral("The file holds no usable stream"));
    }
    std::error_code error;
    // Unlike QFile::rename, this replaces a target that already exists.
    std::filesystem::rename(partial.toStdString(), target.toStdString(), error);
    if (error) {
        QFile::remove(partial);
        return core::unexpected(QStringLiteral("The file could not be put in place"));
    }
    if (move) QFile::remove(source);
    return name;
}

// The new recording in place first (the video copied, the extracted sound moved), then the
// old file of another name removed.
core::Expected<QString, QString> installRecording(const QString& folder, const QString& source,
                                                  const QString& name, Needs needs,
                                                  const std::optional<QString>& oldName) {
    auto installed = install(folder, source, name, needs, needs == Needs::audio);
    // A recording of the same name was overwritten by the rename. One with another suffix, such as
    // camera.mov beside a new camera.mp4, would stay behind without this.
    if (installed) removeReplacedRecording(folder, oldName, name);
    return installed;
}

} // namespace

void removeReplacedRecording(const QString& projectFolder, const std::optional<QString>& storedName,
                             const QString& keep) {
    if (!storedName || *storedName == keep) return;
    const auto path = core::files::resolveEntryInside(projectFolder, *storedName);
    if (path && core::files::isRegularFile(*path) && !QFileInfo(*path).isSymLink()) QFile::remove(*path);
}

core::Expected<QString, QString> installCameraFile(const QString& projectFolder, const QString& pickedVideo,
                                                   const std::optional<QString>& oldCameraName) {
    return installRecording(projectFolder, pickedVideo,
                            QStringLiteral("camera.") + lowerSuffixOr(pickedVideo, "mp4"), Needs::video,
                            oldCameraName);
}

core::Expected<QString, QString> installMicrophoneFile(const QString& projectFolder,
                                                       const QString& extractedAudio,
                                                       const std::optional<QString>& oldMicrophoneName) {
    return installRecording(projectFolder, extractedAudio,
                            QStringLiteral("microphone.") + lowerSuffixOr(extractedAudio, "m4a"),
                            Needs::audio, oldMicrophoneName);
}

// With a length of 10, a clip starting at 4 in its source and lasting 8 is cut to 6. One starting
// at 12 goes back to 0 and keeps its 8.
void fitClipToSourceDuration(EditorClip& clip, double length) {
    clip.sourceDuration = length;
    if (clip.sourceStartTime >= length) clip.sourceStartTime = 0.0;
    clip.duration = std::min(std::max(length - clip.sourceStartTime, minimumClipLength), clip.duration);
}

Edit relinkMicrophoneClips(const EditDocument& document, const std::optional<QUrl>& previousAudio,
                           const std::optional<QUrl>& mainVideo, const QUrl& microphone, double length) {
    EditDocument after = document;
    bool matched = false;
    for (auto& track : after.timeline.tracks) {
        if (track.type != TrackType::audio) continue;
        for (auto& clip : track.clips) {
            const auto* playing = std::as_const(clip.clipData).get<AudioClipData>();
            // An absent URL matches nothing. The payload is read as const here and asked for as
            // mutable only once the clip is known to match.
            if (!playing || !((previousAudio && playing->url == *previousAudio) ||
                              (mainVideo && playing->url == *mainVideo)))
                continue;
            clip.clipData.get<AudioClipData>()->url = microphone;
            fitClipToSourceDuration(clip, length);
            matched = true;
        }
    }
    if (!matched)
        if (const auto first = firstTrackOfType(after.timeline, TrackType::audio)) {
            auto& clips = after.timeline.tracks[*first].clips;
            auto* audio = clips.empty() ? nullptr : clips.front().clipData.get<AudioClipData>();
            // Only the file's immediate parent folder is compared. An empty track, or a first clip
            // without an audio payload, leaves `audio` null and the document unchanged.
            const bool imported = audio && QFileInfo(audio->url.toLocalFile()).absoluteDir().dirName() ==
                                               QStringLiteral("ImportedMedia");
            if (audio && !imported) {
                audio->url = microphone;
                fitClipToSourceDuration(clips.front(), length);
            }
        }
    return commit(document, std::move(after));
}

} // namespace zavoro::editing
