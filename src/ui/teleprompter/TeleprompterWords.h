#pragma once
// The teleprompter's words: a segment text split into display words, the word a number of
// read characters reaches, and the coloured runs of a row. Every word index of the
// teleprompter is a position in splitTeleprompterWords' list; every count is in
// user-perceived characters (grapheme clusters). Pure functions, any thread.

#include <QString>
#include <QStringList>

#include <vector>

namespace zavoro::ui::teleprompter {

// Splits at white space (line feeds included; runs count once, the ends give nothing); in a
// piece holding CJK ideographs, kana or hangul each such character is a word of its own,
// the characters between them one word.
QStringList splitTeleprompterWords(const QString& text);

// The word that `characters` read characters fall in (words counted with one space after
// each but the last): -1 for no characters or no words, the last word past the end.
int teleprompterWordIndex(const QString& text, int characters);

// One piece of a row's text: a word (read or not) or the single space after it.
struct TextRun {
    QString text;
    bool highlighted = false;
    bool operator==(const TextRun&) const = default;
};

// The row of `text` with the words up to `highlightedWordIndex` marked (clamped to
// -1 ... words - 1); words are joined by single spaces. Without words: the text as it is,
// one plain run. `allHighlighted` marks every word (a line already read).
std::vector<TextRun> highlightedRuns(const QString& text, int highlightedWordIndex,
                                     bool allHighlighted = false);

} // namespace zavoro::ui::teleprompter
