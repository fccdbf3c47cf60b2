/*
 * Moves subtitles between a track and SRT or VTT files. Export turns the track's clips into cues
 * in time order and writes them as one document. Import asks the user for a file and for what
 * happens to existing subtitles, then hands over to importSubtitlesFromFile, which reads the cues,
 * builds a clip for each and commits them as one edit. Refusals, cancelled dialogs and failed
 * reads come back with the timeline unchanged.
 */
#include "editing/SubtitleFiles.h"

#include "core/Files.h"
#include "timeline/SrtText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace zavoro::editing {
namespace {

using timeline::SubtitleClipData;

Notice notice(Notice::Style style, const char* text) {
    return {style, QString::fromUtf8(text)};
}

// The file's text, or none when it is too large, unreadable or not UTF-8.
std::optional<QString> readUtf8File(const QString& path) {
    // The size is checked before reading, to turn large files away early, and again afterwards,
    // because the file can grow in between. Asking for one byte more than the limit tells a file
    // exactly at the limit from one above it.
    QFile file(path);
    if (!core::files::isRegularFile(path) || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    if (file.size() > maximumSubtitleFileBytes) return std::nullopt;
    const QByteArray bytes = file.read(maximumSubtitleFileBytes + 1);
    if (bytes.size() > maximumSubtitleFileBytes) return std::nullopt;
    // Stateless treats the bytes as the whole text, so nothing is held back for a later call. The
    // conversion runs when the result is assigned to `text`, which is why hasError is asked only
    // after that.
    auto decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

} // namespace

QString normalizedSrtExportPath(const QString& path) {
    // Removes a doubled suffix: "talk.srt.srt" becomes "talk.srt". Otherwise "talk" and "talk.txt"
    // become "talk.srt" and "talk.txt.srt", while "talk.SRT" stays as it is.
    if (path.toLower().endsWith(QStringLiteral(".srt.srt"))) return path.left(path.size() - 4);
    if (QFileInfo(path).suffix().toLower() != QStringLiteral("srt")) return path + QStringLiteral(".srt");
    return path;
}

QString makeSrtDocument(const EditorTrack& track) {
    // Pointers avoid copying the clips and stay valid because the track is not changed here. The
    // stable sort keeps clips with equal starts in their track order.
    std::vector<const EditorClip*> clips;
    for (const auto& clip : track.clips)
        if (clip.clipData.get<SubtitleClipData>()) clips.push_back(&clip);
    std::stable_sort(clips.begin(), clips.end(),
                     [](const EditorClip* a, const EditorClip* b) { return a->startTime < b->startTime; });
    std::vector<timeline::srt::Cue> cues;
    for (const auto* clip : clips)
        cues.push_back({clip->startTime, clip->startTime + clip->duration,
                        QString::fromStdString(clip->clipData.get<SubtitleClipData>()->text)});
    return timeline::srt::makeDocument(cues);
}

std::optional<Notice> exportSubtitles(const EditorTrack& track, const QString& projectName,
                                      FileChooser& chooser) {
    if (track.type != TrackType::subtitle) return std::nullopt;
    const QString document = makeSrtDocument(track);
    // Checked before the dialog opens, so the user is not asked for a file name when there is
    // nothing to write.
    if (document.isEmpty()) return notice(Notice::Style::warning, "No subtitles to export");
    const QString proposed =
        (projectName.isEmpty() ? QStringLiteral("subtitles") : projectName) + QStringLiteral(".srt");
    const auto chosen =
        chooser.chooseSaveFile(QStringLiteral("Export Subtitles"), proposed, {QStringLiteral("srt")});
    // Cancelling the dialog is not an error and gives no notice.
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    if (!core::files::writeAtomically(normalizedSrtExportPath(*chosen), document.toUtf8()))
        return notice(Notice::Style::error, "Subtitle export failed");
    return notice(Notice::Style::success, "Subtitles exported");
}

EditorClip makeImportedSubtitleClip(const std::optional<SubtitleClipData>& style, const QString& text,
                                    double start, double end) {
    // Starts from a copy of the whole style payload. Text and words are both replaced, as the
    // words would otherwise still be those of the subtitle the style came from.
    SubtitleClipData data = style.value_or(SubtitleClipData{});
    data.text = text.toStdString();
    data.words = SubtitleClipData::wordsFromText(data.text);
    EditorClip clip;
    // The clip's name is the first line of the text.
    clip.name = text.section(QLatin1Char('\n'), 0, 0).toStdString();
    clip.startTime = start;
    // A cue that ends at or before its start still gets a clip of the minimum length.
    clip.duration = std::max(end - start, minimumClipLength);
    clip.color = timeline::trackColor(TrackType::subtitle);
    clip.clipData = timeline::ClipData::subtitle(std::move(data));
    return clip;
}

SubtitleImport importSubtitles(const EditDocument& document, const QUuid& trackId, FileChooser& chooser) {
    const auto index = findTrack(document.timeline, trackId);
    if (!index) return {refuse(document, Refusal::trackNotFound), std::nullopt};
    const auto& track = document.timeline.tracks[*index];
    // The track is checked before any dialog, so the user does not choose a file for an import
    // that would be refused. importSubtitlesFromFile checks again because it can be called without
    // this function.
    if (track.type != TrackType::subtitle) return {refuse(document, Refusal::wrongKind), std::nullopt};
    if (track.isLocked) return {refuse(document, Refusal::lockedTrack), std::nullopt};
    const auto chosen = chooser.chooseOpenFile(QStringLiteral("Import Subtitles"),
                                               {QStringLiteral("srt"), QStringLiteral("vtt")});
    // Committing the document against itself returns an edit with the timeline unchanged and no
    // refusal.
    if (!chosen || chosen->isEmpty()) return {commit(document, document), std::nullopt};
    // An empty track has nothing to lose, so this default stands and no question is asked.
    FileChooser::Keep keep = FileChooser::Keep::replace;
    if (const auto held = track.clips.size(); held > 0) {
        const QString what =
            held == 1 ? QStringLiteral("1 subtitle") : QStringLiteral("%1 subtitles").arg(held);
        // Both values go into a single arg call, which fills the markers in one pass. With chained
        // calls, a file name containing "%1" would itself be taken for a marker.
        keep = chooser.askBeforeImporting(
            QStringLiteral("Import Subtitles"),
            QStringLiteral("This track already holds %1. Replace them with the subtitles of “%2”, or keep "
                           "both?")
                .arg(what, QFileInfo(*chosen).fileName()));
        if (keep == FileChooser::Keep::cancel) return {commit(document, document), std::nullopt};
    }
    return importSubtitlesFromFile(document, trackId, *chosen, keep);
}

SubtitleImport importSubtitlesFromFile(const EditDocument& document, const QUuid& trackId,
                                       const QString& path, FileChooser::Keep keep) {
    const auto index = findTrack(document.timeline, trackId);
    if (!index) return {refuse(document, Refusal::trackNotFound), std::nullopt};
    const auto& track = document.timeline.tracks[*index];
    if (track.type != TrackType::subtitle) return {refuse(document, Refusal::wrongKind), std::nullopt};
    if (track.isLocked) return {refuse(document, Refusal::lockedTrack), std::nullopt};
    const auto text = readUtf8File(path);
    if (!text) return {commit(document, document), notice(Notice::Style::error, "Subtitle import failed")};
    const timeline::srt::ReadResult read = timeline::srt::read(*text);
    const auto& cues = read.cues;
    // Cues whose times cannot be read are left out; the user is told how many.
    const QString unread = read.unreadable == 1 ? QStringLiteral("; 1 cue could not be read")
                           : read.unreadable > 1
                               ? QStringLiteral("; %1 cues could not be read").arg(read.unreadable)
                               : QString();
    // Besides telling the user, this return guarantees that `imported` has a first element below.
    if (cues.empty())
        return {commit(document, document),
                Notice{Notice::Style::warning, QStringLiteral("No valid subtitle entries found") + unread}};

    // The new clips take the look of the track's first subtitle, even when that subtitle is about
    // to be replaced. With no subtitle on the track, the default style is used.
    std::optional<SubtitleClipData> style;
    for (const auto& clip : track.clips)
        if (const auto* data = clip.clipData.get<SubtitleClipData>()) {
            style = *data;
            break;
        }
    EditDocument after = document;
    auto& clips = after.timeline.tracks[*index].clips;
    if (keep != FileChooser::Keep::keepBoth) clips.clear();
    std::vector<EditorClip> imported;
    for (const auto& cue : cues)
        imported.push_back(makeImportedSubtitleClip(style, cue.text, cue.startTime, cue.endTime));
    // The first cue as read, which need not be the earliest clip on the track after sorting.
    // Selecting by id still finds it, since the sort moves clips without changing their ids.
    const QUuid firstId = imported.front().id;
    clips.insert(clips.end(), imported.begin(), imported.end());
    // Needed when both sets are kept, as the new clips are appended behind the old ones. At equal
    // starts the old clip stays first.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const EditorClip& a, const EditorClip& b) { return a.startTime < b.startTime; });
    SubtitleImport result{commit(document, std::move(after)),
                          Notice{unread.isEmpty() ? Notice::Style::success : Notice::Style::warning,
                                 QStringLiteral("Subtitles imported") + unread}};
    result.edit.selectedClipIds = std::vector<QUuid>{firstId};
    result.edit.selectedTrackId = trackId;
    return result;
}

} // namespace zavoro::editing
