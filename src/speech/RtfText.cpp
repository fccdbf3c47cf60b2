#include "speech/RtfText.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace zavoro::speech {

namespace {

// With 512 groups open, one more opening brace fails the whole document, which bounds the memory
// the group stack can take.
constexpr int maxDepth = 512;

// Windows-1252 at 0x80–0x9F; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> cp1252High{0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                              0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

QChar fromCp1252(unsigned char byte) {
    // ASCII bytes and those from 0xA0 up equal their Unicode code points, so only the range
    // between needs the table.
    if (byte >= 0x80 && byte <= 0x9F) return QChar(cp1252High[byte - 0x80]);
    return QChar(byte);
}

// Groups whose content is not document text.
bool isSkippedDestination(const QByteArray& word) {
    static const char* const names[] = {"fonttbl",   "colortbl",     "stylesheet", "info",
                                        "pict",      "header",       "headerl",    "headerr",
                                        "headerf",   "footer",       "footerl",    "footerr",
                                        "footerf",   "object",       "themedata",  "colorschememapping",
                                        "datastore", "latentstyles", "listtable",  "listoverridetable",
                                        "rsidtbl",   "generator",    "xmlnstbl",   "fldinst",
                                        "filetbl",   "revtbl",       "pgdsctbl",   "footnote",
                                        "bkmkstart", "bkmkend",      "nonshppict", "shppict",
                                        "mmathPr"};
    // The match is exact and case-sensitive, on the word without its number or delimiter.
    for (const char* n : names)
        if (word == n) return true;
    return false;
}

// Control words that stand for one character.
std::optional<QChar> symbolOf(const QByteArray& word) {
    static const std::pair<const char*, char16_t> symbols[] = {
        {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018}, {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}};
    for (const auto& [name, c] : symbols)
        if (word == name) return QChar(c);
    return std::nullopt;
}

// State that lasts as long as its brace. A new group starts as a copy of the one around it, so
// both values are inherited, and a change made inside is forgotten when the group closes.
struct Group {
    bool skip = false;
    int unicodeSkip = 1; // characters after \uN that stand in for it
};

// Gives -1 for a character that is no hex digit; the caller uses -1 for a missing byte too, so one
// test covers both.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<QString> rtfPlainText(const QByteArray& rtf) {
    if (!rtf.startsWith("{\\rtf")) return std::nullopt;
    std::vector<Group> groups;
    QString out;
    int pendingSkip = 0; // fallback characters still to drop after a \uN
    const qsizetype n = rtf.size();
    auto put = [&](QChar c) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!groups.empty() && groups.back().skip) return;
        out += c;
    };
    for (qsizetype i = 0; i < n;) {
        const char c = rtf[i];
        if (c == '{') {
            if (groups.size() >= maxDepth) return std::nullopt;
            groups.push_back(groups.empty() ? Group{} : groups.back());
            // Fallback characters do not reach across a brace, so opening or closing a group ends
            // the wait for them.
            pendingSkip = 0;
            ++i;
        } else if (c == '}') {
            if (groups.empty()) return std::nullopt;
            groups.pop_back();
            pendingSkip = 0;
            ++i;
            if (groups.empty()) break; // the document's group is closed
        } else if (c == '\r' || c == '\n') {
            // Bare line breaks only lay out the RTF source; they give no text and do not count as
            // fallback characters.
            ++i;
        } else if (c != '\\') {
            put(fromCp1252(static_cast<unsigned char>(c)));
            ++i;
        } else if (i + 1 >= n) {
            ++i;
        } else {
            const char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                put(QLatin1Char(next));
                i += 2;
            } else if (next == '\'') {
                // "\'e9" gives 14 and 9, so byte 233. The bounds checks keep an escape cut off at
                // the end from reading past the data.
                const int hi = i + 2 < n ? hexValue(rtf[i + 2]) : -1;
                const int lo = i + 3 < n ? hexValue(rtf[i + 3]) : -1;
                if (hi >= 0 && lo >= 0) put(fromCp1252(static_cast<unsigned char>(hi * 16 + lo)));
                i += 4;
            } else if (next == '*') {
                // Marking the group here means the destination word that follows need not be known
                // for its content to be dropped.
                if (!groups.empty()) groups.back().skip = true;
                i += 2;
            } else if (next == '~') {
                put(QChar(0x00A0));
                i += 2;
            } else if (next == '_') {
                put(QChar(0x2011));
                i += 2;
            } else if (next == '\r' || next == '\n') {
                put(QLatin1Char('\n')); // an escaped line break is a paragraph
                i += 2;
            } else if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) {
                qsizetype j = i + 1;
                while (j < n && ((rtf[j] >= 'a' && rtf[j] <= 'z') || (rtf[j] >= 'A' && rtf[j] <= 'Z')))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                const qsizetype numberStart = j;
                if (j < n && rtf[j] == '-') ++j;
                // At most ten characters, sign included, are taken as the number.
                while (j < n && j - numberStart < 10 && rtf[j] >= '0' && rtf[j] <= '9')
                    ++j;
                const bool hasNumber = j > numberStart && rtf[j - 1] != '-';
                const long number =
                    hasNumber ? std::strtol(rtf.mid(numberStart, j - numberStart).constData(), nullptr, 10)
                              : 0;
                if (j < n && rtf[j] == ' ') ++j; // the delimiter belongs to the word
                i = j;
                Group* g = groups.empty() ? nullptr : &groups.back();
                if (word == "bin" && hasNumber) {
                    // The length is clamped to what is left, so a negative one moves nothing and a
                    // too large one stops at the end. Braces and backslashes in the data must not
                    // reach the parser.
                    i += std::max(0L, std::min(number, long(n - i))); // raw bytes, never text
                } else if (isSkippedDestination(word)) {
                    if (g) g->skip = true;
                } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
                    put(QLatin1Char('\n'));
                } else if (word == "tab") {
                    put(QLatin1Char('\t'));
                } else if (word == "uc") {
                    if (g) g->unicodeSkip = int(std::max(0L, std::min(number, 10L)));
                } else if (word == "u" && hasNumber) {
                    // Values above 32767 are written as negative 16-bit numbers: -3913 becomes
                    // 61623, which is 0xF0B7. A surrogate pair arrives as two such escapes, each
                    // adding one UTF-16 unit.
                    const long code = number < 0 ? number + 65536 : number;
                    put(QChar(char16_t(code & 0xFFFF)));
                    // Set after put(), which would otherwise drop the decoded character itself as
                    // a fallback.
                    pendingSkip = g ? g->unicodeSkip : 1;
                } else if (const auto symbol = symbolOf(word)) {
                    put(*symbol);
                }
            } else {
                i += 2; // another control symbol: nothing to show
            }
        }
    }
    // The input ended with a group still open, so the document is cut off or unbalanced.
    if (!groups.empty()) return std::nullopt;
    return out;
}

} // namespace zavoro::speech
