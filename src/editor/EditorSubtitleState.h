#pragma once
// Subtitles made from speech: the transcription and translation runs and the language chosen,
// and the subtitle files' cues. A part of EditorViewModel (EditorSubtitles.cpp).

#include "editor/Observable.h"
#include "speech/SubtitleTranslation.h"

#include <QString>

#include <optional>
#include <vector>

namespace zavoro::editor {

// The recording whose speech makes subtitles; a movie's sound is extracted first.
struct SubtitleAudioSource {
    QString file;
    bool extractFirst = false;
};

// One cue of subtitle text (SRT or WebVTT).
struct SubtitleFileEntry {
    double startTime = 0.0;
    double endTime = 0.0;
    QString text;
};
// The cues of the text in start-time order; what cannot be read is skipped.
std::vector<SubtitleFileEntry> parseSubtitleEntries(const QString& text);

class EditorSubtitleState : protected PropertyGroup {
public:
    // --- transcription and translation
    P<bool> isTranscribing{owner_, "isTranscribing", false};
    P<double> transcriptionProgress{owner_, "transcriptionProgress", 0.0};
    P<std::optional<QString>> transcriptionError{owner_, "transcriptionError"};
    P<bool> isTranslatingSubtitles{owner_, "isTranslatingSubtitles", false};
    P<double> subtitleTranslationProgress{owner_, "subtitleTranslationProgress", 0.0};
    P<std::optional<QString>> subtitleTranslationError{owner_, "subtitleTranslationError"};
    P<speech::SubtitleLanguage> selectedSubtitleLanguage{owner_, "selectedSubtitleLanguage",
                                                         speech::SubtitleLanguage::english};

protected:
    using PropertyGroup::PropertyGroup;
};

} // namespace zavoro::editor
