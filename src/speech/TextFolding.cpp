/*
 * Brings written and heard words to one plain form, so that "Café" and "cafe" compare equal.
 */
#include "speech/TextFolding.h"

namespace zavoro::speech {

QString foldText(const QString& text) {
    // Must come before the loop: only decomposition splits an accented letter into a base letter
    // and a mark that can be dropped.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed[i];
        const QChar::Category cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining ||
            cat == QChar::Mark_Enclosing)
            continue;
        out += c;
    }
    return out.toCaseFolded().toLower();
}

bool isLetterOrNumber(char32_t codePoint) {
    return QChar::isLetterOrNumber(codePoint);
}

} // namespace zavoro::speech
