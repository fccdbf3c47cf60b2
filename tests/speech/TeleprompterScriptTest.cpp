/*
 * Checks how text is cut into teleprompter segments and how script files become a title and a
 * text. The segmentation tests build sentences from numbered words and compare the word count of
 * each segment. The text tests cover cleaning, the character offset at which each segment starts,
 * and the JSON form of a script. The file tests write small files into a temporary folder that
 * lives as long as one test, read them back through readScriptFile, and compare the text or the
 * error code.
 */
#include "speech/TeleprompterScript.h"
#include "speech/ScriptImport.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace zavoro::speech {
namespace {

// words(3) gives "w1 w2 w3", without punctuation or a trailing space, so each caller decides where
// clauses and sentences end.
QString words(int n, const QString& stem = QStringLiteral("w")) {
    QStringList list;
    for (int i = 1; i <= n; ++i)
        list << stem + QString::number(i);
    return list.join(QLatin1Char(' '));
}

// Only spaces separate words, so punctuation counts with the word it touches, and an empty segment
// counts as 0.
std::vector<int> wordCounts(const std::vector<ScriptSegment>& segments) {
    std::vector<int> counts;
    for (const auto& s : segments)
        counts.push_back(int(s.text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()));
    return counts;
}

// A sentence of up to 24 words stays whole, and short sentences are not merged. A longer one is
// cut at its clauses, which are joined again while they fit: 10+10 makes 20, and a third 10 would
// make 30, so the result is 20 and 10. A clause that is itself too long is cut by count, 30 into
// 24 and 6.
TEST(ScriptSegmentation, SentencesOfUpTo24WordsAreCutAtClausesThenIntoChunks) {
    const struct {
        QString text;
        std::vector<int> counts;
    } cases[] = {
        {words(24) + QLatin1Char('.'), {24}},
        {words(25) + QLatin1Char('.'), {24, 1}},
        {words(60) + QLatin1Char('.'), {24, 24, 12}},
        {words(10, QStringLiteral("a")) + QLatin1Char(';') + words(10, QStringLiteral("b")) +
             QLatin1Char(':') + words(10, QStringLiteral("c")) + QLatin1Char('.'),
         {20, 10}},
        {words(20, QStringLiteral("a")) + QLatin1Char(',') + words(30, QStringLiteral("b")) +
             QLatin1Char('.'),
         {20, 24, 6}},
        {QStringLiteral("One two. Three four five? Six!"), {2, 3, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wordCounts(splitScriptIntoSegments(c.text)), c.counts) << c.text.toStdString();

    // Clauses that share a segment are joined by a comma and a space, whatever mark parted them;
    // the semicolon is replaced here. The last clause keeps its full stop.
    const auto clauses = splitScriptIntoSegments(words(10, QStringLiteral("a")) + QStringLiteral("; ") +
                                                 words(10, QStringLiteral("b")) + QStringLiteral(": ") +
                                                 words(10, QStringLiteral("c")) + QLatin1Char('.'));
    EXPECT_EQ(clauses[0].text,
              words(10, QStringLiteral("a")) + QStringLiteral(", ") + words(10, QStringLiteral("b")));
    EXPECT_EQ(clauses[1].text, words(10, QStringLiteral("c")) + QLatin1Char('.'));
}

TEST(ScriptSegmentation, WhitespaceIsSingleSpacedAndAnEmptyTextGivesOneEmptySegment) {
    const auto s = splitScriptIntoSegments(QStringLiteral("Many   spaces\tand\nbreaks here."));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].text, QStringLiteral("Many spaces and breaks here."));
    // Callers can rely on at least one segment, even for an empty text.
    const auto empty = splitScriptIntoSegments(QString());
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].text, QString());
}

TEST(ScriptText, CleaningJoinsHyphenatedWordsAndCollapsesBlankLines) {
    // A hyphen at a line end disappears together with the break, a tab becomes a space, and the
    // run of five line breaks shrinks to a single blank line.
    EXPECT_EQ(cleanImportedText(QStringLiteral("  hyph-\nenated  word\there \n\n\n\n\n next  \n")),
              QStringLiteral("hyphenated word here\n\nnext"));
    EXPECT_EQ(cleanImportedText(QStringLiteral("a \r\nb")),
              QStringLiteral("a \r\nb")); // CR is not a break here
}

// Each start is the sum of the earlier lengths plus one separator per segment: 12+1 = 13, then
// 13+11+1 = 25. The third text counts as 6 because the accent belongs to its "e" and the joined
// family emoji is one character; in UTF-16 units it would be 14.
TEST(ScriptText, OffsetsCountUserPerceivedCharacters) {
    std::vector<ScriptSegment> segments{
        {QUuid::createUuid(), QStringLiteral("Hello world.")},
        {QUuid::createUuid(), QStringLiteral("Second one.")},
        {QUuid::createUuid(), QStringLiteral("Cafe\u0301 👩‍👩‍👧")}};
    EXPECT_EQ(computeSegmentStartOffsets(segments), (std::vector<int>{0, 13, 25}));
    EXPECT_EQ(graphemeCount(QStringLiteral("Cafe\u0301 👩‍👩‍👧")), 6);
    EXPECT_TRUE(computeSegmentStartOffsets({}).empty());
}

TEST(ScriptText, ScriptsCodeWithTheirFieldNames) {
    TeleprompterScript script{QUuid::createUuid(),
                              QStringLiteral("Talk"),
                              QStringLiteral("Hi."),
                              {{QUuid::createUuid(), QStringLiteral("Hi.")}},
                              QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC)};
    // The date is a whole number of seconds, so the equality check below does not depend on how
    // fractions are stored.
    const nlohmann::json j = script;
    for (const char* key : {"id", "title", "content", "segments", "createdAt"})
        EXPECT_TRUE(j.contains(key)) << key;
    const auto back = j.get<TeleprompterScript>();
    EXPECT_EQ(back.id, script.id);
    EXPECT_EQ(back.segments[0].text, QStringLiteral("Hi."));
    EXPECT_EQ(back.createdAt, script.createdAt);
}

class ScriptFiles : public ::testing::Test {
protected:
    // The file is closed when f goes out of scope, so its bytes are written before the caller gets
    // the path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

// The extension is matched without regard to case, and only the last suffix leaves the title. The
// byte order mark is dropped, and CR LF and a lone CR both become \n. The space before the CR LF
// goes too, though cleanImportedText alone would keep it. Markdown is kept as written.
TEST_F(ScriptFiles, TextFilesAreReadAsUtf8WithUnifiedLineBreaks) {
    const auto txt = readScriptFile(
        write(QStringLiteral("Talk.final.TXT"), "\xEF\xBB\xBFLine one \r\nline two\rend\xC3\xA9"));
    ASSERT_TRUE(txt.hasValue()) << txt.error().message.toStdString();
    EXPECT_EQ(txt->title, QStringLiteral("Talk.final"));
    EXPECT_EQ(txt->text, QStringLiteral("Line one\nline two\nend\u00e9"));

    const auto md = readScriptFile(write(QStringLiteral("notes.Md"), "# Title\n\n* item"));
    ASSERT_TRUE(md.hasValue());
    EXPECT_EQ(md->text, QStringLiteral("# Title\n\n* item"));

    const auto empty = readScriptFile(write(QStringLiteral("empty.txt"), ""));
    ASSERT_TRUE(empty.hasValue());
    EXPECT_EQ(empty->text, QString());
}

// The size limit is inclusive: maxScriptFileSize bytes are read, one more is refused. An empty
// code marks failures that have a message but no TeleprompterError, such as invalid UTF-8 or a
// missing file.
TEST_F(ScriptFiles, UnreadableOrUnsupportedFilesFailClearly) {
    const QString big = write(QStringLiteral("big.txt"), "");
    ASSERT_TRUE(QFile::resize(big, maxScriptFileSize + 1));
    const QString exact = write(QStringLiteral("exact.txt"), "");
    ASSERT_TRUE(QFile::resize(exact, maxScriptFileSize));
    const struct {
        QString path;
        std::optional<TeleprompterError> code;
    } cases[] = {
        {write(QStringLiteral("slides.key"), "x"), TeleprompterError::unsupportedFormat},
        {write(QStringLiteral("README"), "x"), TeleprompterError::unsupportedFormat},
        {big, TeleprompterError::fileTooLarge},
        {write(QStringLiteral("bad.txt"), "ok \xFF\xFE broken"), std::nullopt},
        {dir.path() + QStringLiteral("/missing.txt"), std::nullopt},
        {write(QStringLiteral("fake.pdf"), "not a pdf"), TeleprompterError::extractionFailed},
        {write(QStringLiteral("fake.rtf"), "plain text"), TeleprompterError::extractionFailed},
        {write(QStringLiteral("open.rtf"), "{\\rtf1 {never closed}"), TeleprompterError::extractionFailed},
    };
    for (const auto& c : cases) {
        const auto r = readScriptFile(c.path);
        ASSERT_FALSE(r.hasValue()) << c.path.toStdString();
        EXPECT_EQ(r.error().code, c.code) << c.path.toStdString();
        EXPECT_FALSE(r.error().message.isEmpty());
    }
    EXPECT_EQ(readScriptFile(big).error().message, QStringLiteral("File is too large (max 10MB)"));
    EXPECT_TRUE(readScriptFile(exact).hasValue()); // zeros are valid UTF-8
}

TEST_F(ScriptFiles, RtfGivesItsTextWithoutControlWordsAndTables) {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Some Writer;}"
        "\\f0\\fs24 Caf\\'e9 \\b bold\\b0  text\\par\n"
        "Price: \\u8364? 5 \\{braces\\} and a back\\\\slash\\line "
        "{\\uc2\\u20320\\'c4\\'e3 done}\\tab end\\'85\\emdash\\ldblquote x\\rdblquote{\\pict\\bin3 }{x}}";
    const auto r = readScriptFile(write(QStringLiteral("letter.rtf"), rtf));
    ASSERT_TRUE(r.hasValue()) << r.error().message.toStdString();
    EXPECT_EQ(r->title, QStringLiteral("letter"));
    EXPECT_EQ(r->text,
              QStringLiteral("Café bold text\nPrice: € 5 {braces} and a back\\slash\n你 done end…—“x”"));
}

TEST_F(ScriptFiles, PdfPagesAreJoinedByABlankLine) {
    const QString path = dir.path() + QStringLiteral("/Deck.pdf");
    {
        // The inner scope ends the painter first and then the writer, which completes the PDF
        // before it is read.
        QPdfWriter writer(path);
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(14);
        painter.setFont(font);
        painter.drawText(QPointF(200, 400), QStringLiteral("Hello from page one."));
        writer.newPage();
        painter.drawText(QPointF(200, 400), QStringLiteral("Second page here."));
    }
    const auto r = readScriptFile(path);
    ASSERT_TRUE(r.hasValue()) << r.error().message.toStdString();
    EXPECT_EQ(r->title, QStringLiteral("Deck"));
    EXPECT_EQ(r->text, QStringLiteral("Hello from page one.\n\nSecond page here.")) << r->text.toStdString();
}

} // namespace
} // namespace zavoro::speech
