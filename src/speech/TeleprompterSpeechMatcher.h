#pragma once
// Finds where in the script the reader is from the words the recogniser hears. The script
// is held as one joined text cut into folded words with their character positions, and a
// cursor at the word expected next; each recognised text is matched near the cursor,
// tolerating variant spellings, and moves the reading position forward to the end of the
// best run. Positions count user-perceived characters of the joined text.
//
// A plain object: the teleprompter service calls it from one worker thread at a time.

#include "speech/TeleprompterScript.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zavoro::speech {

struct TeleprompterWordEntry {
    int start = 0; // first character in the joined text
    int end = 0;   // just after the last character
    QString normalized;
    bool operator==(const TeleprompterWordEntry&) const = default;
};

struct SpeechMatchProgress {
    int segmentIndex = 0;
    int matchedCharacterCount = 0;
    bool didMatch = false;
    double segmentProgress = 0; // 0 to 1
    bool operator==(const SpeechMatchProgress&) const = default;
};

struct WordMatch {
    int index = 0; // first script word of the run
    int count = 0; // words matched
    int score = 0;
};

class TeleprompterSpeechMatcher {
public:
    TeleprompterSpeechMatcher(const std::vector<ScriptSegment>& segments, int startIndex);

    void resetToSegment(int index);
    SpeechMatchProgress matchRecognizedText(const QString& text);
    SpeechMatchProgress currentProgress(bool didMatch) const;
    std::optional<WordMatch> findWordMatch(const QStringList& words, int minimumRun, int minimumScore) const;

    const std::vector<TeleprompterWordEntry>& wordEntries() const { return entries_; }
    const std::vector<int>& segmentStartOffsets() const { return offsets_; }
    int sourceLength() const { return sourceLength_; }
    int recognizedCharCount() const { return charCount_; }
    int recognizedWordCursor() const { return cursor_; }

    static std::vector<TeleprompterWordEntry> makeWordEntries(const QString& sourceText);
    static QStringList normalizedWords(const QString& text);
    static bool wordsMatch(const QString& scriptWord, const QString& spokenWord);
    static QString soundKey(const QString& word);
    static int editDistance(const QString& a, const QString& b);

private:
    std::vector<int> offsets_;
    std::vector<TeleprompterWordEntry> entries_;
    int sourceLength_ = 0;
    int charCount_ = 0;
    int cursor_ = 0;
};

} // namespace zavoro::speech
