/*
 * Brings a picked media file into the project in two steps. The first probes the file and copies
 * it under a unique name into the import folder; what it returns, the copy's path, base name,
 * length and whether it has audio, is what the second step needs. The second step touches no
 * files: it puts a clip that refers to the copy on a new track and selects it. Failures while
 * copying come back as text for the user, failures while editing as a refusal.
 */
#include "editing/MediaImport.h"

#include "core/Files.h"
#include "editing/AddClips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace zavoro::editing {
namespace {

using timeline::AudioClipData;
using timeline::ClipData;

// `duration` is the length on the timeline and `sourceDuration` that of the whole file; the two
// can differ.
EditorClip importedClip(std::string name, double start, double duration, double fileLength, TrackType type,
                        ClipData data) {
    EditorClip clip;
    clip.name = std::move(name);
    clip.startTime = start;
    clip.duration = duration;
    clip.sourceDuration = fileLength;
    clip.color = timeline::trackColor(type);
    clip.clipData = std::move(data);
    return clip;
}

ClipData audioOn(const QUrl& url) {
    AudioClipData audio;
    audio.url = url;
    return ClipData::audio(std::move(audio));
}

EditorTrack trackWith(TrackType type, EditorClip clip) {
    EditorTrack track;
    track.type = type;
    track.clips.push_back(std::move(clip));
    return track;
}

// One past the last track of `type`; none when there is none.
std::optional<std::size_t> afterLast(const EditorTimeline& timeline, TrackType type) {
    // Counts down with `i` one above the index looked at, so the unsigned value never wraps below
    // zero and is itself the place to insert.
    for (std::size_t i = timeline.tracks.size(); i > 0; --i)
        if (timeline.tracks[i - 1].type == type) return i;
    return std::nullopt;
}

// Goes after the last audio track, else after the last video track, else at the end.
void insertAudioTrack(EditorTimeline& timeline, EditorTrack track) {
    auto at = afterLast(timeline, TrackType::audio);
    if (!at) at = afterLast(timeline, TrackType::video);
    const std::size_t index = at.value_or(timeline.tracks.size());
    timeline.tracks.insert(timeline.tracks.begin() + static_cast<std::ptrdiff_t>(index), std::move(track));
}

Edit selecting(Edit edit, const QUuid& clipId, const QUuid& trackId) {
    edit.selectedClipIds = std::vector<QUuid>{clipId};
    edit.selectedTrackId = trackId;
    return edit;
}

} // namespace

// Probing comes first, so a file that cannot be read or has no valid duration leaves no copy
// behind.
core::Expected<ImportedCopy, QString> copyForImport(const QString& pickedFile,
                                                    const std::optional<QString>& projectFolder,
                                                    media::ImportKind kind) {
    auto info = media::probeForImport(pickedFile, kind);
    if (!info) return core::unexpected(info.error());
    if (!info->duration.isValid()) return core::unexpected(media::notReadableText(pickedFile, kind));
    const auto folder = importFolder(projectFolder);
    if (!folder)
        return core::unexpected(QStringLiteral("Import failed: the import folder could not be made"));
    auto copy = copyIntoImportFolder(pickedFile, *folder);
    if (!copy) return core::unexpected(QStringLiteral("Import failed: ") + copy.error());
    // The display name comes from the picked file, because the copy's own name carries a random
    // tag.
    return ImportedCopy{*copy, QFileInfo(pickedFile).completeBaseName().toStdString(),
                        info->duration.seconds(), info->firstAudio() != nullptr};
}

// Without a project folder the copy goes under the private temporary folder. Calling this again is
// fine, since `mkpath` also succeeds when the folder exists.
std::optional<QString> importFolder(const std::optional<QString>& projectFolder) {
    std::optional<QString> base = projectFolder;
    if (!base) base = core::files::privateTempFolder();
    if (!base) return std::nullopt;
    const QString folder = QDir(*base).filePath(QStringLiteral("ImportedMedia"));
    // `isDir` follows symbolic links, so a link to a folder needs its own test to be refused.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return std::nullopt;
    return folder;
}

core::Expected<QString, QString> copyIntoImportFolder(const QString& pickedFile, const QString& folder) {
    if (!core::files::isRegularFile(pickedFile))
        return core::unexpected(QStringLiteral("The picked file is not a regular file"));
    const QFileInfo picked(pickedFile);
    // Eight characters of a fresh UUID keep two imports of the same file apart: my.trip.mp4
    // becomes my.trip_1A2B3C4D.mp4, for example.
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    QString name = picked.completeBaseName() + QLatin1Char('_') + tag;
    if (!picked.suffix().isEmpty()) name += QLatin1Char('.') + picked.suffix();
    const QString target = QDir(folder).filePath(name);
    // The data is first written under a hidden partial name in the same folder and then renamed,
    // so the final name does not appear until the copy is complete.
    const QString partial = QDir(folder).filePath(QLatin1Char('.') + name + QStringLiteral(".partial-") +
                                                  QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (!QFile::copy(pickedFile, partial))
        return core::unexpected(QStringLiteral("The file could not be copied"));
    // QFile::rename never replaces an existing file.
    if (!QFile::rename(partial, target)) {
        // The partial file is removed, or each failed rename would leave a full-size copy in the
        // folder.
        QFile::remove(partial);
        return core::unexpected(QStringLiteral("The copy could not be put in place"));
    }
    return target;
}

Edit addImportedVideo(const EditDocument& document, const QUrl& copy, const std::string& baseName,
                      double fileLength, bool hasAudio, double playhead) {
    // The explicit finite test is needed because a NaN length would pass the comparison.
    if (!std::isfinite(fileLength) || fileLength < minimumClipLength)
        return refuse(document, Refusal::tooShort);
    // A negative or non-finite playhead places the clip at 0.
    const double start = std::isfinite(playhead) ? std::max(playhead, 0.0) : 0.0;
    EditDocument after = document;
    auto& timeline = after.timeline;
    EditorTrack video = trackWith(TrackType::video, importedClip(baseName, start, fileLength, fileLength,
                                                                 TrackType::video, ClipData::video(copy)));
    // Read before the track is moved into the timeline; the selection below needs both ids.
    const QUuid clipId = video.clips[0].id;
    const QUuid trackId = video.id;
    // The new track follows the last video track, or comes first when there is none.
    const std::size_t at = afterLast(timeline, TrackType::video).value_or(0);
    timeline.tracks.insert(timeline.tracks.begin() + static_cast<std::ptrdiff_t>(at), std::move(video));
    // Runs after the video track is in place, so without other audio tracks the sound lands right
    // below the new video. Both clips share file, start and length, but only the video clip is
    // selected.
    if (hasAudio)
        insertAudioTrack(
            timeline, trackWith(TrackType::audio, importedClip(baseName + " Audio", start, fileLength,
                                                               fileLength, TrackType::audio, audioOn(copy))));
    return selecting(commit(document, std::move(after)), clipId, trackId);
}

Edit addImportedAudio(const EditDocument& document, const QUrl& copy, const std::string& baseName,
                      double fileLength, double playhead) {
    // Start and length on the timeline come from the placement, while the clip's `sourceDuration`
    // keeps the full file length.
    const auto placement = placeClip(document.timeline, playhead, fileLength);
    if (!placement) return refuse(document, Refusal::tooShort);
    EditDocument after = document;
    EditorTrack audio =
        trackWith(TrackType::audio, importedClip(baseName, placement->start, placement->duration, fileLength,
                                                 TrackType::audio, audioOn(copy)));
    const QUuid clipId = audio.clips[0].id;
    const QUuid trackId = audio.id;
    insertAudioTrack(after.timeline, std::move(audio));
    return selecting(commit(document, std::move(after)), clipId, trackId);
}

} // namespace zavoro::editing
