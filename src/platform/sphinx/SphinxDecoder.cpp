#include "platform/sphinx/SphinxDecoder.h"

#include "core/Files.h"
#include "platform/sphinx/SpelledPronunciation.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

namespace zavoro::platform::sphinx {

namespace {

constexpr const char* packagedModelFolder = "/usr/share/pocketsphinx/model/en-us";

// The library's log is one process-wide file: a decoder given "-logfn" closes and reopens it
// while another decoder on another thread writes to it, which crashes or hangs both. It is
// switched off once, before the first decoder, and no decoder names a log of its own.
void silenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

// Fillers and markers of the decoder's dictionary: <s>, </s>, <sil>, [NOISE], ++UM++.
bool isFiller(const char* word) {
    return word[0] == '<' || word[0] == '[' || word[0] == '+';
}

// "really(2)" is the second pronunciation of "really".
QString plainWord(const char* word) {
    QString text = QString::fromUtf8(word);
    const qsizetype paren = text.indexOf(QLatin1Char('('));
    if (paren > 0 && text.endsWith(QLatin1Char(')'))) text.truncate(paren);
    return text;
}

// How much the expected phrases' model counts against the general one.
constexpr float expectedModelWeight = 0.5f;
// Taken off every seen word pair's count and left to the single words (absolute discounting).
constexpr double pairDiscount = 0.5;

// A bigram model in the ARPA text format of word sequences: single words by their
// counts, pairs of neighbours within a sequence by their counts less a discount, and the
// rest backing off to the single words.
QByteArray arpaModel(const std::vector<QStringList>& sequences) {
    std::map<QString, int> counts;
    std::map<QString, std::map<QString, int>> followers;
    int total = 0;
    for (const QStringList& words : sequences)
        for (qsizetype i = 0; i < words.size(); ++i) {
            ++counts[words[i]];
            ++total;
            if (i + 1 < words.size()) ++followers[words[i]][words[i + 1]];
        }
    const int ends = std::max(1, total / 10); // an utterance may end after any word
    total += ends;
    auto single = [&](const QString& w) { return double(counts[w]) / total; };
    auto number = [](double logp) { return QByteArray::number(logp, 'f', 4); };

    std::size_t pairs = 0;
    for (const auto& [w, next] : followers)
        pairs += next.size();
    QByteArray out = "\\data\\\nngram 1=" + QByteArray::number(qulonglong(counts.size() + 2));
    out += "\nngram 2=" + QByteArray::number(qulonglong(pairs)) + "\n\n\\1-grams:\n";
    out += number(std::log10(double(ends) / total)) + " </s>\n";
    out += "-99.0000 <s> 0.0000\n";
    for (const auto& [w, count] : counts) {
        double backoff = 1;
        if (auto it = followers.find(w); it != followers.end()) {
            int seen = 0;
            double covered = 0;
            for (const auto& [next, n] : it->second) {
                seen += n;
                covered += single(next);
            }
            backoff = (pairDiscount * double(it->second.size()) / seen) / std::max(1 - covered, 1e-6);
        }
        out += number(std::log10(double(count) / total)) + ' ' + w.toUtf8() + ' ' +
               number(std::log10(backoff)) + '\n';
    }
    out += "\n\\2-grams:\n";
    for (const auto& [w, next] : followers) {
        int seen = 0;
        for (const auto& [n, c] : next)
            seen += c;
        for (const auto& [n, c] : next)
            out += number(std::log10((c - pairDiscount) / seen)) + ' ' + w.toUtf8() + ' ' + n.toUtf8() + '\n';
    }
    out += "\n\\end\\\n";
    return out;
}

} // namespace

std::optional<ModelFiles> modelForLocale(const QString& localeId) {
    const QString language = localeId.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    if (language.compare(QLatin1String("en"), Qt::CaseInsensitive) != 0) return std::nullopt;
    const QString folder = QString::fromLatin1(packagedModelFolder);
    ModelFiles files{folder + QStringLiteral("/en-us"), folder + QStringLiteral("/en-us.lm.bin"),
                     folder + QStringLiteral("/cmudict-en-us.dict")};
    if (!QFileInfo(files.acousticModel).isDir() || !QFileInfo(files.languageModel).isFile() ||
        !QFileInfo(files.dictionary).isFile())
        return std::nullopt;
    return files;
}

struct Decoder::Impl {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* ps = nullptr;
    std::vector<Word> finished;
    bool inUtterance = false; // speech was heard since the utterance began
    int frameRate = 100;

    ~Impl() {
        if (ps) ps_free(ps);
        if (config) cmd_ln_free_r(config);
    }

    std::vector<Word> utteranceWords(bool final) const {
        std::vector<Word> out;
        logmath_t* lmath = ps_get_logmath(ps);
        for (ps_seg_t* seg = ps_seg_iter(ps); seg; seg = ps_seg_next(seg)) {
            const char* w = ps_seg_word(seg);
            if (!w || isFiller(w)) continue;
            int sf = 0, ef = 0;
            ps_seg_frames(seg, &sf, &ef);
            int32 ascr = 0, lscr = 0, lback = 0;
            const int32 prob = ps_seg_prob(seg, &ascr, &lscr, &lback);
            const double conf = final ? logmath_exp(lmath, prob) : 1.0;
            out.push_back({plainWord(w), double(sf) / frameRate, double(ef + 1) / frameRate,
                           static_cast<float>(std::clamp(conf, 0.0, 1.0))});
        }
        return out;
    }

    QString knownPronunciation(const QString& word) const {
        const QByteArray w = word.toUtf8();
        char* phones = ps_lookup_word(ps, w.constData());
        if (!phones) return {};
        const QString out = QString::fromLatin1(phones);
        std::free(phones);
        return out;
    }

    struct ExpectedWords {
        std::vector<QStringList> sequences;
        std::vector<std::pair<QString, QString>> added; // words the dictionary lacks, with their phones
    };

    // The phrases' words, each known to the dictionary or given a pronunciation; a word that
    // can be neither cuts its phrase in two.
    ExpectedWords expectedWords(const QStringList& phrases) const {
        ExpectedWords out;
        std::set<QString> usable, unusable;
        auto usableWord = [&](const QString& w) {
            if (usable.count(w)) return true;
            if (unusable.count(w)) return false;
            bool ok = !knownPronunciation(w).isEmpty();
            if (!ok) {
                const QString phones =
                    spelledPronunciation(w, [this](const QString& part) { return knownPronunciation(part); });
                ok = !phones.isEmpty();
                if (ok) out.added.emplace_back(w, phones);
            }
            (ok ? usable : unusable).insert(w);
            return ok;
        };
        for (const QString& phrase : phrases) {
            QStringList run;
            for (const QString& w : phrase.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (usableWord(w)) {
                    run << w;
                    continue;
                }
                if (!run.isEmpty()) out.sequences.push_back(run);
                run.clear();
            }
            if (!run.isEmpty()) out.sequences.push_back(run);
        }
        return out;
    }

    // The expected phrases' model, read by pocketsphinx from a temporary ARPA file.
    ngram_model_t* phraseModel(const std::vector<QStringList>& sequences) const {
        const auto folder = core::files::privateTempFolder();
        if (!folder) return nullptr;
        QTemporaryFile file(*folder + QStringLiteral("/expected_phrases_XXXXXX.lm"));
        if (!file.open() || file.write(arpaModel(sequences)) < 0 || !file.flush()) return nullptr;
        const QByteArray path = QFile::encodeName(file.fileName());
        return ngram_model_read(config, path.constData(), NGRAM_ARPA, ps_get_logmath(ps));
    }

    // Decodes with the general model mixed with one of the expected phrases; false, and the
    // general model alone, when they cannot be taken in.
    bool expect(const QStringList& phrases) {
        const ExpectedWords words = expectedWords(phrases);
        if (words.sequences.empty()) return true;
        ngram_model_t* expected = phraseModel(words.sequences);
        ngram_model_t* general = ps_get_lm(ps, ps_get_search(ps));
        if (!expected || !general) {
            if (expected) ngram_model_free(expected);
            return false;
        }
        // Into the dictionary (and the general model's single words); the search made below
        // sees them, so the current one need not be rebuilt. A word refused is left out of the
        // search, its phrases' other words stay.
        for (const auto& [word, phones] : words.added)
            ps_add_word(ps, word.toUtf8().constData(), phones.toLatin1().constData(), FALSE);
        ngram_model_t* models[] = {ngram_model_retain(general), expected};
        char generalName[] = "general", expectedName[] = "expected";
        char* names[] = {generalName, expectedName};
        const float32 weights[] = {1 - expectedModelWeight, expectedModelWeight};
        ngram_model_t* mixed = ngram_model_set_init(config, models, names, weights, 2); // takes both models
        if (!mixed) {
            ngram_model_free(models[0]);
            ngram_model_free(models[1]);
            return false;
        }
        const QByteArray generalSearch = ps_get_search(ps);
        const int set = ps_set_lm(ps, "expected", mixed);
        ngram_model_free(mixed); // the search holds its own reference
        if (set < 0 || ps_set_search(ps, "expected") < 0) return false;
        ps_unset_search(ps, generalSearch.constData()); // its word tree is not needed any more
        return true;
    }

    core::Expected<void, QString> endUtterance() {
        if (ps_end_utt(ps) < 0)
            return core::unexpected(QStringLiteral("The speech decoder could not end an utterance"));
        if (inUtterance) {
            auto words = utteranceWords(true);
            finished.insert(finished.end(), words.begin(), words.end());
        }
        inUtterance = false;
        return {};
    }
};

Decoder::Decoder(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
Decoder::~Decoder() = default;
Decoder::Decoder(Decoder&&) noexcept = default;
Decoder& Decoder::operator=(Decoder&&) noexcept = default;

core::Expected<Decoder, QString> Decoder::create(const ModelFiles& model,
                                                 const QStringList& expectedPhrases) {
    silenceLibraryLog();
    auto d = std::make_unique<Impl>();
    const QByteArray hmm = model.acousticModel.toUtf8(), lm = model.languageModel.toUtf8(),
                     dict = model.dictionary.toUtf8();
    d->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                            dict.constData(), nullptr);
    if (!d->config) return core::unexpected(QStringLiteral("The speech model's settings were refused"));
    d->ps = ps_init(d->config);
    if (!d->ps) return core::unexpected(QStringLiteral("The speech model could not be loaded"));
    d->frameRate = cmd_ln_int32_r(d->config, "-frate");
    if (d->frameRate <= 0) d->frameRate = 100;
    d->expect(expectedPhrases);
    if (ps_start_stream(d->ps) < 0 || ps_start_utt(d->ps) < 0)
        return core::unexpected(QStringLiteral("The speech decoder could not start"));
    return Decoder(std::move(d));
}

core::Expected<void, QString> Decoder::process(const std::int16_t* samples, std::size_t count) {
    constexpr std::size_t block = 2048;
    for (std::size_t at = 0; at < count; at += block) {
        const std::size_t n = std::min(block, count - at);
        if (ps_process_raw(d_->ps, samples + at, n, FALSE, FALSE) < 0)
            return core::unexpected(QStringLiteral("The speech decoder failed"));
        const bool speaking = ps_get_in_speech(d_->ps) != 0;
        if (speaking) d_->inUtterance = true;
        if (!speaking && d_->inUtterance) {
            if (auto ended = d_->endUtterance(); !ended) return ended;
            if (ps_start_utt(d_->ps) < 0)
                return core::unexpected(QStringLiteral("The speech decoder could not restart"));
        }
    }
    return {};
}

std::vector<Word> Decoder::words(std::size_t limit) const {
    std::vector<Word> open;
    if (d_->inUtterance) open = d_->utteranceWords(false);
    const std::vector<Word>& done = d_->finished;
    const std::size_t fromDone = std::min(done.size(), limit - std::min(limit, open.size()));
    std::vector<Word> all(done.end() - static_cast<std::ptrdiff_t>(fromDone), done.end());
    all.insert(all.end(), open.begin(), open.end());
    if (all.size() > limit) all.erase(all.begin(), all.end() - static_cast<std::ptrdiff_t>(limit));
    return all;
}

core::Expected<std::vector<Word>, QString> Decoder::finish() {
    if (auto ended = d_->endUtterance(); !ended) return core::unexpected(ended.error());
    std::vector<Word> all = std::move(d_->finished);
    d_->finished.clear();
    ps_start_utt(d_->ps);
    return all;
}

} // namespace zavoro::platform::sphinx
