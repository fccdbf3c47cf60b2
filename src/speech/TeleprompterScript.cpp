/*
 * Cleans imported script text, cuts it into display segments and converts scripts to and from
 * JSON. splitScriptIntoSegments finds the sentences and hands those over the word limit to
 * splitLongSentence; both add to one output vector through append, so segments stay in reading
 * order. computeSegmentStartOffsets then measures finished segments with graphemeCount. Nothing is
 * kept between calls except constant compiled patterns.
 */
#include "speech/TeleprompterScript.h"

#include "core/JsonCoding.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <nlohmann/json.hpp>

namespace zavoro::speech {

void to_json(nlohmann::json& j, const ScriptSegment& s) {
    j = nlohmann::json{{"id", core::json::uuidText(s.id)}, {"text", s.text.toStdString()}};
}

// The stored id replaces the random one from the default member initializer, so a segment keeps
// its identity across saving and loading.
void from_json(const nlohmann::json& j, ScriptSegment& s) {
    s.id = core::json::asUuid(core::json::required(j, "id"), "id");
    s.text = core::json::asQString(core::json::required(j, "text"), "text");
}

// The segments vector is converted element by element through the ScriptSegment overload above.
// from_json reads the same five keys, so a key renamed here must be renamed there too.
void to_json(nlohmann::json& j, const TeleprompterScript& s) {
    j = nlohmann::json{{"id", core::json::uuidText(s.id)},
                       {"title", s.title.toStdString()},
                       {"content", s.content.toStdString()},
                       {"segments", s.segments},
                       {"createdAt", core::json::isoDateText(s.createdAt)}};
}

void from_json(const nlohmann::json& j, TeleprompterScript& s) {
    s.id = core::json::asUuid(core::json::required(j, "id"), "id");
    s.title = core::json::asQString(core::json::required(j, "title"), "title");
    s.content = core::json::asQString(core::json::required(j, "content"), "content");
    s.segments = core::json::readArray<ScriptSegment>(core::json::required(j, "segments"), "segments");
    s.createdAt = core::json::asIsoDate(core::json::required(j, "createdAt"), "createdAt");
}

QString errorDescription(TeleprompterError error) {
    switch (error) {
    case TeleprompterError::accessDenied:
        return QStringLiteral("Cannot access the selected file");
    case TeleprompterError::unsupportedFormat:
        return QStringLiteral("Unsupported file format. Please use TXT, PDF, or RTF files.");
    case TeleprompterError::extractionFailed:
        return QStringLiteral("Failed to extract text from the file");
    case TeleprompterError::fileTooLarge:
        return QStringLiteral("File is too large (max 10MB)");
    }
    return {};
}

QString cleanImportedText(const QString& text) {
    static const QRegularExpression blankRuns(QStringLiteral("\n{3,}"));
    static const QRegularExpression spaceRuns(QStringLiteral(" {2,}"));
    static const QRegularExpression spacesBefore(QStringLiteral(" +\n"));
    static const QRegularExpression spacesAfter(QStringLiteral("\n +"));
    QString t = text;
    // Hyphen and line feed vanish together, so "exam-\nple" becomes "example". Trailing spaces are
    // still present at this step, so only a hyphen directly before the line feed counts.
    t.replace(QStringLiteral("-\n"), QString());
    t.replace(blankRuns, QStringLiteral("\n\n"));
    t.replace(spaceRuns, QStringLiteral(" "));
    // Has to precede the next two replacements, whose patterns match spaces only; this way a tab
    // beside a line feed is stripped as well.
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(spacesBefore, QStringLiteral("\n"));
    t.replace(spacesAfter, QStringLiteral("\n"));
    // Stripping spaces can create new runs: "a\n \n \nb" passes the first collapse untouched, is
    // "a\n\n\nb" by now, and ends as "a\n\nb".
    t.replace(blankRuns, QStringLiteral("\n\n"));
    return t.trimmed();
}

namespace {

// Splits at plain spaces only, so callers pass text whose other whitespace simplified() has
// already turned into spaces.
QStringList wordsOf(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void append(std::vector<ScriptSegment>& out, const QString& text) {
    out.push_back({QUuid::createUuid(), text});
}

// Gathers clauses in pending until the next one would exceed the limit. Clauses of 10, 10 and 10
// words give segments of 20 and 10. The split drops the marks, so a ";" or ":" between two
// rejoined clauses comes back as a comma.
void splitLongSentence(const QString& sentence, std::vector<ScriptSegment>& out) {
    static const QRegularExpression clauseMarks(QStringLiteral("[,;:]"));
    QString pending;
    int pendingCount = 0;
    auto flush = [&] {
        const QString t = pending.trimmed();
        if (!t.isEmpty()) append(out, t);
        pending.clear();
        pendingCount = 0;
    };
    for (const QString& raw : sentence.split(clauseMarks)) {
        const QString clause = raw.trimmed();
        if (clause.isEmpty()) continue;
        const QStringList words = wordsOf(clause);
        const int n = int(words.size());
        if (n > maxWordsPerSegment) {
            // The gathered clauses come earlier in the sentence, so they must be emitted before
            // the chunks of this one.
            flush();
            // A clause of 30 words yields chunks of 24 and 6; mid() stops at the end of the list.
            for (int at = 0; at < n; at += maxWordsPerSegment)
                append(out, words.mid(at, maxWordsPerSegment).join(QLatin1Char(' ')));
            continue;
        }
        if (pendingCount >= 1 && pendingCount + n > maxWordsPerSegment) flush();
        pending = pending.isEmpty() ? clause : pending + QStringLiteral(", ") + clause;
        pendingCount += n;
    }
    flush();
    if (out.empty()) append(out, sentence);
}

} // namespace

std::vector<ScriptSegment> splitScriptIntoSegments(const QString& text) {
    std::vector<ScriptSegment> out;
    // A single line break inside a sentence (a wrapped line) does not end it; a blank
    // line does. The copy keeps every position of the text.
    QString wrapped = text;
    // Each replacement is one character for one, so boundaries found in the copy are valid
    // positions in the original. A line feed with another beside it stays, which keeps blank lines
    // as sentence ends.
    for (qsizetype i = 0; i < wrapped.size(); ++i)
        if (wrapped[i] == QLatin1Char('\n') && (i == 0 || wrapped[i - 1] != QLatin1Char('\n')) &&
            (i + 1 == wrapped.size() || wrapped[i + 1] != QLatin1Char('\n')))
            wrapped[i] = QLatin1Char(' ');
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, wrapped);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0) break;
        // Cut from the original text; simplified() turns the line feeds inside the sentence into
        // single spaces.
        const QString sentence = text.mid(start, end - start).simplified();
        start = end;
        if (sentence.isEmpty()) continue;
        if (wordsOf(sentence).size() <= maxWordsPerSegment)
            append(out, sentence);
        else
            splitLongSentence(sentence, out);
    }
    // Reached for empty or whitespace-only text, which is kept unchanged as the single segment.
    if (out.empty()) append(out, text);
    return out;
}

int graphemeCount(const QString& text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns -1 past the end, so each positive boundary closes one
    // cluster; "e" followed by a combining accent counts as 1.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

std::vector<int> computeSegmentStartOffsets(const std::vector<ScriptSegment>& segments) {
    std::vector<int> offsets;
    offsets.reserve(segments.size());
    int at = 0;
    for (const ScriptSegment& s : segments) {
        offsets.push_back(at);
        // The extra 1 is the joining space: "Hello", "big", "world" start at 0, 6 and 10.
        at += graphemeCount(s.text) + 1;
    }
    return offsets;
}

} // namespace zavoro::speech
