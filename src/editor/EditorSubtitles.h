#pragma once
// Subtitles made from speech, a part of the editor state: the recording to listen to, the
// transcription into a new subtitle track and the translation into another, with their runs'
// progress and errors and the language chosen, which the audio panel shows. Sentence times
// are times of the recording; they are mapped through the main track's clips, so subtitles
// land where that speech plays in the edit. The tracks are added to the document of the state
// that owns this part (EditorSubtitles.cpp).

#include "core/Expected.h"
#include "editor/Observable.h"
#include "speech/SubtitleTranslation.h"
#include "speech/Transcription.h"
#include "timeline/EditorClip.h"

#include <QString>

#include <optional>
#include <vector>

namespace zavoro::editor {

class EditorPartHost;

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

class EditorSubtitles final : public PropertyOwner {
    Q_OBJECT

public:
    explicit EditorSubtitles(EditorPartHost& state, QObject* parent = nullptr)
        : PropertyOwner(parent), state_(state) {}

    template <class T> using P = Property<T>;

    // --- transcription and translation
    P<bool> isTranscribing{this, "isTranscribing", false};
    P<double> transcriptionProgress{this, "transcriptionProgress", 0.0};
    P<std::optional<QString>> transcriptionError{this, "transcriptionError"};
    P<bool> isTranslatingSubtitles{this, "isTranslatingSubtitles", false};
    P<double> subtitleTranslationProgress{this, "subtitleTranslationProgress", 0.0};
    P<std::optional<QString>> subtitleTranslationError{this, "subtitleTranslationError"};
    P<speech::SubtitleLanguage> selectedSubtitleLanguage{this, "selectedSubtitleLanguage",
                                                         speech::SubtitleLanguage::english};

    std::optional<SubtitleAudioSource> resolveSubtitleAudioSource() const;
    void generateSubtitles();
    void translateSubtitles(speech::SubtitleLanguage language);

private:
    void finishTranscription(core::Expected<std::vector<speech::TranscriptionSegment>, QString> result);
    void finishTranslation(core::Expected<QString, QString> result);
    void addSubtitleTrack(std::vector<timeline::EditorClip> clips);
    void finishAfterAMoment(Property<bool>& running, Property<double>& progress);

    EditorPartHost& state_;
};

} // namespace zavoro::editor
