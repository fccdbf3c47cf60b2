#pragma once
// Folding for comparing spoken and written words: compatibility decomposition (which
// also folds character width), diacritics removed, case folded and lower-cased.

#include <QString>

namespace zavoro::speech {

QString foldText(const QString& text);

// True for a letter or number, given the first code point of a character.
bool isLetterOrNumber(char32_t codePoint);

} // namespace zavoro::speech
