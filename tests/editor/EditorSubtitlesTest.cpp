/*
 * Tests how the editor turns speech results and subtitle files into subtitle tracks, with the
 * speech services played by a fake. The fake keeps each completion callback, so a test starts an
 * operation, looks at the state while it runs, and then calls the callback with a result or an
 * error. The editor handles the answer within that call, so nothing has to be waited for; only the
 * clearing of a finished run hangs on the manual scheduler. Importing and parsing are tested
 * without the fake.
 */
#include "EditorFixtures.h"

#include "editing/SubtitleFiles.h"
#include "editor/EditorSubtitleEditing.h"
#include "editor/EditorSubtitles.h"
#include "editor/SubtitleSpeech.h"
#include "services/ToastManager.h"
#include "support/ScriptedFileChooser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro;
using namespace zavoro::editor;
using timeline::TrackType;

namespace {

// A scripted fake of the speech services: the test gives each answer itself.
class ScriptedSpeechFake final : public SubtitleSpeech {
public:
    // Reports progress at once but only stores `done`, so the operation stays running until the
    // test calls transcriptions[n]. Nothing is ever answered by itself.
    void transcribe(const QString& file, bool extractFirst, std::function<void(double)> progress,
                    std::function<void(TranscriptResult)> done) override {
        files.push_back(file);
        extracted.push_back(extractFirst);
        if (progress) progress(0.3);
        transcriptions.push_back(std::move(done));
    }
    // Works like transcribe with a progress of 0.5, the value a test later reads back. The
    // language is not recorded.
    void translate(const QString& file, speech::SubtitleLanguage, std::function<void(double)> progress,
                   std::function<void(TranslationTextResult)> done) override {
        files.push_back(file);
        if (progress) progress(0.5);
        translations.push_back(std::move(done));
    }
    // Filled by both operations, so an empty list shows that neither was asked for.
    std::vector<QString> files;
    std::vector<bool> extracted;
    std::vector<std::function<void(TranscriptResult)>> transcriptions;
    std::vector<std::function<void(TranslationTextResult)>> translations;
};

speech::TranscriptionSegment sentence(const char* text, double start, double end) {
    speech::TranscriptionSegment s;
    s.text = QString::fromUtf8(text);
    s.startTime = start;
    s.endTime = end;
    return s;
}

// The fake and the toasts are declared before the view model, which is given their addresses and
// so has to be destroyed first.
class EditorSubtitles : public ::testing::Test, protected test::EditorProjectFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(ok);
        auto s = services();
        s.speech = &speech;
        s.toasts = &toasts;
        vm = std::make_unique<EditorViewModel>(s);
        vm->loadProject(project, store.get());
        player.answer(0, 2.0);
    }
    const timeline::EditorTrack& lastTrack() const { return vm->timeline().tracks.back(); }

    ScriptedSpeechFake speech;
    zavoro::services::ToastManager toasts;
    std::unique_ptr<EditorViewModel> vm;
};

TEST_F(EditorSubtitles, TheMainVideosSoundIsExtractedWhenThereIsNoMicrophone) {
    const auto source = vm->subtitles().resolveSubtitleAudioSource();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->extractFirst);
    EXPECT_EQ(source->file, folder + "/main.mp4");
    ASSERT_TRUE(test::makeLavfi(folder + "/mic.wav", "sine=f=300:d=1", {"-c:a", "pcm_s16le"}));
    project->setMicrophoneAudioPath(QStringLiteral("mic.wav"));
    // Once the project has a microphone file, that file is used as it is, without an extraction
    // step.
    EXPECT_FALSE(vm->subtitles().resolveSubtitleAudioSource()->extractFirst);
}

TEST_F(EditorSubtitles, SentencesBecomeNonOverlappingClipsOnANewTrack) {
    vm->subtitles().generateSubtitles();
    EXPECT_TRUE(vm->subtitles().isTranscribing());
    vm->subtitles().generateSubtitles(); // ignored while one runs
    ASSERT_EQ(speech.transcriptions.size(), 1u);
    // The sentences arrive out of order and are sorted by start. "one" would run to 1.0 but "two"
    // starts at 0.9, so it is cut to end 0.05 s earlier, at 0.85, and lasts 0.65 s. "three" is
    // only 0.02 s long and is stretched to 0.1 s.
    speech.transcriptions[0](
        std::vector{sentence("two", 0.9, 1.6), sentence("one", 0.2, 1.0), sentence("three", 1.0, 1.02)});
    ASSERT_EQ(lastTrack().type, TrackType::subtitle);
    ASSERT_EQ(lastTrack().clips.size(), 3u);
    const auto& c = lastTrack().clips;
    EXPECT_EQ(c[0].name, "one");
    EXPECT_DOUBLE_EQ(c[0].startTime, 0.2);
    EXPECT_DOUBLE_EQ(c[0].duration, 0.9 - 0.05 - 0.2);
    EXPECT_DOUBLE_EQ(c[1].startTime, 0.9);
    EXPECT_DOUBLE_EQ(c[2].duration, 0.1);
    EXPECT_EQ(vm->selectedTrackId(), lastTrack().id);
    EXPECT_EQ(vm->subtitles().transcriptionProgress(), 1.0);
    // The progress stays at 1.0 for a moment after success; this step lets the timer fire that
    // resets it and ends the transcribing state.
    scheduler.advance(1.0);
    EXPECT_FALSE(vm->subtitles().isTranscribing());
    EXPECT_EQ(vm->subtitles().transcriptionProgress(), 0.0);
    // The new track with all its clips is a single undo step.
    vm->undo();
    EXPECT_NE(vm->timeline().tracks.back().type, TrackType::subtitle);
}

TEST_F(EditorSubtitles, RecordingTimesAreMappedThroughTheMainTrack) {
    // The edit plays the recording's 1.0 … 2.0 s from timeline 0 s.
    vm->timeline.modify([](auto& doc) {
        auto& clip = doc.tracks[0].clips[0];
        clip.sourceStartTime = 1.0;
        clip.duration = 1.0;
    });
    vm->subtitles().generateSubtitles();
    // Sentence times are in the recording's time. "kept" starts at 1.2 s, and 1.2 − 1.0 puts it at
    // 0.2 s on the timeline. "cut away" ends at 0.6 s, before the part that is used, and gets no
    // clip.
    speech.transcriptions[0](std::vector{sentence("cut away", 0.2, 0.6), sentence("kept", 1.2, 1.5)});
    ASSERT_EQ(lastTrack().clips.size(), 1u);
    EXPECT_EQ(lastTrack().clips[0].name, "kept");
    EXPECT_NEAR(lastTrack().clips[0].startTime, 0.2, 1e-9);
}

TEST_F(EditorSubtitles, AFailedTranscriptionReportsAndChangesNothing) {
    // A copy of the whole document, so the comparison below covers every track and not just their
    // number.
    const auto before = vm->timeline();
    vm->subtitles().generateSubtitles();
    speech.transcriptions[0](zavoro::core::unexpected(QStringLiteral("Whisper transcription failed")));
    EXPECT_EQ(vm->subtitles().transcriptionError(), QStringLiteral("Whisper transcription failed"));
    EXPECT_FALSE(vm->subtitles().isTranscribing());
    EXPECT_EQ(vm->timeline(), before);
    EXPECT_TRUE(vm->undoStack().empty());
}

TEST_F(EditorSubtitles, WithoutSoundThereIsNothingToTranscribe) {
    auto s = services();
    s.speech = &speech;
    // No project is loaded into this one, so there is no file to take sound from. Both operations
    // must report that before the speech services are called, which the empty file list at the end
    // confirms.
    EditorViewModel empty(s);
    empty.subtitles().generateSubtitles();
    empty.subtitles().translateSubtitles(speech::SubtitleLanguage::german);
    EXPECT_FALSE(empty.subtitles().isTranscribing());
    EXPECT_FALSE(empty.subtitles().isTranslatingSubtitles());
    const QString text = "No audio available. Enable system audio or microphone during recording.";
    EXPECT_EQ(empty.subtitles().transcriptionError(), text);
    EXPECT_EQ(empty.subtitles().subtitleTranslationError(), text);
    EXPECT_TRUE(speech.files.empty());
}

TEST_F(EditorSubtitles, TranslatedTextBecomesATrack) {
    vm->subtitles().translateSubtitles(speech::SubtitleLanguage::german);
    EXPECT_EQ(vm->subtitles().subtitleTranslationProgress(), 0.5);
    ASSERT_EQ(speech.translations.size(), 1u);
    // Mixes two formats in one text: a WebVTT header and cue with CRLF line ends, a dot before the
    // milliseconds and a setting after the time, followed by a numbered SRT cue with plain line
    // ends and commas. The second cue starts earlier, at 0.1 s against 1.0 s, and so becomes the
    // first clip, with its two lines kept in one name.
    speech.translations[0](
        QStringLiteral("WEBVTT\r\n\r\n00:00:01.000 --> 00:00:01.500 align:start\r\nHallo\r\n"
                       "\r\n1\n00:00:00,100 --> 00:00:00,600\nErste\nZeile\n"));
    ASSERT_EQ(lastTrack().clips.size(), 2u);
    EXPECT_EQ(lastTrack().clips[0].name, "Erste\nZeile");
    EXPECT_EQ(lastTrack().clips[1].name, "Hallo");
    EXPECT_EQ(toasts.currentToast()->message, "Subtitles translated successfully");
    scheduler.advance(1.0);
    EXPECT_FALSE(vm->subtitles().isTranslatingSubtitles());
}

TEST_F(EditorSubtitles, AnUnreadableTranslationIsAnError) {
    vm->subtitles().translateSubtitles(speech::SubtitleLanguage::german);
    speech.translations[0](QStringLiteral("not subtitles"));
    EXPECT_EQ(vm->subtitles().subtitleTranslationError(),
              QStringLiteral("Translation failed: No valid subtitle entries found in translation"));
    EXPECT_FALSE(vm->subtitles().isTranslatingSubtitles());
    // The text is rejected before any undo state is pushed, so the user is not left with a step
    // that undoes nothing.
    EXPECT_TRUE(vm->undoStack().empty());
}

// Importing a file onto a subtitle track that holds cues asks first: the cues are replaced,
// kept beside the file's (in time order) or left alone, and one undo takes the import back.
TEST_F(EditorSubtitles, ImportingOntoCuesAsksAndUndoBringsThemBack) {
    QTemporaryDir dir;
    // Written in its own scope so that the file is flushed and closed before the import reads it.
    const QString file = dir.path() + QStringLiteral("/talk.srt");
    {
        QFile srt(file);
        ASSERT_TRUE(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:00,500 --> 00:00:01,000\nFrom the file\n");
    }
    struct Case {
        editing::FileChooser::Keep keep;
        std::vector<std::string> names; // the track's clips afterwards, in order
    };
    using Keep = editing::FileChooser::Keep;
    // The cue from the file runs from 0.5 to 1.0 s and so fits between Hello, ending at 0.5, and
    // World, starting at 1.2. Keeping both therefore shows that the clips are sorted by time and
    // not appended.
    const Case cases[] = {{Keep::replace, {"From the file"}},
                          {Keep::keepBoth, {"Hello", "From the file", "World"}},
                          {Keep::cancel, {"Hello", "World"}}};
    for (const Case& c : cases) {
        // Each case starts from a fresh track with two cues, and the one left by the case before
        // is removed. This edit pushes no undo state, so the undo further down can only take back
        // the import.
        vm->timeline.modify([](timeline::EditorTimeline& doc) {
            std::erase_if(doc.tracks, [](const auto& t) { return t.type == TrackType::subtitle; });
            timeline::EditorTrack track;
            track.type = TrackType::subtitle;
            for (const auto& [text, start] : {std::pair("Hello", 0.0), std::pair("World", 1.2)}) {
                timeline::EditorClip clip;
                clip.name = text;
                clip.startTime = start;
                clip.duration = 0.5;
                clip.clipData = timeline::ClipData::subtitle(timeline::SubtitleClipData::forText(text));
                track.clips.push_back(clip);
            }
            doc.tracks.push_back(track);
        });
        const timeline::EditorTimeline before = vm->timeline();
        test::ScriptedFileChooser chooser(file);
        chooser.keep = c.keep;
        vm->subtitleEditing().importSubtitles(lastTrack(), chooser);
        EXPECT_TRUE(chooser.asked.contains(QStringLiteral("2 subtitles"))) << chooser.asked.toStdString();
        EXPECT_TRUE(chooser.asked.contains(QStringLiteral("talk.srt")));
        std::vector<std::string> names;
        for (const auto& clip : lastTrack().clips)
            names.push_back(clip.name);
        EXPECT_EQ(names, c.names) << int(c.keep);
        // Cancelling must leave the document equal to the copy. The case ends here, as there is no
        // import for the undo below to take back.
        if (c.keep == Keep::cancel) {
            EXPECT_EQ(vm->timeline(), before);
            continue;
        }
        vm->undo();
        EXPECT_EQ(vm->timeline(), before) << "one undo brings the cues back";
    }
}

TEST(SubtitleParsing, TheOneReaderOfSubtitleText) {
    EXPECT_TRUE(parseSubtitleEntries(QStringLiteral("\n\n  \n")).empty());
    // Only two of the four cues survive, sorted by start. The third ends where it starts and is
    // dropped, and the fourth is dropped because its times have no hours. The milliseconds become
    // a fraction: 00:00:02,500 is read as 2.5.
    const auto entries = parseSubtitleEntries(QStringLiteral("1\n00:00:03,000 --> 00:00:04,000\nB\n\n"
                                                             "2\n00:00:01,000 --> 00:00:02,500\nA\n\n"
                                                             "3\n00:00:05,000 --> 00:00:05,000\nzero\n\n"
                                                             "4\n00:01.000 --> 00:02.000\nno hours\n"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "A");
    EXPECT_EQ(entries[0].endTime, 2.5);
    EXPECT_EQ(entries[1].startTime, 3.0);
}

} // namespace
