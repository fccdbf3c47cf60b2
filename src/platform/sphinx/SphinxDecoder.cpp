#include "platform/sphinx/SphinxDecoder.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdint>

#include <pocketsphinx.h>

namespace zavoro::platform::sphinx {

namespace {

constexpr const char* packagedModelFolder = "/usr/share/pocketsphinx/model/en-us";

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

    Expected<void, QString> endUtterance() {
        if (ps_end_utt(ps) < 0) return unexpected(QStringLiteral("The speech decoder could not end an utterance"));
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

Expected<Decoder, QString> Decoder::create(const ModelFiles& model) {
    auto d = std::make_unique<Impl>();
    const QByteArray hmm = model.acousticModel.toUtf8(), lm = model.languageModel.toUtf8(),
                     dict = model.dictionary.toUtf8();
    d->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                            dict.constData(), "-logfn", "/dev/null", nullptr);
    if (!d->config) return unexpected(QStringLiteral("The speech model's settings were refused"));
    d->ps = ps_init(d->config);
    if (!d->ps) return unexpected(QStringLiteral("The speech model could not be loaded"));
    d->frameRate = cmd_ln_int32_r(d->config, "-frate");
    if (d->frameRate <= 0) d->frameRate = 100;
    if (ps_start_stream(d->ps) < 0 || ps_start_utt(d->ps) < 0)
        return unexpected(QStringLiteral("The speech decoder could not start"));
    return Decoder(std::move(d));
}

Expected<void, QString> Decoder::process(const std::int16_t* samples, std::size_t count) {
    constexpr std::size_t block = 2048;
    for (std::size_t at = 0; at < count; at += block) {
        const std::size_t n = std::min(block, count - at);
        if (ps_process_raw(d_->ps, samples + at, n, FALSE, FALSE) < 0)
            return unexpected(QStringLiteral("The speech decoder failed"));
        const bool speaking = ps_get_in_speech(d_->ps) != 0;
        if (speaking) d_->inUtterance = true;
        if (!speaking && d_->inUtterance) {
            if (auto ended = d_->endUtterance(); !ended) return ended;
            if (ps_start_utt(d_->ps) < 0) return unexpected(QStringLiteral("The speech decoder could not restart"));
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

Expected<std::vector<Word>, QString> Decoder::finish() {
    if (auto ended = d_->endUtterance(); !ended) return unexpected(ended.error());
    std::vector<Word> all = std::move(d_->finished);
    d_->finished.clear();
    ps_start_utt(d_->ps);
    return all;
}

} // namespace zavoro::platform::sphinx
