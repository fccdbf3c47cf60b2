/*
 * Tracks a reader's place in a script by lining up heard words with script words. The constructor
 * joins the segments into one text, notes where each starts and cuts the text into folded words;
 * after that only the position and the cursor change. Heard text is folded in the same way, tried
 * as runs of words near the cursor and, on a hit, updates both. Progress is worked out from the
 * position alone, so text that matches nothing still returns the reader's present place.
 */
#include "speech/TeleprompterSpeechMatcher.h"

#include "speech/TextFolding.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cstdlib>

namespace zavoro::speech {

namespace {

// With the cursor at word 10, runs may start at words 6 to 38. Only the start is bound by this: a
// run beginning at 38 can go on past it.
constexpr int windowBack = 4;
constexpr int windowAhead = 28;
// Caps a run and is also the points given per matched word, so changing it shifts the scores that
// the minimums are compared with.
constexpr int maxRun = 6;

// Only letters, numbers and white space remain.
QString lettersNumbersAndSpaces(const QString& text) {
    QString out;
    for (char32_t cp : text.toUcs4())
        if (isLetterOrNumber(cp) || QChar::isSpace(cp)) out += QString::fromUcs4(&cp, 1);
    return out;
}

QString substituted(QString w) {
    // Applied from top to bottom, each to the result of the one before, so longer spellings come
    // first: "back" gives "bak" through "ck", but would give "bakk" if "c" were replaced earlier.
    static const std::pair<const char*, const char*> table[] = {
        {"tion", "shn"}, {"sion", "shn"}, {"ough", "of"}, {"augh", "af"}, {"ph", "f"}, {"th", "t"},
        {"dh", "d"},     {"wh", "w"},     {"wr", "r"},    {"kn", "n"},    {"qu", "k"}, {"ck", "k"},
        {"c", "k"},      {"x", "ks"},     {"v", "w"},     {"z", "s"},     {"ll", "l"}, {"rr", "r"}};
    for (const auto& [from, to] : table)
        w.replace(QLatin1String(from), QLatin1String(to));
    return w;
}

bool startsEither(const QString& a, const QString& b) {
    return a.startsWith(b) || b.startsWith(a);
}

} // namespace

TeleprompterSpeechMatcher::TeleprompterSpeechMatcher(const std::vector<ScriptSegment>& segments,
                                                     int startIndex) {
    QString source;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        // Taken before the segment's own text is added, so "Hello world" and "Bye" start at 0 and
        // 12, the joining space being character 11.
        offsets_.push_back(graphemeCount(source));
        source += segments[i].text.simplified();
        if (i + 1 < segments.size()) source += QLatin1Char(' ');
    }
    sourceLength_ = graphemeCount(source);
    entries_ = makeWordEntries(source);
    resetToSegment(startIndex);
}

std::vector<TeleprompterWordEntry> TeleprompterSpeechMatcher::makeWordEntries(const QString& sourceText) {
    std::vector<TeleprompterWordEntry> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, sourceText);
    int character = 0;
    qsizetype at = 0;
    int wordStart = -1;
    qsizetype wordAt = 0;
    auto close = [&](int endCharacter, qsizetype endAt) {
        if (wordStart < 0) return;
        const QString normalized =
            lettersNumbersAndSpaces(foldText(sourceText.mid(wordAt, endAt - wordAt))).trimmed();
        if (!normalized.isEmpty()) out.push_back({wordStart, endCharacter, normalized});
        wordStart = -1;
    };
    while (at < sourceText.size()) {
        const qsizetype next = finder.toNextBoundary();
        if (next <= at) break;
        const char32_t first = QStringView(sourceText).mid(at, next - at).toUcs4().value(0);
        if (isLetterOrNumber(first)) {
            if (wordStart < 0) {
                wordStart = character;
                wordAt = at;
            }
        } else {
            // Punctuation ends a word just as a space does: "don't" at the start of the text gives
            // entries 0 to 3 and 4 to 5.
            close(character, at);
        }
        ++character;
        at = next;
    }
    close(character, at);
    return out;
}

QStringList TeleprompterSpeechMatcher::normalizedWords(const QString& text) {
    return lettersNumbersAndSpaces(foldText(text)).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void TeleprompterSpeechMatcher::resetToSegment(int index) {
    if (offsets_.empty()) {
        charCount_ = 0;
        cursor_ = 0;
        return;
    }
    index = std::clamp(index, 0, int(offsets_.size()) - 1);
    charCount_ = offsets_[std::size_t(index)];
    // Stays past the last word when no word ends after the position, as with a last segment of
    // punctuation only.
    cursor_ = int(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].end > charCount_) {
            cursor_ = int(i);
            break;
        }
}

SpeechMatchProgress TeleprompterSpeechMatcher::matchRecognizedText(const QString& text) {
    if (sourceLength_ == 0) return currentProgress(false);
    const QStringList words = normalizedWords(text);
    if (words.size() < 2) return currentProgress(false);
    // A run of two or more words is preferred. A lone word needs 3 points: at the cursor it passes
    // even when the next word differs (6 - 3), elsewhere only within 3 words and with no mismatch
    // after it.
    auto match = findWordMatch(words, 2, 0);
    if (!match) match = findWordMatch(words, 1, 3);
    if (!match) return currentProgress(false);
    const int last = match->index + match->count - 1;
    if (last < 0 || last >= int(entries_.size())) return currentProgress(false);
    // The position never moves back here, though the cursor may, when the run found lies behind
    // it.
    charCount_ = std::max(charCount_, entries_[std::size_t(last)].end);
    cursor_ = last + 1;
    return currentProgress(true);
}

std::optional<WordMatch> TeleprompterSpeechMatcher::findWordMatch(const QStringList& words, int minimumRun,
                                                                  int minimumScore) const {
    const int count = int(entries_.size());
    if (count == 0) return std::nullopt;
    const int lo = std::max(cursor_ - windowBack, 0);
    const int hi = std::min(cursor_ + windowAhead, count - 1);
    if (lo > hi) return std::nullopt;
    const int W = int(words.size());
    std::optional<WordMatch> best;
    int bestDistance = 0;
    for (int i = lo; i <= hi; ++i) {
        const int distance = std::abs(i - cursor_);
        for (int j = 0; j <= std::max(W - minimumRun, 0); ++j) {
            const int limit = std::min(W - j, maxRun);
            int k = 0;
            bool mismatch = false;
            while (k < limit && i + k < count) {
                if (!wordsMatch(entries_[std::size_t(i + k)].normalized, words[j + k])) {
                    mismatch = true;
                    break;
                }
                ++k;
            }
            if (k < minimumRun) continue;
            // Length outweighs nearness: three words starting 5 away score 18 - 5 = 13 and beat
            // two at the cursor with 12. The 3 points are lost only when a differing word ended
            // the run, not when the heard text, the script or the cap did.
            const int score = maxRun * k - (mismatch ? 3 : 0) - distance;
            if (score < minimumScore) continue;
            if (!best || score > best->score || (score == best->score && distance < bestDistance)) {
                best = WordMatch{i, k, score};
                bestDistance = distance;
            }
        }
    }
    return best;
}

SpeechMatchProgress TeleprompterSpeechMatcher::currentProgress(bool didMatch) const {
    if (offsets_.empty()) return {0, 0, false, 0};
    int segment = 0;
    for (std::size_t i = 0; i < offsets_.size(); ++i)
        if (offsets_[i] <= charCount_) segment = int(i);
    const int s = offsets_[std::size_t(segment)];
    // The joining space is left out, so a segment reaches 1.0 at its last character. For "Hello
    // world" and "Bye", position 5 gives 5 / 11 in the first segment.
    const int e = std::size_t(segment + 1) < offsets_.size()
                      ? std::max(offsets_[std::size_t(segment + 1)] - 1, s)
                      : sourceLength_;
    const double span = e - s >= 2 ? double(e - s) : 1.0;
    return {segment, charCount_, didMatch, std::clamp((charCount_ - s) / span, 0.0, 1.0)};
}

bool TeleprompterSpeechMatcher::wordsMatch(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    if (a == b) return true;
    const int m = int(std::min(a.size(), b.size()));
    // Words this short must be equal, as the looser tests below would pair up too many of them.
    if (m <= 2) return false;
    const QString la = a.toLower(), lb = b.toLower();
    const QString ra = substituted(la), rb = substituted(lb);
    if (ra == rb || startsEither(ra, rb)) return true;
    if (startsEither(la, lb) || la.contains(lb) || lb.contains(la)) return true;
    if (soundKey(la) == soundKey(lb) || soundKey(ra) == soundKey(rb)) return true;
    int shared = 0;
    while (shared < m && la[shared] == lb[shared])
        ++shared;
    // A common beginning is enough: 2 letters when the shorter word has 3, otherwise three fifths
    // of it, rounded down. "reading" and "reader" share 4 where 3 are needed.
    if (3 * m >= 10 ? shared >= 3 * m / 5 : shared >= 2) return true;
    const int d1 = editDistance(la, lb), d2 = editDistance(ra, rb);
    const int d = std::min(d1, d2);
    // Allowed edits grow with length: 1 up to 4 letters, 2 up to 8, then a third of the longer
    // word.
    if (m <= 4) return d < 2;
    if (m <= 8) return d < 3;
    return d <= int(std::max(la.size(), lb.size())) / 3;
}

QString TeleprompterSpeechMatcher::soundKey(const QString& word) {
    if (word.isEmpty()) return {};
    QString w = word;
    static const std::pair<const char*, const char*> table[] = {
        {"ph", "f"}, {"ck", "k"}, {"qu", "k"}, {"q", "k"}, {"x", "ks"}, {"z", "s"}, {"v", "w"}, {"y", "i"}};
    for (const auto& [from, to] : table)
        w.replace(QLatin1String(from), QLatin1String(to));
    // The first letter stays even if it is a vowel. Later vowels are dropped before repeats are
    // compared, so "banana" gives "bn", and "phone" and "fan" both give "fn".
    QString key(w[0]);
    for (qsizetype i = 1; i < w.size(); ++i) {
        const QChar c = w[i];
        if (QStringLiteral("aeiou").contains(c)) continue;
        if (c == key.back()) continue;
        key += c;
    }
    return key;
}

int TeleprompterSpeechMatcher::editDistance(const QString& a, const QString& b) {
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // One row serves the whole table, so the old value up and to the left must be kept here
        // before it is overwritten.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] =
                std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace zavoro::speech
