/*
 * Runs the speech decoder on synthetic speech and checks the words and times it reports.
 * spokenTwice has espeak-ng speak a text and sox turn it into raw samples, returning an empty
 * vector when a tool fails, which the tests assert against first. The samples then go through
 * Decoder::create, process and finish in that order. The last test decodes the same samples with
 * and without expected phrases, so the phrases are the one thing that differs.
 */
#include "platform/sphinx/SphinxDecoder.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace zavoro::platform::sphinx {
namespace {

// `text` spoken twice with `gap` seconds of silence between, as 16 kHz mono samples
// (espeak-ng speaks, sox resamples and pads).
std::vector<std::int16_t> spokenTwice(const QString& text, double gap) {
    // The directory and its files go when the function returns, so the samples are read into
    // memory before that.
    QTemporaryDir dir;
    const QString wav = dir.path() + QStringLiteral("/s.wav"), raw = dir.path() + QStringLiteral("/s.raw");
    QProcess speak;
    speak.start(QStringLiteral("espeak-ng"),
                {QStringLiteral("-v"), QStringLiteral("en-us+m3"), QStringLiteral("-s"),
                 QStringLiteral("140"), QStringLiteral("-w"), wav, text});
    if (!speak.waitForFinished(30000) || speak.exitCode() != 0) return {};
    QProcess sox;
    // The order of the effects matters: pad adds 0.3 s in front and `gap` seconds behind, then
    // repeat plays the padded clip once more. With a gap of 1.5 the speech is therefore parted by
    // 1.5 + 0.3 = 1.8 s.
    sox.start(QStringLiteral("sox"),
              {wav, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
               QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
               QStringLiteral("signed-integer"), QStringLiteral("-t"), QStringLiteral("raw"), raw,
               QStringLiteral("pad"), QStringLiteral("0.3"), QString::number(gap), QStringLiteral("repeat"),
               QStringLiteral("1")});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0) return {};
    QFile f(raw);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    // Two bytes make one sample, in the machine's own byte order, which is sox's default for raw
    // output. An odd last byte would be dropped.
    std::vector<std::int16_t> samples(std::size_t(bytes.size()) / 2);
    std::memcpy(samples.data(), bytes.constData(), samples.size() * 2);
    return samples;
}

TEST(SphinxDecoder, OnlyEnglishHasAModel) {
    EXPECT_TRUE(modelForLocale(QStringLiteral("en-US")));
    EXPECT_TRUE(modelForLocale(QStringLiteral("en_GB")));
    EXPECT_FALSE(modelForLocale(QStringLiteral("de-DE")));
    EXPECT_FALSE(modelForLocale(QString()));
}

TEST(SphinxDecoder, WordsOfSeparateUtterancesKeepStreamTimes) {
    const auto samples = spokenTwice(QStringLiteral("hello world"), 1.5);
    ASSERT_FALSE(samples.empty()) << "espeak-ng or sox failed";
    auto decoder = Decoder::create(*modelForLocale(QStringLiteral("en-US")));
    ASSERT_TRUE(decoder.hasValue()) << decoder.error().toStdString();
    ASSERT_TRUE(decoder->process(samples.data(), samples.size()).hasValue());
    auto words = decoder->finish();
    ASSERT_TRUE(words.hasValue());
    std::vector<double> worlds;
    // Below any valid time, so a first word starting at 0 passes.
    double previous = -1;
    for (const Word& w : *words) {
        EXPECT_GE(w.start, previous);
        EXPECT_GT(w.end, w.start);
        EXPECT_GE(w.confidence, 0.0f);
        EXPECT_LE(w.confidence, 1.0f);
        // Sphinx dictionaries mark alternative pronunciations as in "word(2)"; that mark must not
        // reach the text.
        EXPECT_FALSE(w.text.contains(QLatin1Char('('))) << w.text.toStdString();
        previous = w.start;
        if (w.text == QLatin1String("world")) worlds.push_back(w.start);
    }
    ASSERT_EQ(worlds.size(), 2u);
    // The two starts lie one padded clip apart, which is 1.8 s plus the speech. Times that began
    // again at zero for the second utterance would differ by almost nothing.
    EXPECT_GT(worlds[1] - worlds[0], 1.5); // the second utterance is placed after the pause
    // The list can't be empty here, since two words were asserted above. The 0.05 s is slack for
    // an end time rounded past the last sample.
    EXPECT_LT(words->back().end, double(samples.size()) / sampleRate + 0.05);
    EXPECT_EQ(decoder->words(3).size(), 0u); // finished: nothing is held any more
}

// Made-up names the general dictionary lacks are heard once the decoder is told to expect
// them, spelled out by its letter-to-sound guess.
TEST(SphinxDecoder, ExpectedPhrasesTeachWordsTheDictionaryLacks) {
    const auto samples =
        spokenTwice(QStringLiteral("Meet Quorvantix and Brellwick, the planners for busy teams."), 1.0);
    ASSERT_FALSE(samples.empty()) << "espeak-ng or sox failed";
    // The nine words of the sentence, in lower case and without punctuation, followed by its eight
    // neighbouring pairs.
    const QStringList phrases = {
        "meet",           "quorvantix",    "and",           "brellwick",    "the",
        "planners",       "for",           "busy",          "teams",        "meet quorvantix",
        "quorvantix and", "and brellwick", "brellwick the", "the planners", "planners for",
        "for busy",       "busy teams"};
    // Builds a fresh decoder for each run, so nothing carries over. The checks are EXPECT because
    // ASSERT returns without a value and can't be used in a lambda that returns a list; hence the
    // separate return on a failed create.
    auto heard = [&](const QStringList& expected) {
        auto decoder = Decoder::create(*modelForLocale(QStringLiteral("en-US")), expected);
        EXPECT_TRUE(decoder.hasValue()) << decoder.error().toStdString();
        if (!decoder) return QStringList();
        EXPECT_TRUE(decoder->process(samples.data(), samples.size()).hasValue());
        QStringList out;
        if (auto words = decoder->finish())
            for (const Word& w : *words)
                out << w.text;
        return out;
    };
    // The control run: if the name were heard without the phrases, hearing it with them would
    // prove nothing.
    const QStringList general = heard({});
    EXPECT_FALSE(general.contains(QLatin1String("quorvantix"))) << general.join(' ').toStdString();
    const QStringList primed = heard(phrases);
    // Either invented name is enough, as recognition of synthetic speech isn't exact. The next
    // check makes sure that ordinary words are still heard alongside.
    EXPECT_TRUE(primed.contains(QLatin1String("quorvantix")) || primed.contains(QLatin1String("brellwick")))
        << primed.join(' ').toStdString();
    EXPECT_GT(primed.count(QLatin1String("teams")) + primed.count(QLatin1String("planners")), 0)
        << primed.join(' ').toStdString();
}

} // namespace
} // namespace zavoro::platform::sphinx
