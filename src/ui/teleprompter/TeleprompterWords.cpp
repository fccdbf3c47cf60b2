/*
 * Turns script text into a list of display words and relates reading progress to that list. Text
 * is first cut at white space, and each piece is then cut further if it holds ideographic
 * characters. The index lookup and the run builder both call the same splitter, so an index from
 * one can be passed to the other for the same text.
 */
#include "ui/teleprompter/TeleprompterWords.h"

#include "speech/TeleprompterScript.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zavoro::ui::teleprompter {

namespace {

// Takes whole code points, since one of the ranges lies above 0xFFFF, where a single QChar cannot
// hold the character.
bool isIdeographic(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2A6DF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0xAC00 && c <= 0xD7AF);
}

bool isWhiteSpace(char32_t c) {
    // Unicode's White_Space property.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

void splitPiece(const QString& piece, QStringList& words) {
    const auto scalars = piece.toUcs4();
    // A piece without such characters stays one word, punctuation included, and skips the search
    // for cluster boundaries.
    if (std::none_of(scalars.begin(), scalars.end(), [](char32_t c) { return isIdeographic(c); })) {
        words << piece;
        return;
    }
    QString pending;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece);
    int from = 0;
    while (from < piece.size()) {
        int to = finder.toNextBoundary();
        // Without a further boundary the rest of the piece is taken, so the loop still advances
        // and ends.
        if (to < 0) to = int(piece.size());
        const QString cluster = piece.mid(from, to - from);
        // The cluster's first code point decides, so combining marks that follow it stay in the
        // same word.
        if (isIdeographic(cluster.toUcs4().value(0))) {
            // Flushes the collected characters before the ideographic one to keep the words in
            // text order: "ab", one ideograph, then "cd" give three words.
            if (!pending.isEmpty()) words << std::exchange(pending, QString());
            words << cluster;
        } else {
            pending += cluster;
        }
        from = to;
    }
    if (!pending.isEmpty()) words << pending;
}

} // namespace

QStringList splitTeleprompterWords(const QString& text) {
    QStringList words;
    QString piece;
    const auto scalars = text.toUcs4();
    for (char32_t c : scalars) {
        if (isWhiteSpace(c)) {
            // An empty piece is skipped, so leading, trailing and repeated white space adds no
            // empty words.
            if (!piece.isEmpty()) splitPiece(std::exchange(piece, QString()), words);
        } else {
            piece += QString::fromUcs4(&c, 1);
        }
    }
    if (!piece.isEmpty()) splitPiece(piece, words);
    return words;
}

int teleprompterWordIndex(const QString& text, int characters) {
    const int c = std::min(characters, speech::graphemeCount(text));
    if (c <= 0) return -1;
    const QStringList words = splitTeleprompterWords(text);
    if (words.isEmpty()) return -1;
    int running = 0;
    for (int i = 0; i < words.size(); ++i) {
        const int length = speech::graphemeCount(words[i]);
        // A separating space counts towards the word after it. In "one two", 3 characters end in
        // word 0; the fourth, the space, gives 4 + 3 >= 4 at word 1.
        if (running + length >= c) return i;
        running += length + 1;
    }
    // Reached when the text has more characters than its words joined by single spaces. "a  b"
    // with two spaces counts 4, its joined words only 3, so 4 characters end here on word 1.
    return int(words.size()) - 1;
}

std::vector<TextRun> highlightedRuns(const QString& text, int highlightedWordIndex, bool allHighlighted) {
    const QStringList words = splitTeleprompterWords(text);
    if (words.isEmpty()) return {TextRun{text, allHighlighted}};
    // With -1 no word satisfies i <= h, so none is marked unless allHighlighted is set.
    const int h = std::clamp(highlightedWordIndex, -1, int(words.size()) - 1);
    std::vector<TextRun> runs;
    runs.reserve(std::size_t(words.size()) * 2);
    for (int i = 0; i < words.size(); ++i) {
        runs.push_back({words[i], allHighlighted || i <= h});
        // Spaces stay unmarked even between marked words. "one two" with index 0 gives a marked
        // "one", a plain space and a plain "two".
        if (i + 1 < words.size()) runs.push_back({QStringLiteral(" "), false});
    }
    return runs;
}

} // namespace zavoro::ui::teleprompter
