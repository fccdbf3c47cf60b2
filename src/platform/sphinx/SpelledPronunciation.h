#pragma once
// Pronunciations for words the decoder's dictionary lacks, in the dictionary's phones
// (ARPAbet without stress marks). A word made of dictionary words (two words of four or
// more letters, or a word with a common ending) is spoken as its parts; any other word is
// sounded out from its spelling with English letter-to-sound rules, a guess good enough
// for the decoder to find a word it is told to expect.

#include <QString>

#include <functional>

namespace zavoro::platform::sphinx {

// The dictionary's pronunciation of a lower-case word, empty when it has none.
using KnownPronunciation = std::function<QString(const QString& word)>;

// The pronunciation of a lower-case word of the letters a to z; empty for any other word
// and for one whose letters all go unsounded (a lone "h").
QString spelledPronunciation(const QString& word, const KnownPronunciation& known);

} // namespace zavoro::platform::sphinx
