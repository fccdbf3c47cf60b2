/*
 * Drives subtitle export to SRT text and subtitle import from SRT and WebVTT files. Path and
 * document text are compared with literals, while the file steps run in a temporary directory,
 * where a scripted chooser supplies the path. An import returns an edit and, where there is
 * something to tell the user, a notice; the tests read both, since a file can be taken over in
 * part. The document passed to an import stays as it was, so one document serves several imports
 * in a row.
 */
#include "editing/SubtitleFiles.h"
#include "EditingFixture.h"
#include "platform/av/AvFixtures.h"
#include "support/ScriptedFileChooser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zavoro::editing;
using namespace zavoro::editing::testing;
using zavoro::timeline::SubtitleClipData;

namespace {

using ScriptedChooser = zavoro::test::ScriptedFileChooser;

EditorClip subtitleAt(double start, double duration, std::string text) {
    auto clip = clipAt(start, duration);
    clip.clipData = zavoro::timeline::ClipData::subtitle(SubtitleClipData::forText(std::move(text)));
    return clip;
}

// Opening for writing empties an existing file, so a loop can reuse one name. The file closes when
// the function returns, which puts the bytes on disk before an import reads them. A failed ASSERT
// leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(SubtitleFiles, ExportNamesAndTimes) {
    // Exactly one srt ending must remain: a doubled one loses its second, a foreign one such as
    // .txt stays and gets .srt added, and .SRT counts as present whatever its case.
    const std::pair<const char*, const char*> names[] = {{"/d/talk", "/d/talk.srt"},
                                                         {"/d/talk.txt", "/d/talk.txt.srt"},
                                                         {"/d/talk.srt.srt", "/d/talk.srt"},
                                                         {"/d/talk.SRT", "/d/talk.SRT"}};
    for (const auto& [chosen, saved] : names)
        EXPECT_EQ(normalizedSrtExportPath(chosen), saved);

    EditorTrack track;
    track.type = TrackType::subtitle;
    // The later clip is stored first, yet cues are numbered by start time. The end is start plus
    // duration, 1.0 + 2.5 = 3.5 or 00:00:03,500, and white space around the text is dropped.
    track.clips = {subtitleAt(4.25, 1.75, "World"), subtitleAt(1.0, 2.5, "  Hello\n")};
    EXPECT_EQ(makeSrtDocument(track),
              "1\n00:00:01,000 --> 00:00:03,500\nHello\n\n2\n00:00:04,250 --> 00:00:06,000\nWorld\n");
}

TEST(SubtitleFiles, ExportThenImportRoundTripsExactly) {
    QTemporaryDir dir;
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
    EditorTrack track;
    track.type = TrackType::subtitle;
    // 3661.25 s is 1 h 1 min 1.25 s, so the hours field is used as well.
    track.clips = {subtitleAt(2.3, 1.4, "first line\nsecond"), subtitleAt(3661.25, 1.0, "late")};
    auto styled = SubtitleClipData::forText("x");
    styled.fontSize = 40;
    // Only size and text are set by hand here; whatever else was made from "x" stays. The three
    // words counted after the import therefore come from the file's text.
    track.clips[0].clipData = zavoro::timeline::ClipData::subtitle([&] {
        auto data = styled;
        data.text = "first line\nsecond";
        return data;
    }());
    // The document gets a copy with the same id, so track.id still finds it. The video track
    // before it makes this track number 1.
    document.timeline.tracks.push_back(track);

    // The chosen name has no ending, so the file has to turn up as talk.srt. The proposed name is
    // built from the title.
    ScriptedChooser saveTo(dir.filePath("talk"));
    const auto exported = exportSubtitles(track, "Demo", saveTo);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->style, Notice::Style::success);
    EXPECT_EQ(saveTo.proposed, "Demo.srt");
    QFile written(dir.filePath("talk.srt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("00:00:02,300 --> 00:00:03,700"));

    ScriptedChooser openFrom(dir.filePath("talk.srt"));
    // The imported cues replace the track's clips: two afterwards, not four.
    const auto imported = importSubtitles(document, track.id, openFrom);
    ASSERT_TRUE(imported.edit.changed);
    const auto& clips = imported.edit.document.timeline.tracks[1].clips;
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].startTime, 2.3);
    // The duration is worked out as end minus start, 3.7 - 2.3, and may differ from 1.4 in the
    // last bits. The start is read directly and can be compared exactly.
    EXPECT_DOUBLE_EQ(clips[0].duration, 1.4);
    EXPECT_EQ(clips[0].name, "first line");
    EXPECT_EQ(clips[1].startTime, 3661.25);
    const auto* data = clips[0].clipData.get<SubtitleClipData>();
    EXPECT_EQ(data->fontSize, 40); // styled like the track's first subtitle clip
    EXPECT_EQ(data->words.size(), 3u);
    // Of the imported clips the first one ends up selected.
    EXPECT_EQ(*imported.edit.selectedClipIds, std::vector<QUuid>{clips[0].id});
}

TEST(SubtitleFiles, ImportRefusesBadFilesAndChangesNothing) {
    QTemporaryDir dir;
    auto document = documentOf({trackOf(TrackType::subtitle, {})});
    const QUuid trackId = document.timeline.tracks[0].id;
    struct Case {
        const char* what;
        QByteArray bytes;
        Notice::Style style;
    };
    // 0xE9 opens a three-byte UTF-8 sequence and the letter after it cannot continue one, so
    // decoding fails. The second file is readable text, but its cue ends where it starts and has
    // no length, which earns a warning and not an error. The third is one byte over the limit.
    const Case cases[] = {
        {"not UTF-8", QByteArray("1\n00:00:01,000 --> 00:00:02,000\nH\xe9llo\n"), Notice::Style::error},
        {"no readable cue", QByteArray("WEBVTT\n\n00:01.000 --> 00:01.000\nHi\n"), Notice::Style::warning},
        {"too large", QByteArray(maximumSubtitleFileBytes + 1, 'a'), Notice::Style::error},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("cues.srt");
        writeFile(path, c.bytes);
        const auto result = importSubtitlesFromFile(document, trackId, path);
        EXPECT_FALSE(result.edit.changed) << c.what;
        ASSERT_TRUE(result.notice) << c.what;
        EXPECT_EQ(result.notice->style, c.style) << c.what;
    }
    // The title after WEBVTT, the CRLF line ends and the settings behind the end time must not
    // disturb the reading: 2.5 - 1.0 gives 1.5 s.
    writeFile(dir.filePath("ok.vtt"),
              "WEBVTT - title\r\n\r\n00:00:01.000 --> 00:00:02.500 align:start\r\nHi\r\n");
    const auto vtt = importSubtitlesFromFile(document, trackId, dir.filePath("ok.vtt"));
    ASSERT_TRUE(vtt.edit.changed);
    EXPECT_EQ(vtt.edit.document.timeline.tracks[0].clips.at(0).duration, 1.5);

    // The same file was accepted a moment ago, so the lock alone causes the refusal.
    document.timeline.tracks[0].isLocked = true;
    EXPECT_EQ(importSubtitlesFromFile(document, trackId, dir.filePath("ok.vtt")).edit.refusal,
              Refusal::lockedTrack);
}

// WebVTT as FFmpeg writes it (no hours under an hour), with cues whose times cannot be read.
TEST(SubtitleFiles, ImportReadsWebVttWithoutHoursAndCountsTheCuesItSkips) {
    QTemporaryDir dir;
    writeFile(dir.filePath("in.srt"), "1\n00:00:01,000 --> 00:00:02,500\nHello\n\n"
                                      "2\n00:01:03,250 --> 00:01:04,000\nWorld\n\n"
                                      "3\n01:00:00,000 --> 01:00:01,500\nLate\n");
    ASSERT_TRUE(zavoro::test::runFfmpeg({"-i", dir.filePath("in.srt"), dir.filePath("ffmpeg.vtt")}));
    QFile written(dir.filePath("ffmpeg.vtt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray vtt = written.readAll();
    // Makes sure the converted file really leaves out the hours. With them the second time would
    // read 00:01:04.000 and this text would not be found.
    ASSERT_TRUE(vtt.contains("01:03.250 --> 01:04.000")) << vtt.toStdString();

    auto document = documentOf({trackOf(TrackType::subtitle, {})});
    const QUuid trackId = document.timeline.tracks[0].id;
    const auto whole = importSubtitlesFromFile(document, trackId, written.fileName());
    ASSERT_TRUE(whole.notice);
    EXPECT_EQ(whole.notice->style, Notice::Style::success);
    EXPECT_EQ(whole.notice->text, "Subtitles imported");
    const auto& clips = whole.edit.document.timeline.tracks[0].clips;
    ASSERT_EQ(clips.size(), 3u);
    // 01:03.250 is 60 + 3.25 s. The cue at one hour does carry hours, so both forms are read from
    // one file.
    EXPECT_EQ(clips[1].startTime, 63.25);
    EXPECT_DOUBLE_EQ(clips[1].duration, 0.75);
    EXPECT_EQ(clips[2].startTime, 3600.0);

    struct Case {
        const char* what;
        QByteArray bad;
        const char* text;
        std::size_t cues;
    };
    // Each text is appended to the three good cues and opens with a blank line to end the last of
    // them. Times that run backwards, times without colons and misspelt arrows are counted as
    // skipped cues, so the user hears of them.
    const Case cases[] = {
        {"one bad cue", "\n\n00:0x.000 --> 00:05.000\nBad\n", "Subtitles imported; 1 cue could not be read",
         3},
        {"two bad cues", "\n\n00:05.000 --> 00:04.000\nBackwards\n\n5 --> 6\nNo colons\n",
         "Subtitles imported; 2 cues could not be read", 3},
        {"a cue with a short arrow", "\n\n00:05.000 -> 00:06.000\nShort arrow\n",
         "Subtitles imported; 1 cue could not be read", 3},
        {"short and long dashes before the arrow, a numbered SRT-style cue",
         "\n\n7\n00:00:05,000 => 00:00:06,000\nEquals\n\n00:07.000 \u2014> 00:08.000\nDash\n",
         "Subtitles imported; 2 cues could not be read", 3},
    };
    for (const auto& c : cases) {
        writeFile(dir.filePath("bad.vtt"), vtt + c.bad);
        const auto result = importSubtitlesFromFile(document, trackId, dir.filePath("bad.vtt"));
        ASSERT_TRUE(result.notice) << c.what;
        EXPECT_EQ(result.notice->style, Notice::Style::warning) << c.what;
        EXPECT_EQ(result.notice->text, c.text) << c.what;
        // Skipped cues cost none of the good ones.
        EXPECT_EQ(result.edit.document.timeline.tracks[0].clips.size(), c.cues) << c.what;
    }
    // A note, a style block and a text line that only mentions a time are no cues.
    writeFile(dir.filePath("notes.vtt"),
              vtt + "\n\nNOTE written 00:05.000 later\n\nSTYLE\n::cue { color: lime }\n\n"
                    "Meet at 10:30 > there\n");
    const auto notes = importSubtitlesFromFile(document, trackId, dir.filePath("notes.vtt"));
    ASSERT_TRUE(notes.notice);
    EXPECT_EQ(notes.notice->text, "Subtitles imported");
    // One cue runs backwards and one has an arrow but no times. With nothing left to import the
    // document stays unchanged, and the count of 2 joins the other message.
    writeFile(dir.filePath("none.vtt"), "WEBVTT\n\n00:02.000 --> 00:01.000\nA\n\nx --> y\nB\n");
    const auto none = importSubtitlesFromFile(document, trackId, dir.filePath("none.vtt"));
    EXPECT_FALSE(none.edit.changed);
    ASSERT_TRUE(none.notice);
    EXPECT_EQ(none.notice->text, "No valid subtitle entries found; 2 cues could not be read");
}
