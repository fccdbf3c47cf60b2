#pragma once
// Teleprompter scripts: the script record and its display segments, the import error,
// the clean-up of imported text, the segmentation into segments of at most 24 words, and
// the offsets at which the segments start in the joined script text. Lengths and offsets
// count user-perceived characters (grapheme clusters). Pure functions.

#include "speech/CodedFailure.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <vector>

namespace zavoro::speech {

struct ScriptSegment {
    QUuid id = QUuid::createUuid();
    QString text;
};

struct TeleprompterScript {
    QUuid id = QUuid::createUuid();
    QString title;
    QString content;
    std::vector<ScriptSegment> segments; // never empty for an imported script
    QDateTime createdAt;
};

// Keys equal to the field names; "createdAt" in ISO-8601.
void to_json(nlohmann::json& j, const ScriptSegment& s);
void from_json(const nlohmann::json& j, ScriptSegment& s);
void to_json(nlohmann::json& j, const TeleprompterScript& s);
void from_json(const nlohmann::json& j, TeleprompterScript& s);

enum class TeleprompterError { accessDenied, unsupportedFormat, extractionFailed, fileTooLarge };
QString errorDescription(TeleprompterError error);

// A failed import: one of the cases above, or a file-reading error with its own message.
using ScriptFailure = CodedFailure<TeleprompterError>;

inline constexpr int maxWordsPerSegment = 24;

// Joins words hyphenated at a line end, collapses runs of blank lines to one, runs of
// spaces to one, tabs to spaces, removes spaces around line feeds, and trims the ends.
QString cleanImportedText(const QString& text);

// Sentences of at most 24 words; a longer sentence is cut at its clauses (",", ";", ":"),
// clauses are rejoined with ", " up to 24 words, and a clause longer than that is cut
// into 24-word chunks. Never empty: without any segment the whole text is the one segment.
std::vector<ScriptSegment> splitScriptIntoSegments(const QString& text);

// Where each segment starts in the segment texts joined by single spaces.
std::vector<int> computeSegmentStartOffsets(const std::vector<ScriptSegment>& segments);

// The number of user-perceived characters of a text.
int graphemeCount(const QString& text);

} // namespace zavoro::speech
