#include "EditingFixture.h"
#include "editing/SubtitleFiles.h"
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

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(SubtitleFiles, ExportNamesAndTimes) {
    const std::pair<const char*, const char*> names[] = {
        {"/d/talk", "/d/talk.srt"}, {"/d/talk.txt", "/d/talk.txt.srt"}, {"/d/talk.srt.srt", "/d/talk.srt"},
        {"/d/talk.SRT", "/d/talk.SRT"}};
    for (const auto& [chosen, saved] : names) EXPECT_EQ(normalizedSrtExportPath(chosen), saved);

    EditorTrack track;
    track.type = TrackType::subtitle;
    track.clips = {subtitleAt(4.25, 1.75, "World"), subtitleAt(1.0, 2.5, "  Hello\n")};
    EXPECT_EQ(makeSrtDocument(track),
              "1\n00:00:01,000 --> 00:00:03,500\nHello\n\n2\n00:00:04,250 --> 00:00:06,000\nWorld\n");
}

TEST(SubtitleFiles, ExportThenImportRoundTripsExactly) {
    QTemporaryDir dir;
    auto document = documentOf({trackOf(TrackType::video, {{0, 10}})});
    EditorTrack track;
    track.type = TrackType::subtitle;
    track.clips = {subtitleAt(2.3, 1.4, "first line\nsecond"), subtitleAt(3661.25, 1.0, "late")};
    auto styled = SubtitleClipData::forText("x");
    styled.fontSize = 40;
    track.clips[0].clipData = zavoro::timeline::ClipData::subtitle([&] {
        auto data = styled;
        data.text = "first line\nsecond";
        return data;
    }());
    document.timeline.tracks.push_back(track);

    ScriptedChooser saveTo(dir.filePath("talk"));
    const auto exported = exportSubtitles(track, "Demo", saveTo);
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->style, Notice::Style::success);
    EXPECT_EQ(saveTo.proposed, "Demo.srt");
    QFile written(dir.filePath("talk.srt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("00:00:02,300 --> 00:00:03,700"));

    ScriptedChooser openFrom(dir.filePath("talk.srt"));
    const auto imported = importSubtitles(document, track.id, openFrom);
    ASSERT_TRUE(imported.edit.changed);
    const auto& clips = imported.edit.document.timeline.tracks[1].clips;
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].startTime, 2.3);
    EXPECT_DOUBLE_EQ(clips[0].duration, 1.4);
    EXPECT_EQ(clips[0].name, "first line");
    EXPECT_EQ(clips[1].startTime, 3661.25);
    const auto* data = clips[0].clipData.get<SubtitleClipData>();
    EXPECT_EQ(data->fontSize, 40); // styled like the track's first subtitle clip
    EXPECT_EQ(data->words.size(), 3u);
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
    const Case cases[] = {
        {"not UTF-8", QByteArray("1\n00:00:01,000 --> 00:00:02,000\nH\xe9llo\n"), Notice::Style::error},
        {"no hours", QByteArray("WEBVTT\n\n00:01.000 --> 00:02.000\nHi\n"), Notice::Style::warning},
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
    writeFile(dir.filePath("ok.vtt"), "WEBVTT - title\r\n\r\n00:00:01.000 --> 00:00:02.500 align:start\r\nHi\r\n");
    const auto vtt = importSubtitlesFromFile(document, trackId, dir.filePath("ok.vtt"));
    ASSERT_TRUE(vtt.edit.changed);
    EXPECT_EQ(vtt.edit.document.timeline.tracks[0].clips.at(0).duration, 1.5);

    document.timeline.tracks[0].isLocked = true;
    EXPECT_EQ(importSubtitlesFromFile(document, trackId, dir.filePath("ok.vtt")).edit.refusal, Refusal::lockedTrack);
}
