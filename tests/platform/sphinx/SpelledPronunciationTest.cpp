/*
 * Checks the pronunciations guessed from spelling against the packaged en-US dictionary. The
 * dictionary is loaded into a map that serves in two ways: as the set of permitted phones, and as
 * the lookup handed to spelledPronunciation. One test passes a lookup that knows no word, so
 * spelling alone decides; the other passes the real one, so known parts can be reused. If the
 * dictionary can't be loaded the map is empty, and the first assertion of either test stops it.
 */
#include "platform/sphinx/SpelledPronunciation.h"

#include "platform/sphinx/SphinxDecoder.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace zavoro::platform::sphinx {
namespace {

// The packaged dictionary: each word's first pronunciation.
QHash<QString, QString> packagedDictionary() {
    QHash<QString, QString> out;
    const auto model = modelForLocale(QStringLiteral("en-US"));
    if (!model) return out;
    QFile f(model->dictionary);
    if (!f.open(QIODevice::ReadOnly)) return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // The line "cat K AE T" splits at index 3 into the word and its phones. Lines without a
        // space, or blank ones, give -1 and are skipped; a repeated word keeps its first entry.
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        if (space > 0 && !out.contains(line.left(space))) out.insert(line.left(space), line.mid(space + 1));
    }
    return out;
}

// A guess made of a phone the acoustic model lacks would be refused by the decoder: every
// guess for every plain dictionary word, sounded out from its spelling alone, uses the
// dictionary's own phones.
TEST(SpelledPronunciation, GuessesUseOnlyTheDictionarysPhones) {
    const auto dictionary = packagedDictionary();
    // Guards the loop below, which would find nothing wrong with an empty or badly cut dictionary.
    ASSERT_GT(dictionary.size(), 100000);
    QSet<QString> phones;
    for (const QString& p : dictionary)
        for (const QString& phone : p.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            phones.insert(phone);
    // An empty string means that the word is unknown.
    const KnownPronunciation none = [](const QString&) { return QString(); };
    int guessed = 0, silent = 0; // silent: "h", "w"
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
        if (it.key().contains(QRegularExpression(QStringLiteral("[^a-z]")))) continue;
        const QString guess = spelledPronunciation(it.key(), none);
        if (guess.isEmpty()) {
            ++silent;
            continue;
        }
        // Empty parts are kept here on purpose of strictness: a doubled space in a guess yields an
        // empty phone, which the set doesn't hold. This is also why empty guesses must be skipped
        // above.
        for (const QString& phone : guess.split(QLatin1Char(' ')))
            ASSERT_TRUE(phones.contains(phone)) << it.key().toStdString() << ": " << guess.toStdString();
        ++guessed;
    }
    EXPECT_LE(silent, 5);
    EXPECT_GT(guessed, 100000);
}

TEST(SpelledPronunciation, WordsMadeOfDictionaryWordsAreSpokenAsTheirParts) {
    const auto dictionary = packagedDictionary();
    ASSERT_FALSE(dictionary.isEmpty());
    const KnownPronunciation known = [&](const QString& w) { return dictionary.value(w); };
    // The expected phones are put together from the dictionary's own entries, so they follow the
    // packaged data; just the endings are written out.
    const struct {
        const char* word;
        QString phones;
    } cases[] = {
        {"snapframe", dictionary["snap"] + " " + dictionary["frame"]},
        {"snapframes", dictionary["snap"] + " " + dictionary["frame"] + " Z"},
        {"clipboards", dictionary["clipboard"] + " Z"},
        {"playlisting", dictionary["playlist"] + " IH NG"},
        {"playlisted", dictionary["playlist"] + " IH D"},
    };
    for (const auto& c : cases) {
        // The case proves something only while the whole word is absent, since otherwise the
        // lookup could supply it directly.
        ASSERT_TRUE(known(QString::fromLatin1(c.word)).isEmpty()) << c.word << " is in the dictionary";
        EXPECT_EQ(spelledPronunciation(QString::fromLatin1(c.word), known), c.phones) << c.word;
    }
    // Only the letters a to z are sounded out.
    EXPECT_EQ(spelledPronunciation(QStringLiteral("r2d2"), known), QString());
    EXPECT_EQ(spelledPronunciation(QStringLiteral("café"), known), QString());
    // For an invented name no particular phones are expected, just that there is a guess.
    EXPECT_FALSE(spelledPronunciation(QStringLiteral("quorvantix"), known).isEmpty());
}

} // namespace
} // namespace zavoro::platform::sphinx
