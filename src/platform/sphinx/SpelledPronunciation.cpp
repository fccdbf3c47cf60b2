/*
 * Builds a phone string for a word in three attempts, each used only when the one before finds
 * nothing: a dictionary stem with a common ending, two dictionary words joined, and
 * letter-to-sound rules. The first two go through the caller's lookup, where an empty string means
 * unknown. The last walks the word once from left to right: a shared position moves past the
 * letters each rule consumes while the phones collect in a list. Rules run from the most specific
 * to the single letter, so their order decides the result.
 */
#include "platform/sphinx/SpelledPronunciation.h"

#include <QStringList>

namespace zavoro::platform::sphinx {

namespace {

bool isVowelLetter(QChar c) {
    return c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u';
}

// The sounding rules rely on this check: sayConsonant uses the letter's distance from a as an
// array index, so a capital, digit or apostrophe must not get through.
bool isPlainWord(const QString& word) {
    if (word.isEmpty()) return false;
    for (QChar c : word)
        if (c < u'a' || c > u'z') return false;
    return true;
}

// Sounds a word out letter by letter, trying the longest spelling at each place first.
class Sounder {
public:
    explicit Sounder(const QString& word) : w_(word) {}

    // The loop ends because every rule consumes at least one letter, even when it adds no phone.
    QString phones() {
        while (i_ < w_.size())
            step();
        return out_.join(QLatin1Char(' '));
    }

private:
    // y is a vowel except before a vowel or at the start.
    bool vowelAt(qsizetype pos) const {
        // Callers pass places such as i_ - 1 and i_ + 2 unchecked; outside the word there is no
        // vowel.
        if (pos < 0 || pos >= w_.size()) return false;
        if (isVowelLetter(w_[pos])) return true;
        // The y of "gym" is a vowel, that of "beyond" is not.
        return w_[pos] == u'y' && pos > 0 && !(pos + 1 < w_.size() && isVowelLetter(w_[pos + 1]));
    }
    bool vowelBefore(qsizetype pos) const {
        for (qsizetype j = 0; j < pos; ++j)
            if (vowelAt(j)) return true;
        return false;
    }
    // Outside the word this gives a null character, which equals no letter, so comparisons at
    // either edge simply fail.
    QChar letter(qsizetype offset) const {
        const qsizetype pos = i_ + offset;
        return pos >= 0 && pos < w_.size() ? w_[pos] : QChar();
    }
    bool at(const char* spelling) const {
        return QStringView(w_).mid(i_).startsWith(QLatin1String(spelling));
    }
    bool ends(const char* spelling) const {
        return at(spelling) && i_ + qsizetype(qstrlen(spelling)) == w_.size();
    }
    // Silent letters come with empty phones: nothing is added, which keeps double spaces out of
    // the joined result, but the position still moves on.
    void say(const char* phones, qsizetype letters) {
        if (*phones) out_ << QString::fromLatin1(phones);
        i_ += letters;
    }

    void step() {
        if (i_ == 0 && sayWordStart()) return;
        // Endings go before groups, or the "ous" of "famous" would be taken as "ou" and get AW.
        // Groups go before single vowels so that "ee" is not read as two.
        if (sayEnding() || sayGroup() || sayVowel()) return;
        sayConsonant();
    }

    // Word-initial clusters with a silent letter.
    bool sayWordStart() {
        // say returns nothing; the comma lets one statement speak the letters and report that a
        // rule matched.
        if (at("kn") || at("gn") || at("pn")) return say("N", 2), true;
        if (at("wr")) return say("R", 2), true;
        if (at("ps")) return say("S", 2), true;
        if (at("x")) return say("Z", 1), true;
        return false;
    }

    bool sayEnding() {
        // Rules using at() also match inside a word, so "nations" still gets SH AH N before its s;
        // those using ends() need the spelling to reach the last letter.
        if (at("tion")) return say("SH AH N", 4), true;
        // "vision" has a vowel before the ending and gets ZH, "tension" has none and gets SH.
        if (at("sion")) return say(vowelAt(i_ - 1) ? "ZH AH N" : "SH AH N", 4), true;
        if (at("cious") || at("tious")) return say("SH AH S", 5), true;
        if (at("ture")) return say("CH ER", 4), true;
        if (ends("ous")) return say("AH S", 3), true;
        if (ends("le") && i_ > 0 && !vowelAt(i_ - 1)) return say("AH L", 2), true;
        // An earlier vowel is required, so "bed" keeps its own. "wanted" gets IH D because of its
        // t.
        if (ends("ed") && vowelBefore(i_) && i_ > 0 && !vowelAt(i_ - 1))
            return say(letter(-1) == u't' || letter(-1) == u'd' ? "IH D" : "D", 2), true;
        // After a hissing sound the ending is a syllable of its own: "boxes" gives B AA K S IH Z.
        if (ends("es") && i_ > 1 &&
            (letter(-1) == u's' || letter(-1) == u'x' || letter(-1) == u'z' ||
             (letter(-1) == u'h' && (letter(-2) == u'c' || letter(-2) == u's'))))
            return say("IH Z", 2), true;
        // The e of "made" is silent; in "me" it is the only vowel and is left to sayVowel.
        if (ends("e") && vowelBefore(i_)) return say("", 1), true;
        return false;
    }

    bool sayGroup() {
        // The first match wins, so a spelling that begins with another one has to stand before it,
        // as "eigh" does before "ei".
        static const std::pair<const char*, const char*> groups[] = {
            {"eigh", "EY"}, {"tch", "CH"}, {"sch", "S K"}, {"dge", "JH"}, {"igh", "AY"}, {"ch", "CH"},
            {"sh", "SH"},   {"th", "TH"},  {"ph", "F"},    {"ck", "K"},   {"ng", "NG"},  {"nk", "NG K"},
            {"qu", "K W"},  {"wh", "W"},   {"ee", "IY"},   {"ea", "IY"},  {"oo", "UW"},  {"ou", "AW"},
            {"oi", "OY"},   {"oy", "OY"},  {"ai", "EY"},   {"ay", "EY"},  {"au", "AO"},  {"aw", "AO"},
            {"ei", "EY"},   {"ie", "IY"},  {"ue", "UW"},   {"ui", "UW"},  {"oa", "OW"},  {"eu", "Y UW"},
            {"ew", "Y UW"}};
        if (at("gh")) return say(i_ == 0 ? "G" : "", 2), true;
        if (at("ow")) return say(ends("ow") ? "OW" : "AW", 2), true;
        if (at("ey")) return say(ends("ey") ? "IY" : "EY", 2), true;
        for (const auto& [spelling, phones] : groups)
            if (at(spelling)) return say(phones, qsizetype(qstrlen(spelling))), true;
        return false;
    }

    bool sayVowel() {
        if (!vowelAt(i_)) return false;
        const QChar c = w_[i_];
        // Before an r that no vowel follows.
        if (letter(1) == u'r' && !vowelAt(i_ + 2) && letter(2) != u'r') {
            if (c == u'a') return say("AA R", 2), true;
            if (c == u'o') return say("AO R", 2), true;
            return say("ER", 2), true;
        }
        if (i_ + 1 == w_.size()) {
            if (c == u'o') return say("OW", 1), true;
            if (c == u'a') return say("AH", 1), true;
            if (c == u'u') return say("UW", 1), true;
            // "my" ends in AY, "happy" in IY.
            if (c == u'y') return say(vowelBefore(i_) ? "IY" : "AY", 1), true;
            return say("IY", 1), true;
        }
        // A vowel, one consonant and a final e (with an s or a d after it) is long.
        const QStringView rest = QStringView(w_).mid(i_ + 1);
        // In "named" the rest after the a is "med", so the a becomes EY and the word N EY M D. An
        // x is excluded, which keeps the o of "boxes" short.
        if (rest.size() >= 2 && !vowelAt(i_ + 1) && letter(1) != u'x' && rest[1] == u'e' &&
            (rest.size() == 2 || (rest.size() == 3 && (rest[2] == u's' || rest[2] == u'd')))) {
            // Both sound tables follow the order of "aeiouy". The index is never -1, since vowelAt
            // has already accepted the letter.
            static const char* const longSound[] = {"EY", "IY", "AY", "OW", "UW", "AY"};
            return say(longSound[QStringLiteral("aeiouy").indexOf(c)], 1), true;
        }
        // Past the first syllable a short vowel other than i is mostly unstressed and reduced.
        static const char* const shortSound[] = {"AE", "EH", "IH", "AA", "AH", "IH"};
        // "lemon" gives L EH M AH N: its o follows an earlier vowel and is reduced.
        if (vowelBefore(i_) && c != u'i' && c != u'y') return say("AH", 1), true;
        return say(shortSound[QStringLiteral("aeiouy").indexOf(c)], 1), true;
    }

    void sayConsonant() {
        const QChar c = w_[i_];
        if (i_ > 0 && w_[i_ - 1] == c) return say("", 1); // a doubled consonant sounds once
        // Before e, i or y, c and g soften: "city" starts with S, "cat" with K.
        const bool soft = letter(1) == u'e' || letter(1) == u'i' || letter(1) == u'y';
        switch (c.unicode()) {
        case u'c':
            return say(soft ? "S" : "K", 1);
        case u'g':
            return say(soft ? "JH" : "G", 1);
        case u'h':
            return say(vowelAt(i_ + 1) ? "HH" : "", 1);
        case u'w':
            return say(vowelAt(i_ + 1) ? "W" : "", 1);
        case u'y':
            return say("Y", 1);
        case u'x':
            return say("K S", 1);
        case u's': {
            const QChar before = letter(-1);
            const bool voicedBefore =
                vowelAt(i_ - 1) ||
                QStringLiteral("bdglmnrv").contains(before.isNull() ? QChar(u' ') : before);
            // Voiced between vowels, as in "rose", or at the end after a vowel or a listed
            // consonant: "dogs" ends in Z, "cats" in S.
            const bool voiced =
                (vowelAt(i_ - 1) && vowelAt(i_ + 1)) || (i_ + 1 == w_.size() && i_ > 0 && voicedBefore);
            return say(voiced ? "Z" : "S", 1);
        }
        default:
            break;
        }
        // Indexed from a to z. The blanks are vowels, taken by sayVowel, and consonants the switch
        // has dealt with.
        static const char* const plain[26] = {"",   "B", "",  "D", "",  "F", "",  "",  "",
                                              "JH", "K", "L", "M", "N", "",  "P", "K", "R",
                                              "",   "T", "",  "V", "",  "",  "",  "Z"};
        say(plain[c.unicode() - u'a'], 1);
    }

    // A reference, not a copy: the word must outlive the Sounder.
    const QString& w_;
    qsizetype i_ = 0;
    QStringList out_;
};

QString lastPhone(const QString& phones) {
    return phones.section(QLatin1Char(' '), -1);
}

// The phones of an ending after a stem whose last phone is `last`.
QString endingPhones(const QString& ending, const QString& last) {
    static const QStringList hissing = {"S", "Z", "SH", "ZH", "CH", "JH"};
    static const QStringList voiceless = {"P", "T", "K", "F", "TH"};
    // The stem's last sound decides, not its spelling: T gives S as in "playlists", M gives Z, and
    // a hissing sound gets an extra syllable.
    if (ending == QLatin1String("s")) {
        if (hissing.contains(last)) return QStringLiteral("IH Z");
        return voiceless.contains(last) ? QStringLiteral("S") : QStringLiteral("Z");
    }
    if (ending == QLatin1String("ed")) {
        if (last == QLatin1String("T") || last == QLatin1String("D")) return QStringLiteral("IH D");
        return voiceless.contains(last) || hissing.contains(last) ? QStringLiteral("T") : QStringLiteral("D");
    }
    // Every ending tried in knownStemWithEnding, apart from "s" and "ed" above, needs a row here;
    // without one the word would come out as its stem and a trailing space.
    static const std::pair<const char*, const char*> endings[] = {
        {"ing", "IH NG"}, {"ers", "ER Z"}, {"er", "ER"}, {"ly", "L IY"}, {"ness", "N AH S"}};
    for (const auto& [letters, phones] : endings)
        if (ending == QLatin1String(letters)) return QString::fromLatin1(phones);
    return {};
}

// A dictionary word with a common ending: "playlists", "snapping", "framed".
QString knownStemWithEnding(const QString& word, const KnownPronunciation& known) {
    // Longer endings stand before the shorter ones they contain. "players" is tried as "play" with
    // "ers" first, and as "player" with "s" only if that stem is unknown.
    static const char* const endings[] = {"ness", "ing", "ers", "er", "ly", "ed", "s"};
    for (const char* e : endings) {
        const QString ending = QString::fromLatin1(e);
        // At least three letters must remain, so "sing" is not taken for a stem "s" with "ing".
        if (!word.endsWith(ending) || word.size() - ending.size() < 3) continue;
        const QString stem = word.chopped(ending.size());
        QString stemPhones = known(stem);
        // Restores an e dropped before the ending: "framed" leaves "fram", then "frame" is looked
        // up. The endings "s" and "ly" are excluded.
        if (stemPhones.isEmpty() && ending != QLatin1String("s") && ending != QLatin1String("ly"))
            stemPhones = known(stem + QLatin1Char('e'));
        if (stemPhones.isEmpty() && stem.size() > 3 && stem.back() == stem[stem.size() - 2])
            stemPhones = known(stem.chopped(1)); // a doubled last consonant: "snapped"
        if (stemPhones.isEmpty()) continue;
        return stemPhones + QLatin1Char(' ') + endingPhones(ending, lastPhone(stemPhones));
    }
    return {};
}

QString knownOrWithEnding(const QString& word, const KnownPronunciation& known) {
    const QString phones = known(word);
    return phones.isEmpty() ? knownStemWithEnding(word, known) : phones;
}

} // namespace

// The whole word is not looked up here; the decoder's expectedWords does that before calling.
QString spelledPronunciation(const QString& word, const KnownPronunciation& known) {
    if (!isPlainWord(word)) return {};
    if (QString phones = knownStemWithEnding(word, known); !phones.isEmpty()) return phones;
    // Two dictionary words of four or more letters, the longer first part preferred.
    constexpr qsizetype part = 4;
    // For "background" the first part shrinks from "backgr" to "back", leaving "ground". Below
    // eight letters the loop never runs; the signed type lets the start value go negative for very
    // short words.
    for (qsizetype split = word.size() - part; split >= part; --split) {
        const QString first = known(word.left(split));
        if (first.isEmpty()) continue;
        // Only the second part may carry an ending; the first must be in the dictionary as it
        // stands.
        if (const QString second = knownOrWithEnding(word.mid(split), known); !second.isEmpty())
            return first + QLatin1Char(' ') + second;
    }
    return Sounder(word).phones();
}

} // namespace zavoro::platform::sphinx
