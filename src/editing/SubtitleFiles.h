#pragma once
// Subtitle export to an SRT file and import of SRT or WebVTT into a subtitle track. The SRT
// text itself is written and read by srt (timeline/SrtText); this is the file and track side.

#include "editing/Edit.h"

#include <QString>
#include <QStringList>

namespace zavoro::editing {

// The file choosers: `QFileDialog` in the application, a scripted chooser in tests.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // None when the user cancels.
    virtual std::optional<QString> chooseSaveFile(const QString& title, const QString& proposedName,
                                                  const QStringList& fileTypes) = 0;
    virtual std::optional<QString> chooseOpenFile(const QString& title, const QStringList& fileTypes) = 0;
    // What to do with what a track holds before an import puts more on it.
    enum class Keep { replace, keepBoth, cancel };
    // Asks the user `question` under `title`; without a way to ask, the import replaces.
    virtual Keep askBeforeImporting(const QString& title, const QString& question) {
        (void)title;
        (void)question;
        return Keep::replace;
    }
};

// What the user is told afterwards (a toast of 3 s).
struct Notice {
    enum class Style { info, success, warning, error };
    Style style = Style::info;
    QString text;
};

// Subtitle files larger than this are not read.
inline constexpr qint64 maximumSubtitleFileBytes = 16 * 1024 * 1024;

// "x" → "x.srt", "x.txt" → "x.txt.srt", "x.srt.srt" → "x.srt"; "x.SRT" stays.
QString normalizedSrtExportPath(const QString& path);
// The track's subtitle clips in time order as one SRT document; empty without subtitle clips.
QString makeSrtDocument(const EditorTrack& track);

// Writes the subtitle track's cues to the chosen file, atomically. None when the track is no
// subtitle track or the user cancelled.
std::optional<Notice> exportSubtitles(const EditorTrack& track, const QString& projectName,
                                      FileChooser& chooser);

// The clip made for one imported cue, styled like `style` when given.
EditorClip makeImportedSubtitleClip(const std::optional<timeline::SubtitleClipData>& style,
                                    const QString& text, double start, double end);

struct SubtitleImport {
    Edit edit;                    // the track's clips replaced by (or joined with) the file's cues
    std::optional<Notice> notice; // none when cancelled or refused silently
};
// Puts the chosen file's cues on the subtitle track (one undo step). The file must be at most
// `maximumSubtitleFileBytes` and valid UTF-8. Cues whose times cannot be read are left out,
// and the notice says how many ("Subtitles imported; 2 cues could not be read", a warning).
// A track that holds clips already is not emptied without a word: the chooser asks whether the
// cues replace them, join them (in time order) or the import stops.
SubtitleImport importSubtitles(const EditDocument& document, const QUuid& trackId, FileChooser& chooser);
// The same from a file already chosen; `keep` says what becomes of the clips the track holds.
SubtitleImport importSubtitlesFromFile(const EditDocument& document, const QUuid& trackId,
                                       const QString& path,
                                       FileChooser::Keep keep = FileChooser::Keep::replace);

} // namespace zavoro::editing
